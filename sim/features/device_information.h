#pragma once

#include "sim/sim_feature.h"

#include <string>

namespace zelvo::sim {

// What the platform tells about itself on "0 3": one reply per kind of
// information (versions, firmware release and counters, USB audio interface,
// DAC configuration, offered bootloader).
class SimDeviceInformation : public SimFeature {
public:
    struct Versions {
        int typeCode, modelCode, firmwareCode;
        std::string firmware, bootloader, pcbRevision, type, model, firmwareName;
    };
    struct Life {
        std::string releaseDate, releaseKind, flashWrites, eepromWrites, uptimeSeconds;
    };
    struct UsbSound {
        std::string firmware, bootloader, extra1, extra2;
    };
    struct Dac {
        int id, chipCount, channelsPerChip;
    };

    explicit SimDeviceInformation(int productId);

    // The replies, in the order they are sent, as the given product shows
    // them: a bootloader has no application firmware to report.
    std::vector<std::string> replies(int productId) const;

    // Offers a bootloader one release newer than the one installed ("1.2"
    // offers "1.3"), so that the update screen proposes a bootloader update.
    void offerNewerBootloader();

    // The application firmware's.
    Versions versions;
    Life life;
    UsbSound usbSound;
    Dac dac;
    std::string offeredBootloader;
};

} // namespace zelvo::sim
