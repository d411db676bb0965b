#pragma once

#include "app/components/theme/app_palette.h"
#include "app/components/theme/tonal_scheme.h"

#include <QColor>
#include <QPalette>
#include <QString>

namespace zelvo {

// One interface theme: the roles every standard widget is drawn with, in the
// form the toolkit takes them (a palette and a style sheet), plus the values
// our own painted screens read.
struct AppTheme {
    AppPalette palette{false};
    ColorScheme colorScheme;

    QColor pageBackground; // behind every page
    QColor canvas;         // behind content that has no surface of its own
    QColor divider;

    int iconSize = 0;
    QColor iconColor;

    QColor cardColor;
    QColor cardBorder;
    int cardRadius = 0;
    int inputRadius = 0;
    QColor dialogBackground;
    QColor drawerBackground;
    QColor buttonBackground;
    QColor buttonForeground;
    int buttonRadius = 0;
    QColor navigationBarBackground;
    QColor navigationSelected;
    QColor navigationUnselected;

    QPalette qtPalette() const;
    QString styleSheet() const;
};

// The two themes, built once.
const AppTheme& lightTheme();
const AppTheme& darkTheme();
const AppTheme& themeFor(const AppPalette& palette);

} // namespace zelvo
