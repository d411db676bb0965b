/*
 * Paints a dashed accent ring inside the application's own controls while they hold keyboard
 * focus, and marks stock buttons and combo boxes with a property so the style sheet can ring them
 * the same way. Both painters share `showsRing` and `preparePen`; the event filter restyles a
 * stock control only when its mark changes.
 */
#include "app/components/widgets/focus_ring.h"

#include "app/components/theme/app_theme_scope.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QFocusEvent>
#include <QPainter>
#include <QStyle>
#include <QWidget>

namespace zelvo {

namespace {

constexpr double kRingInset = 2.5;
constexpr double kRingOpacity = 0.7;

bool showsRing(const QWidget& widget) {
    // Qt sets `WA_KeyboardFocusChange` on the window when focus moved by Tab, Backtab or a
    // shortcut, so focus gained by a click shows no ring.
    return widget.hasFocus() && widget.window()->testAttribute(Qt::WA_KeyboardFocusChange);
}

void preparePen(QPainter& painter, const QWidget& widget) {
    painter.setRenderHint(QPainter::Antialiasing);
    // A 1-pixel dashed pen in the theme's accent at 70% opacity.
    painter.setPen(QPen(withOpacity(appColors(&widget).accent(), kRingOpacity), 1.0, Qt::DashLine));
    painter.setBrush(Qt::NoBrush);
}

} // namespace

void paintFocusRing(QPainter& painter, const QWidget& widget, const QRectF& frame, double radius) {
    if (!showsRing(widget))
        return;
    painter.save();
    preparePen(painter, widget);
    // The ring sits 2.5 inside the frame; shrinking the radius by the same amount keeps corners
    // concentric: radius 4 gives 1.5, radius 2 clamps to 0.
    const double r = std::max(0.0, radius - kRingInset);
    painter.drawRoundedRect(frame.adjusted(kRingInset, kRingInset, -kRingInset, -kRingInset), r, r);
    painter.restore();
}

bool KeyboardFocusMarker::eventFilter(QObject* watched, QEvent* event) {
    const bool in = event->type() == QEvent::FocusIn;
    // Only the stock controls the style sheet rings.
    if ((in || event->type() == QEvent::FocusOut) &&
        (qobject_cast<QAbstractButton*>(watched) || qobject_cast<QComboBox*>(watched))) {
        auto* widget = static_cast<QWidget*>(watched);
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        // Only Tab, Backtab and shortcut reasons count; a FocusOut always yields false and so
        // clears the mark.
        const bool fromKeys = in && (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason ||
                                     reason == Qt::ShortcutFocusReason);
        // Restyles only when the mark flips, not on every focus event.
        if (widget->property(kProperty).toBool() != fromKeys) {
            widget->setProperty(kProperty, fromKeys);
            // The style sheet reads the property only when it polishes.
            widget->style()->unpolish(widget);
            widget->style()->polish(widget);
            widget->update();
        }
    }
    // Never consumes the event; focus handling goes on as usual.
    return QObject::eventFilter(watched, event);
}

void paintRoundFocusRing(QPainter& painter, const QWidget& widget, const QRectF& frame) {
    if (!showsRing(widget))
        return;
    painter.save();
    preparePen(painter, widget);
    // A half-pixel inset keeps the 1-pixel antialiased outline inside `frame`.
    painter.drawEllipse(frame.adjusted(0.5, 0.5, -0.5, -0.5));
    painter.restore();
}

} // namespace zelvo
