/*
 * Paints two strips of the FM page from a stored scan: a faint signal profile with station labels
 * behind the frequency display, and the band ruler with a marker at the tuned frequency. Each
 * painter first turns its input into plain geometry with a pure function (segments, labels, ticks,
 * marker x), then draws that geometry, so it can be checked apart from painting with a fixed
 * FmTextMeasure. Both widgets keep only their last input and call update() when a setter sees a
 * change. paintEvent reads the theme colours and the font family from the widget on every paint.
 */
#include "app/pages/fm_radio/view/fm_scan_painters.h"

#include "app/components/theme/app_theme_scope.h"
#include "app/components/theme/text_styles.h"
#include "app/pages/fm_radio/backend/radio_model.h"
#include "app/pages/fm_radio/backend/scan_peaks.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace zelvo {

namespace {

constexpr double kBandWidth = kFmMaxFrequency - kFmMinFrequency;
constexpr double kBaselineInset = 2;
constexpr double kProfileHeight = 0.7;
constexpr double kHairlineGap = 3;

// Wraps the font's metrics in a measure that returns the advance width and the line height. The
// metrics are captured by value, so the measure does not depend on the font object it was built
// from.
FmTextMeasure fontMeasure(const QFont& font) {
    return [metrics = QFontMetricsF(font)](const QString& text) {
        return QSizeF(metrics.horizontalAdvance(text), metrics.height());
    };
}

} // namespace

// Starts from the application font so its other attributes carry over; an empty family keeps the
// application's family.
QFont fmChartFont(const QString& family, int pixels, QFont::Weight weight) {
    QFont font = QApplication::font();
    if (!family.isEmpty())
        font.setFamily(family);
    return pixelFont(font, pixels, weight);
}

// Absent points are skipped, so an empty or all-missing list gives the minimum. For rssi values 25
// and 52 the scale is 52; for 25 and 31 it stays 40, which keeps a weak scan from filling the
// height.
double fmScanBackgroundScale(const std::vector<std::optional<FmScanPoint>>& points) {
    double scale = kFmBackgroundMinScale;
    for (const auto& point : points)
        if (point)
            scale = std::max(scale, static_cast<double>(point->rssi));
    return scale;
}

// Frequencies count hundredths of a MHz, so 9800 becomes 98.0 before it is placed as a share of
// the band. The level is a share of the scale, clamped to 0..1: rssi 30 at scale 60 in a strip 100
// px high gives h = 0.5 × 0.7 × 100 = 35 and y = 100 − 2 − 35 = 63.
QPointF fmScanBackgroundPoint(const FmScanPoint& point, double scale, QSizeF size) {
    const double x = (point.frequency / 100.0 - kFmMinFrequency) / kBandWidth * size.width();
    const double h = std::clamp(point.rssi / scale, 0.0, 1.0) * kProfileHeight * size.height();
    return {x, size.height() - kBaselineInset - h};
}

// A missing point ends the current run, so the line never bridges an unmeasured gap: [a, b, none,
// c] gives two segments, a–b and c alone. startX and endX record the run's ends so its fill can be
// closed down to the baseline.
std::vector<FmProfileSegment> fmScanBackgroundSegments(const std::vector<std::optional<FmScanPoint>>& points,
                                                       QSizeF size) {
    const double scale = fmScanBackgroundScale(points);
    std::vector<FmProfileSegment> segments;
    bool open = false;
    for (const auto& point : points) {
        if (!point) {
            open = false;
            continue;
        }
        const QPointF at = fmScanBackgroundPoint(*point, scale, size);
        if (!open) {
            segments.push_back({QPolygonF{}, at.x(), at.x()});
            open = true;
        }
        segments.back().line << at;
        segments.back().endX = at.x();
    }
    return segments;
}

// data.points must hold a list. Peaks are tried in the order fmScanPeakIndices returns them. Each
// one is kept only if its box touches none of the boxes already kept, each grown by the gap on
// every side, so earlier peaks win crowded spots.
std::vector<FmScanBackgroundLabel> fmScanBackgroundLabels(const FmScanData& data, QSizeF size,
                                                          const FmTextMeasure& measure) {
    const auto& points = *data.points;
    const double scale = fmScanBackgroundScale(points);
    std::vector<FmScanBackgroundLabel> placed;
    for (int index : fmScanPeakIndices(points, data.step)) {
        const FmScanPoint& point = *points[static_cast<size_t>(index)];
        const QPointF peak = fmScanBackgroundPoint(point, scale, size);
        const QString text = QString::number(point.frequency / 100.0, 'f', 2);
        const QSizeF extent = measure(text);
        // Centres the label on its peak but keeps it within the width; a text wider than the
        // widget starts at 0.
        const double left =
            std::clamp(peak.x() - extent.width() / 2, 0.0, std::max(size.width() - extent.width(), 0.0));
        const QRectF box(left, kFmBackgroundLabelTop, extent.width(), extent.height());
        const bool crowded =
            std::any_of(placed.begin(), placed.end(), [&](const FmScanBackgroundLabel& other) {
                const double g = kFmBackgroundLabelGap;
                return box.intersects(other.box.adjusted(-g, -g, g, g));
            });
        if (crowded)
            continue;
        FmScanBackgroundLabel label{index, text, box, std::nullopt};
        // With a label 12 px high the hairline starts at 22 + 12 + 3 = 37. A peak at y 63 lies
        // below that and gets a line from 37 to 63; a peak at or above 37 gets none.
        const double hairTop = kFmBackgroundLabelTop + extent.height() + kHairlineGap;
        if (peak.y() > hairTop)
            label.hairline = QLineF(peak.x(), hairTop, peak.x(), peak.y());
        placed.push_back(label);
    }
    return placed;
}

void paintFmScanBackground(QPainter& painter, QSizeF size, const AppPalette& palette, const FmScanData& data,
                           const QString& fontFamily) {
    const QColor accent = palette.accent();
    const double baseline = size.height() - kBaselineInset;
    // save and restore keep the clip, render hints, pen and font from leaking into the caller's
    // painter.
    painter.save();
    painter.setClipRect(QRectF(QPointF(0, 0), size));
    painter.setRenderHint(QPainter::Antialiasing);

    // The fill fades from top to bottom, and one gradient serves every segment, so a segment's
    // shade depends on where it lies in the widget.
    QLinearGradient fill(0, 0, 0, size.height());
    fill.setColorAt(0, withOpacity(accent, 0.055));
    fill.setColorAt(1, withOpacity(accent, 0.01));
    const QPen line(withOpacity(accent, 0.16), 1.2);
    for (const FmProfileSegment& segment : fmScanBackgroundSegments(*data.points, size)) {
        QPainterPath path;
        path.addPolygon(segment.line);
        painter.strokePath(path, line);
        // Reuses the stroked line and closes it down through the run's ends to the baseline,
        // giving the area under the profile.
        QPainterPath area = path;
        area.lineTo(segment.endX, baseline);
        area.lineTo(segment.startX, baseline);
        area.closeSubpath();
        painter.fillPath(area, fill);
    }

    const QFont font = fmChartFont(fontFamily, kFmBackgroundLabelPixels);
    painter.setFont(font);
    for (const FmScanBackgroundLabel& label : fmScanBackgroundLabels(data, size, fontMeasure(font))) {
        if (label.hairline) {
            // Width 0 is Qt's cosmetic one-pixel pen.
            painter.setPen(QPen(withOpacity(accent, 0.1), 0));
            painter.drawLine(*label.hairline);
        }
        painter.setPen(withOpacity(accent, 0.4));
        painter.drawText(label.box, Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip, label.text);
    }
    painter.restore();
}

// Spreads 206 ticks evenly between the insets: at width 458, tick 25 sits at 24 + 25/205 × 410 =
// 74. Major ticks are the two ends plus every 25th tick (wide) or 50th tick (narrow) up to the
// last regular one. That cutoff drops tick 200, which would sit five ticks from the labelled end.
// Labels read kFmMinFrequency plus a tenth per tick.
std::vector<FmRulerTick> fmRulerTicks(double width) {
    const bool wide = width >= kFmRulerWideLabels;
    const int every = wide ? 25 : 50;
    const int lastRegular = wide ? 175 : 150;
    std::vector<FmRulerTick> ticks;
    ticks.reserve(kFmRulerTicks);
    for (int i = 0; i < kFmRulerTicks; ++i) {
        FmRulerTick tick;
        tick.x = kFmRulerInset + i / double(kFmRulerTicks - 1) * (width - 2 * kFmRulerInset);
        tick.major = i == 0 || i == kFmRulerTicks - 1 || (i % every == 0 && i <= lastRegular);
        if (tick.major)
            tick.label = QString::number(kFmMinFrequency + i / 10.0, 'f', 1);
        ticks.push_back(tick);
    }
    return ticks;
}

// Clamping pins an out-of-band frequency, such as the widget's initial 0, to the nearer end of the
// scale.
double fmRulerMarkerX(double frequency, double width) {
    const double f = std::clamp(frequency, kFmMinFrequency, kFmMaxFrequency);
    return kFmRulerInset + (f - kFmMinFrequency) / kBandWidth * (width - 2 * kFmRulerInset);
}

void paintFmFrequencyRuler(QPainter& painter, QSizeF size, const AppPalette& palette, double frequency,
                           const QString& fontFamily) {
    constexpr double kMajorLength = 11;
    constexpr double kMinorLength = 5;
    constexpr double kLabelTop = 15;
    constexpr double kMarkerLength = 13;
    painter.save();
    const QFont font = fmChartFont(fontFamily, 10);
    const QFontMetricsF metrics(font);
    painter.setFont(font);
    for (const FmRulerTick& tick : fmRulerTicks(size.width())) {
        painter.setPen(QPen(tick.major ? palette.secondaryText() : palette.outline(), 0));
        // Ticks are drawn with cosmetic pens and no antialiasing; antialiasing is switched on
        // afterwards, for the marker only.
        painter.drawLine(QLineF(tick.x, 0, tick.x, tick.major ? kMajorLength : kMinorLength));
        if (!tick.label.isEmpty()) {
            const double w = metrics.horizontalAdvance(tick.label);
            painter.setPen(palette.secondaryText());
            // Centres each label on its tick using the label's advance width.
            painter.drawText(QRectF(tick.x - w / 2, kLabelTop, w, metrics.height()),
                             Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip, tick.label);
        }
    }
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(palette.accent(), 2));
    const double x = fmRulerMarkerX(frequency, size.width());
    painter.drawLine(QLineF(x, 0, x, kMarkerLength));
    painter.restore();
}

FmScanBackground::FmScanBackground(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("fm-frequency-background"));
    // Mouse events pass through this layer to the widgets under it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void FmScanBackground::setData(const FmScanData& data) {
    // The repaint is skipped when the point list and the step both compare equal to the ones held.
    if (data.points == _data.points && data.step == _data.step)
        return;
    _data = data;
    update();
}

void FmScanBackground::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    paintFmScanBackground(painter, QSizeF(size()), appColors(this), _data, font().family());
}

FmFrequencyRuler::FmFrequencyRuler(QWidget* parent) : QWidget(parent) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void FmFrequencyRuler::setFrequency(double frequency) {
    // The comparison is exact, so any change at all repaints.
    if (frequency == _frequency)
        return;
    _frequency = frequency;
    update();
}

void FmFrequencyRuler::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    paintFmFrequencyRuler(painter, QSizeF(size()), appColors(this), _frequency, font().family());
}

} // namespace zelvo
