/*
 * Pure geometry and text helpers for the home page, with no state. choose picks the desktop or
 * narrow form and the size and scale for the area. The other functions size parts from a text
 * scale s, where often only the amount of s above 1 enlarges them. The last functions pick the
 * densest set of meter scale labels that fits a width.
 */
#include "app/pages/home/view/home_layout.h"

#include "app/components/controls/meter_geometry.h"

#include <QFont>
#include <QFontMetricsF>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace zelvo::home_layout {

namespace {

// The line width used while measuring, large enough that the text never wraps.
constexpr double kUnbounded = 1e6;

// Only the part of the scale above 1 counts: s 0.8 gives 0, and s 1.5 gives 0.5.
double over(double s) {
    return std::max(s - 1, 0.0);
}

} // namespace

// A non-positive area gives the default Choice. In either form the layout is built at least its
// minimum height, and the scale is area height over built height, capped at 1.
Choice choose(double width, double height, double s) {
    if (height <= 0 || width <= 0)
        return {};
    if (width >= kDesktopMinWidth) {
        // Built at least the design height high with the area's proportions,
        // then shrunk as a whole: below that height nothing scrolls.
        const double design = std::max(height, kDesktopDesignHeight * s);
        const QSize size(static_cast<int>(std::lround(width * design / height)),
                         static_cast<int>(std::lround(design)));
        return {Form::desktop, size, std::min(1.0, height / design)};
    }
    // Narrow width is capped and truncated to whole pixels, not rounded.
    const int w = static_cast<int>(std::min<double>(width, kNarrowMaxWidth));
    const double h = std::max(height, kNarrowMinHeight);
    return {Form::narrow, QSize(w, static_cast<int>(std::lround(h))), std::min(1.0, height / h)};
}

double sourceTileHeight(bool wide, double s) {
    // Worked: wide at s 1.5 gives 112 + 40 × 0.5 = 132; the narrow tile is always 35.
    return wide ? 112 + 40 * over(s) : 35;
}

double narrowMetersPanelHeight(double s) {
    return 68 + 22 * over(s);
}

double switchDividerHeight(bool wide, double s) {
    return wide ? 52 + 16 * over(s) : 30;
}

int transportDiameter(bool primary, bool compact) {
    if (compact)
        return primary ? 38 : 32;
    return primary ? 64 : 54;
}

int transportSymbolSize(bool primary, bool compact) {
    if (compact)
        return 22;
    return primary ? 34 : 28;
}

bool regulatorsStacked(double innerWidth, double innerHeight) {
    return innerHeight >= 300 && innerWidth >= 310;
}

double cellValueTextSize(bool primary) {
    return primary ? 30 : 22;
}

// Removes the value text and label block from the height, then divides by 0.84, the knob share of
// previewBoxHeight. Worked: primary, s 1, height 200 gives (200 − 65.5) / 0.84 ≈ 160.1, then
// capped by width.
double cellKnobSize(double width, double height, bool primary, double s) {
    const double a = cellValueTextSize(primary);
    return std::min(width, std::max(0.0, (height - ((1.05 * a + 26) * s + 8)) / 0.84));
}

double trimKnobSize(double innerWidth, double innerHeight) {
    // Worked: inner height 400 gives 246 / 1.68 ≈ 146.4; the result is never above 164 or below 0.
    return std::max(0.0, std::min({innerWidth, 164.0, (innerHeight - 154) / 1.68}));
}

double previewBoxHeight(double knobSize, double s) {
    return 0.84 * knobSize + 14 * s;
}

double previewMarkTop(double knobSize) {
    return 0.82 * knobSize;
}

double previewMarkInset(double knobSize) {
    return 0.16 * knobSize;
}

double previewValueTextSize(bool primary, std::optional<double> given) {
    return given.value_or(primary ? 46 : 27);
}

// Corners in the order top-left, top-right, bottom-left, bottom-right, each 7 in from both edges.
std::array<QPointF, 4> screwCentres(QSizeF panel) {
    constexpr double in = 7;
    const double w = panel.width();
    const double h = panel.height();
    return {QPointF(in, in), QPointF(w - in, in), QPointF(in, h - in), QPointF(w - in, h - in)};
}

QString homeMeterDbText(double level) {
    // The negated test also sends NaN, along with zero and negatives, to the floor text.
    if (!(level > 0))
        return QStringLiteral("-60 дБ или ниже");
    return QString::number(meterLevelDb(level), 'f', 1) + QStringLiteral(" дБ");
}

const std::array<QStringList, 3>& scaleLabelSets() {
    // Ordered from densest to sparsest; scaleLabelsFor depends on this order.
    static const std::array<QStringList, 3> sets = {
        QStringList{"-60", "-50", "-40", "-30", "-20", "-10", "0 dB"},
        QStringList{"-60", "-40", "-20", "0 dB"},
        QStringList{"-60", "-30", "0 dB"},
    };
    return sets;
}

double requiredWidth(const QStringList& labels, const QFont& font) {
    // Laid out as one line of the joined text, as the scale draws its labels;
    // the layout lives only while measuring.
    QTextLayout layout(labels.join(QString()), font);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    double width = 0;
    // Empty joined text may give no valid line, and then the width is 0.
    if (line.isValid()) {
        line.setLineWidth(kUnbounded);
        width = line.naturalTextWidth();
    }
    layout.endLayout();
    return width;
}

const QStringList& scaleLabelsFor(double width, const QFont& font) {
    const auto& sets = scaleLabelSets();
    // The first set that fits wins. The sparsest set is returned without being measured, even when
    // it does not fit either.
    for (size_t i = 0; i + 1 < sets.size(); ++i)
        if (width >= requiredWidth(sets[i], font))
            return sets[i];
    return sets.back();
}

} // namespace zelvo::home_layout
