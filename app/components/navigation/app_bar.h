#pragma once

#include <QWidget>

namespace zelvo {

class GlyphButton;

// The app bar at the top of every page. With a side menu it is an empty
// control of no size; without one, a 44 px bar whose menu button opens the
// drawer of the enclosing page frame.
class ZelvoAppBar : public QWidget {
    Q_OBJECT
public:
    static constexpr int kHeight = 44;

    explicit ZelvoAppBar(QWidget* parent = nullptr);

    void setSideMenu(bool hasSideMenu);
    GlyphButton* menuButton() const { return _menuButton; }

private:
    GlyphButton* _menuButton;
};

} // namespace zelvo
