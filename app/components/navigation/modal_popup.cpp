#include "app/components/navigation/modal_popup.h"

#include "app/components/navigation/modal_focus.h"
#include "app/components/navigation/navigator.h"
#include "app/components/theme/app_theme_scope.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace zelvo {

namespace {
constexpr double kScrimOpacity = 0.45;
constexpr QRgb kLightScrim = 0xFF10151D;
constexpr double kLightScrimOpacity = 0.55;
} // namespace

ModalPopup::ModalPopup(QWidget* panel, QWidget* content) : _panel(panel), _content(content) {
    setFocusPolicy(Qt::StrongFocus);
    _panel->setParent(this);
    keepFocusInside(this);
}

ModalPopup::~ModalPopup() {
    // Taken away with its route (the navigator popped it) rather than dismissed.
    if (!_dismissed) {
        _dismissed = true;
        emit dismissed();
    }
}

bool ModalPopup::present(QWidget* context, const QString& routeName) {
    Navigator* navigator = Navigator::of(context);
    if (!navigator)
        return false;
    _route = navigator->pushPopup(this, routeName);
    setFocus();
    return true;
}

void ModalPopup::dismiss() {
    if (_dismissed)
        return;
    _dismissed = true;
    emit dismissed();
    if (Navigator* navigator = Navigator::of(this))
        navigator->removeRoute(_route);
}

void ModalPopup::placePanel() {
    _panel->setGeometry(panelRect());
}

void ModalPopup::paintEvent(QPaintEvent*) {
    // On the light page a black veil only greys it; the theme's dark ink
    // darkens it as much as the veil does the dark page.
    const bool light = appColors(this).isLight();
    QColor scrim = light ? QColor::fromRgba(kLightScrim) : QColor(Qt::black);
    scrim.setAlphaF(light ? kLightScrimOpacity : kScrimOpacity);
    QPainter(this).fillRect(rect(), scrim);
}

void ModalPopup::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    placePanel();
}

void ModalPopup::mousePressEvent(QMouseEvent* event) {
    if (scrimDismisses() && !panelRect().contains(event->position().toPoint()))
        dismiss();
}

void ModalPopup::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape)
        dismiss();
    else
        QWidget::keyPressEvent(event);
}

} // namespace zelvo
