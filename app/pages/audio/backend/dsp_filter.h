#pragma once

#include "app/components/state/provider.h"
#include "app/components/state/state_notifier.h"
#include "app/driver/command_msg.h"
#include "app/pages/audio/backend/channel_labels.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zelvo {

// Filter stage types; the index is the code on the wire (commands 8, 18, 20).
enum class DspFilterType {
    off,
    peak,
    lowPass,
    highPass,
    butterworthLowPass,
    butterworthHighPass,
    besselLowPass,
    besselHighPass,
    lowPassFirst,
    highPassFirst,
    lowShelf,
    highShelf,
    linkwitzRileyHighPass,
    linkwitzRileyLowPass,
    bandPass,
    bandStop,
};
inline constexpr int kDspFilterTypeCount = 16;

std::string_view filterTypeLabel(DspFilterType type);
// The band editor offers Q only for these types.
bool filterUsesQ(DspFilterType type);
bool isLinkwitzRiley(DspFilterType type);
std::optional<DspFilterType> dspFilterTypeFromCode(int64_t code);
inline int dspFilterTypeCode(DspFilterType type) {
    return static_cast<int>(type);
}

// One filter stage.
struct DspFilter {
    int frequency = 0; // Hz
    double q = 0;
    double gain = 0; // dB; 0 for crossovers
    DspFilterType type = DspFilterType::off;
    // Crossovers: slope in dB/oct divided by 6. Equaliser bands carry 0 in the
    // defaults and 2 once built from an edit or a reply; it has no effect there.
    int order = 0;
    bool enabled = false;
    bool operator==(const DspFilter&) const = default;
};

inline constexpr int kEqBands = 15;
// What a platform reply may carry before the response mathematics meets it.
inline constexpr int kMaxCrossoverOrder = 8;
inline constexpr int kMinFrequency = 1;
inline constexpr int kMaxFrequency = 24000;

std::vector<DspFilter> defaultEqualizer();
DspFilter defaultHighPass(int frequency = 70);
DspFilter defaultLowPass();

// The filter state of one output as the tool believes the platform holds it.
struct DspFilterModel {
    std::vector<DspFilter> eq = defaultEqualizer();
    DspFilter hiPass = defaultHighPass();
    DspFilter lowPass = defaultLowPass();
    // True while the equaliser is ACTIVE (wire value 0 of command 19), despite
    // the name the platform's protocol gave it.
    bool bypass = true;
    bool visibility = false;
    int outputIndex = 0;
    int pairOutput = 1;
    double gain = 0.0;
    std::string channelName;
    std::string groupName;
    int currentControl = 0;
    ChannelId channelId = ChannelId::channel_1;
    GroupId groupId = GroupId::group_1;

    struct Change {
        std::optional<std::vector<DspFilter>> eq{};
        std::optional<DspFilter> hiPass{};
        std::optional<DspFilter> lowPass{};
        std::optional<bool> bypass{};
        std::optional<double> gain{};
        std::optional<bool> visibility{};
        std::optional<int> currentControl{};
    };
    DspFilterModel copyWith(const Change& change) const;
    DspFilterModel updateFilter(int band, const DspFilter& filter) const;

    bool operator==(const DspFilterModel&) const = default;
};

class DspEqNotifier : public state::StateNotifier<DspFilterModel> {
public:
    DspEqNotifier(int outputIndex, int pairOutput, ChannelId channelId, GroupId groupId);

    // Replies: 4 18 ch band en type gain freq q; 4 19 ch v; 4 20 ch side en
    // type freq order q; 4 13 ch g.
    void updateEq(const CommandMsg& msg);
    void getBypass(const CommandMsg& msg);
    void updateCrossover(const CommandMsg& msg);
    void getGain(const CommandMsg& msg);
    // Default equaliser and crossovers, equaliser active, gain 0; visibility,
    // the selected band, names and identity stay. A preset select and a
    // snapshot start put the high-pass at 100 Hz.
    void defaultAll(int highPassFrequency = 70);
    // A local edit (the write queue's own copy of what it sends).
    void replace(DspFilterModel model) { setState(std::move(model)); }
};

inline constexpr int kFilterOutputs = 14;

std::shared_ptr<DspEqNotifier> createFilterNotifier(int outputIndex, int pairOutput, ChannelId channelId,
                                                    GroupId groupId);

// One provider per output 0..13.
extern const std::array<state::Provider<DspEqNotifier>, kFilterOutputs> soundEqProvider;

} // namespace zelvo
