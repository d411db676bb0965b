#pragma once

#include "app/components/widgets/accessible_value.h"

#include <QAccessible>
#include <QObject>

#include <functional>

namespace zelvo::testing {

// Visits every node of the accessible tree under `root` (root included),
// depth first, as an assistive tool walks it.
inline void forEachAccessible(QAccessibleInterface* root,
                              const std::function<void(QAccessibleInterface*)>& visit) {
    if (!root || !root->isValid())
        return;
    visit(root);
    for (int i = 0; i < root->childCount(); ++i)
        forEachAccessible(root->child(i), visit);
}

// The element key of a node: its widget's objectName, or the key a node
// without a widget of its own gives (a row or cell a delegate paints).
inline QString accessibleKey(QAccessibleInterface* node) {
    if (QObject* object = node->object(); object && !object->objectName().isEmpty())
        return object->objectName();
    return node->text(kAccessibleKeyText);
}

// The node under `root` with the element key `key`, as a tool outside the
// program finds it; null when the tree holds none.
inline QAccessibleInterface* findAccessible(QObject* root, const QString& key) {
    QAccessibleInterface* found = nullptr;
    forEachAccessible(QAccessible::queryAccessibleInterface(root), [&](QAccessibleInterface* node) {
        if (!found && accessibleKey(node) == key)
            found = node;
    });
    return found;
}

} // namespace zelvo::testing
