/*
 * Builds and updates the filter model of each output: it maps filter-type wire codes to labels and
 * flags, makes the default equaliser and crossovers, and gives each output a notifier that turns
 * platform replies into model changes. The equaliser, crossover and gain replies are parsed
 * through StageWords, which rejects a word that is missing, not a number, not finite or out of
 * range; one bad word drops the whole reply and the model stays as it was. Each accepted change
 * builds a new model through copyWith or updateFilter, and setState publishes it. The fourteen
 * providers are generated at compile time from an index sequence, one for each output.
 */
#include "app/pages/audio/backend/dsp_filter.h"

#include "app/components/state/copy_with.h"
#include "app/driver/decimal_words.h"

#include <cmath>

namespace zelvo {

namespace {

// One centre frequency per default band, ordered low to high; the array is sized by kEqBands, so
// listing fewer values would leave the remaining bands at 0 Hz.
constexpr int kEqFrequencies[kEqBands] = {25,   40,   60,   96,   160,  260,   425,  700,
                                          1100, 1700, 2700, 4300, 7300, 12000, 18000};
constexpr double kEqQ = 2.5;
constexpr double kCrossoverQ = 0.71;
constexpr int kCrossoverOrder = 2;
constexpr int kLowPassFrequency = 5000;
constexpr int kDspBandOrder = 2;

// The numbers of a stage reply, checked so that no reply can hand the
// response mathematics an unbounded cascade or a value it cannot use.
struct StageWords {
    const CommandMsg& msg;
    // Yields the word only when it is present, numeric and within [low, high]; every bound the
    // callers pass fits an int, so the cast keeps the value.
    std::optional<int> integer(size_t word, int64_t low, int64_t high) const {
        auto v = msg.intAt(word);
        if (!v || *v < low || *v > high)
            return std::nullopt;
        return static_cast<int>(*v);
    }
    // Checks the word index itself, then rejects text that readDecimal cannot read, and also NaN
    // and infinities.
    std::optional<double> finite(size_t word) const {
        if (word >= msg.split.size())
            return std::nullopt;
        auto v = readDecimal(msg.split[word]);
        if (!v || !std::isfinite(*v))
            return std::nullopt;
        return v;
    }
    // Does not check the index; it is only used on words 3 and 4, after the callers have checked
    // that the reply has at least 9 words.
    bool is(size_t word, std::string_view text) const { return msg.split[word] == text; }
};

} // namespace

// The table follows the enumerator order, so type must be one of the 16 declared values.
std::string_view filterTypeLabel(DspFilterType type) {
    static constexpr std::string_view kLabels[kDspFilterTypeCount] = {
        "Off",
        "Peak",
        "lowPass",
        "highPass",
        "butterworthLowPass",
        "butterworthHighPass",
        "besselLowPass",
        "besselHighPass",
        "lowPassFirst",
        "highPassFirst",
        "Low Shelf",
        "High Shelf",
        "Linkwitz–Riley HP",
        "Linkwitz–Riley LP",
        "Band Pass",
        "Band Stop",
    };
    // For example, type 12 (linkwitzRileyHighPass) gives "Linkwitz–Riley HP".
    return kLabels[static_cast<size_t>(type)];
}

bool filterUsesQ(DspFilterType type) {
    switch (type) {
    case DspFilterType::peak:
    case DspFilterType::lowPass:
    case DspFilterType::highPass:
    case DspFilterType::bandPass:
    case DspFilterType::bandStop:
        return true;
    default:
        return false;
    }
}

bool isLinkwitzRiley(DspFilterType type) {
    return type == DspFilterType::linkwitzRileyHighPass || type == DspFilterType::linkwitzRileyLowPass;
}

// Enumerators are declared in wire order, so a code maps straight to its value: 4 gives
// butterworthLowPass, while -1 or 16 give nothing.
std::optional<DspFilterType> dspFilterTypeFromCode(int64_t code) {
    if (code < 0 || code >= kDspFilterTypeCount)
        return std::nullopt;
    return static_cast<DspFilterType>(code);
}

// Fifteen enabled peak bands at 0 dB with Q 2.5 and order 0, which makes the equaliser flat.
std::vector<DspFilter> defaultEqualizer() {
    std::vector<DspFilter> eq;
    for (int f : kEqFrequencies)
        eq.push_back(DspFilter{f, kEqQ, 0.0, DspFilterType::peak, 0, true});
    return eq;
}

// Disabled 12 dB/oct Butterworth (order 2 times 6 dB) at the given frequency.
DspFilter defaultHighPass(int frequency) {
    return DspFilter{frequency, kCrossoverQ, 0.0, DspFilterType::butterworthHighPass, kCrossoverOrder, false};
}

DspFilter defaultLowPass() {
    return DspFilter{kLowPassFrequency, kCrossoverQ, 0.0, DspFilterType::butterworthLowPass,
                     kCrossoverOrder,   false};
}

// Only the fields listed in Change can differ from this model; outputIndex, pairOutput, the ids
// and the names always carry over.
DspFilterModel DspFilterModel::copyWith(const Change& change) const {
    DspFilterModel copy = *this;
    state::takeChange(copy.eq, change.eq);
    state::takeChange(copy.hiPass, change.hiPass);
    state::takeChange(copy.lowPass, change.lowPass);
    state::takeChange(copy.bypass, change.bypass);
    state::takeChange(copy.gain, change.gain);
    state::takeChange(copy.visibility, change.visibility);
    state::takeChange(copy.currentControl, change.currentControl);
    return copy;
}

// currentControl takes band even when band lies outside eq, and in that case no filter changes.
DspFilterModel DspFilterModel::updateFilter(int band, const DspFilter& filter) const {
    DspFilterModel copy = *this;
    if (band >= 0 && band < static_cast<int>(copy.eq.size()))
        copy.eq[static_cast<size_t>(band)] = filter;
    copy.currentControl = band;
    return copy;
}

namespace {
// The display names come from the ids, so they stay consistent with channelId and groupId.
DspFilterModel initialModel(int outputIndex, int pairOutput, ChannelId channelId, GroupId groupId) {
    DspFilterModel model;
    model.outputIndex = outputIndex;
    model.pairOutput = pairOutput;
    model.channelId = channelId;
    model.groupId = groupId;
    model.channelName = std::string(channelIdLabel(channelId));
    model.groupName = std::string(groupIdLabel(groupId));
    return model;
}
} // namespace

DspEqNotifier::DspEqNotifier(int outputIndex, int pairOutput, ChannelId channelId, GroupId groupId)
    : StateNotifier(initialModel(outputIndex, pairOutput, channelId, groupId)) {}

// The channel word (2) is not read here. Example: "4 18 0 3 1 1 -2.5 96 2.5" makes band 3 an
// enabled peak of -2.5 dB at 96 Hz with Q 2.5.
void DspEqNotifier::updateEq(const CommandMsg& msg) {
    if (msg.split.size() < 9)
        return;
    const StageWords w{msg};
    auto band = w.integer(3, 0, kEqBands - 1);
    auto type = w.integer(5, 0, kDspFilterTypeCount - 1);
    auto gain = w.finite(6);
    auto frequency = w.integer(7, kMinFrequency, kMaxFrequency);
    auto q = w.finite(8);
    if (!band || !type || !gain || !frequency || !q)
        return;
    // Only the exact text "1" in word 4 enables the band. The order is always kDspBandOrder,
    // whatever the reply carries.
    setState(state().updateFilter(*band, DspFilter{*frequency, *q, *gain, static_cast<DspFilterType>(*type),
                                                   kDspBandOrder, w.is(4, "1")}));
}

// Word 3 picks the side: "1" is the low-pass, and any other text is the high-pass. The gain is
// fixed at 0.
void DspEqNotifier::updateCrossover(const CommandMsg& msg) {
    if (msg.split.size() < 9)
        return;
    const StageWords w{msg};
    auto type = w.integer(5, 0, kDspFilterTypeCount - 1);
    auto frequency = w.integer(6, kMinFrequency, kMaxFrequency);
    auto order = w.integer(7, 0, kMaxCrossoverOrder);
    auto q = w.finite(8);
    if (!type || !frequency || !order || !q)
        return;
    const DspFilter filter{*frequency, *q, 0.0, static_cast<DspFilterType>(*type), *order, w.is(4, "1")};
    // Example: "4 20 0 0 1 4 80 4 0.71" sets an enabled 24 dB/oct Butterworth high-pass at 80 Hz.
    if (w.is(3, "1"))
        setState(state().copyWith({.lowPass = filter}));
    else
        setState(state().copyWith({.hiPass = filter}));
}

void DspEqNotifier::getGain(const CommandMsg& msg) {
    if (msg.split.size() < 4)
        return;
    if (auto gain = StageWords{msg}.finite(3))
        setState(state().copyWith({.gain = *gain}));
}

// Any text other than "0" in word 3, even text that is not a number, sets bypass to false, which
// means the equaliser is off.
void DspEqNotifier::getBypass(const CommandMsg& msg) {
    if (msg.split.size() < 4)
        return;
    setState(state().copyWith({.bypass = msg.split[3] == "0"}));
}

// This goes through copyWith, so visibility, the selected band, the names and the ids keep their
// values.
void DspEqNotifier::defaultAll(int highPassFrequency) {
    setState(state().copyWith({.eq = defaultEqualizer(),
                               .hiPass = defaultHighPass(highPassFrequency),
                               .lowPass = defaultLowPass(),
                               .bypass = true,
                               .gain = 0.0}));
}

std::shared_ptr<DspEqNotifier> createFilterNotifier(int outputIndex, int pairOutput, ChannelId channelId,
                                                    GroupId groupId) {
    return std::make_shared<DspEqNotifier>(outputIndex, pairOutput, channelId, groupId);
}

namespace {
template <size_t... I>
std::array<state::Provider<DspEqNotifier>, kFilterOutputs> makeProviders(std::index_sequence<I...>) {
    return {state::Provider<DspEqNotifier>(
        "soundEqProvider[" + std::to_string(I) + "]", [](state::ProviderContainer&) {
            constexpr int o = static_cast<int>(I);
            return createFilterNotifier(o, o ^ 1, static_cast<ChannelId>(o), static_cast<GroupId>(o / 2));
        })...};
}
} // namespace

const std::array<state::Provider<DspEqNotifier>, kFilterOutputs> soundEqProvider =
    makeProviders(std::make_index_sequence<kFilterOutputs>{});

} // namespace zelvo
