#pragma once

#include <QRectF>

class QPainter;
class QWidget;

namespace zelvo {

// The one focus ring of the application's own controls: a dashed accent
// outline inside `frame`, drawn only while `widget` holds the focus and the
// focus came from the keyboard (a click shows no ring).
void paintFocusRing(QPainter& painter, const QWidget& widget, const QRectF& frame, double radius);

// The same ring around an ellipse (round buttons).
void paintRoundFocusRing(QPainter& painter, const QWidget& widget, const QRectF& frame);

} // namespace zelvo
