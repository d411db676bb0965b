/*
 * Paints a fixed-size square button as a round hover or press tint, one app glyph turned about its
 * centre, and a round focus ring. The glyph colour comes from the owner's ink, the alert tone, the
 * accent or the secondary text colour. Each setter stores its state and schedules a repaint;
 * setTip changes only the tooltip and accessible name.
 */
#include "app/components/glyphs/glyph_button.h"

#include "app/components/theme/app_theme_scope.h"
#include "app/components/widgets/focus_ring.h"
#include "app/components/widgets/text_tone.h"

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
    // Hover tracking is turned on so that entering and leaving the button repaint it and show or
    // clear the tint.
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
    // The glyph is drawn round the origin after this move, so the rotation below turns it about
    // the button's centre; a 32-pixel button gets a 17.6-unit glyph.
    p.translate(QRectF(rect()).center());
    p.rotate(_rotation);
    // A valid ink wins even while disabled; alert applies only while enabled, so a disabled alert
    // button falls back to the accent or the secondary text colour.
    const QColor ink = _ink.isValid()          ? _ink
                       : _alert && isEnabled() ? toneColor(colors, TextTone::error)
                       : _accent               ? colors.accent()
                                               : colors.secondaryText();
    paintAppGlyph(p, _glyph, QRectF(-side / 2, -side / 2, side, side),
                  isEnabled() ? ink : withOpacity(ink, 0.38));
    // Reset so the focus ring is drawn unrotated on the button's own rect.
    p.resetTransform();
    paintRoundFocusRing(p, *this, QRectF(rect()));
}

void GlyphButton::setGlyph(AppGlyph glyph) {
    _glyph = glyph;
    update();
}

void GlyphButton::setAccent(bool accent) {
    _accent = accent;
    update();
}

void GlyphButton::setInk(const QColor& ink) {
    _ink = ink;
    update();
}

void GlyphButton::setAlert(bool alert) {
    _alert = alert;
    update();
}

void GlyphButton::setTip(const QString& tooltip) {
    setToolTip(tooltip);
    setAccessibleName(tooltip);
}

void GlyphButton::setGlyphRotation(double degrees) {
    _rotation = degrees;
    update();
}

} // namespace zelvo
