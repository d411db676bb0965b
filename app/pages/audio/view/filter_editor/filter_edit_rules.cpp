/*
 * Turns filter types and values into the editor's texts, option lists, slopes and knob sizes, each
 * as a pure function of its arguments. Band and crossover choosers start from a fixed base list,
 * and the current type is added when it is missing, so a type set elsewhere still appears; band
 * lists never take crossover, band-pass or band-stop types. Slope lists depend on the type:
 * Linkwitz–Riley types get four steps of 12 dB and other types get eight steps of 6 dB.
 * filterCrossoverSlopeFor moves a slope onto the Linkwitz–Riley list when it is not on it, and the
 * size helpers clamp the given space to fixed ranges.
 */
#include "app/pages/audio/view/filter_editor/filter_edit_rules.h"

#include "app/pages/audio/view/filter_editor/filter_response_geometry.h"

#include <algorithm>
#include <cmath>

namespace zelvo {

namespace {

// One detent multiplies a frequency by 2^(1/48), so 48 detents are one octave.
constexpr double kDetentsPerOctave = 48;
// filterBandKnobSize clamps the band knobs' edge into this range.
constexpr double kBandKnobMin = 40;
constexpr double kBandKnobMax = 128;
// filterCrossoverKnobSize clamps the crossover knob's edge into this range.
constexpr double kCrossoverKnobMin = 32;
constexpr double kCrossoverKnobMax = 120;
// Linkwitz–Riley slopes in dB/oct, all multiples of 12; the other types also allow the odd
// multiples of 6.
const std::vector<int> kLinkwitzRileySlopes = {12, 24, 36, 48};
const std::vector<int> kOtherSlopes = {6, 12, 18, 24, 30, 36, 42, 48};
// The slope a Linkwitz–Riley type falls back to; it is itself on that type's list.
constexpr int kLinkwitzRileyDefaultSlope = 24;

bool isShelf(DspFilterType type) {
    return type == DspFilterType::lowShelf || type == DspFilterType::highShelf;
}

// filterBandTypeOptions never adds these types, even when one of them is the current type.
bool neverOffered(DspFilterType type) {
    return type == DspFilterType::linkwitzRileyHighPass || type == DspFilterType::linkwitzRileyLowPass ||
           type == DspFilterType::bandPass || type == DspFilterType::bandStop;
}

} // namespace

QString filterFrequencyText(double frequency) {
    return QString::number(wholeHertz(frequency)) + QStringLiteral(" Гц");
}

QString filterTypeText(DspFilterType type) {
    return QString::fromUtf8(filterTypeLabel(type));
}

QString filterCrossoverLabel(DspFilterType type) {
    switch (type) {
    case DspFilterType::linkwitzRileyHighPass:
    case DspFilterType::linkwitzRileyLowPass:
        return QStringLiteral("Linkwitz–Riley");
    case DspFilterType::besselHighPass:
    case DspFilterType::besselLowPass:
        return QStringLiteral("Bessel");
    case DspFilterType::butterworthHighPass:
    case DspFilterType::butterworthLowPass:
        return QStringLiteral("Butterworth");
    default:
        return filterTypeText(type);
    }
}

std::vector<DspFilterType> filterBandTypeOptions(DspFilterType current) {
    std::vector<DspFilterType> options = {DspFilterType::peak, DspFilterType::lowShelf,
                                          DspFilterType::highShelf};
    // A current type already in the base list is not added twice. For example, current = peak
    // gives three options and current = bandPass also gives three, while any other unlisted type
    // gives four.
    if (std::find(options.begin(), options.end(), current) == options.end() && !neverOffered(current))
        options.push_back(current);
    return options;
}

bool filterBandUsesGain(DspFilterType type) {
    return type == DspFilterType::peak || isShelf(type);
}

QString filterBandGainText(const PreviewBand& band) {
    return filterBandUsesGain(band.type) ? QString::number(band.gain, 'f', 1) + QStringLiteral(" дБ")
                                         : QStringLiteral("—");
}

QString filterBandQText(const PreviewBand& band) {
    if (filterUsesQ(band.type))
        return QStringLiteral("Q ") + QString::number(band.q, 'f', 2);
    // A shelf has no Q value here, so its text shows a fixed "S 1" instead.
    return isShelf(band.type) ? QStringLiteral("S 1") : QStringLiteral("—");
}

QString filterBandQLabel(DspFilterType type) {
    return isShelf(type) ? QStringLiteral("Крутизна") : QStringLiteral("Добротность");
}

double filterFrequencyStep(double frequency, int detents) {
    // For example, 1000 Hz with 48 detents gives 2000 Hz, and with −12 detents it gives
    // 1000·2^(−0.25) ≈ 840.9 Hz; negative detents move down.
    return frequency * std::pow(2.0, detents / kDetentsPerOctave);
}

double filterBandKnobSize(double width, double height, double textSize) {
    // Takes the smaller of a third of the width less 2 and the height left after 1.6 text sizes
    // and 24 px. For example, width 300, height 200 and textSize 12 give min(98, 156.8) = 98.
    return std::clamp(std::min(width / 3 - 2, height - 1.6 * textSize - 24), kBandKnobMin, kBandKnobMax);
}

DspFilterType filterCrossoverType(const PreviewCrossover& crossover, bool highPass) {
    if (crossover.type)
        return *crossover.type;
    return highPass ? DspFilterType::butterworthHighPass : DspFilterType::butterworthLowPass;
}

std::vector<DspFilterType> filterCrossoverTypeOptions(bool highPass, DspFilterType current) {
    std::vector<DspFilterType> options =
        highPass
            ? std::vector<DspFilterType>{DspFilterType::butterworthHighPass, DspFilterType::besselHighPass,
                                         DspFilterType::linkwitzRileyHighPass}
            : std::vector<DspFilterType>{DspFilterType::butterworthLowPass, DspFilterType::besselLowPass,
                                         DspFilterType::linkwitzRileyLowPass};
    // Unlike the band list, any current type is added here, even a type of the other side.
    if (std::find(options.begin(), options.end(), current) == options.end())
        options.push_back(current);
    return options;
}

std::vector<int> filterCrossoverSlopes(DspFilterType type) {
    return isLinkwitzRiley(type) ? kLinkwitzRileySlopes : kOtherSlopes;
}

int filterCrossoverSlopeFor(DspFilterType type, int slope) {
    // Only Linkwitz–Riley types restrict the slope. For example, 30 stays 30 for Butterworth but
    // becomes 24 for Linkwitz–Riley, while 36 stays 36 for both.
    if (!isLinkwitzRiley(type))
        return slope;
    const bool own = std::find(kLinkwitzRileySlopes.begin(), kLinkwitzRileySlopes.end(), slope) !=
                     kLinkwitzRileySlopes.end();
    return own ? slope : kLinkwitzRileyDefaultSlope;
}

QString filterSlopeText(int slope) {
    return QString::number(slope) + QStringLiteral(" дБ/окт");
}

double filterCrossoverKnobSize(double width, double height) {
    // Takes half the width or the height less 4, whichever is smaller. For example, width 100 and
    // height 80 give 50.
    return std::clamp(std::min(height - 4, width * 0.5), kCrossoverKnobMin, kCrossoverKnobMax);
}

QMarginsF filterGainInsets(QSizeF column) {
    const QRectF plot = previewPlotRect(column);
    // The left and right insets are 0. The top inset is the plot's top and the bottom inset is the
    // space under the plot, so the fader spans exactly the plot's height.
    return QMarginsF(0, plot.top(), 0, column.height() - plot.bottom());
}

} // namespace zelvo
