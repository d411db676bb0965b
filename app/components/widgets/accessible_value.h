#pragma once

#include <QAccessible>
#include <QObject>
#include <QString>

class QWidget;

namespace zelvo {

// The value text of a widget's accessible node, kept beside the widget. An
// owner that sets it many times a second (a meter's reading) keeps this
// handle: a set then costs a comparison of texts, and only a new text
// reaches assistive technology.
class AccessibleValue : public QObject {
    Q_OBJECT
public:
    // The value of `widget`, made on the first call; see `setAccessibleValue`.
    static AccessibleValue* of(QWidget* widget, bool leaf = false);
    // The value of `widget`, if it has one.
    static const AccessibleValue* find(const QWidget* widget);

    void set(const QString& value);
    const QString& value() const { return _value; }
    bool leaf() const { return _leaf; }

private:
    AccessibleValue(QWidget* widget, bool leaf);
    QWidget* _widget;
    QString _value;
    bool _leaf;
};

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
