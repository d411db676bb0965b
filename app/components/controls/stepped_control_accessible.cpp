/*
 * Presents each widget that also implements SteppedControl to assistive technology as a single
 * leaf node. Its name, value, state and actions all come from the control's virtual methods. The
 * factory is installed with QAccessible once per process, and it answers only for widgets whose
 * dynamic type is a SteppedControl, returning null for every other object. The interface keeps a
 * reference to the control, which is the same object as the widget it wraps.
 */
#include "app/components/controls/stepped_control_accessible.h"

#include <QAccessibleWidget>
#include <QWidget>

namespace zelvo {

namespace {

// The increase and decrease actions describe themselves with the value they
// lead to, so a reader can announce it before the user acts.
class SteppedControlAccessible : public QAccessibleWidget {
public:
    SteppedControlAccessible(QWidget* widget, SteppedControl& control)
        : QAccessibleWidget(widget, control.accessibleRole()), _control(control) {}

    QString text(QAccessible::Text t) const override {
        switch (t) {
        case QAccessible::Name:
            return _control.accessibleLabel();
        case QAccessible::Value:
            return _control.accessibleValue();
        case QAccessible::Description:
            return {}; // the tool tip is a hint for the mouse, not part of the node
        default:
            return QAccessibleWidget::text(t);
        }
    }

    // Both disabled and focusable follow accessibleActive, whatever the base widget state says.
    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        s.disabled = !_control.accessibleActive();
        s.focusable = _control.accessibleActive();
        return s;
    }

    // The node is a leaf, so readers treat the control as one value and do not walk into any child
    // widgets.
    int childCount() const override { return 0; }
    QAccessibleInterface* child(int) const override { return nullptr; }

    // While inactive the node offers no actions, which matches doAction ignoring requests.
    QStringList actionNames() const override {
        if (!_control.accessibleActive())
            return {};
        return {increaseAction(), decreaseAction()};
    }

    QString localizedActionDescription(const QString& name) const override {
        if (name == increaseAction())
            return _control.accessibleIncreasedValue();
        if (name == decreaseAction())
            return _control.accessibleDecreasedValue();
        return QAccessibleWidget::localizedActionDescription(name);
    }

    // Checks the active state again, since a reader may call an action it listed earlier. Unknown
    // action names do nothing.
    void doAction(const QString& name) override {
        if (!_control.accessibleActive())
            return;
        if (name == increaseAction())
            _control.accessibleIncrease();
        else if (name == decreaseAction())
            _control.accessibleDecrease();
    }

private:
    SteppedControl& _control;
};

QAccessibleInterface* steppedControlFactory(const QString&, QObject* object) {
    auto* widget = qobject_cast<QWidget*>(object);
    if (!widget)
        return nullptr;
    // Cross-casts from QWidget to SteppedControl; widgets that do not implement it get no
    // interface here.
    if (auto* control = dynamic_cast<SteppedControl*>(widget))
        return new SteppedControlAccessible(widget, *control);
    return nullptr;
}

} // namespace

void registerSteppedControlAccessibility() {
    // A function-local static runs its initialiser only once, even with concurrent callers, so the
    // factory is never installed twice.
    static const bool registered = [] {
        QAccessible::installFactory(steppedControlFactory);
        return true;
    }();
    (void)registered;
}

} // namespace zelvo
