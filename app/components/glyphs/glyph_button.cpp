#include "app/components/glyphs/glyph_button.h"

#include "app/components/theme/app_theme_scope.h"

#include <QPainter>

namespace zelvo {

namespace {
constexpr double kGlyphShare = 0.55; // of the button's side
constexpr double kHoverTint = 0.06;
constexpr double kPressTint = 0.10;
} // namespace

GlyphButton::GlyphButton(AppGlyph glyph, const QString& tooltip, int side, QWidget* parent)
    : QAbstractButton(parent), _glyph(glyph) {
    setFixedSize(side, side);
    setToolTip(tooltip);
    setAccessibleName(tooltip);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_Hover);
}

void GlyphButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const AppPalette colors = appColors(this);
    if (isDown() || underMouse()) {
        p.setPen(Qt::NoPen);
        p.setBrush(withOpacity(colors.primaryText(), isDown() ? kPressTint : kHoverTint));
        p.drawEllipse(QRectF(rect()));
    }
    const double side = std::min(width(), height()) * kGlyphShare;
    p.translate(QRectF(rect()).center());
    p.rotate(_rotation);
    paintAppGlyph(p, _glyph, QRectF(-side / 2, -side / 2, side, side), colors.secondaryText());
}

void GlyphButton::setGlyphRotation(double degrees) {
    _rotation = degrees;
    update();
}

} // namespace zelvo
