#pragma once

#include <QObject>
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

// Marks the stock widget that holds the keyboard's focus with the dynamic
// property "keyboardFocus" (true while the focus came from the keyboard), so
// the style sheet can ring it as the painted controls ring themselves. One per
// application, installed by its owner on the application object.
class KeyboardFocusMarker : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    static constexpr const char* kProperty = "keyboardFocus";

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

} // namespace zelvo
