#include "sim/features/device_information.h"

#include "app/driver/device_filter.h"

namespace zelvo::sim {

namespace {

constexpr int64_t kSystemSection = 0;
constexpr int64_t kDeviceInformation = 3;
// Words of the DAC reply that follow the three the tool reads.
constexpr const char* kDacReserved = " 0 0 0 0 0 0";
// Operating time the simulated platform has behind it when it is switched on.
constexpr int64_t kOperatingSecondsAtStart = 1843200;

// The older device line: its firmware and its bootloader.
bool olderLine(int productId) {
    return productId == 6 || productId == 7;
}

bool bootloader(int productId) {
    auto info = DeviceFilter::identify(kZelvoVendorId, productId);
    return info && info->isBootloader;
}

} // namespace

SimDeviceInformation::SimDeviceInformation(int productId) {
    if (olderLine(productId)) {
        versions = {1, 1, 6, "2.15", "1.2", "2", "Platform", "Zelvo-r", "Main"};
        dac = {1, 4, 2};
        offeredBootloader = "1.2";
    } else {
        versions = {1, 2, 9, "1.024", "1.003", "3", "Platform", "Zelvo-q40", "Main"};
        dac = {2, 6, 2};
        offeredBootloader = "1.003";
    }
    life = {"14.03.2024", "0", "128", "5312", std::to_string(kOperatingSecondsAtStart)};
    usbSound = {"1.12", "1.01", "0", "0"};
    on(kSystemSection, kDeviceInformation, [this](const SimCommand&, SimContext& context) {
        // The operating time counts on while the platform runs.
        life.uptimeSeconds =
            std::to_string(kOperatingSecondsAtStart +
                           std::chrono::duration_cast<std::chrono::seconds>(context.uptime()).count());
        for (const std::string& reply : replies(context.productId()))
            context.reply(reply);
    });
}

void SimDeviceInformation::offerNewerBootloader() {
    // The last run of digits counts up, keeping its width: "1.003" offers "1.004".
    std::string next = versions.bootloader;
    size_t digit = next.size();
    while (digit > 0 && next[digit - 1] == '9') {
        next[--digit] = '0';
    }
    if (digit > 0 && next[digit - 1] >= '0' && next[digit - 1] < '9')
        ++next[digit - 1];
    else
        next.insert(digit, 1, '1');
    offeredBootloader = next;
}

std::vector<std::string> SimDeviceInformation::replies(int productId) const {
    Versions v = versions;
    if (bootloader(productId)) {
        v.firmware = "--";
        v.firmwareName = "Bootloader";
    }
    return {
        "0 3 0 " + std::to_string(v.typeCode) + " " + std::to_string(v.modelCode) + " " +
            std::to_string(v.firmwareCode) + " " + v.firmware + " " + v.bootloader + " " + v.pcbRevision +
            " " + v.type + " " + v.model + " " + v.firmwareName,
        "0 3 2 " + life.releaseDate + " " + life.releaseKind + " " + life.flashWrites + " " +
            life.eepromWrites + " " + life.uptimeSeconds,
        "0 3 3 " + usbSound.firmware + " " + usbSound.bootloader + " " + usbSound.extra1 + " " +
            usbSound.extra2,
        "0 3 4 " + std::to_string(dac.id) + " " + std::to_string(dac.chipCount) + " " +
            std::to_string(dac.channelsPerChip) + kDacReserved,
        "0 3 5 " + offeredBootloader,
    };
}

} // namespace zelvo::sim
