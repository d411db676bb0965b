#pragma once

#include "app/components/glyphs/app_glyphs.h"
#include "app/components/widgets/card.h"

class QAbstractButton;

namespace zelvo {

// An expandable card: a header with a leading icon, title, subtitle and a
// chevron, which is the button (an empty subtitle takes no line); the content
// below it only while expanded.
// Collapsed at first.
class Disclosure : public Card {
    Q_OBJECT
public:
    Disclosure(const QString& title, const QString& subtitle, AppGlyph icon, QWidget* parent = nullptr,
               int radius = kDefaultRadius);
    void addContent(QWidget* content);
    void setTitle(const QString& title);
    void setExpanded(bool expanded);
    bool isExpanded() const { return _expanded; }
    QAbstractButton* header() const { return _header; }

private:
    QAbstractButton* _header;
    QWidget* _body;
    bool _expanded = false;
};

} // namespace zelvo
