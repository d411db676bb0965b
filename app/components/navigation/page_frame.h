#pragma once

#include "app/components/navigation/menu_panel.h"

#include <QWidget>

class QHBoxLayout;
class QVBoxLayout;

namespace zelvo {

class DesktopMenu;
class Menu;
class ZelvoAppBar;

// The frame every page of the route table builds: on wide windows the side
// menu at the left and the page column beside it; on narrow ones the page
// column alone with the app bar, whose button opens the drawer menu. The page
// column is the app bar above the page's content; the background is the
// theme's page background. The layout follows the window's width as it changes.
class PageFrame : public QWidget {
    Q_OBJECT
public:
    // Both menus get `fields`; a page that shows its sub-sections in place
    // gives all three, and offers the drawer only while there is no side menu.
    explicit PageFrame(QWidget* parent, MenuFields fields = {}, bool drawerOnlyWithoutSideMenu = false);
    ~PageFrame() override;

    // The frame that holds a widget.
    static PageFrame* of(const QWidget* context);

    void setContent(QWidget* content);
    QWidget* content() const { return _content; }

    // New fields for both menus (a page that changed its sub-section in place).
    void setMenuFields(MenuFields fields);
    const MenuFields& menuFields() const { return _fields; }

    bool hasSideMenu() const { return _sideMenu != nullptr; }
    bool hasDrawer() const;
    void openDrawer();
    void closeDrawer();
    bool isDrawerOpen() const;

    // The open drawer's menu (none while closed), the side menu (none without
    // one) and the app bar.
    Menu* drawerMenu() const;
    DesktopMenu* sideMenu() const { return _sideMenu; }
    ZelvoAppBar* appBar() const { return _appBar; }

signals:
    void sideMenuChanged(bool hasSideMenu);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    class Drawer;
    void updateLayout();

    MenuFields _fields;
    bool _drawerOnlyWithoutSideMenu = false;
    QHBoxLayout* _row;
    QVBoxLayout* _column;
    ZelvoAppBar* _appBar;
    QWidget* _content = nullptr;
    DesktopMenu* _sideMenu = nullptr;
    Drawer* _drawer = nullptr;
    bool _laidOut = false;
};

} // namespace zelvo
