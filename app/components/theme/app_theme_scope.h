#pragma once

#include "app/components/state/subscription.h"
#include "app/components/theme/app_palette.h"
#include "app/components/theme/interface_theme.h"
#include "app/components/theme/theme_definition.h"

#include <QObject>

#include <optional>

class QApplication;
class QPalette;
class QWidget;

namespace zelvo {

// The palette a widget is drawn in: the one of the nearest theme scope among
// the widget and its ancestors, else the application's theme; where no theme
// was applied at all, the light palette for a light widget palette, else the
// dark palette.
AppPalette appColors(const QWidget* widget);

// `appColors` of one widget, looked up again only once the widget's palette
// has changed, as every change of theme changes it: for controls drawn many
// times a second.
class KeptColors {
public:
    AppPalette of(const QWidget* widget);

private:
    std::optional<AppPalette> _palette;
    qint64 _paletteKey = 0;
};

// Applies a theme to the whole application: palette, style sheet and the
// palette our painted controls read.
void applyTheme(QApplication& app, const AppTheme& theme);
// Gives one widget and its children the theme's palettes (a preview drawn in
// the other theme, an off-screen rendering). The style sheet stays the
// application's: a widget style sheet would make standard children ignore the
// scope's palette.
void applyTheme(QWidget& scope, const AppTheme& theme);

// True when a palette draws light text on a dark window.
bool paletteIsDark(const QPalette& palette);

// Whether the operating system asks for a dark interface: its colour scheme
// where the toolkit reports one, else the lightness of the platform's palette.
// Briefly gives the application back the platform palette to read it, so only
// the owner of the application theme calls it, right before applying a theme.
bool systemPrefersDark(QApplication& app);

// Keeps the application's theme in step with the chosen mode: applies it at
// once and again on every change of the mode, and, in `system` mode, whenever
// the operating system's theme changes.
class ApplicationTheme : public QObject {
    Q_OBJECT
public:
    ApplicationTheme(QApplication& app, InterfaceThemeController& controller);
    ~ApplicationTheme() override;

    const AppTheme& current() const { return *_current; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void refresh();

    QApplication& _app;
    InterfaceThemeController& _controller;
    state::Subscription _subscription;
    const AppTheme* _current = nullptr;
    bool _refreshQueued = false;
};

} // namespace zelvo
