/*
 * Looks for a clock in a fixed order: the widget's nearest provider scope, then the application's
 * container, then the program's steady clock. A null widget skips the scope.
 */
#include "app/components/clock/view/ui_clock_of.h"

#include "app/components/state/app_ref.h"
#include "app/components/state/view/provider_scope.h"

namespace zelvo::clock {

UiClock& uiClockOf(const QWidget* widget) {
    if (state::ProviderScope* scope = widget ? state::ProviderScope::of(widget) : nullptr)
        return scope->container().read(uiClockProvider);
    if (appRef.isSet())
        return appRef.read(uiClockProvider);
    return UiClock::system();
}

} // namespace zelvo::clock
