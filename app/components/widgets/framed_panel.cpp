/*
 * Paints rounded panel faces from a `PanelLook` and provides a frame widget that asks its style
 * function for that look at every paint. `paintPanel` draws the shadow first, then the filled and
 * outlined face. A `FramedPanel` paints straight onto itself, except when its face cache is on and
 * only part of it repaints; then it copies just the repainted region from a picture of the face
 * kept for the current look, size and pixel ratio.
 */
#include "app/components/widgets/framed_panel.h"

#include "app/components/theme/app_theme_scope.h"

#include <QLinearGradient>
#include <QPaintEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace zelvo {

void paintPanel(QPainter& painter, const QRectF& box, const PanelLook& look) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // With the default inset of 0.5, the 1-pixel outline is centred half a pixel in and covers the
    // outermost pixel row exactly.
    const QRectF face = box.adjusted(look.inset, look.inset, -look.inset, -look.inset);
    if (look.shadow.isValid()) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(look.shadow);
        // The shadow is drawn first, in the face's shape shifted down by `shadowDrop`, so the face
        // covers it and only the dropped strip shows.
        painter.drawRoundedRect(face.translated(0, look.shadowDrop), look.radius, look.radius);
    }
    if (!look.fill.isValid()) {
        painter.setBrush(Qt::NoBrush);
    } else if (look.fillEnd.isValid()) {
        // A diagonal gradient from `fill` at the top-left to `fillEnd` at the bottom-right.
        QLinearGradient gradient(face.topLeft(), face.bottomRight());
        gradient.setColorAt(0, look.fill);
        gradient.setColorAt(1, look.fillEnd);
        painter.setBrush(gradient);
    } else {
        painter.setBrush(look.fill);
    }
    painter.setPen(look.border.isValid() ? QPen(look.border, 1) : QPen(Qt::NoPen));
    painter.drawRoundedRect(face, look.radius, look.radius);
    painter.restore();
}

PanelStyle tintedMessageStyle(TextTone tone) {
    // The highlighted flag is ignored: a tinted message looks the same highlighted or not.
    return [tone](const AppPalette& palette, bool) {
        // The tone's colour at 8% opacity fills the face and at 35% outlines it.
        constexpr double kFill = 0.08;
        constexpr double kBorder = 0.35;
        const QColor tint = toneColor(palette, tone);
        PanelLook look;
        look.radius = 12;
        look.border = withOpacity(tint, kBorder);
        look.fill = withOpacity(tint, kFill);
        return look;
    };
}

FramedPanel::FramedPanel(PanelStyle style, QMargins padding, int spacing, QWidget* parent)
    : FramedPanel(std::move(style), parent) {
    _content = new QVBoxLayout(this);
    _content->setContentsMargins(padding);
    _content->setSpacing(spacing);
}

FramedPanel::FramedPanel(PanelStyle style, QWidget* parent) : QFrame(parent), _style(std::move(style)) {}

void FramedPanel::setStyle(PanelStyle style) {
    _style = std::move(style);
    update();
}

void FramedPanel::setHighlighted(bool highlighted) {
    if (_highlighted == highlighted)
        return;
    _highlighted = highlighted;
    update();
}

PanelLook FramedPanel::look() const {
    // Without a style, a default look: radius 16 with all colours invalid, so nothing is painted.
    return _style ? _style(appColors(this), _highlighted) : PanelLook{};
}

void FramedPanel::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    const PanelLook shown = look();
    // A repaint of the whole panel (its first frame, a new size or look) draws
    // it straight away: the layer pays only where parts of the panel repaint
    // under its controls, and the first frame needs no fresh memory for it.
    if (!_faceCached || (QRegion(rect()) - event->region()).isEmpty()) {
        paintPanel(painter, QRectF(rect()), shown);
        return;
    }
    // The device pixel ratio is part of the picture's key, so the kept face matches the device
    // pixels it is copied onto.
    const qreal ratio = paintPixelRatio(painter);
    const QPixmap& face = _face.get(shown, size(), ratio, [this](QPainter& layer, const PanelLook& look) {
        paintPanel(layer, QRectF(rect()), look);
    });
    // Only the repainted region is copied from the kept face, so controls over the panel pay for
    // just their own area.
    drawLayerRegion(painter, face, event->region(), ratio);
}

} // namespace zelvo
