/*
 * Paints the preset-loading overlay in one call from two animation values. The constructor
 * prepares the fonts and lays out the title and caption once, so each tick only rebuilds shapes.
 * The static helpers derive the card and bar geometry from the size and pulse alone, and paint
 * draws from those same numbers. shouldRepaint compares every constructor input, so a new instance
 * with equal inputs skips the repaint.
 */
#include "app/pages/audio/view/filter_editor/preset_scan_painter.h"

#include <QLinearGradient>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace zelvo {

namespace {

constexpr double kGridStep = 36;
constexpr double kGridOpacity = 0.035;
constexpr double kCardFrom = 0.55; // of the fade-in
constexpr double kCardMaxWidth = 280;
constexpr double kCardMargin = 32;
constexpr double kCardHeight = 132;
constexpr double kCardRadius = 18;
constexpr double kScanOutlineOpacity = 0.2;
constexpr double kBarWidth = 3;
constexpr double kBarBase = 6;
constexpr double kBarSwing = 19;
constexpr double kBarRadius = 2;
constexpr double kBarStep = 7;
constexpr double kBarsLeft = 58; // left of the centre
constexpr double kBarsRise = 35; // centre line above the middle
constexpr double kBarPhaseStep = 0.65;
constexpr double kBarMinOpacity = 0.35;
constexpr double kTitleBelow = 4;
constexpr double kCaptionBelow = 24;
constexpr double kEdgeOpacity = 0.18;
constexpr double kEdgeLineOpacity = 0.85;
constexpr double kEdgeLineWidth = 1.5;
constexpr int kTitlePixels = 17;
constexpr double kTitleSpacing = 3;
constexpr int kCaptionPixels = 11;
constexpr double kCaptionSpacing = 1;

QFont spacedFont(const QString& family, int pixels, QFont::Weight weight, double spacing) {
    QFont font(family);
    font.setPixelSize(pixels);
    font.setWeight(weight);
    font.setLetterSpacing(QFont::AbsoluteSpacing, spacing);
    return font;
}

QStaticText prepared(const QString& text, const QFont& font) {
    QStaticText prepared(text);
    prepared.setTextFormat(Qt::PlainText);
    prepared.prepare(QTransform(), font);
    return prepared;
}

} // namespace

PresetScanPainter::PresetScanPainter(double opacity, double pulse, int preset, AppPalette palette,
                                     QString fontFamily)
    : _opacity(opacity), _pulse(pulse), _preset(preset), _palette(palette),
      _fontFamily(std::move(fontFamily)),
      _titleFont(spacedFont(_fontFamily, kTitlePixels, QFont::DemiBold, kTitleSpacing)),
      _captionFont(spacedFont(_fontFamily, kCaptionPixels, QFont::Normal, kCaptionSpacing)) {
    // Both texts are laid out once here against an identity transform, so paint only places the
    // cached layout. The fonts are already built by the initialiser list before the body runs.
    _title = prepared(title(preset), _titleFont);
    _caption = prepared(QString::fromUtf8("Настраиваю звучание…"), _captionFont);
}

QString PresetScanPainter::title(int preset) {
    // The number is zero-padded to two digits: preset 2 gives "ПРЕСЕТ 02" and 12 stays "ПРЕСЕТ
    // 12".
    return QString::fromUtf8("ПРЕСЕТ ") + QStringLiteral("%1").arg(preset, 2, 10, QLatin1Char('0'));
}

double PresetScanPainter::cardOpacity(double opacity) {
    // Maps the last 45 % of the fade-in onto 0..1. An opacity of 0.55 or less gives 0, 0.775 gives
    // 0.5 and 1 gives 1.
    return std::clamp((opacity - kCardFrom) / (1 - kCardFrom), 0.0, 1.0);
}

QRectF PresetScanPainter::cardRect(QSizeF size) {
    // The card is the box width less the margin, capped at 280, and centred both ways. Example: a
    // 200-wide box gives a 168-wide card at x = 16.
    const double w = std::min(size.width() - kCardMargin, kCardMaxWidth);
    return {(size.width() - w) / 2, (size.height() - kCardHeight) / 2, w, kCardHeight};
}

double PresetScanPainter::barLevel(int bar, double pulse) {
    // Each bar sits 0.65 rad further along one sine, and one full pulse cycle shifts every bar by
    // 2 pi, so the crest travels across the bars. The +1 and /2 fold the sine into 0..1.
    return (std::sin(kBarPhaseStep * bar + 2 * std::numbers::pi * pulse) + 1) / 2;
}

QRectF PresetScanPainter::barRect(int bar, double pulse, QSizeF size) {
    const double h = kBarBase + kBarSwing * barLevel(bar, pulse);
    const double centerY = size.height() / 2 - kBarsRise;
    return {size.width() / 2 - kBarsLeft + kBarStep * bar, centerY - h / 2, kBarWidth, h};
}

void PresetScanPainter::paint(QPainter& painter, QSizeF size) const {
    const double w = size.width(), h = size.height();
    // Nothing is drawn at zero opacity or on an empty box.
    if (_opacity <= 0 || w <= 0 || h <= 0)
        return;
    const QColor accent = _palette.accent();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // This is the wipe: the clip grows from the left edge with opacity, so at 0.5 only the left
    // half of the background, grid and card shows.
    painter.setClipRect(QRectF(0, 0, w * _opacity, h));
    painter.fillRect(QRectF(0, 0, w, h), _palette.pageBackground());

    // Width 0 gives a cosmetic one-pixel pen. The lines start at the left and top edges and repeat
    // every 36 px.
    painter.setPen(QPen(withOpacity(accent, kGridOpacity), 0));
    for (double x = 0; x <= w; x += kGridStep)
        painter.drawLine(QPointF(x, 0), QPointF(x, h));
    for (double y = 0; y <= h; y += kGridStep)
        painter.drawLine(QPointF(0, y), QPointF(w, y));

    // The card appears only once opacity passes kCardFrom, and c fades its outline, fill, bars and
    // text together.
    if (const double c = cardOpacity(_opacity); c > 0) {
        painter.setPen(QPen(withOpacity(accent, kScanOutlineOpacity * c), 0));
        painter.setBrush(withOpacity(_palette.surface(), c));
        painter.drawRoundedRect(cardRect(size), kCardRadius, kCardRadius);
        painter.setPen(Qt::NoPen);
        for (int i = 0; i < kBars; ++i) {
            const double k = barLevel(i, _pulse);
            // Taller bars are also more opaque: k = 0 gives 0.35 of c and k = 1 gives the full c.
            painter.setBrush(withOpacity(accent, (kBarMinOpacity + (1 - kBarMinOpacity) * k) * c));
            painter.drawRoundedRect(barRect(i, _pulse, size), kBarRadius, kBarRadius);
        }
        painter.setPen(_palette.primaryText());
        painter.setFont(_titleFont);
        // Both texts are centred horizontally by their prepared width. The title's top sits 4 px
        // above the middle and the caption's 24 px below it.
        painter.drawStaticText(QPointF(w / 2 - _title.size().width() / 2, h / 2 - kTitleBelow), _title);
        painter.setPen(_palette.secondaryText());
        painter.setFont(_captionFont);
        painter.drawStaticText(QPointF(w / 2 - _caption.size().width() / 2, h / 2 + kCaptionBelow), _caption);
    }
    // Clipping is turned off so the edge glow can spread past the wipe line on both sides.
    painter.setClipping(false);

    // The glowing edge is drawn only while the wipe is still moving.
    if (_opacity < 1) {
        const double edge = w * _opacity;
        // A 44 px band centred on the wipe line fades from transparent at both ends to 0.18 at the
        // line. A solid 1.5 px line is drawn on top of it.
        QLinearGradient glow(edge - kEdgeHalfWidth, 0, edge + kEdgeHalfWidth, 0);
        glow.setColorAt(0, withOpacity(accent, 0));
        glow.setColorAt(0.5, withOpacity(accent, kEdgeOpacity));
        glow.setColorAt(1, withOpacity(accent, 0));
        painter.fillRect(QRectF(edge - kEdgeHalfWidth, 0, 2 * kEdgeHalfWidth, h), glow);
        painter.setPen(QPen(withOpacity(accent, kEdgeLineOpacity), kEdgeLineWidth));
        painter.drawLine(QPointF(edge, 0), QPointF(edge, h));
    }
    painter.restore();
}

bool PresetScanPainter::shouldRepaint(const PresetScanPainter& old) const {
    // Every constructor input takes part, and the palette is compared only through its ==.
    return _opacity != old._opacity || _pulse != old._pulse || _preset != old._preset ||
           !(_palette == old._palette) || _fontFamily != old._fontFamily;
}

} // namespace zelvo
