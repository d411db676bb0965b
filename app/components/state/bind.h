#pragma once

#include "app/components/state/state_notifier.h"

#include <QObject>

#include <functional>
#include <utility>

namespace zelvo::state {

namespace detail {
// Keeps a subscription for as long as the object it is parented to lives.
class SubscriptionHolder : public QObject {
public:
    SubscriptionHolder(QObject* owner, Subscription subscription)
        : QObject(owner), _subscription(std::move(subscription)) {}

private:
    Subscription _subscription;
};
} // namespace detail

// Keeps `subscription` until `owner` is destroyed. For a screen that builds
// itself once from several sources after it has subscribed to them, and so
// takes only their later changes; `bind` and `bindRecord` keep theirs so.
inline void keepWith(QObject* owner, Subscription subscription) {
    new detail::SubscriptionHolder(owner, std::move(subscription));
}

// The one way a screen follows state: applies the selected part of the
// notifier's model to `owner` at once, and again whenever the selection
// changes (compared with `equal`, == by default — identity for a selected
// record), until `owner` is destroyed. `apply` receives the new selection.
template <class Model, class Selector, class Apply, class Equal = std::equal_to<>>
void bind(QObject* owner, StateNotifier<Model>& notifier, Selector selector, Apply apply,
          Equal equal = Equal{}) {
    apply(selector(notifier.state()));
    auto subscription = notifier.select(
        std::move(selector), [apply = std::move(apply)](const auto& next, const auto&) { apply(next); },
        std::move(equal));
    keepWith(owner, std::move(subscription));
}

// Applies the whole record to `owner` at once and whenever it is replaced,
// until `owner` is destroyed.
template <class Model, class Apply>
void bindRecord(QObject* owner, StateNotifier<Model>& notifier, Apply apply) {
    auto subscription =
        notifier.listen([apply = std::move(apply)](const Model& model) { apply(model); }, true);
    keepWith(owner, std::move(subscription));
}

} // namespace zelvo::state
