#include "app/components/theme/theme_definition.h"

#include "app/components/widgets/text_tone.h"

// Qt's resource macro must stand outside every namespace.
static void initThemeImages() {
    Q_INIT_RESOURCE(theme_images);
}

namespace zelvo {

namespace {

constexpr QRgb kLightSeed = 0xFF007580;
constexpr QRgb kDarkSeed = 0xFF86E3E9;
constexpr double kThemeDividerOpacity = 0.40;
constexpr double kCardBorderOpacity = 0.70;
constexpr double kDisabledTextOpacity = 0.38;
constexpr double kDisabledFillOpacity = 0.12;
constexpr int kThemeIconSize = 25;
constexpr int kCardRadius = 12;
constexpr int kInputRadius = 8;
constexpr int kButtonRadius = 6;
constexpr int kToolTipRadius = 6;
constexpr int kToolTipPaddingV = 6;
constexpr int kToolTipPaddingH = 10;
constexpr int kScrollBarThickness = 8;
constexpr int kScrollHandleMinLength = 24;
constexpr double kScrollHandleOpacity = 0.55;
constexpr double kScrollHandleActiveOpacity = 0.85;
constexpr double kHoverFillOpacity = 0.08;
constexpr double kSelectedFillOpacity = 0.16;
// The arrow of a choice list, inside its rounded frame.
constexpr int kComboArrowBox = 22;
constexpr int kComboArrowSize = 14;
// A row of an open choice list: room for the pointer and a finger, and
// padding around every line of a row of two.
constexpr int kComboRowMinHeight = 24;
constexpr int kComboRowPaddingV = 6;
constexpr int kComboRowPaddingH = 10;

QString css(const QColor& c) {
    return QStringLiteral("rgba(%1, %2, %3, %4)")
        .arg(c.red())
        .arg(c.green())
        .arg(c.blue())
        .arg(QString::number(c.alphaF(), 'f', 3));
}

AppTheme buildTheme(const AppPalette& palette) {
    const bool light = palette.isLight();
    AppTheme t;
    t.palette = palette;
    t.colorScheme = ColorScheme::fromSeed(QColor::fromRgba(light ? kLightSeed : kDarkSeed), light);
    // Our design colours take over the roles the screens rely on most.
    t.colorScheme.primary = palette.accent();
    t.colorScheme.onPrimary = palette.onAccent();
    t.colorScheme.surface = palette.surface();
    t.colorScheme.onSurface = palette.primaryText();
    t.colorScheme.onSurfaceVariant = palette.secondaryText();
    t.colorScheme.outline = palette.outline();

    t.pageBackground = palette.pageBackground();
    t.canvas = palette.surface();
    t.divider = withOpacity(palette.outline(), kThemeDividerOpacity);
    t.iconSize = kThemeIconSize;
    t.iconColor = palette.secondaryText();
    t.cardColor = palette.surface();
    t.cardBorder = withOpacity(palette.outline(), kCardBorderOpacity);
    t.cardRadius = kCardRadius;
    t.inputRadius = kInputRadius;
    t.dialogBackground = palette.surface();
    t.drawerBackground = palette.pageBackground();
    t.buttonBackground = palette.surface();
    t.buttonForeground = palette.primaryText();
    t.buttonRadius = kButtonRadius;
    t.navigationBarBackground = palette.surface();
    t.navigationSelected = palette.accent();
    t.navigationUnselected = palette.secondaryText();
    return t;
}

} // namespace

QPalette AppTheme::qtPalette() const {
    const ColorScheme& s = colorScheme;
    QPalette p;
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        p.setColor(group, QPalette::Window, pageBackground);
        p.setColor(group, QPalette::WindowText, s.onSurface);
        p.setColor(group, QPalette::Base, s.surface);
        p.setColor(group, QPalette::AlternateBase, s.surfaceVariant);
        p.setColor(group, QPalette::Text, s.onSurface);
        p.setColor(group, QPalette::PlaceholderText, s.onSurfaceVariant);
        p.setColor(group, QPalette::Button, buttonBackground);
        p.setColor(group, QPalette::ButtonText, buttonForeground);
        p.setColor(group, QPalette::BrightText, s.error);
        p.setColor(group, QPalette::Highlight, s.primary);
        p.setColor(group, QPalette::HighlightedText, s.onPrimary);
        p.setColor(group, QPalette::Link, s.primary);
        p.setColor(group, QPalette::LinkVisited, s.tertiary);
        p.setColor(group, QPalette::ToolTipBase, s.inverseSurface);
        p.setColor(group, QPalette::ToolTipText, s.onInverseSurface);
        p.setColor(group, QPalette::Light, s.surfaceVariant);
        p.setColor(group, QPalette::Midlight, s.outlineVariant);
        p.setColor(group, QPalette::Mid, divider);
        p.setColor(group, QPalette::Dark, s.outline);
        p.setColor(group, QPalette::Shadow, s.shadow);
    }
    for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        p.setColor(QPalette::Disabled, role, withOpacity(s.onSurface, kDisabledTextOpacity));
    return p;
}

QString AppTheme::styleSheet() const {
    const ColorScheme& s = colorScheme;
    const bool light = palette.isLight();
    QString sheet;
    sheet += QStringLiteral("QLineEdit, QPlainTextEdit, QTextEdit { background: %1; "
                            "color: %2; border: 1px solid %3; border-radius: %4px; padding: 4px 8px; }\n")
                 .arg(css(s.surface), css(s.onSurface), css(s.outline))
                 .arg(inputRadius);
    sheet += QStringLiteral("QLineEdit:focus, QPlainTextEdit:focus, QTextEdit:focus "
                            "{ border: 2px solid %1; }\n")
                 .arg(css(s.primary));
    // A field whose text is refused keeps its look and frames itself in the error colour.
    sheet += QStringLiteral("QLineEdit[invalid=\"true\"] { border: 1px solid %1; }\n"
                            "QLineEdit[invalid=\"true\"]:focus { border: 2px solid %1; }\n")
                 .arg(css(toneColor(palette, TextTone::error)));
    // The editors inside spin boxes and combo boxes keep their host's frame.
    sheet += QStringLiteral("QAbstractSpinBox QLineEdit, QComboBox QLineEdit { border: none; padding: 0; "
                            "background: transparent; }\n");
    sheet += QStringLiteral("QDialog { background: %1; }\n").arg(css(dialogBackground));
    sheet += QStringLiteral("QWidget[drawer=\"true\"] { background: %1; }\n").arg(css(drawerBackground));
    // A button's text is the palette's button text: the button foreground,
    // the tone a screen gave it, or the disabled text.
    sheet += QStringLiteral("QPushButton { background: %1; border: 1px solid %2; border-radius: %3px; "
                            "padding: 6px 14px; }\n")
                 .arg(css(buttonBackground), css(divider))
                 .arg(buttonRadius);
    sheet += QStringLiteral("QPushButton:hover { border-color: %1; }\n").arg(css(s.outline));
    // The confirming action of a dialog: filled in the primary colour.
    sheet += QStringLiteral("QPushButton[filled=\"true\"] { background: %1; color: %2; "
                            "border: 1px solid transparent; }\n"
                            "QPushButton[filled=\"true\"]:disabled { background: %3; color: %4; }\n")
                 .arg(css(s.primary), css(s.onPrimary), css(withOpacity(s.onSurface, kDisabledFillOpacity)),
                      css(withOpacity(s.onSurface, kDisabledTextOpacity)));
    // Flat buttons are text buttons: no frame and no fill until hovered.
    sheet += QStringLiteral("QPushButton:flat { background: transparent; border: 1px solid transparent; "
                            "color: %1; }\n"
                            "QPushButton:flat:hover, QToolButton:hover { background: %2; }\n"
                            "QPushButton:flat:disabled { color: %3; }\n")
                 .arg(css(s.primary), css(withOpacity(s.primary, kHoverFillOpacity)),
                      css(withOpacity(s.onSurface, kDisabledTextOpacity)));
    sheet += QStringLiteral("QToolButton { background: transparent; color: %1; border: 1px solid %2; "
                            "border-radius: %3px; padding: 4px 8px; }\n"
                            "QToolButton[autoRaise=\"true\"] { border-color: transparent; }\n"
                            "QToolButton:disabled { color: %4; }\n")
                 .arg(css(buttonForeground), css(divider))
                 .arg(buttonRadius)
                 .arg(css(withOpacity(s.onSurface, kDisabledTextOpacity)));
    // The file dialog's tool buttons are 22 pixels square: their icons keep
    // the room the padding above would take.
    sheet += QStringLiteral("QFileDialog QToolButton { padding: 2px; }\n");
    // Stock choice lists take the look of the entry fields; the list opens
    // under the box and scrolls instead of covering the window.
    sheet += QStringLiteral("QComboBox { background: %1; color: %2; border: 1px solid %3; "
                            "border-radius: %4px; padding: 4px 8px; combobox-popup: 0; }\n"
                            "QComboBox:hover, QComboBox:focus { border-color: %5; }\n"
                            "QComboBox:disabled { color: %6; border-color: %7; }\n"
                            "QComboBox QAbstractItemView { background: %1; color: %2; border: 1px solid %3; "
                            "selection-background-color: %8; selection-color: %2; outline: 0; }\n")
                 .arg(css(s.surface), css(s.onSurface), css(s.outline))
                 .arg(inputRadius)
                 .arg(css(s.primary), css(withOpacity(s.onSurface, kDisabledTextOpacity)), css(divider),
                      css(withOpacity(s.primary, kSelectedFillOpacity)));
    // The arrow stands inside the frame, drawn by the sheet: the style's own
    // box would be square over the rounded corners.
    initThemeImages();
    const QString arrow =
        light ? QStringLiteral(":/theme/combo_arrow_light") : QStringLiteral(":/theme/combo_arrow_dark");
    sheet += QStringLiteral(
                 "QComboBox::drop-down { subcontrol-origin: padding; subcontrol-position: center right; "
                 "width: %1px; border: none; background: transparent; }\n"
                 "QComboBox::down-arrow { image: url(%2.svg); width: %3px; height: %3px; }\n"
                 "QComboBox::down-arrow:disabled { image: url(%2_disabled.svg); }\n")
                 .arg(kComboArrowBox)
                 .arg(arrow)
                 .arg(kComboArrowSize);
    // Rows with room around their lines; drawn by the sheet so the padding
    // holds, the current one in the selection's tint.
    sheet += QStringLiteral("QComboBox QAbstractItemView::item { min-height: %1px; padding: %2px %3px; "
                            "background: transparent; }\n"
                            "QComboBox QAbstractItemView::item:selected { background: %4; color: %5; }\n")
                 .arg(kComboRowMinHeight)
                 .arg(kComboRowPaddingV)
                 .arg(kComboRowPaddingH)
                 .arg(css(withOpacity(s.primary, kSelectedFillOpacity)), css(s.onSurface));
    // Tabs inside a page: text tabs, the current one underlined in the accent.
    sheet += QStringLiteral("QTabBar::tab { background: transparent; color: %1; border: none; "
                            "border-bottom: 2px solid transparent; padding: 8px 14px; }\n"
                            "QTabBar::tab:hover { color: %2; }\n"
                            "QTabBar::tab:selected { color: %3; border-bottom-color: %3; }\n")
                 .arg(css(s.onSurfaceVariant), css(s.onSurface), css(s.primary));
    // The keyboard's focus, on the stock buttons and lists (the painted
    // controls draw their own ring).
    // The ring keeps the border's width, so the control does not move.
    sheet += QStringLiteral("QPushButton[keyboardFocus=\"true\"], QToolButton[keyboardFocus=\"true\"], "
                            "QComboBox[keyboardFocus=\"true\"] { border: 1px solid %1; }\n"
                            "QPushButton[filled=\"true\"][keyboardFocus=\"true\"] { border-color: %2; }\n")
                 .arg(css(s.primary), css(s.onSurface));
    sheet += QStringLiteral("QTabBar[bottomNavigation=\"true\"] { background: %1; }\n"
                            "QTabBar[bottomNavigation=\"true\"]::tab { color: %2; }\n"
                            "QTabBar[bottomNavigation=\"true\"]::tab:selected { color: %3; }\n")
                 .arg(css(navigationBarBackground), css(navigationUnselected), css(navigationSelected));
    sheet += QStringLiteral("QToolTip { background: %1; color: %2; border: none; border-radius: %3px; "
                            "padding: %4px %5px; }\n")
                 .arg(css(s.inverseSurface), css(s.onInverseSurface))
                 .arg(kToolTipRadius)
                 .arg(kToolTipPaddingV)
                 .arg(kToolTipPaddingH);
    // Thin bars without arrows; the handle in the secondary text colour so it
    // reads on the light page as well as on the dark one.
    sheet +=
        QStringLiteral("QScrollBar:vertical { background: transparent; width: %1px; margin: 2px; }\n"
                       "QScrollBar:horizontal { background: transparent; height: %1px; margin: 2px; }\n"
                       "QScrollBar::handle { background: %2; border-radius: %3px; }\n"
                       "QScrollBar::handle:hover, QScrollBar::handle:pressed { background: %4; }\n"
                       "QScrollBar::handle:vertical { min-height: %5px; }\n"
                       "QScrollBar::handle:horizontal { min-width: %5px; }\n"
                       "QScrollBar::add-line, QScrollBar::sub-line { width: 0; height: 0; border: none; }\n"
                       "QScrollBar::add-page, QScrollBar::sub-page { background: none; }\n")
            .arg(kScrollBarThickness)
            .arg(css(withOpacity(s.onSurfaceVariant, kScrollHandleOpacity)))
            .arg((kScrollBarThickness - 4) / 2)
            .arg(css(withOpacity(s.onSurfaceVariant, kScrollHandleActiveOpacity)))
            .arg(kScrollHandleMinLength);
    return sheet;
}

const AppTheme& lightTheme() {
    static const AppTheme theme = buildTheme(kLightPalette);
    return theme;
}

const AppTheme& darkTheme() {
    static const AppTheme theme = buildTheme(kDarkPalette);
    return theme;
}

const AppTheme& themeFor(const AppPalette& palette) {
    return palette.isLight() ? lightTheme() : darkTheme();
}

} // namespace zelvo
