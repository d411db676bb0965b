/*
 * Paints a checkable choice chip whose appearance comes entirely from its Look. Since
 * `nextCheckState` does nothing, a click emits `clicked` but leaves the checked state alone; the
 * owner calls `setSelected`. The font, size hint and paint all derive from the Look, so `setLook`
 * redoes the font and asks for a new layout and a repaint.
 */
#include "app/components/widgets/chip.h"

#include "app/components/glyphs/app_glyphs.h"
#include "app/components/theme/app_theme_scope.h"
#include "app/components/theme/text_styles.h"
#include "app/components/widgets/focus_ring.h"

#include <QApplication>
#include <QPainter>

#include <algorithm>

namespace zelvo {

namespace {

constexpr int kChipRadius = 8;
constexpr int kChipMinHeight = 24;
constexpr int kChipPadding = 12;
constexpr int kCheckSize = 16;
constexpr int kCheckGap = 6;
constexpr double kSelectedTint = 0.16;
constexpr double kIdleBorderOpacity = 0.8;
constexpr double kDisabledOpacity = 0.38;

} // namespace

Chip::Chip(const QString& text, QWidget* parent) : QAbstractButton(parent) {
    setText(text);
    setAccessibleName(text);
    setCheckable(true);
    setAutoExclusive(false);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    // The font is the application font at `textSize` (13 by default), medium weight, passed
    // through `scaledPixelFont`.
    setFont(scaledPixelFont(QApplication::font(), _look.textSize, QFont::Medium));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void Chip::setLook(const Look& look) {
    _look = look;
    setFont(scaledPixelFont(QApplication::font(), _look.textSize, QFont::Medium));
    // The size hint depends on the font and on the mark, so the layout must ask again.
    updateGeometry();
    update();
}

// The width leaves room for the check mark whether or not it shows, so a
// change of selection never moves the chips.
QSize Chip::sizeHint() const {
    // A 60 px text with a check mark gives 60 + 24 + 22 = 106 px; the height is the larger of
    // `height` (34) and the font height plus 14.
    const int mark = _look.checkMark || _look.glyph ? kCheckSize + kCheckGap : 0;
    return {fontMetrics().horizontalAdvance(text()) + 2 * kChipPadding + mark,
            std::max(_look.height, fontMetrics().height() + 14)};
}

// At its smallest, a chip keeps its padding and a 24 px height.
QSize Chip::minimumSizeHint() const {
    return {2 * kChipPadding, kChipMinHeight};
}

void Chip::paintEvent(QPaintEvent*) {
    const AppPalette colors = appColors(this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // One painter opacity dims everything the chip draws while it is disabled.
    if (!isEnabled())
        p.setOpacity(kDisabledOpacity);
    const bool selected = isChecked();
    const QColor color = _look.color.isValid() ? _look.color : colors.accent();
    // Moving the frame in by half the pen width keeps the whole stroke inside the widget; a 1 px
    // border moves it in by 0.5.
    const double inset = _look.borderWidth / 2;
    const QRectF frame = QRectF(rect()).adjusted(inset, inset, -inset, -inset);
    // An explicit border wins over the other two choices. Otherwise a selected chip uses its
    // colour, and an unselected one uses the outline at 0.8 opacity.
    const QColor border = _look.border.isValid() ? _look.border
                          : selected             ? color
                                                 : withOpacity(colors.outline(), kIdleBorderOpacity);
    p.setPen(QPen(border, _look.borderWidth));
    // A selected chip is filled with `mixColors` of its colour at 0.16 with the surface; an
    // unselected one uses the plain surface.
    p.setBrush(selected ? mixColors(color, kSelectedTint, colors.surface()) : colors.surface());
    p.drawRoundedRect(frame, kChipRadius, kChipRadius);

    const QColor ink = _look.textColor.isValid() ? _look.textColor : colors.primaryText();
    const QFontMetrics metrics(font());
    // The text may use the width less one padding, after leaving room for the mark.
    const int room = std::max(0, width() - kChipPadding);
    const bool mark = _look.glyph || (selected && _look.checkMark);
    const int checkRoom = mark ? kCheckSize + kCheckGap : 0;
    const int textWidth = std::min(metrics.horizontalAdvance(text()), std::max(0, room - checkRoom));
    // The mark and text are centred together. At width 106 with a 22 px mark and 60 px text, x =
    // (106 − 22 − 60) / 2 = 12. On a narrow chip, x never drops below 6.
    int x = std::max(kChipPadding / 2, (width() - checkRoom - textWidth) / 2);
    if (mark) {
        const QRectF box(x, (height() - kCheckSize) / 2.0, kCheckSize, kCheckSize);
        // A glyph takes the text colour, while the check mark takes the chip's colour.
        if (_look.glyph)
            paintAppGlyph(p, *_look.glyph, box, ink);
        else
            paintAppGlyph(p, AppGlyph::check, box, color);
        x += checkRoom;
    }
    p.setPen(ink);
    p.setFont(font());
    // Text wider than its room is cut with a trailing ellipsis; the extra pixel keeps rounding
    // from clipping its last character.
    p.drawText(QRect(x, 0, textWidth + 1, height()), Qt::AlignVCenter | Qt::AlignLeft,
               metrics.elidedText(text(), Qt::ElideRight, textWidth + 1));
    // The focus ring follows the same rounded frame as the border.
    paintFocusRing(p, *this, frame, kChipRadius);
}

} // namespace zelvo
