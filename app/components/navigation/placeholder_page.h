#pragma once

#include "app/components/navigation/menu_panel.h"

#include <QWidget>

namespace zelvo {

class PageFrame;

// Stands at a route whose page is still to come: the page frame with its
// menus around the page's title.
class PlaceholderPage : public QWidget {
    Q_OBJECT
public:
    PlaceholderPage(const QString& title, MenuFields menu, QWidget* parent);
    const QString& title() const { return _title; }
    PageFrame* frame() const { return _frame; }

private:
    QString _title;
    PageFrame* _frame;
};

// Stands in for the view of a tool whose screen is still to come: its title.
class PlaceholderToolView : public QWidget {
    Q_OBJECT
public:
    PlaceholderToolView(const QString& title, QWidget* parent);
    const QString& title() const { return _title; }

private:
    QString _title;
};

} // namespace zelvo
