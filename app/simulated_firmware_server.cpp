#include "app/simulated_firmware_server.h"

#include "app/firmware/q40_eeprom_setting.h"
#include "app/pages/top_bar/update/backend/firmware_server.h"
#include "app/usb_backend_choice.h"
#include "sim/firmware_server/demo_firmware.h"
#include "sim/firmware_server/stand_in_eeprom.h"

#include <cstdio>
#include <memory>

namespace zelvo {

std::optional<state::Override> simulatedFirmwareServer() {
    if (!simulatorSelected())
        return std::nullopt;
    // The lambda below captures this pointer, so the demo server outlives this function for as
    // long as the override's factory is kept.
    auto demo = std::make_shared<sim::DemoFirmwareServer>();
    if (!demo->start()) {
        std::fprintf(stderr, "zelvo: демонстрационный сервер прошивок не запущен\n");
        return std::nullopt;
    }
    // Every build of the provider makes a new client from the same running demo server.
    return state::overrideWith(firmwareServerProvider, [demo](state::ProviderContainer&) {
        return std::make_shared<FirmwareServer>(demo->server().authority(),
                                                QList<QSslCertificate>{demo->caCertificate()});
    });
}

std::optional<state::Override> simulatedEepromImage() {
    if (!simulatorSelected())
        return std::nullopt;
    return state::overrideWithValue(q40EepromSourceProvider,
                                    std::make_shared<Q40EepromSource>(sim::standInEepromImage()));
}

} // namespace zelvo
