/*
 * Holds the auxiliary DSP state parsed from platform replies: per-source equaliser bands, the
 * noise and sine generator settings, and per-source value pairs. receive checks the reply's word
 * count and every field before applying anything through modify, so a malformed or unknown reply
 * leaves the state untouched. reset returns the whole state to its defaults.
 */
#include "app/pages/audio/backend/dsp_aux.h"

#include "app/driver/decimal_words.h"

#include <cmath>
#include <limits>

namespace zelvo {

namespace {

constexpr int64_t kSourceEqCommand = 8;
constexpr int64_t kNoiseCommand = 25;
constexpr int64_t kSineCommand = 26;
constexpr int64_t kPhatCommand = 27;
// Exact word counts per command, including the command word and the index at position 2; replies
// of any other length are ignored.
constexpr size_t kSourceEqWords = 9;
constexpr size_t kNoiseWords = 3;
constexpr size_t kSineWords = 4;
constexpr size_t kPhatWords = 5;

constexpr int kSourceEqFrequencies[DspAuxState::kSourceBands] = {60, 260, 800, 4000, 16000};
constexpr double kSourceEqQ = 0.71;
constexpr int kSourceEqOrder = 2;
constexpr int64_t kPhatDefaultA = 10;
constexpr int64_t kPhatDefaultB = 1500;

bool isSource(int64_t n) {
    return n >= 0 && n < kDspSourceCount;
}

std::optional<double> finiteAt(const CommandMsg& msg, size_t index) {
    auto value = readDecimal(msg.split[index]);
    // Rejects both unreadable words and NaN or infinite numbers, so no non-finite gain or Q can
    // reach a filter.
    if (!value || !std::isfinite(*value))
        return std::nullopt;
    return value;
}

} // namespace

std::array<DspAuxState::SourceEq, kDspSourceCount> DspAuxState::defaultSourceEq() {
    SourceEq bands;
    for (int b = 0; b < kSourceBands; ++b)
        bands[static_cast<size_t>(b)] =
            DspFilter{kSourceEqFrequencies[b], kSourceEqQ, 0.0, DspFilterType::peak, 0, true};
    std::array<SourceEq, kDspSourceCount> all;
    // Every source starts with the same five bands.
    all.fill(bands);
    return all;
}

std::array<std::pair<int64_t, int64_t>, kDspSourceCount> DspAuxState::defaultPhat() {
    std::array<std::pair<int64_t, int64_t>, kDspSourceCount> all;
    all.fill({kPhatDefaultA, kPhatDefaultB});
    return all;
}

void DspAuxNotifier::receive(const CommandMsg& msg) {
    if (msg.split.size() < 3)
        return;
    // Word 2 is the source or generator index for every command handled below.
    const auto n = msg.intAt(2);
    if (!n)
        return;
    const size_t words = msg.split.size();
    switch (msg.command) {
    case kSourceEqCommand: {
        if (words != kSourceEqWords || !isSource(*n))
            return;
        const auto band = msg.intAt(3);
        const auto type = msg.intAt(5);
        const auto gain = finiteAt(msg, 6);
        const auto frequency = msg.intAt(7);
        const auto q = finiteAt(msg, 8);
        // The band must lie in 0..kSourceBands−1 and the type must be a known filter type. The
        // frequency must also fit in an int before it is narrowed.
        if (!band || *band < 0 || *band >= DspAuxState::kSourceBands || !type || *type < 0 ||
            *type >= kDspFilterTypeCount || !gain || !frequency || !q ||
            *frequency < std::numeric_limits<int>::min() || *frequency > std::numeric_limits<int>::max())
            return;
        // Word 4 is the enabled flag: only the exact text "1" counts as true.
        const DspFilter filter{
            static_cast<int>(*frequency), *q, *gain, static_cast<DspFilterType>(*type), kSourceEqOrder,
            msg.split[4] == "1"};
        modify([&](DspAuxState& s) {
            s.sourceEq[static_cast<size_t>(*n)][static_cast<size_t>(*band)] = filter;
        });
        return;
    }
    case kNoiseCommand:
        // The noise setting is stored without a range check on the index.
        if (words == kNoiseWords)
            modify([&](DspAuxState& s) { s.noise = *n; });
        return;
    case kSineCommand:
        if (words != kSineWords)
            return;
        // The generator index and its frequency are stored together, only when the frequency word
        // parses.
        if (const auto frequency = msg.intAt(3))
            modify([&](DspAuxState& s) {
                s.sine = *n;
                s.sineFrequency = *frequency;
            });
        return;
    case kPhatCommand: {
        if (words != kPhatWords || !isSource(*n))
            return;
        const auto a = msg.intAt(3);
        const auto b = msg.intAt(4);
        if (a && b)
            modify([&](DspAuxState& s) { s.phat[static_cast<size_t>(*n)] = {*a, *b}; });
        return;
    }
    default:
        return;
    }
}

void DspAuxNotifier::reset() {
    // Replaces the whole state with a default-constructed one, in a single update.
    setState(DspAuxState{});
}

const state::Provider<DspAuxNotifier> dspAuxProvider("dspAuxProvider", [](state::ProviderContainer&) {
    return std::make_shared<DspAuxNotifier>();
});

} // namespace zelvo
