#include "app/components/navigation/modal_popup.h"

#include "app/components/navigation/modal_focus.h"
#include "app/components/navigation/navigator.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace zelvo {

namespace {
constexpr double kScrimOpacity = 0.45;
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
    QPainter(this).fillRect(rect(), QColor(0, 0, 0, static_cast<int>(255 * kScrimOpacity)));
}

void ModalPopup::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    placePanel();
}

void ModalPopup::mousePressEvent(QMouseEvent* event) {
    if (!panelRect().contains(event->position().toPoint()))
        dismiss();
}

void ModalPopup::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape)
        dismiss();
    else
        QWidget::keyPressEvent(event);
}

} // namespace zelvo
