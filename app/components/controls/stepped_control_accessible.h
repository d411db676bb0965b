#pragma once

#include <QAccessible>
#include <QString>

namespace zelvo {

// What a stepped control (knob, fader) tells assistive technology: one node
// with a name, a value text, the value texts one step up and down, and the
// increase and decrease actions while it is active.
class SteppedControl {
public:
    virtual ~SteppedControl() = default;
    virtual QString accessibleLabel() const = 0;
    virtual QString accessibleValue() const = 0;
    virtual QString accessibleIncreasedValue() const = 0;
    virtual QString accessibleDecreasedValue() const = 0;
    virtual bool accessibleActive() const = 0;
    virtual void accessibleIncrease() = 0;
    virtual void accessibleDecrease() = 0;
    virtual QAccessible::Role accessibleRole() const = 0;
};

// Registers the accessibility factory of stepped controls once per process.
void registerSteppedControlAccessibility();

} // namespace zelvo
