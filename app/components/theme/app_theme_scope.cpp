#include "app/components/theme/app_theme_scope.h"

#include "app/components/widgets/focus_ring.h"

#include <QApplication>
#include <QEvent>
#include <QPalette>
#include <QStyleHints>
#include <QTimer>
#include <QVariant>
#include <QWidget>

#include <optional>

namespace zelvo {

namespace {
// Dynamic property that marks a theme scope: true for the light theme.
constexpr const char* kPaletteProperty = "zelvoLightPalette";

// The scope's mark, if `object` carries one. Painted controls ask at every
// paint, through every ancestor: the object's own dynamic properties are
// looked at alone, not first every declared property of its classes.
std::optional<bool> scopeMark(const QObject* object) {
    if (!object->dynamicPropertyNames().contains(kPaletteProperty))
        return std::nullopt;
    return object->property(kPaletteProperty).toBool();
}

} // namespace

AppPalette appColors(const QWidget* widget) {
    for (const QWidget* w = widget; w; w = w->parentWidget())
        if (const std::optional<bool> light = scopeMark(w))
            return AppPalette(*light);
    if (qApp)
        if (const std::optional<bool> light = scopeMark(qApp))
            return AppPalette(*light);
    const QPalette palette = widget ? widget->palette() : QGuiApplication::palette();
    return paletteIsDark(palette) ? kDarkPalette : kLightPalette;
}

AppPalette KeptColors::of(const QWidget* widget) {
    const qint64 key = widget->palette().cacheKey();
    if (!_palette || key != _paletteKey) {
        _palette = appColors(widget);
        _paletteKey = key;
    }
    return *_palette;
}

bool paletteIsDark(const QPalette& palette) {
    return palette.color(QPalette::Window).lightness() < palette.color(QPalette::WindowText).lightness();
}

void applyTheme(QApplication& app, const AppTheme& theme) {
    app.setProperty(kPaletteProperty, theme.palette.isLight());
    QApplication::setPalette(theme.qtPalette());
    app.setStyleSheet(theme.styleSheet());
}

void applyTheme(QWidget& scope, const AppTheme& theme) {
    scope.setProperty(kPaletteProperty, theme.palette.isLight());
    scope.setPalette(theme.qtPalette());
    scope.setAutoFillBackground(true);
    scope.update();
}

bool systemPrefersDark(QApplication& app) {
#if QT_VERSION >= QT_VERSION_CHECK(6, 5, 0)
    const Qt::ColorScheme scheme = QGuiApplication::styleHints()->colorScheme();
    if (scheme != Qt::ColorScheme::Unknown)
        return scheme == Qt::ColorScheme::Dark;
#endif
    Q_UNUSED(app);
    // An application palette hides the platform's; an empty palette gives it back.
    if (QCoreApplication::testAttribute(Qt::AA_SetPalette))
        QApplication::setPalette(QPalette());
    return paletteIsDark(QGuiApplication::palette());
}

ApplicationTheme::ApplicationTheme(QApplication& app, InterfaceThemeController& controller)
    : _app(app), _controller(controller) {
    refresh();
    _subscription = _controller.listen([this](const ThemeMode&) { refresh(); });
    _app.installEventFilter(this);
    // Gone with this object, which takes it off the application.
    _app.installEventFilter(new KeyboardFocusMarker(this));
#if QT_VERSION >= QT_VERSION_CHECK(6, 5, 0)
    connect(QGuiApplication::styleHints(), &QStyleHints::colorSchemeChanged, this, [this] {
        if (_controller.state() == ThemeMode::system)
            refresh();
    });
#endif
}

ApplicationTheme::~ApplicationTheme() {
    _app.removeEventFilter(this);
}

bool ApplicationTheme::eventFilter(QObject* watched, QEvent* event) {
    // The platform tells every window about a theme change; one refresh serves them all.
    if (event->type() == QEvent::ThemeChange && _controller.state() == ThemeMode::system && !_refreshQueued) {
        _refreshQueued = true;
        QTimer::singleShot(0, this, [this] {
            _refreshQueued = false;
            if (_controller.state() == ThemeMode::system)
                refresh();
        });
    }
    return QObject::eventFilter(watched, event);
}

void ApplicationTheme::refresh() {
    const ThemeMode mode = _controller.state();
    const bool systemDark = mode == ThemeMode::system && systemPrefersDark(_app);
    _current = showsLightTheme(mode, systemDark) ? &lightTheme() : &darkTheme();
    applyTheme(_app, *_current);
}

} // namespace zelvo
