/*
 * Draws the filter response graph from a fixed set of inputs, split into two layers. The backdrop
 * holds the plot, grid, labels and comparison curves; the active layer holds the active curve with
 * its fill and glow, the crossover lines, the band nodes and the crossover handles. `paint` draws
 * both in order. Positions come from the preview geometry helpers, and the static `nodePosition`,
 * `crossoverX` and `crossoverHandleRect` need only a preview and a size. `backdropDiffers` and
 * `shouldRepaint` compare two painters so a cache can tell which layer is stale.
 */
#include "app/pages/audio/view/filter_editor/filter_response_painter.h"

#include "app/components/controls/cached_layer.h"

#include <QFontMetricsF>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QRegion>

#include <algorithm>
#include <cmath>
#include <limits>

namespace zelvo {

namespace {

constexpr double kHandleMaxWidth = 90;
constexpr double kHandleHeight = 26;
constexpr double kHandleInsetTop = 8;     // high-pass handle below the plot top
constexpr double kHandleInsetBottom = 34; // low-pass handle's top above the plot bottom
constexpr double kHandleRadius = 6;
constexpr double kHandleTextPadding = 8;
constexpr double kPlotRadius = 4;
constexpr double kGridWidth = 0.7;
constexpr double kGridOpacity = 0.2;
constexpr double kZeroLineWidth = 1.0;
constexpr double kZeroLineOpacity = 0.65;
constexpr double kLevelLabelSize = 10;
// The level label's top edge sits this far above its grid line.
constexpr double kLevelLabelRise = 6;
constexpr double kFrequencyLabelSize = 9;
// Frequency labels are centred this far below the plot's bottom edge.
constexpr double kFrequencyLabelDrop = 12;
constexpr double kFillTopOpacity = 0.13;
constexpr double kFillBottomOpacity = 0.01;
constexpr double kGlowWidth = 6;
constexpr double kGlowOpacity = 0.2;
// The glow is stroked at a quarter of the size and drawn back enlarged: the
// smooth enlargement blurs it about as a normal blur of sigma 2 would, at a
// small part of the cost of blurring at full size.
constexpr double kGlowScale = 0.25;
// How far from the line the enlarged glow reaches at most (half its width,
// the edge's antialiasing and the enlargement's smoothing, all at the quarter
// scale), with room to spare; and the width of the strips that keep its
// enlargement to the part of the plot that the line passes.
constexpr double kGlowReach = 16;
constexpr double kGlowStripWidth = 32;
constexpr double kActiveCurveWidth = 2.2;
// The active curve is drawn through the fewest of its points that keep it
// within this many device pixels of the full path: flat stretches collapse
// to a few segments, so its wide stroke, fill and glow cost half as much,
// and the picture changes by a few levels on some edge pixels only.
constexpr double kActiveCurveTolerance = 0.02;
// The comparison curves are hairlines: the raster engine strokes a 1-pixel
// hairline about ten times faster than a 1.2-pixel line, which keeps a repaint
// with all 14 curves inside one frame.
constexpr double kCurveWidth = 1.0;
constexpr double kCurveOpacity = 0.62;
constexpr double kCrossoverBandWidth = 10;
constexpr double kCrossoverLineWidth = 2;
constexpr double kCrossoverBandOpacity = 0.13;
constexpr double kDisabledCrossoverBandOpacity = 0.035;
constexpr double kCrossoverLineOpacity = 0.85;
constexpr double kDisabledCrossoverLineOpacity = 0.25;
constexpr double kDisabledHandleOpacity = 0.4;
constexpr double kNodeRadius = 7;
constexpr double kSelectedNodeRadius = 10;
constexpr double kNodeNumberSize = 8;
constexpr double kSelectedNodeNumberSize = 10;
constexpr double kDimmedNodeOpacity = 0.35;
constexpr double kDimmedNumberOpacity = 0.4;
constexpr double kHandleTextSize = 10;

constexpr QRgb kPlotBackground = 0xFF0B131A;    // resolved for the light palette
constexpr QRgb kHighPassCrossover = 0xFFFFBE83; // resolved for the light palette
// Unlike the high-pass colour, the low-pass one is not resolved: it picks one of these two fixed
// colours by palette.
constexpr QRgb kLowPassCrossoverLight = 0xFF7042AD;
constexpr QRgb kLowPassCrossoverDark = 0xFFB994FF;

// Grid lines are at most a pixel wide: as hairlines they take the raster
// engine's fast path.
QPen gridPen(const QColor& color, double width) {
    QPen pen(color, width);
    // Cosmetic, so the width is measured in device pixels whatever the painter's transform.
    pen.setCosmetic(true);
    return pen;
}

bool hasGain(DspFilterType type) {
    // Only these filter types place their node by gain; nodes of all other types sit on the 0 dB
    // line.
    return type == DspFilterType::peak || type == DspFilterType::lowShelf || type == DspFilterType::highShelf;
}

const PreviewCrossover* crossoverOf(const PreviewChannel& preview, bool highPass) {
    // Null when the preview has no crossover of that kind.
    return (highPass ? preview.highPass() : preview.lowPass()).get();
}

// The points of `line` that keep it within `tolerance` of the full path: the
// point farthest from the chord of each stretch stays while it lies farther
// than that, and splits the stretch.
QPolygonF simplifiedLine(const QPolygonF& line, double tolerance) {
    const int n = static_cast<int>(line.size());
    // A line of two points or fewer has nothing to drop.
    if (n < 3)
        return line;
    std::vector<char> keep(n, 0);
    // Both end points are always kept.
    keep.front() = keep.back() = 1;
    // Stretches waiting to be examined sit on an explicit stack. Each one either splits in two at
    // its farthest point or is finished.
    std::vector<std::pair<int, int>> stretches{{0, n - 1}};
    while (!stretches.empty()) {
        const auto [from, to] = stretches.back();
        stretches.pop_back();
        const QPointF a = line[from];
        const QPointF chord = line[to] - a;
        const double length = std::hypot(chord.x(), chord.y());
        double farthest = 0;
        int at = -1;
        for (int i = from + 1; i < to; ++i) {
            const QPointF d = line[i] - a;
            // Perpendicular distance is the cross product divided by the chord length; a
            // zero-length chord falls back to the distance from its start. With chord (10,0) and a
            // point at (5,0.03), |0·5 − 10·0.03| / 10 = 0.03.
            const double distance = length > 0 ? std::abs(chord.y() * d.x() - chord.x() * d.y()) / length
                                               : std::hypot(d.x(), d.y());
            if (distance > farthest) {
                farthest = distance;
                at = i;
            }
        }
        // When the farthest point lies within tolerance, the stretch ends and all its inner points
        // are dropped.
        if (at >= 0 && farthest > tolerance) {
            keep[at] = 1;
            stretches.push_back({from, at});
            stretches.push_back({at, to});
        }
    }
    QPolygonF kept;
    for (int i = 0; i < n; ++i)
        if (keep[i])
            kept.append(line[i]);
    return kept;
}

// The part of the plot that the glow of `line` can reach: for each strip of
// the plot's width, the height its segments span near it, widened by the
// reach. Everything outside is transparent in the glow, so enlarging only this
// part draws the same picture at a small part of the cost.
QRegion glowRegion(const QPolygonF& line, const QRectF& plot) {
    // At least one strip is used. A 100-pixel-wide plot gives ceil(100/32) = 4 strips; the last
    // one reaches past the plot and is cut by the intersection below.
    const int strips = std::max(1, static_cast<int>(std::ceil(plot.width() / kGlowStripWidth)));
    // Strips start inverted, with top at +infinity and bottom at -infinity, so strips that no
    // segment touches are skipped below.
    std::vector<double> top(strips, std::numeric_limits<double>::infinity());
    std::vector<double> bottom(strips, -std::numeric_limits<double>::infinity());
    auto stripOf = [&](double x) {
        return std::clamp(static_cast<int>(std::floor((x - plot.left()) / kGlowStripWidth)), 0, strips - 1);
    };
    for (qsizetype j = 0; j < line.size(); ++j) {
        // The last point pairs with itself, so a one-point line still marks its strip.
        const QPointF a = line[j], b = line[std::min(j + 1, line.size() - 1)];
        const double high = std::min(a.y(), b.y()) - kGlowReach, low = std::max(a.y(), b.y()) + kGlowReach;
        // Each segment, widened by the reach along both axes, updates every strip it touches.
        // `stripOf` clamps, so reach beyond the plot lands in the end strips.
        for (int i = stripOf(std::min(a.x(), b.x()) - kGlowReach),
                 last = stripOf(std::max(a.x(), b.x()) + kGlowReach);
             i <= last; ++i) {
            top[i] = std::min(top[i], high);
            bottom[i] = std::max(bottom[i], low);
        }
    }
    QRegion region;
    for (int i = 0; i < strips; ++i) {
        if (!(top[i] < bottom[i]))
            continue;
        const QRectF strip =
            QRectF(plot.left() + i * kGlowStripWidth, top[i], kGlowStripWidth, bottom[i] - top[i])
                .intersected(plot);
        if (!strip.isEmpty())
            region += strip.toAlignedRect();
    }
    return region;
}

void paintGlow(QPainter& painter, const QPolygonF& line, const QRectF& plot, const QColor& color) {
    // The small image is a quarter of the plot plus two pixels each way. A 600×200 plot gives
    // 152×52, drawn back at 608×208 from the plot's top left.
    const QSize small(static_cast<int>(std::ceil(plot.width() * kGlowScale)) + 2,
                      static_cast<int>(std::ceil(plot.height() * kGlowScale)) + 2);
    QImage glow(small, QImage::Format_ARGB32_Premultiplied);
    glow.fill(Qt::transparent);
    {
        QPainter g(&glow);
        g.setRenderHint(QPainter::Antialiasing);
        g.scale(kGlowScale, kGlowScale);
        // Scaling comes before translating, so a point at plot.left() + 40 lands at x 10 in the
        // small image.
        g.translate(-plot.topLeft());
        g.setPen(QPen(color, kGlowWidth, Qt::SolidLine, Qt::RoundCap, Qt::BevelJoin));
        g.drawPolyline(line);
    }
    painter.save();
    // Intersected with the caller's clip, so the plot clip set in `paintActive` still holds.
    painter.setClipRegion(glowRegion(line, plot), Qt::IntersectClip);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // Dividing the small size by the scale lines the enlarged image up with the plot, and the
    // smooth transform does the blurring.
    painter.drawImage(QRectF(plot.topLeft(), QSizeF(small) / kGlowScale), glow);
    painter.restore();
}

} // namespace

FilterResponsePainter::FilterResponsePainter(std::vector<PreviewChannelRef> previews, OutputSet visible,
                                             GraphGroups groups, int activeOutput, int selectedBand,
                                             AppPalette palette, QString fontFamily)
    : _previews(std::move(previews)), _visible(std::move(visible)), _groups(std::move(groups)),
      _activeOutput(activeOutput), _selectedBand(selectedBand), _palette(palette),
      _fontFamily(std::move(fontFamily)) {}

QPointF FilterResponsePainter::nodePosition(const PreviewChannel& preview, int band, QSizeF size) {
    const QRectF plot = previewPlotRect(size);
    if (band < 0 || band >= static_cast<int>(preview.bands().size()) || !preview.bands()[band])
        return plot.center();
    const PreviewBand& b = *preview.bands()[band];
    // The gain is clamped to ±12 dB, which pins a +18 dB peak to the top edge; types without gain
    // sit at 0 dB.
    const double gain = hasGain(b.type) ? std::clamp(b.gain, -12.0, 12.0) : 0.0;
    return {previewFrequencyX(b.frequency, plot), previewLevelY(gain, plot)};
}

double FilterResponsePainter::crossoverX(const PreviewChannel& preview, bool highPass, QSizeF size) {
    const QRectF plot = previewPlotRect(size);
    const PreviewCrossover* crossover = crossoverOf(preview, highPass);
    // A missing crossover sits at the end of the range: 20 Hz for the high pass and 20000 Hz for
    // the low pass.
    return previewFrequencyX(crossover ? crossover->frequency : (highPass ? 20.0 : 20000.0), plot);
}

QRectF FilterResponsePainter::crossoverHandleRect(const PreviewChannel& preview, bool highPass, QSizeF size) {
    const QRectF plot = previewPlotRect(size);
    const double w = std::min(plot.width(), kHandleMaxWidth);
    // The handle is centred on the crossover but kept inside the plot. Because w never exceeds the
    // plot width, the clamp range cannot invert. With the plot at 34..434 and the crossover at x
    // 50, left = 5 clamps to 34.
    const double left =
        std::clamp(crossoverX(preview, highPass, size) - w / 2, plot.left(), plot.right() - w);
    // The high-pass handle hangs near the top of the plot and the low-pass handle near the bottom.
    const double top = highPass ? plot.top() + kHandleInsetTop : plot.bottom() - kHandleInsetBottom;
    return {left, top, w, kHandleHeight};
}

const PreviewChannel* FilterResponsePainter::preview(int output) const {
    // Null for output numbers outside the list.
    return output >= 0 && output < static_cast<int>(_previews.size()) ? _previews[output].get() : nullptr;
}

OutputSet FilterResponsePainter::plotted() const {
    return previewCurveRepresentatives(previewDisplayedChannels(_visible, _groups, _activeOutput), _groups);
}

std::vector<FilterResponsePainter::Curve> FilterResponsePainter::curves() const {
    const int active = previewRepresentative(_activeOutput, _groups);
    OutputSet order = plotted();
    // The stable partition moves the active representative to the end while the others keep their
    // order, so it is drawn last, over the rest.
    std::stable_partition(order.begin(), order.end(), [active](int o) { return o != active; });
    std::vector<Curve> curves;
    for (int output : order)
        if (preview(output))
            curves.push_back({output, previewCurveColor(output, _palette, _groups), output == active});
    return curves;
}

QColor FilterResponsePainter::crossoverColor(bool highPass) const {
    if (highPass)
        return _palette.resolve(QColor::fromRgba(kHighPassCrossover));
    return QColor::fromRgba(_palette.isLight() ? kLowPassCrossoverLight : kLowPassCrossoverDark);
}

void FilterResponsePainter::text(QPainter& painter, const QString& label, QPointF at, double size,
                                 const QColor& color, bool center, double maxWidth) const {
    QFont font(_fontFamily);
    // Rounded to whole pixels, with a minimum of 1.
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(size))));
    const QFontMetricsF metrics(font);
    // A negative `maxWidth` turns eliding off.
    const QString shown = maxWidth >= 0 ? metrics.elidedText(label, Qt::ElideRight, maxWidth) : label;
    const QSizeF box(metrics.horizontalAdvance(shown), metrics.height());
    // With `center`, the text box's midpoint sits at `at`; otherwise `at` is the top left. Adding
    // the ascent turns that top into the baseline.
    const QPointF topLeft = center ? at - QPointF(box.width() / 2, box.height() / 2) : at;
    painter.setFont(font);
    painter.setPen(color);
    painter.drawText(QPointF(topLeft.x(), topLeft.y() + metrics.ascent()), shown);
}

void FilterResponsePainter::paint(QPainter& painter, QSizeF size) const {
    // The same order the layers use: backdrop first, with the active layer over it.
    paintBackdrop(painter, size);
    paintActive(painter, size);
}

void FilterResponsePainter::paintBackdrop(QPainter& painter, QSizeF size) const {
    const QRectF plot = previewPlotRect(size);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);

    painter.setPen(Qt::NoPen);
    painter.setBrush(_palette.resolve(QColor::fromRgba(kPlotBackground)));
    // The plot background is filled first, so the grid and curves lie on top of it.
    painter.drawRoundedRect(plot, kPlotRadius, kPlotRadius);

    paintGrid(painter, plot);
    // Only the comparison curves are clipped to the plot; the grid and labels drawn before this
    // fall partly outside it.
    painter.setClipRect(plot);
    // The active curve is skipped here and drawn by `paintActive`.
    for (const Curve& curve : curves())
        if (!curve.active)
            paintCurve(painter, plot, curve);
    painter.restore();
}

void FilterResponsePainter::paintActive(QPainter& painter, QSizeF size) const {
    const QRectF plot = previewPlotRect(size);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    // The inner save confines the plot clip to the active curve, so nodes and handles near the
    // plot edges are not cut off.
    painter.save();
    painter.setClipRect(plot);
    for (const Curve& curve : curves())
        if (curve.active)
            paintCurve(painter, plot, curve);
    painter.restore();
    // Crossovers, nodes and handles come from the active output's own preview slot, while its
    // curve is drawn from its representative.
    if (const PreviewChannel* active = preview(_activeOutput)) {
        paintCrossoverLines(painter, *active, size);
        paintNodes(painter, *active, size);
        paintHandles(painter, *active, size);
    }
    painter.restore();
}

void FilterResponsePainter::paintGrid(QPainter& painter, const QRectF& plot) const {
    const QColor grid = _palette.outline();
    const QColor muted = _palette.secondaryText();
    painter.save();
    // Clipped, the raster engine draws hairlines several times faster; the
    // lines on the plot's edges keep the half that lies outside it.
    painter.setClipRect(plot.adjusted(-1, -1, 1, 1));
    painter.setBrush(Qt::NoBrush);
    painter.setPen(gridPen(withOpacity(grid, kGridOpacity), kGridWidth));
    for (double f : previewGridFrequencies()) {
        const double x = previewFrequencyX(f, plot);
        painter.drawLine(QPointF(x, plot.top()), QPointF(x, plot.bottom()));
    }
    for (double v : previewGridLevels()) {
        const double y = previewLevelY(v, plot);
        // The 0 dB line is drawn wider and stronger than the other level lines.
        if (v == 0)
            painter.setPen(gridPen(withOpacity(grid, kZeroLineOpacity), kZeroLineWidth));
        else
            painter.setPen(gridPen(withOpacity(grid, kGridOpacity), kGridWidth));
        painter.drawLine(QPointF(plot.left(), y), QPointF(plot.right(), y));
    }
    painter.restore();
    for (const AxisLabel& label : previewLevelLabels())
        text(painter, label.text, QPointF(0, previewLevelY(label.value, plot) - kLevelLabelRise),
             kLevelLabelSize, muted);
    for (const AxisLabel& label : previewFrequencyLabels(plot.width()))
        text(painter, label.text,
             QPointF(previewFrequencyX(label.value, plot), plot.bottom() + kFrequencyLabelDrop),
             kFrequencyLabelSize, muted, true);
}

void FilterResponsePainter::paintCurve(QPainter& painter, const QRectF& plot, const Curve& curve) const {
    const std::vector<double>& response = preview(curve.output)->response();
    const int n = static_cast<int>(response.size());
    // Fewer than two points cannot form a line.
    if (n < 2)
        return;
    QPolygonF line;
    line.reserve(n);
    for (int j = 0; j < n; ++j)
        line.append(
            QPointF(plot.left() + double(j) / (n - 1) * plot.width(), previewLevelY(response[j], plot)));
    if (curve.active) {
        // Dividing by the pixel ratio keeps the tolerance at 0.02 device pixels, which is 0.01
        // logical pixels at ratio 2.
        line = simplifiedLine(line, kActiveCurveTolerance / paintPixelRatio(painter));
        QPolygonF area = line;
        // Closing the polygon along the plot's bottom corners makes the gradient fill the whole
        // area under the curve.
        area.append(QPointF(plot.right(), plot.bottom()));
        area.append(QPointF(plot.left(), plot.bottom()));
        QLinearGradient fill(plot.topLeft(), plot.bottomLeft());
        fill.setColorAt(0, withOpacity(curve.color, kFillTopOpacity));
        fill.setColorAt(1, withOpacity(curve.color, kFillBottomOpacity));
        painter.setPen(Qt::NoPen);
        painter.setBrush(fill);
        // The fill's upper edge lies under the opaque core of the line, and
        // its other edges on the clip: antialiasing would change no pixel.
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.drawPolygon(area);
        painter.setRenderHint(QPainter::Antialiasing);
        // The glow is drawn after the fill and under the stroke that follows.
        paintGlow(painter, line, plot, withOpacity(curve.color, kGlowOpacity));
    }
    painter.setBrush(Qt::NoBrush);
    if (curve.active) {
        painter.setPen(QPen(curve.color, kActiveCurveWidth, Qt::SolidLine, Qt::RoundCap, Qt::BevelJoin));
    } else {
        QPen hairline(withOpacity(curve.color, kCurveOpacity), kCurveWidth);
        // A cosmetic 1-pixel pen stays a hairline at any pixel ratio.
        hairline.setCosmetic(true);
        painter.setPen(hairline);
    }
    painter.drawPolyline(line);
}

void FilterResponsePainter::paintCrossoverLines(QPainter& painter, const PreviewChannel& active,
                                                QSizeF size) const {
    const QRectF plot = previewPlotRect(size);
    painter.save();
    painter.setClipRect(plot);
    // The high pass is drawn first, then the low pass. Both are drawn even when disabled or
    // absent, only fainter.
    for (bool highPass : {true, false}) {
        const PreviewCrossover* crossover = crossoverOf(active, highPass);
        // A missing crossover is drawn as disabled.
        const bool enabled = crossover && crossover->enabled;
        const QColor color = crossoverColor(highPass);
        const double x = crossoverX(active, highPass, size);
        painter.fillRect(QRectF(x - kCrossoverBandWidth / 2, plot.top(), kCrossoverBandWidth, plot.height()),
                         withOpacity(color, enabled ? kCrossoverBandOpacity : kDisabledCrossoverBandOpacity));
        painter.setPen(
            QPen(withOpacity(color, enabled ? kCrossoverLineOpacity : kDisabledCrossoverLineOpacity),
                 kCrossoverLineWidth));
        painter.drawLine(QPointF(x, plot.top()), QPointF(x, plot.bottom()));
    }
    painter.restore();
}

void FilterResponsePainter::paintNodes(QPainter& painter, const PreviewChannel& active, QSizeF size) const {
    const QColor k = previewCurveColor(_activeOutput, _palette, _groups);
    const QColor background = _palette.surface();
    const QColor muted = _palette.secondaryText();
    for (int j = 0; j < static_cast<int>(active.bands().size()); ++j) {
        const PreviewBand* band = active.bands()[j].get();
        if (!band)
            continue;
        // A band shows as enabled only while the whole EQ is on as well.
        const bool shownEnabled = active.eqEnabled() && band->enabled;
        const bool selected = j == _selectedBand;
        const double radius = selected ? kSelectedNodeRadius : kNodeRadius;
        const QPointF center = nodePosition(active, j, size);
        painter.setPen(Qt::NoPen);
        // A node that is both selected and enabled is filled with the curve's colour; every other
        // node is filled with the surface colour.
        painter.setBrush(selected && shownEnabled ? k : background);
        painter.drawEllipse(center, radius, radius);
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(withOpacity(selected ? k : muted, shownEnabled ? 1.0 : kDimmedNodeOpacity), 1.0));
        painter.drawEllipse(center, radius, radius);
        // The number is dimmed text on a disabled node, page-background colour on a filled
        // selected node, and primary text otherwise.
        const QColor number = !shownEnabled ? withOpacity(_palette.primaryText(), kDimmedNumberOpacity)
                              : selected    ? _palette.pageBackground()
                                            : _palette.primaryText();
        // Band numbers shown on nodes start at 1.
        text(painter, QString::number(j + 1), center, selected ? kSelectedNodeNumberSize : kNodeNumberSize,
             number, true);
    }
}

void FilterResponsePainter::paintHandles(QPainter& painter, const PreviewChannel& active, QSizeF size) const {
    for (bool highPass : {true, false}) {
        const PreviewCrossover* crossover = crossoverOf(active, highPass);
        const bool enabled = crossover && crossover->enabled;
        const QColor outline = withOpacity(crossoverColor(highPass), enabled ? 1.0 : kDisabledHandleOpacity);
        const QRectF box = crossoverHandleRect(active, highPass, size);
        painter.setPen(QPen(outline, 1.0));
        painter.setBrush(_palette.surface());
        painter.drawRoundedRect(box, kHandleRadius, kHandleRadius);
        // A missing crossover's label is built from frequency 0.
        const QString label = QString::fromUtf8(highPass ? "ФВЧ " : "ФНЧ ") +
                              QString::number(wholeHertz(crossover ? crossover->frequency : 0)) +
                              QString::fromUtf8(" Гц");
        // The label is elided to the box width minus its padding, which is held at zero or more.
        text(painter, label, box.center(), kHandleTextSize, outline, true,
             std::max(0.0, box.width() - kHandleTextPadding));
    }
}

bool FilterResponsePainter::backdropDiffers(const FilterResponsePainter& old) const {
    // The palette and font feed the grid, labels and colours, so a change in either always means a
    // new backdrop.
    if (!(_palette == old._palette) || _fontFamily != old._fontFamily)
        return true;
    // The comparison curves: the same outputs in the same order and colours,
    // from the same records.
    std::vector<Curve> mine = curves(), theirs = old.curves();
    // The active curve belongs to the active layer, so it is removed from both lists before
    // comparing.
    std::erase_if(mine, [](const Curve& c) { return c.active; });
    std::erase_if(theirs, [](const Curve& c) { return c.active; });
    if (mine != theirs)
        return true;
    for (const Curve& c : mine)
        if (preview(c.output) != old.preview(c.output))
            return true;
    return false;
}

bool FilterResponsePainter::shouldRepaint(const FilterResponsePainter& old) const {
    // Visible outputs compare by content alone, so {2,5} and {5,2} count as equal.
    auto asSet = [](OutputSet s) {
        std::sort(s.begin(), s.end());
        return s;
    };
    // Any difference in any input means the stored picture is stale. The previews compare as whole
    // vectors of references.
    return _previews != old._previews || _groups != old._groups || asSet(_visible) != asSet(old._visible) ||
           _activeOutput != old._activeOutput || _selectedBand != old._selectedBand ||
           !(_palette == old._palette) || _fontFamily != old._fontFamily;
}

} // namespace zelvo
