#pragma once

#include <QString>

class QWidget;

namespace zelvo {

// Gives a widget a value text for assistive technology, next to its
// accessible name. A button keeps its press action and, when checkable, its
// checked state. A leaf node hides the widget's children (a row whose parts
// are read as one).
void setAccessibleValue(QWidget* widget, const QString& value, bool leaf = false);

} // namespace zelvo
