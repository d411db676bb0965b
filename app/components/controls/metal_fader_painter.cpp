/*
 * Paints one fader frame from the struct's fields, bottom layer first: the dark slot and the guide
 * line (both mapped through the palette), the value line from the thumb down to the track's
 * bottom, and then the steel thumb with its shadow, grip lines and index line. The thumb's centre
 * comes from faderThumbY with the same insets that bound the slot, so the thumb's travel and the
 * slot's ends line up. Each step draws over the ones before it, so changing the order changes what
 * lies on top.
 */
#include "app/components/controls/metal_fader_painter.h"

#include "app/components/controls/fader_geometry.h"
#include "app/components/controls/paint_effects.h"

#include <QLinearGradient>
#include <QPainter>

namespace zelvo {

namespace {

constexpr double kSlotWidth = 6;
constexpr double kThumbWidth = 30;
constexpr double kThumbHeight = 20;
constexpr double kThumbRadius = 5;
constexpr double kThumbElevation = 4;
constexpr double kGripLength = 14;
constexpr double kGripOffsets[] = {-7, -4, -1, 2, 5};
constexpr double kIndexLength = 16;
constexpr double kValueLineAlpha = 0.45;

// Dark design colours, mapped through the palette in the light theme.
constexpr QRgb kSlot = 0xFF060D13;
constexpr QRgb kGuide = 0xFF33424E;
// Steel of the thumb: the same in both themes.
constexpr QRgb kSteelLight = 0xFFD9E0E6;
constexpr QRgb kSteelDark = 0xFF6B757E;
constexpr QRgb kSteelEdge = 0xFFC4CDD4;
constexpr QRgb kIndexLine = 0xFFF4F8FA;

} // namespace

void MetalFaderPainter::paint(QPainter& p, QSizeF size) const {
    const double cx = size.width() / 2.0;
    const double top = insetTop;
    // The track runs from insetTop down to the height less insetBottom; for example, height 200
    // with both insets at 10 gives 10..190.
    const double bottom = size.height() - insetBottom;
    p.setRenderHint(QPainter::Antialiasing);

    p.setPen(Qt::NoPen);
    p.setBrush(palette.resolve(QColor::fromRgba(kSlot)));
    p.drawRoundedRect(QRectF(cx - kSlotWidth / 2, top, kSlotWidth, bottom - top), 3, 3);

    p.setPen(QPen(palette.resolve(QColor::fromRgba(kGuide)), 1.0));
    // The guide runs 2 px right of the centre, inside the slot's right half (the slot spans cx − 3
    // .. cx + 3).
    p.drawLine(QPointF(cx + 2, top), QPointF(cx + 2, bottom));

    const double y = faderThumbY(value, size.height(), insetTop, insetBottom, min, max);
    // The line runs from the thumb's centre down to the bottom at 45 % of the owner's colour; the
    // thumb drawn next hides its top end.
    p.setPen(QPen(withOpacity(color, kValueLineAlpha), 1.2));
    p.drawLine(QPointF(cx, y), QPointF(cx, bottom));

    const QRectF thumb(cx - kThumbWidth / 2, y - kThumbHeight / 2, kThumbWidth, kThumbHeight);
    // The shadow goes first so the thumb covers it; drawSoftShadow saves and restores the painter,
    // so the pen set above is still in place afterwards.
    drawSoftShadow(p, thumb, kThumbRadius, kThumbElevation);
    // Light and dark steel alternate along the diagonal at 0, 0.27, 0.5 and 1. These colours are
    // not mapped through the palette, so the thumb looks the same in both themes.
    QLinearGradient metal(thumb.topLeft(), thumb.bottomRight());
    metal.setColorAt(0, QColor::fromRgba(kSteelLight));
    metal.setColorAt(0.27, QColor::fromRgba(kSteelDark));
    metal.setColorAt(0.5, QColor::fromRgba(kSteelLight));
    metal.setColorAt(1, QColor::fromRgba(kSteelDark));
    p.setPen(QPen(QColor::fromRgba(kSteelEdge), 0.8));
    p.setBrush(metal);
    p.drawRoundedRect(thumb, kThumbRadius, kThumbRadius);

    p.setPen(QPen(QColor::fromRgbF(0, 0, 0, 0.18f), 0.8));
    for (double offset : kGripOffsets)
        p.drawLine(QPointF(cx - kGripLength / 2, y + offset), QPointF(cx + kGripLength / 2, y + offset));
    // The index line at the thumb's centre falls between the grip lines at −1 and +2. Because it
    // is drawn last, it lies on top of them.
    p.setPen(QPen(QColor::fromRgba(kIndexLine), 1.5));
    p.drawLine(QPointF(cx - kIndexLength / 2, y), QPointF(cx + kIndexLength / 2, y));
}

} // namespace zelvo
