/*
 * Attaches a value text to any widget through an AccessibleValue child object. `of` installs a
 * factory the first time it is called. From then on, Qt asks that factory whenever it builds a
 * widget's accessible node, and the factory returns a ValueAccessible for every widget that has
 * such a child. The node reads the value and the leaf flag from the child each time it is queried.
 * So later `set` calls show up without a new node; `set` only announces a changed text to
 * assistive technology.
 */
#include "app/components/widgets/accessible_value.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QWidget>

namespace zelvo {

namespace {

class ValueAccessible : public QAccessibleWidget {
public:
    // Buttons get the Button role and all other widgets the Indicator role.
    explicit ValueAccessible(QWidget* widget)
        : QAccessibleWidget(widget, qobject_cast<QAbstractButton*>(widget) ? QAccessible::Button
                                                                           : QAccessible::Indicator) {
        // Declares that the node is driven by the button's clicked(bool) signal.
        if (qobject_cast<QAbstractButton*>(widget))
            addControllingSignal(QStringLiteral("clicked(bool)"));
    }

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Value) {
            const AccessibleValue* value = AccessibleValue::find(widget());
            return value ? value->value() : QString();
        }
        // A button with no accessible name is read by its visible text.
        if (t == QAccessible::Name && widget()->accessibleName().isEmpty())
            if (auto* button = button_())
                return button->text();
        return QAccessibleWidget::text(t);
    }

    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        if (auto* button = button_(); button && button->isCheckable()) {
            s.checkable = true;
            s.checked = button->isChecked();
        }
        return s;
    }

    // A leaf reports no children, so its row is read as one node.
    int childCount() const override { return leaf() ? 0 : QAccessibleWidget::childCount(); }
    QAccessibleInterface* child(int index) const override {
        return leaf() ? nullptr : QAccessibleWidget::child(index);
    }

    // The press action is offered only on an enabled button and does nothing on a disabled one.
    QStringList actionNames() const override {
        if (button_() && widget()->isEnabled())
            return {pressAction()};
        return QAccessibleWidget::actionNames();
    }
    void doAction(const QString& name) override {
        if (name == pressAction() && widget()->isEnabled())
            if (auto* button = button_())
                button->click();
    }

private:
    QAbstractButton* button_() const { return qobject_cast<QAbstractButton*>(widget()); }
    bool leaf() const {
        const AccessibleValue* value = AccessibleValue::find(widget());
        return value && value->leaf();
    }
};

// Returning null for widgets without a value lets Qt fall back to its other factories.
QAccessibleInterface* valueFactory(const QString&, QObject* object) {
    auto* widget = qobject_cast<QWidget*>(object);
    if (widget && AccessibleValue::find(widget))
        return new ValueAccessible(widget);
    return nullptr;
}

} // namespace

// Parented to the widget, the value is deleted along with it.
AccessibleValue::AccessibleValue(QWidget* widget, bool leaf)
    : QObject(widget), _widget(widget), _leaf(leaf) {}

AccessibleValue* AccessibleValue::of(QWidget* widget, bool leaf) {
    // A function-local static runs its initializer once, so the factory is installed on the first
    // call only.
    static const bool installed = [] {
        QAccessible::installFactory(valueFactory);
        return true;
    }();
    (void)installed;
    auto* value = const_cast<AccessibleValue*>(find(widget));
    if (!value)
        return new AccessibleValue(widget, leaf);
    // A later call keeps the stored text and only replaces the leaf flag.
    value->_leaf = leaf;
    return value;
}

const AccessibleValue* AccessibleValue::find(const QWidget* widget) {
    // Only a direct child counts, so a value attached to a descendant is not taken for this
    // widget's own.
    return widget->findChild<const AccessibleValue*>(QString(), Qt::FindDirectChildrenOnly);
}

void AccessibleValue::set(const QString& value) {
    // An unchanged text returns early, so repeated sets of the same reading cost only this
    // comparison and send no event.
    if (value == _value)
        return;
    _value = value;
    if (QAccessible::isActive()) {
        QAccessibleValueChangeEvent event(_widget, value);
        QAccessible::updateAccessibility(&event);
    }
}

void setAccessibleValue(QWidget* widget, const QString& value, bool leaf) {
    AccessibleValue::of(widget, leaf)->set(value);
}

} // namespace zelvo
