#include "app/components/widgets/accessible_value.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QVariant>
#include <QWidget>

namespace zelvo {

namespace {

constexpr char kValueProperty[] = "zelvoAccessibleValue";
constexpr char kLeafProperty[] = "zelvoAccessibleLeaf";

class ValueAccessible : public QAccessibleWidget {
public:
    explicit ValueAccessible(QWidget* widget)
        : QAccessibleWidget(widget, qobject_cast<QAbstractButton*>(widget) ? QAccessible::Button
                                                                           : QAccessible::Indicator) {
        if (qobject_cast<QAbstractButton*>(widget))
            addControllingSignal(QStringLiteral("clicked(bool)"));
    }

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Value)
            return widget()->property(kValueProperty).toString();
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

    int childCount() const override { return leaf() ? 0 : QAccessibleWidget::childCount(); }
    QAccessibleInterface* child(int index) const override {
        return leaf() ? nullptr : QAccessibleWidget::child(index);
    }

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
    bool leaf() const { return widget()->property(kLeafProperty).toBool(); }
};

QAccessibleInterface* valueFactory(const QString&, QObject* object) {
    auto* widget = qobject_cast<QWidget*>(object);
    if (widget && widget->property(kValueProperty).isValid())
        return new ValueAccessible(widget);
    return nullptr;
}

} // namespace

void setAccessibleValue(QWidget* widget, const QString& value, bool leaf) {
    static const bool installed = [] {
        QAccessible::installFactory(valueFactory);
        return true;
    }();
    (void)installed;
    const bool changed = widget->property(kValueProperty).toString() != value;
    // Meters set their reading many times a second; each property set is an
    // event sent through the whole application.
    if (changed || !widget->property(kValueProperty).isValid())
        widget->setProperty(kValueProperty, value);
    if (widget->property(kLeafProperty) != QVariant(leaf))
        widget->setProperty(kLeafProperty, leaf);
    if (changed && QAccessible::isActive()) {
        QAccessibleValueChangeEvent event(widget, value);
        QAccessible::updateAccessibility(&event);
    }
}

} // namespace zelvo
