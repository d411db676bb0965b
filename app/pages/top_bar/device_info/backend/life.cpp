/*
 * Stores the platform's lifetime reply in the DeviceLifeModel held by the notifier that
 * deviceLifePrdr creates, and setDefault puts every field back to "-". Both calls do nothing until
 * appRef is set.
 */
#include "app/pages/top_bar/device_info/backend/life.h"

#include "app/components/state/app_ref.h"

namespace zelvo {

namespace {
constexpr size_t kLifeWords = 8;
} // namespace

void DeviceLifeNotifier::update(std::string releaseDate, std::string releaseKind, std::string flashWrites,
                                std::string eepromWrites, std::string uptime) {
    setState(DeviceLifeModel{std::move(releaseDate), std::move(releaseKind), std::move(flashWrites),
                             std::move(eepromWrites), std::move(uptime)});
}

const state::Provider<DeviceLifeNotifier> deviceLifePrdr("deviceLifePrdr", [](state::ProviderContainer&) {
    return std::make_shared<DeviceLifeNotifier>();
});

void DeviceLife::receiver(const CommandMsg& msg) {
    // Eight words are needed so that w[7] exists. Words 0–2 route the reply and 3–7 are the five
    // values in model order. A shorter reply changes nothing.
    if (msg.split.size() < kLifeWords || !appRef.isSet())
        return;
    const auto& w = msg.split;
    appRef.read(deviceLifePrdr).update(w[3], w[4], w[5], w[6], w[7]);
}

void DeviceLife::setDefault() {
    if (appRef.isSet())
        appRef.read(deviceLifePrdr).updateModel();
}

} // namespace zelvo
