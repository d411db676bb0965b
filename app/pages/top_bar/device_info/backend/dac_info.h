#pragma once

#include "app/components/state/provider.h"
#include "app/components/state/state_notifier.h"
#include "app/driver/command_msg.h"

#include <optional>
#include <string>

namespace zelvo {

// The platform's DAC configuration as decimal texts. The start record
// ("-", "0", "2") offers no analog output until the DAC reply arrives.
struct DacInfoModel {
    static constexpr int kMaxAnalogChannels = 12;

    std::string dacId = "-";
    std::string chipCount = "0";
    std::string channelsPerChip = "2";

    // The number of analog outputs: chips × channels per chip, at most 12;
    // 0 when either is below 1 or not an integer, or when the product
    // overflows.
    int analogChannelCount() const;

    bool operator==(const DacInfoModel&) const = default;
};

class DacInfoNotifier : public state::StateNotifier<DacInfoModel> {
public:
    DacInfoNotifier() : StateNotifier(DacInfoModel{}) {}
    void updateModel(DacInfoModel model) { setState(std::move(model)); }
};

extern const state::Provider<DacInfoNotifier> dacInfoPrdr;

// The record of a DAC reply: exactly the 12 words "0 3 4 id chips channels"
// and six more that are not looked at; the id not negative, chips and
// channels from 0 to 12. Anything else gives nothing.
std::optional<DacInfoModel> decodeDacInformation(const CommandMsg& msg);

class DacInformation {
public:
    void receiver(const CommandMsg& msg);
    void setDefault();
};

} // namespace zelvo
