#include "app/pages/audio/backend/filter_preview_model.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace zelvo {

namespace {

constexpr double kMinHz = 20.0;
constexpr double kMaxHz = 20000.0;
constexpr double kMaxGain = 12.0;
constexpr double kMinQ = 0.1;
constexpr double kMaxQ = 10.0;
constexpr int kDbPerOrder = 6;
constexpr double kSilentDb = -100.0;
constexpr double kDemoQ = 1.2;
constexpr double kDemoCrossoverQ = 0.71;
constexpr int kDemoSlope = 24;
constexpr double kSlopeQ = 1.41;
constexpr int kBandFrequencies[kEqBands] = {25,   40,   60,   96,   160,  260,   425,  700,
                                            1100, 1700, 2700, 4300, 7300, 12000, 18000};

// The trigonometry of every point of the axis, shared by all channels.
const std::array<BiQuadraticFilter::Point, kPreviewPoints>& axisPoints() {
    static const auto points = [] {
        std::array<BiQuadraticFilter::Point, kPreviewPoints> table{};
        for (int i = 0; i < kPreviewPoints; ++i)
            table[static_cast<size_t>(i)] =
                BiQuadraticFilter::Point::at(previewFrequency(static_cast<double>(i) / (kPreviewPoints - 1)));
        return table;
    }();
    return points;
}

bool contributes(const PreviewBand& band) {
    if (!band.enabled || band.type == DspFilterType::off)
        return false;
    const bool gainOnly = band.type == DspFilterType::peak || band.type == DspFilterType::lowShelf ||
                          band.type == DspFilterType::highShelf;
    return !(gainOnly && band.gain == 0.0);
}

} // namespace

int wholeHertz(double frequency) {
    if (!std::isfinite(frequency))
        return 0;
    return static_cast<int>(std::lround(std::clamp(frequency, -1.0e9, 1.0e9)));
}

double previewPosition(double frequency) {
    const double t = std::log(std::clamp(frequency, kMinHz, kMaxHz) / kMinHz) / std::log(kMaxHz / kMinHz);
    return 1.5 * t - 0.5 * t * t;
}

double previewFrequency(double position) {
    const double x = std::clamp(position, 0.0, 1.0);
    const double t = 2.0 * x / (std::sqrt(2.25 - 2.0 * x) + 1.5);
    return kMinHz * std::pow(kMaxHz / kMinHz, t);
}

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

PreviewChannelRef PreviewChannel::copyWith(const Change& change) const {
    return std::make_shared<const PreviewChannel>(
        change.bands.value_or(_bands), change.highPass.value_or(_highPass), change.lowPass.value_or(_lowPass),
        change.eqEnabled.value_or(_eqEnabled),
        change.gain ? std::clamp(*change.gain, -kMaxGain, kMaxGain) : _gain);
}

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

PreviewChannelRef PreviewChannel::resetEqualizer() const {
    return std::make_shared<const PreviewChannel>(defaultPreviewBands(), _highPass, _lowPass, true, 0.0);
}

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
    if (crossover.order) {
        // The model drops replies beyond this; a record built elsewhere is held to it too.
        const int order = std::clamp(*crossover.order, 0, kMaxCrossoverOrder);
        for (int i = 0; i < order / 2; ++i)
            sections.emplace_back(f, type, BiQuadraticFilter::Options{.q = crossover.q});
        if (order % 2 == 1)
            sections.emplace_back(f, firstOrder);
        return sections;
    }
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

double PreviewChannel::responseAt(double frequency) const {
    double db = _gain;
    for (const auto& filter : filters())
        db += filter.logResult(frequency);
    return db;
}

const std::vector<double>& PreviewChannel::response() const {
    if (_response)
        return *_response;
    const auto& sections = filters();
    const auto& points = axisPoints();
    std::vector<double> values(kPreviewPoints);
    for (size_t i = 0; i < points.size(); ++i) {
        // One logarithm per point: the sections' powers are multiplied, with
        // a section that is silent or not finite counted as -100 dB on its own.
        double db = _gain;
        double power = 1.0;
        for (const auto& section : sections) {
            const double p = section.powerAt(points[i]);
            if (!(p > 0) || !std::isfinite(p)) {
                db += kSilentDb;
                continue;
            }
            power *= p;
            if (power < 1e-200 || power > 1e200) {
                db += 10.0 * std::log10(power);
                power = 1.0;
            }
        }
        values[i] = db + 10.0 * std::log10(power);
    }
    _response = std::move(values);
    return *_response;
}

} // namespace zelvo
