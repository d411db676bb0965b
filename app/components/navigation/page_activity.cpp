/*
 * Resolves a widget's route through Navigator::routeOf and forwards to that route's current flag
 * and its current and removed listeners. A widget under no route counts as active and gets an
 * empty subscription.
 */
#include "app/components/navigation/page_activity.h"

#include "app/components/navigation/navigator.h"

namespace zelvo {

bool PageActivity::of(const QWidget* context) {
    Route* route = Navigator::routeOf(context);
    return !route || route->isCurrent();
}

state::Subscription PageActivity::listen(const QWidget* context, std::function<void(bool)> onChange) {
    Route* route = Navigator::routeOf(context);
    if (!route)
        return {};
    return route->listenCurrent(std::move(onChange));
}

state::Subscription PageActivity::listenLeft(const QWidget* context, std::function<void()> onLeft) {
    Route* route = Navigator::routeOf(context);
    if (!route)
        return {};
    return route->listenRemoved(std::move(onLeft));
}

} // namespace zelvo
