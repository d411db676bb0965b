#pragma once

#include "app/components/state/provider.h"
#include "app/components/state/state_notifier.h"
#include "app/driver/command_msg.h"

#include <cstdint>
#include <optional>
#include <string>

namespace zelvo {

// The platform's versions as it reported them. The texts are kept exactly as
// sent; "-" stands for a value that has not arrived. The three codes are kept
// for the readers that need them; nothing shows them.
struct DeviceVersionModel {
    int64_t dType = 0;
    int64_t dModel = 0;
    int64_t dFrimwareName = 0;
    std::string verFrimware = "-";
    std::string verBootloader = "-";
    std::string revPCB = "-";
    std::string type = "-";
    std::string model = "-";
    std::string firmwareName = "-";
    // The bootloader version the platform offers for installation; it
    // survives the resets of a connect and a disconnect.
    std::string newBootlodaeFrimware;

    struct Change {
        std::optional<int64_t> dType{}, dModel{}, dFrimwareName{};
        std::optional<std::string> verFrimware{}, verBootloader{}, revPCB{}, type{}, model{}, firmwareName{},
            newBootlodaeFrimware{};
    };
    DeviceVersionModel copyWith(const Change& change) const;

    bool operator==(const DeviceVersionModel&) const = default;
};

class DeviceVersionNotifier : public state::StateNotifier<DeviceVersionModel> {
public:
    DeviceVersionNotifier() : StateNotifier(DeviceVersionModel{}) {}

    // Replaces every field but the offered bootloader.
    void update(int64_t dType, int64_t dModel, int64_t dFrimwareName, std::string verFrimware,
                std::string verBootloader, std::string revPCB, std::string type, std::string model,
                std::string firmwareName);
    void newBootloaderFrimware(std::string version);
    // Back to the defaults, keeping the offered bootloader.
    void updateModel();
};

extern const state::Provider<DeviceVersionNotifier> deviceVersionPrdr;

// Takes the version replies "0 3 0 …" (type, model and firmware codes, then
// six texts) and "0 3 5 version" (the offered bootloader).
class DeviceVersion {
public:
    void deviceVeceiver(const CommandMsg& msg);
    void bootloaderNewVersion(const CommandMsg& msg);
    void setDefault();
};

} // namespace zelvo
