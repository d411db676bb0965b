#pragma once

#include <QPointF>

class QPainter;

namespace zelvo {

// The brushed-metal disc of the knobs and the dashboard's panel screws.
void drawMetalDisc(QPainter& painter, QPointF centre, double radius);

// Radial hairlines of a disc: about four per pixel of radius, 8 to 90.
int metalDiscHairlineCount(double radius);

} // namespace zelvo
