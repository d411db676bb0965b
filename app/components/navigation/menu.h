#pragma once

#include "app/components/navigation/menu_panel.h"

#include <QWidget>

class QVariantAnimation;

namespace zelvo {

// The drawer form of the menu: 300 px wide, in the surface colour.
class Menu : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWidth = 300;

    explicit Menu(MenuFields fields = {}, QWidget* parent = nullptr);
    MenuPanel* panel() const { return _panel; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    MenuPanel* _panel;
};

// The side-menu form: 256 px wide, or 76 px while collapsed; the width changes
// over 180 ms. It follows the app-wide collapsed flag.
class DesktopMenu : public QWidget {
    Q_OBJECT
public:
    static constexpr int kExpandedWidth = 256;
    static constexpr int kCollapsedWidth = 76;
    static constexpr int kResizeMs = 180;

    explicit DesktopMenu(MenuFields fields = {}, QWidget* parent = nullptr);
    ~DesktopMenu() override;
    MenuPanel* panel() const { return _panel; }

private:
    void follow(bool collapsed);

    MenuPanel* _panel;
    QVariantAnimation* _resize;
};

} // namespace zelvo
