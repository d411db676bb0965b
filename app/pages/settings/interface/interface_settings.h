#pragma once

#include "app/components/theme/interface_theme.h"
#include "app/components/widgets/card.h"

#include <QAbstractButton>
#include <QFrame>

class QBoxLayout;
class QLabel;

namespace zelvo {

// Whether the three theme options stand side by side at a given inner width
// of the card; below it they are stacked.
bool themeOptionsSideBySide(int innerWidth);
inline constexpr int kThemeOptionsRowMinWidth = 480;

// One theme option: a swatch in the palette the option stands for, its label
// and, when it is the current mode, a check mark.
class ThemeOptionButton : public QAbstractButton {
    Q_OBJECT
public:
    ThemeOptionButton(ThemeMode mode, QWidget* parent = nullptr);
    ThemeMode mode() const { return _mode; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ThemeMode _mode;
};

// The interface settings card: the choice of dark, light or system theme.
// Keeps no choice of its own: it shows the controller's mode and hands every
// tap to it.
class InterfaceSettings : public FramedPanel {
    Q_OBJECT
public:
    explicit InterfaceSettings(InterfaceThemeController& controller, QWidget* parent = nullptr);

    ThemeOptionButton* option(ThemeMode mode) const;
    bool optionsSideBySide() const { return _sideBySide; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void showMode(ThemeMode mode);
    void arrangeOptions(int innerWidth);

    InterfaceThemeController& _controller;
    QWidget* _headerGlyph = nullptr;
    QLabel* _hint = nullptr;
    QLabel* _systemLine = nullptr;
    QBoxLayout* _options = nullptr;
    ThemeOptionButton* _buttons[3] = {};
    bool _sideBySide = false;
};

} // namespace zelvo
