/*
 * Maps the filter preview onto pixels and decides which outputs are drawn and in which colours.
 * The plot is the widget minus fixed margins; x comes from `previewPosition` scaled to the plot
 * width, and y is linear over ±12 dB. Grouped outputs collapse to their lowest-numbered member, so
 * `previewDisplayedChannels` collects the outputs to show and `previewCurveRepresentatives` turns
 * them into one curve per group or lone output. The grid and label helpers return fixed value
 * lists, which the painter places with the same mapping.
 */
#include "app/pages/audio/view/filter_editor/filter_response_geometry.h"

#include "app/pages/audio/backend/filter_preview_model.h"

#include <algorithm>
#include <array>

namespace zelvo {

namespace {

constexpr double kPlotLeft = 34;
constexpr double kPlotTop = 12;
constexpr double kPlotRightMargin = 10;
constexpr double kPlotBottomMargin = 30;
constexpr double kLevelRange = 12; // dB above and below 0
constexpr double kLightIdentityLightnessCap = 0.3;
constexpr double kLongFrequencyLabelsFrom = 400;

constexpr std::array<QRgb, kPreviewOutputs> kOutputColors{
    0xFF86E3E9, 0xFFFFBE83, 0xFFB994FF, 0xFF69ADFF, 0xFF9BDB85, 0xFFE990BB, 0xFF82BBB2,
    0xFFBABCF0, 0xFFDBC780, 0xFF80A7BD, 0xFFB0CBAC, 0xFFBDA8AC, 0xFF56DCC6, 0xFFFFA66C};
constexpr std::array<QRgb, 7> kGroupColors{0xFF4DD4A0, 0xFFEEB85D, 0xFF9F8CFF, 0xFF5BBFD8,
                                           0xFFE884A2, 0xFFA7C864, 0xFF73A9F5};

// Outputs outside the table count as ungrouped (0), including every output when the table is
// empty.
int groupOf(int output, const GraphGroups& groups) {
    return output >= 0 && output < static_cast<int>(groups.size()) ? groups[output] : 0;
}

// Keeps the position of the first insertion, because the order decides which curve is drawn over
// which.
void addOnce(OutputSet& set, int output) {
    if (std::find(set.begin(), set.end(), output) == set.end())
        set.push_back(output);
}

// Truncates rather than rounds: 500 gives "500", 1500 gives "1k" and 20000 gives "20k".
QString frequencyLabel(double frequency) {
    const int hz = static_cast<int>(frequency);
    return hz < 1000 ? QString::number(hz) : QString::number(hz / 1000) + QLatin1Char('k');
}

} // namespace

QRectF previewPlotRect(QSizeF size) {
    // For a 20×20 widget, right is max(10, 35) = 35 and bottom is max(-10, 13) = 13, so the edges
    // never invert and the plot keeps at least one pixel.
    const double right = std::max(size.width() - kPlotRightMargin, kPlotLeft + 1);
    const double bottom = std::max(size.height() - kPlotBottomMargin, kPlotTop + 1);
    return QRectF(QPointF(kPlotLeft, kPlotTop), QPointF(right, bottom));
}

double previewFrequencyX(double frequency, const QRectF& plot) {
    return plot.left() + previewPosition(frequency) * plot.width();
}

double previewLevelY(double db, const QRectF& plot) {
    // +12 dB maps to the top and -12 dB to the bottom. On a 100-pixel-high plot, +6 dB lands
    // (12-6)/24·100 = 25 pixels below the top.
    return plot.top() + (kLevelRange - db) / (2 * kLevelRange) * plot.height();
}

QColor previewIdentityColor(const QColor& color, const AppPalette& palette) {
    const QColor resolved = palette.resolve(color);
    // In the dark palette the resolved colour is returned unchanged. In the light palette the
    // lightness is capped at 0.3, while hue, saturation and alpha are kept.
    if (!palette.isLight() || resolved.lightnessF() <= kLightIdentityLightnessCap)
        return resolved;
    return QColor::fromHslF(resolved.hslHueF(), resolved.hslSaturationF(),
                            static_cast<float>(kLightIdentityLightnessCap), resolved.alphaF());
}

QColor previewChannelColor(int output, const AppPalette& palette) {
    // Out-of-range outputs take the first or last colour instead of indexing past the table.
    const int i = std::clamp(output, 0, kPreviewOutputs - 1);
    return previewIdentityColor(QColor::fromRgba(kOutputColors[i]), palette);
}

QColor previewGroupColor(int group, const AppPalette& palette) {
    const int n = static_cast<int>(kGroupColors.size());
    // Group 1 takes the first colour. The double modulo keeps any number in range: group 8 wraps
    // to index 0, and group 0 gives (-1 % 7 + 7) % 7 = 6.
    const int i = ((group - 1) % n + n) % n;
    return previewIdentityColor(QColor::fromRgba(kGroupColors[i]), palette);
}

QColor previewCurveColor(int output, const AppPalette& palette, const GraphGroups& groups) {
    const int group = groupOf(output, groups);
    return group != 0 ? previewGroupColor(group, palette) : previewChannelColor(output, palette);
}

int previewRepresentative(int output, const GraphGroups& groups) {
    const int group = groupOf(output, groups);
    if (group == 0)
        return output;
    // Only lower outputs are scanned, so the first match is the group's first member. If none lies
    // below, the output is its own group's first member.
    for (int i = 0; i < output; ++i)
        if (groupOf(i, groups) == group)
            return i;
    return output;
}

// The visible outputs come first in their own order, then the active one, then its group mates in
// index order, each only once. With visible {3}, groups {0,2,0,2} and active 1, the result is
// {3,1}.
OutputSet previewDisplayedChannels(const OutputSet& visible, const GraphGroups& groups, int activeOutput) {
    OutputSet shown;
    for (int output : visible)
        addOnce(shown, output);
    addOnce(shown, activeOutput);
    if (const int group = groupOf(activeOutput, groups); group != 0)
        for (int i = 0; i < static_cast<int>(groups.size()); ++i)
            if (groups[i] == group)
                addOnce(shown, i);
    return shown;
}

// Continuing the example above, outputs 3 and 1 are both in group 2, whose first member is 1, so
// the result is {1}.
OutputSet previewCurveRepresentatives(const OutputSet& outputs, const GraphGroups& groups) {
    OutputSet representatives;
    for (int output : outputs)
        addOnce(representatives, previewRepresentative(output, groups));
    return representatives;
}

// Keeps the 1-to-9 steps of each decade that lie within 20–20000 Hz: 20…90, 100…900, 1000…9000,
// 10000 and 20000.
std::vector<double> previewGridFrequencies() {
    std::vector<double> frequencies;
    for (double decade = 10; decade <= 10000; decade *= 10)
        for (int m = 1; m <= 9; ++m)
            if (const double f = m * decade; f >= 20 && f <= 20000)
                frequencies.push_back(f);
    return frequencies;
}

std::vector<double> previewGridLevels() {
    std::vector<double> levels;
    // Nine lines, one every 3 dB from -12 to +12.
    for (int v = -12; v <= 12; v += 3)
        levels.push_back(v);
    return levels;
}

// One label every 6 dB. Positive values get an explicit plus sign, while 0 and the negatives use
// plain numbers.
std::vector<AxisLabel> previewLevelLabels() {
    std::vector<AxisLabel> labels;
    for (int v = -12; v <= 12; v += 6)
        labels.push_back({double(v), v > 0 ? QStringLiteral("+%1").arg(v) : QString::number(v)});
    return labels;
}

std::vector<AxisLabel> previewFrequencyLabels(double plotWidth) {
    static const std::vector<double> kLong{20, 50, 100, 200, 500, 1000, 2000, 5000, 10000, 20000};
    static const std::vector<double> kShort{20, 50, 100, 500, 2000, 20000};
    std::vector<AxisLabel> labels;
    // A plot width of 400 or more takes the ten-label list; anything narrower takes the six-label
    // list.
    for (double f : plotWidth >= kLongFrequencyLabelsFrom ? kLong : kShort)
        labels.push_back({f, frequencyLabel(f)});
    return labels;
}

} // namespace zelvo
