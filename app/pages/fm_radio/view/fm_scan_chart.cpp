/*
 * Paints the FM scan chart: a grid, the stored maxima trace, the SNR and RSSI traces, frequency
 * labels on picked peaks, and a selection line. The pure helpers map channel indices and values
 * into a plot rectangle inset from the widget size, and both painters share them.
 * paintFmScanChartBackdrop draws what depends only on the maxima, and paintFmScanChartOverlay
 * draws what depends on the current scan and the selection. FmScanChart draws the backdrop through
 * its _backdrop layer and then the overlay each paint, and reports left-button presses and drags
 * as raw x positions.
 */
#include "app/pages/fm_radio/view/fm_scan_chart.h"

#include "app/components/theme/app_theme_scope.h"
#include "app/components/theme/text_styles.h"
#include "app/pages/fm_radio/backend/scan_peaks.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace zelvo {

namespace {

constexpr QRgb kAmberDesignColor = 0xFFFFC878;
constexpr double kLabelGap = 3;
constexpr double kLabelLift = 5;
constexpr int kGridLines = 4;

// Copies one int member from each point through a member pointer. A missing point becomes nullopt,
// so the trace builder breaks the line there.
std::vector<std::optional<int>> field(const FmScanPoints& points, int FmScanPoint::*member) {
    std::vector<std::optional<int>> values;
    values.reserve(points->size());
    for (const auto& point : *points)
        values.push_back(point ? std::optional<int>((*point).*member) : std::nullopt);
    return values;
}

} // namespace

QColor fmAmber(const AppPalette& palette) {
    return palette.resolve(QColor::fromRgba(kAmberDesignColor));
}

QRectF fmChartPlot(QSizeF size) {
    return QRectF(QPointF(kFmChartLeft, kFmChartTop),
                  QPointF(size.width() - kFmChartRightInset, size.height() - kFmChartBottomInset));
}

int fmChartScale(const std::vector<std::optional<int>>& maxima) {
    int largest = 0;
    for (const auto& m : maxima)
        if (m)
            largest = std::max(largest, *m);
    // Rounds the largest maximum up to a multiple of ten but never below kFmChartMinScale. For
    // example, 47 becomes (47+9)/10·10 = 50.
    return std::max(static_cast<int>(kFmChartMinScale), (largest + 9) / 10 * 10);
}

double fmChartX(int index, int count, double width) {
    // The max(count-1, 1) keeps a single point from dividing by zero; it sits at the left edge.
    // Index count-1 lands at width minus the right inset.
    return kFmChartLeft + index * (width - kFmChartLeft - kFmChartRightInset) / std::max(count - 1, 1);
}

double fmChartY(double value, double scale, const QRectF& plot) {
    // Values above the scale are pinned to the plot top, and negative values to its bottom.
    return plot.bottom() - plot.height() * std::clamp(value / scale, 0.0, 1.0);
}

int fmChartLabelLimit(double width) {
    const int fit =
        static_cast<int>(std::floor((width - kFmChartLeft - kFmChartRightInset) / kFmChartLabelSpacing));
    // At least one label even on a very narrow chart, and never more than kFmChartMaxLabels.
    return std::min(std::max(fit, 1), kFmChartMaxLabels);
}

std::vector<int> fmChartValueLabels(int scale) {
    std::vector<int> labels;
    for (int k = 0; k <= kGridLines; ++k)
        labels.push_back(static_cast<int>(std::floor(scale * k / double(kGridLines) + 0.5)));
    return labels;
}

std::vector<std::pair<QPointF, QString>> fmChartFrequencyLabels(const FmScanData& data, QSizeF size) {
    const QRectF plot = fmChartPlot(size);
    std::vector<std::pair<QPointF, QString>> labels;
    for (int k = 0; k <= kGridLines; ++k) {
        const double x = kFmChartLeft + k * plot.width() / kGridLines;
        // first and last are divided by 100 to give MHz; first 8750 would label the leftmost line
        // "87.5".
        const double mhz = (data.first + (data.last - data.first) * k / double(kGridLines)) / 100;
        labels.emplace_back(
            QPointF(std::clamp(x - 12, 0.0, std::max(0.0, size.width() - 35)), plot.bottom() + 8),
            QString::number(mhz, 'f', 1));
    }
    return labels;
}

std::vector<QPolygonF> fmChartTrace(const std::vector<std::optional<int>>& values, double scale,
                                    QSizeF size) {
    const QRectF plot = fmChartPlot(size);
    const int n = static_cast<int>(values.size());
    std::vector<QPolygonF> pieces;
    bool open = false;
    // Starts a new polyline after every missing value. For example, {5, none, 7, 8} yields one
    // single-point piece and one two-point piece.
    for (int i = 0; i < n; ++i) {
        const auto& v = values[static_cast<size_t>(i)];
        if (!v) {
            open = false;
            continue;
        }
        if (!open)
            pieces.emplace_back();
        open = true;
        pieces.back() << QPointF(fmChartX(i, n, size.width()), fmChartY(*v, scale, plot));
    }
    return pieces;
}

std::vector<FmChartLabel> fmChartStationLabels(const FmScanData& data, std::optional<int> selected,
                                               QSizeF size, const FmTextMeasure& measure) {
    const auto& points = *data.points;
    const QRectF plot = fmChartPlot(size);
    const double scale = fmChartScale(*data.maxima);
    std::vector<int> candidates = fmScanPeakIndices(points, data.step);
    // A valid selected channel that holds a point is moved to the front of the peak list, so it is
    // placed first and wins any overlap.
    if (selected && *selected >= 0 && *selected < static_cast<int>(points.size()) &&
        points[static_cast<size_t>(*selected)]) {
        candidates.erase(std::remove(candidates.begin(), candidates.end(), *selected), candidates.end());
        candidates.insert(candidates.begin(), *selected);
    }
    const int limit = fmChartLabelLimit(size.width());
    std::vector<FmChartLabel> placed;
    // Greedy placement: candidates are tried in order, and any box touching an already placed box
    // (grown by kLabelGap) is skipped. The loop stops once the width-based limit is reached.
    for (int m : candidates) {
        if (static_cast<int>(placed.size()) >= limit)
            break;
        const FmScanPoint& p = *points[static_cast<size_t>(m)];
        // Uses data.total as the channel count, matching the selection line and fmChartChannelAt.
        // The trace, by contrast, spaces points by the size of the points vector.
        const double x = fmChartX(m, data.total, size.width());
        const double v = plot.height() * std::clamp(p.rssi / scale, 0.0, 1.0);
        const QString text = QString::number(p.frequency / 100.0, 'f', 2);
        const QSizeF extent = measure(text);
        const double w = extent.width() + 8;
        const double h = extent.height() + 4;
        // Centred on the peak but clamped inside the plot horizontally. Vertically it sits
        // kLabelLift above the peak, no higher than the widget top and no lower than the plot
        // bottom.
        const double left = std::clamp(x - w / 2, kFmChartLeft, std::max(kFmChartLeft, plot.right() - w));
        const double top =
            std::clamp(plot.bottom() - v - h - kLabelLift, 0.0, std::max(0.0, plot.bottom() - h));
        const QRectF box(left, top, w, h);
        const bool crowded = std::any_of(placed.begin(), placed.end(), [&](const FmChartLabel& other) {
            return box.intersects(other.box.adjusted(-kLabelGap, -kLabelGap, kLabelGap, kLabelGap));
        });
        if (crowded)
            continue;
        placed.push_back({m, text, box, QPointF(x, plot.bottom() - v)});
    }
    return placed;
}

std::optional<int> fmChartChannelAt(double x, double width, int total) {
    if (total <= 0)
        return std::nullopt;
    const double r =
        std::clamp((x - kFmChartLeft) / std::max(width - kFmChartLeft - kFmChartRightInset, 1.0), 0.0, 1.0);
    return static_cast<int>(std::floor(r * (total - 1) + 0.5));
}

namespace {

struct Trace {
    std::vector<std::optional<int>> values;
    QColor color;
    double width;
};

// The dots of a trace, a few hundred small antialiased discs a paint, cost
// more than the rest of the chart when each is filled as an ellipse. A disc is
// drawn once per colour, size and quarter-pixel offset and then copied: the
// copy lies at most an eighth of a pixel from where the ellipse would.
class DotSprites {
public:
    // Splits the device-pixel position into a whole pixel and a quarter-pixel phase. At ratio 2,
    // the point (10.3, 20.6) becomes pixel (10, 20) with phase (1, 2), and the rounding can yield
    // phase 4.
    void draw(QPainter& painter, QPointF at, double radius, const QColor& color) {
        const qreal ratio = painter.device()->devicePixelRatioF();
        const QPointF device = painter.worldTransform().map(at) * ratio;
        const QPoint whole(static_cast<int>(std::floor(device.x())),
                           static_cast<int>(std::floor(device.y())));
        const int phaseX = static_cast<int>(std::lround((device.x() - whole.x()) * kPhases));
        const int phaseY = static_cast<int>(std::lround((device.y() - whole.y()) * kPhases));
        const QImage& sprite = spriteFor(radius * ratio, color, phaseX, phaseY, ratio);
        // The sprite is drawn with its top-left margin pixels before the whole pixel and converted
        // back to logical units. The transform is reset because the position is already mapped
        // through it.
        const int margin = spriteMargin(radius * ratio);
        const QPointF corner = QPointF(whole.x() - margin, whole.y() - margin) / ratio;
        painter.save();
        painter.resetTransform();
        painter.drawImage(corner, sprite);
        painter.restore();
    }

private:
    static constexpr int kPhases = 4;
    // When the cache is full it is emptied entirely rather than evicting single entries.
    static constexpr size_t kMaxSprites = 512;

    struct Key {
        double radius;
        QRgb color;
        int phaseX;
        int phaseY;
        qreal ratio;
        bool operator==(const Key&) const = default;
    };

    static int spriteMargin(double radius) { return static_cast<int>(std::ceil(radius)) + 1; }

    const QImage& spriteFor(double radius, const QColor& color, int phaseX, int phaseY, qreal ratio) {
        const Key key{radius, color.rgba(), phaseX, phaseY, ratio};
        // A linear search. The key includes the exact radius, colour, both phases and pixel ratio,
        // so any difference draws a new sprite.
        for (const auto& [k, image] : _sprites)
            if (k == key)
                return image;
        if (_sprites.size() >= kMaxSprites)
            _sprites.clear();
        const int margin = spriteMargin(radius);
        // Radius 2.8 device px gives margin ceil(2.8)+1 = 4 and a 10×10 image, which leaves room
        // for the disc plus its phase offset.
        QImage image(2 * margin + 2, 2 * margin + 2, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        {
            QPainter p(&image);
            p.setRenderHint(QPainter::Antialiasing);
            p.setPen(Qt::NoPen);
            p.setBrush(color);
            p.drawEllipse(QPointF(margin + phaseX / double(kPhases), margin + phaseY / double(kPhases)),
                          radius, radius);
        }
        // Setting the ratio makes drawImage treat the image in logical units, matching the corner
        // computed in draw.
        image.setDevicePixelRatio(ratio);
        _sprites.emplace_back(key, std::move(image));
        return _sprites.back().second;
    }

    std::vector<std::pair<Key, QImage>> _sprites;
};

DotSprites& dotSprites() {
    static DotSprites sprites;
    return sprites;
}

void paintTrace(QPainter& painter, const Trace& trace, int scale, QSizeF size) {
    // RSSI traces (width 2) get 1.4 px dots; the others get 0.7 px dots.
    const double dot = trace.width == 2 ? 1.4 : 0.7;
    // Copies stand for ellipses only where the painter merely moves.
    const bool sprites = painter.worldTransform().type() <= QTransform::TxTranslate;
    for (const QPolygonF& piece : fmChartTrace(trace.values, scale, size)) {
        painter.setPen(QPen(trace.color, trace.width));
        painter.setBrush(Qt::NoBrush);
        // The line is stroked first and the dots are filled over it, each piece with its own pen
        // and brush settings.
        painter.drawPolyline(piece);
        painter.setPen(Qt::NoPen);
        painter.setBrush(trace.color);
        for (const QPointF& p : piece) {
            if (sprites)
                dotSprites().draw(painter, p, dot, trace.color);
            else
                painter.drawEllipse(p, dot, dot);
        }
    }
}

} // namespace

void paintFmScanChartBackdrop(QPainter& painter, QSizeF size, const AppPalette& palette,
                              const FmScanMaxima& maxima) {
    const QRectF plot = fmChartPlot(size);
    const int scale = fmChartScale(*maxima);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(withOpacity(palette.outline(), 0.7), 0.6));
    for (int k = 0; k <= kGridLines; ++k) {
        // Five horizontal and five vertical lines (k = 0…4) split the plot into quarters, matching
        // the value and frequency labels.
        const double y = plot.bottom() - plot.height() * k / kGridLines;
        const double x = kFmChartLeft + k * plot.width() / kGridLines;
        painter.drawLine(QLineF(plot.left(), y, plot.right(), y));
        painter.drawLine(QLineF(x, plot.top(), x, plot.bottom()));
    }
    // The maxima trace is drawn thin and half transparent so the live traces read above it.
    paintTrace(painter, {*maxima, withOpacity(palette.secondaryText(), 0.5), 1}, scale, size);
    painter.restore();
}

void paintFmScanChartOverlay(QPainter& painter, QSizeF size, const AppPalette& palette,
                             const FmScanData& data, std::optional<int> selected, const QString& fontFamily) {
    const QRectF plot = fmChartPlot(size);
    const int scale = fmChartScale(*data.maxima);
    const QColor accent = palette.accent();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);

    const QFont axis = fmChartFont(fontFamily, 10);
    const QFontMetricsF axisMetrics(axis);
    painter.setFont(axis);
    painter.setPen(palette.secondaryText());
    const std::vector<int> values = fmChartValueLabels(scale);
    const auto frequencies = fmChartFrequencyLabels(data, size);
    for (int k = 0; k <= kGridLines; ++k) {
        const double y = plot.bottom() - plot.height() * k / kGridLines;
        // Value labels sit at x = 2, left of the plot, with their text top 6 px above each grid
        // line.
        painter.drawText(QPointF(2, y - 6 + axisMetrics.ascent()),
                         QString::number(values[static_cast<size_t>(k)]));
        const auto& [at, text] = frequencies[static_cast<size_t>(k)];
        painter.drawText(QPointF(at.x(), at.y() + axisMetrics.ascent()), text);
    }

    // SNR is drawn before RSSI, so the RSSI line lies on top where they cross.
    paintTrace(painter, {field(data.points, &FmScanPoint::snr), fmAmber(palette), 1}, scale, size);
    paintTrace(painter, {field(data.points, &FmScanPoint::rssi), accent, 2}, scale, size);

    const QFont labelFont = fmChartFont(fontFamily, 11, QFont::DemiBold);
    const QFontMetricsF labelMetrics(labelFont);
    painter.setFont(labelFont);
    const auto measure = [&labelMetrics](const QString& text) {
        return QSizeF(labelMetrics.horizontalAdvance(text), labelMetrics.height());
    };
    for (const FmChartLabel& label : fmChartStationLabels(data, selected, size, measure)) {
        painter.setPen(Qt::NoPen);
        // The box is filled with the page background so the label hides the traces behind it.
        painter.setBrush(palette.pageBackground());
        painter.drawRoundedRect(label.box, 3, 3);
        painter.setPen(accent);
        painter.drawText(QPointF(label.box.left() + 4, label.box.top() + 2 + labelMetrics.ascent()),
                         label.text);
        painter.setPen(Qt::NoPen);
        painter.setBrush(accent);
        painter.drawEllipse(label.peak, 2.5, 2.5);
    }

    // The selection line is drawn only for an index within 0…total-1, whether or not that channel
    // has a point.
    if (selected && *selected >= 0 && *selected < data.total) {
        const double x = fmChartX(*selected, data.total, size.width());
        painter.setPen(QPen(accent, 1));
        painter.drawLine(QLineF(x, plot.top(), x, plot.bottom()));
    }
    painter.restore();
}

void paintFmScanChart(QPainter& painter, QSizeF size, const AppPalette& palette, const FmScanData& data,
                      std::optional<int> selected, const QString& fontFamily) {
    paintFmScanChartBackdrop(painter, size, palette, data.maxima);
    paintFmScanChartOverlay(painter, size, palette, data, selected, fontFamily);
}

FmScanChart::FmScanChart(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("fm-scan-chart"));
    setCursor(Qt::CrossCursor);
}

void FmScanChart::set(const FmScanData& data, std::optional<int> selected) {
    // All fields and the selection are compared, so a set() with the same values does not trigger
    // a repaint; _data is still replaced.
    const bool same = data.points == _data.points && data.maxima == _data.maxima &&
                      data.first == _data.first && data.last == _data.last && data.total == _data.total &&
                      data.step == _data.step && selected == _selected;
    _data = data;
    _selected = selected;
    if (!same)
        update();
}

void FmScanChart::paintEvent(QPaintEvent*) {
    // Counts paint events; nothing in this file reads the count.
    ++_paints;
    const AppPalette palette = appColors(this);
    // _backdrop.get receives the maxima and the two colours the backdrop uses, plus size and pixel
    // ratio, along with a callback that paints the backdrop into a layer. The result is drawn
    // first, and the overlay is drawn on top.
    const QPixmap& backdrop =
        _backdrop.get({_data.maxima, palette.outline().rgba(), palette.secondaryText().rgba()}, size(),
                      devicePixelRatioF(), [&](QPainter& layer, const Backdrop& key) {
                          paintFmScanChartBackdrop(layer, QSizeF(size()), palette, key.maxima);
                      });
    QPainter painter(this);
    painter.drawPixmap(0, 0, backdrop);
    paintFmScanChartOverlay(painter, QSizeF(size()), palette, _data, _selected, font().family());
}

void FmScanChart::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return;
    _pressed = true;
    // Emits the raw x and the current width; converting them to a channel is left to the receiver.
    emit selectedAt(event->position().x(), width());
}

void FmScanChart::mouseMoveEvent(QMouseEvent* event) {
    // Moves emit only while a left-button press is active, so hovering never changes the
    // selection.
    if (_pressed)
        emit selectedAt(event->position().x(), width());
}

void FmScanChart::mouseReleaseEvent(QMouseEvent* event) {
    // released is emitted only for the left button that started a press, and only once per press.
    if (event->button() != Qt::LeftButton || !_pressed)
        return;
    _pressed = false;
    emit released();
}

} // namespace zelvo
