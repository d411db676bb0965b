#pragma once

#include <QColor>
#include <QPointF>
#include <QRectF>

class QPainter;

namespace zelvo {

// A line with a soft, blurred edge: the colour's opacity at its core falling
// off over about two sigma on either side.
void drawBlurredLine(QPainter& painter, QPointF from, QPointF to, double width, double sigma,
                     const QColor& color);

// The shadow a rounded rectangle casts when raised by `elevation` pixels.
void drawSoftShadow(QPainter& painter, const QRectF& rect, double radius, double elevation);

} // namespace zelvo
