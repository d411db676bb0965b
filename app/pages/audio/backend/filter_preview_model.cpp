/*
 * Computes the response curves that the filter editor previews. Bands, crossovers and channels are
 * immutable values shared through pointers; copyWith clamps new values to the preview's ranges and
 * returns a new object, so an older channel keeps its cached data. A channel turns its enabled
 * bands and crossovers into biquad sections once, in filters. response then evaluates their
 * combined magnitude at kPreviewPoints fixed frequencies from a shared trigonometry table, and
 * falls back to a per-section sum at any point where the product is unusable. previewPosition maps
 * 20 Hz to 20 kHz onto 0..1 with a quadratic warp of the log scale, and previewFrequency is its
 * inverse.
 */
#include "app/pages/audio/backend/filter_preview_model.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace zelvo {

namespace {

// The preview's ranges for frequency, band and channel gain, and Q, which each copyWith clamps to.
constexpr double kMinHz = 20.0;
constexpr double kMaxHz = 20000.0;
constexpr double kMaxGain = 12.0;
constexpr double kMinQ = 0.1;
constexpr double kMaxQ = 10.0;
constexpr int kDbPerOrder = 6;
constexpr double kDemoQ = 1.2;
constexpr double kDemoCrossoverQ = 0.71;
constexpr int kDemoSlope = 24;
constexpr double kSlopeQ = 1.41;
constexpr int kBandFrequencies[kEqBands] = {25,   40,   60,   96,   160,  260,   425,  700,
                                            1100, 1700, 2700, 4300, 7300, 12000, 18000};

// The trigonometry of every point of the axis, shared by all channels, laid
// out so that one section runs over all points in one tight loop.
struct AxisTable {
    std::array<double, kPreviewPoints> cosW, cos2W, sinW, sin2W;
};

// Built once, on first use. Point i sits at position i/(kPreviewPoints-1), evenly spaced over
// 0..1, so the table depends on the axis warp of previewFrequency.
const AxisTable& axisTable() {
    static const AxisTable table = [] {
        AxisTable t{};
        for (size_t i = 0; i < kPreviewPoints; ++i) {
            const auto p =
                BiQuadraticFilter::Point::at(previewFrequency(static_cast<double>(i) / (kPreviewPoints - 1)));
            t.cosW[i] = p.cosW;
            t.cos2W[i] = p.cos2W;
            t.sinW[i] = p.sinW;
            t.sin2W[i] = p.sin2W;
        }
        return t;
    }();
    return table;
}

// A peak or shelf at 0 dB is flat and is skipped. Passes, band filters and Linkwitz–Riley bands
// count whenever they are enabled and not off, even at 0 dB.
bool contributes(const PreviewBand& band) {
    if (!band.enabled || band.type == DspFilterType::off)
        return false;
    const bool gainOnly = band.type == DspFilterType::peak || band.type == DspFilterType::lowShelf ||
                          band.type == DspFilterType::highShelf;
    return !(gainOnly && band.gain == 0.0);
}

} // namespace

// NaN and infinities give 0. The clamp keeps the value within int before rounding, and halves
// round away from zero, so 96.5 gives 97.
int wholeHertz(double frequency) {
    if (!std::isfinite(frequency))
        return 0;
    return static_cast<int>(std::lround(std::clamp(frequency, -1.0e9, 1.0e9)));
}

// The log position t is warped by 1.5t - 0.5t², which spreads out the low frequencies. Example:
// 632 Hz, the log midpoint, has t = 0.5 and lands at 0.625; anything below 20 Hz lands at 0.
double previewPosition(double frequency) {
    const double t = std::log(std::clamp(frequency, kMinHz, kMaxHz) / kMinHz) / std::log(kMaxHz / kMinHz);
    return 1.5 * t - 0.5 * t * t;
}

double previewFrequency(double position) {
    const double x = std::clamp(position, 0.0, 1.0);
    // This is the root of 0.5t² - 1.5t + x = 0, written without a subtraction; position 0.625
    // gives t = 1.25/2.5 = 0.5, which is about 632 Hz.
    const double t = 2.0 * x / (std::sqrt(2.25 - 2.0 * x) + 1.5);
    return kMinHz * std::pow(kMaxHz / kMinHz, t);
}

// Example: a change to 25000 Hz, 15 dB and Q 0.05 stores 20000 Hz, 12 dB and Q 0.1. Type and
// enabled are taken unchecked.
PreviewBandRef PreviewBand::copyWith(const Change& change) const {
    PreviewBand next = *this;
    if (change.frequency)
        next.frequency = std::clamp(*change.frequency, kMinHz, kMaxHz);
    if (change.gain)
        next.gain = std::clamp(*change.gain, -kMaxGain, kMaxGain);
    if (change.q)
        next.q = std::clamp(*change.q, kMinQ, kMaxQ);
    if (change.type)
        next.type = *change.type;
    if (change.enabled)
        next.enabled = *change.enabled;
    return std::make_shared<const PreviewBand>(next);
}

// order is recomputed from the slope only when the record already has one (slope 24 gives order
// 4). A record without an order keeps none, and its sections are later derived from the slope. The
// slope itself is not clamped.
PreviewCrossoverRef PreviewCrossover::copyWith(const Change& change) const {
    PreviewCrossover next = *this;
    if (change.enabled)
        next.enabled = *change.enabled;
    if (change.frequency)
        next.frequency = std::clamp(*change.frequency, kMinHz, kMaxHz);
    if (change.slope)
        next.slope = *change.slope;
    if (change.type)
        next.type = *change.type;
    if (next.order)
        next.order = next.slope / kDbPerOrder;
    return std::make_shared<const PreviewCrossover>(next);
}

PreviewChannel::PreviewChannel(std::vector<PreviewBandRef> bands, PreviewCrossoverRef highPass,
                               PreviewCrossoverRef lowPass, bool eqEnabled, double gain)
    : _bands(std::move(bands)), _highPass(std::move(highPass)), _lowPass(std::move(lowPass)),
      _eqEnabled(eqEnabled), _gain(gain) {}

// Only the gain is clamped. The new channel starts with empty caches.
PreviewChannelRef PreviewChannel::copyWith(const Change& change) const {
    return std::make_shared<const PreviewChannel>(
        change.bands.value_or(_bands), change.highPass.value_or(_highPass), change.lowPass.value_or(_lowPass),
        change.eqEnabled.value_or(_eqEnabled),
        change.gain ? std::clamp(*change.gain, -kMaxGain, kMaxGain) : _gain);
}

// Matches the model's defaults: disabled, 12 dB/oct, order 2, Q 0.71, at 70 Hz, and 5000 Hz for
// the low-pass.
PreviewCrossoverRef defaultPreviewHighPass() {
    return std::make_shared<const PreviewCrossover>(
        PreviewCrossover{70, 12, DspFilterType::butterworthHighPass, 0.71, 2, false});
}

PreviewCrossoverRef defaultPreviewLowPass() {
    return std::make_shared<const PreviewCrossover>(
        PreviewCrossover{5000, 12, DspFilterType::butterworthLowPass, 0.71, 2, false});
}

std::vector<PreviewBandRef> defaultPreviewBands() {
    std::vector<PreviewBandRef> bands;
    for (int f : kBandFrequencies)
        bands.push_back(
            std::make_shared<const PreviewBand>(PreviewBand{double(f), 0.0, 2.5, DspFilterType::peak, true}));
    return bands;
}

PreviewChannelRef PreviewChannel::resetCrossovers() const {
    return std::make_shared<const PreviewChannel>(_bands, defaultPreviewHighPass(), defaultPreviewLowPass(),
                                                  _eqEnabled, _gain);
}

// Besides the flat bands, this also turns the equaliser on and sets the channel gain to 0; the
// crossovers stay.
PreviewChannelRef PreviewChannel::resetEqualizer() const {
    return std::make_shared<const PreviewChannel>(defaultPreviewBands(), _highPass, _lowPass, true, 0.0);
}

// Band 5 (260 Hz) gets -3 to 0 dB as output mod 4, and band 9 (1700 Hz) gets 2, 1 or 0 dB as
// output mod 3; output 5 gives -2 dB and 0 dB. The crossovers carry no type and no order, so they
// become 24 dB/oct Butterworth, and output 13 puts them at 182 Hz and 13450 Hz.
PreviewChannelRef PreviewChannel::demo(int output) {
    std::vector<PreviewBandRef> bands;
    for (int b = 0; b < kEqBands; ++b) {
        double gain = 0;
        if (b == 5)
            gain = (output % 4 + 4) % 4 - 3;
        else if (b == 9)
            gain = 2 - (output % 3 + 3) % 3;
        bands.push_back(std::make_shared<const PreviewBand>(
            PreviewBand{double(kBandFrequencies[b]), gain, kDemoQ, DspFilterType::peak, true}));
    }
    auto crossover = [](double frequency) {
        return std::make_shared<const PreviewCrossover>(
            PreviewCrossover{frequency, kDemoSlope, std::nullopt, kDemoCrossoverQ, std::nullopt, true});
    };
    return std::make_shared<const PreviewChannel>(std::move(bands), crossover(65.0 + 9.0 * output),
                                                  crossover(18000.0 - 350.0 * output));
}

// Linkwitz–Riley crossovers accept only slopes of 12 to 60 in steps of 12, and any other slope
// gives no sections, which is a flat curve; 24 dB gives one filter of order 4.
std::vector<BiQuadraticFilter> previewCrossoverSections(const PreviewCrossover& crossover,
                                                        bool highPassSide) {
    std::vector<BiQuadraticFilter> sections;
    const int f = wholeHertz(crossover.frequency);
    const DspFilterType butterworth =
        highPassSide ? DspFilterType::butterworthHighPass : DspFilterType::butterworthLowPass;
    const DspFilterType firstOrder =
        highPassSide ? DspFilterType::highPassFirst : DspFilterType::lowPassFirst;
    if (crossover.type && isLinkwitzRiley(*crossover.type)) {
        if (crossover.slope < 12 || crossover.slope > 60 || crossover.slope % 12 != 0)
            return sections;
        sections.emplace_back(f, *crossover.type,
                              BiQuadraticFilter::Options{.order = crossover.slope / kDbPerOrder});
        return sections;
    }
    const DspFilterType type = crossover.type.value_or(butterworth);
    // When the record has an order, it becomes order/2 biquads at its own Q plus one first-order
    // stage for an odd order: order 3 gives one biquad and one first-order stage.
    if (crossover.order) {
        // The model drops replies beyond this; a record built elsewhere is held to it too.
        const int order = std::clamp(*crossover.order, 0, kMaxCrossoverOrder);
        for (int i = 0; i < order / 2; ++i)
            sections.emplace_back(f, type, BiQuadraticFilter::Options{.q = crossover.q});
        if (order % 2 == 1)
            sections.emplace_back(f, firstOrder);
        return sections;
    }
    // With no order, n = slope/6, and each biquad gets the Butterworth pole Q
    // 1/(2cos((2i+n%2+1)π/2n)). For n = 4 this gives 0.541 and 1.307; for n = 3 it gives one
    // section at 1.0 plus a first-order stage; n = 0 gives nothing.
    const int n = std::clamp(crossover.slope / kDbPerOrder, 0, kMaxCrossoverOrder);
    for (int i = 0; i < n / 2; ++i) {
        const double sectionQ = 1.0 / (2.0 * std::cos((2 * i + (n % 2) + 1) * std::numbers::pi / (2.0 * n)));
        sections.emplace_back(f, type,
                              BiQuadraticFilter::Options{.q = kSlopeQ, .butterworthSectionQ = sectionQ});
    }
    if (n % 2 == 1)
        sections.emplace_back(f, firstOrder);
    return sections;
}

// Built on first call and reused after that. Bands come first, and only while the equaliser is
// enabled; then the high-pass, then the low-pass, and a null or disabled crossover is skipped.
// Linkwitz–Riley bands get order 4 and other bands order 2.
const std::vector<BiQuadraticFilter>& PreviewChannel::filters() const {
    if (_filters)
        return *_filters;
    std::vector<BiQuadraticFilter> list;
    if (_eqEnabled) {
        for (const auto& band : _bands) {
            if (!contributes(*band))
                continue;
            list.emplace_back(wholeHertz(band->frequency), band->type,
                              BiQuadraticFilter::Options{.q = band->q,
                                                         .order = isLinkwitzRiley(band->type) ? 4 : 2,
                                                         .boost = band->gain});
        }
    }
    for (auto [crossover, highPassSide] :
         {std::pair{_highPass.get(), true}, std::pair{_lowPass.get(), false}}) {
        if (!crossover || !crossover->enabled)
            continue;
        auto sections = previewCrossoverSections(*crossover, highPassSide);
        list.insert(list.end(), std::make_move_iterator(sections.begin()),
                    std::make_move_iterator(sections.end()));
    }
    _filters = std::move(list);
    return *_filters;
}

// Evaluates any single frequency directly and does not use the axis table or the cached curve; the
// gains of the filters add in dB on top of the channel gain.
double PreviewChannel::responseAt(double frequency) const {
    double db = _gain;
    for (const auto& filter : filters())
        db += filter.logResult(frequency);
    return db;
}

// Computed on first call and reused after that.
const std::vector<double>& PreviewChannel::response() const {
    if (_response)
        return *_response;
    const auto& sections = filters();
    const AxisTable& axis = axisTable();
    // The squared magnitudes of all sections multiply, numerators and
    // denominators apart, so a point costs one division and one logarithm.
    std::array<double, kPreviewPoints> numerator, denominator;
    numerator.fill(1.0);
    denominator.fill(1.0);
    auto accumulate = [&](const BiQuadraticFilter& s) {
        // The denominator takes a0 as 1. The sign of the imaginary parts does not change the
        // squared magnitude.
        const double b0 = s.b0, b1 = s.b1, b2 = s.b2, a1 = s.a1, a2 = s.a2;
        for (size_t i = 0; i < kPreviewPoints; ++i) {
            const double nr = b0 + b1 * axis.cosW[i] + b2 * axis.cos2W[i];
            const double ni = b1 * axis.sinW[i] + b2 * axis.sin2W[i];
            const double dr = 1 + a1 * axis.cosW[i] + a2 * axis.cos2W[i];
            const double di = a1 * axis.sinW[i] + a2 * axis.sin2W[i];
            numerator[i] *= nr * nr + ni * ni;
            denominator[i] *= dr * dr + di * di;
        }
    };
    // A filter that has a cascade contributes only its cascade sections; any other filter
    // contributes its own coefficients.
    for (const auto& filter : sections) {
        if (filter.cascade.empty())
            accumulate(filter);
        for (const auto& section : filter.cascade)
            accumulate(section);
    }
    std::vector<double> values(kPreviewPoints);
    for (size_t i = 0; i < kPreviewPoints; ++i) {
        const double power = numerator[i] / denominator[i];
        if (power > 0 && std::isfinite(power)) {
            // Power converts to dB as 10·log10, so a product of 4 adds about 6.02 dB.
            values[i] = _gain + 10.0 * std::log10(power);
            continue;
        }
        // A silent or broken section somewhere: each counts on its own, as
        // in responseAt, with -100 dB for the silent one.
        const BiQuadraticFilter::Point point{axis.cosW[i], axis.cos2W[i], axis.sinW[i], axis.sin2W[i]};
        double db = _gain;
        for (const auto& filter : sections) {
            // Unlike the product, this is computed filter by filter, so one unusable filter costs
            // kSilentDb and the others still show.
            const double p = filter.powerAt(point);
            db += p > 0 && std::isfinite(p) ? 10.0 * std::log10(p) : BiQuadraticFilter::kSilentDb;
        }
        values[i] = db;
    }
    _response = std::move(values);
    return *_response;
}

} // namespace zelvo
