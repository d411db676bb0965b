/*
 * Implements the root scope widget. It owns the provider container, lays out its one child edge to
 * edge with no margins, and finds the nearest scope by walking from a widget up through its
 * parents.
 */
#include "app/components/state/view/provider_scope.h"

#include "app/components/state/state_error.h"

#include <QVBoxLayout>

namespace zelvo::state {

ProviderScope::ProviderScope(std::unique_ptr<ProviderContainer> container, QWidget* parent)
    : QWidget(parent), _container(std::move(container)) {
    setObjectName(QStringLiteral("zelvo-root"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
}

ProviderScope::~ProviderScope() {
    // Children first: QWidget would delete them only after our members are gone.
    const auto children = findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
    for (QWidget* child : children)
        delete child;
}

void ProviderScope::setChild(QWidget* child) {
    // Deletes the previous root widget, so a scope holds one at a time; passing null only clears
    // it.
    delete _child;
    _child = child;
    if (_child) {
        layout()->addWidget(_child);
        _child->show();
    }
}

ProviderScope* ProviderScope::of(const QWidget* widget) {
    // Checks the widget itself first, then each ancestor; qobject_cast also matches subclasses of
    // ProviderScope.
    for (const QWidget* w = widget; w; w = w->parentWidget())
        if (auto* scope = qobject_cast<const ProviderScope*>(w))
            return const_cast<ProviderScope*>(scope);
    return nullptr;
}

ProviderContainer& ProviderScope::containerOf(const QWidget* widget) {
    ProviderScope* scope = of(widget);
    if (!scope)
        throw StateError("No ProviderScope found above the widget");
    return scope->container();
}

} // namespace zelvo::state
