#pragma once

#include <QAccessible>
#include <QString>

class QWidget;

namespace zelvo {

// Gives a widget a value text for assistive technology, next to its
// accessible name. A button keeps its press action and, when checkable, its
// checked state. A leaf node hides the widget's children (a row whose parts
// are read as one). The first call must come before anything else that makes
// assistive technology ask for the widget's node (setting its accessible name
// does when a tool is listening): the node is made once, on that first ask.
void setAccessibleValue(QWidget* widget, const QString& value, bool leaf = false);

// The text under which an accessible node that has no widget of its own (a
// row or cell a delegate paints) gives its element key: the key a widget
// carries as its objectName.
inline constexpr QAccessible::Text kAccessibleKeyText = QAccessible::UserText;

} // namespace zelvo
