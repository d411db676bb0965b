/*
 * Checks the tonal colour model and the two application themes. Palette tones must match LCH
 * lightness, scheme roles take fixed tones per brightness, and the design palette overrides
 * generated roles, radii and the Qt palette. A stock combo box drawn under each theme must keep
 * its arrow inside its rounded frame and give its rows room. The last test changes
 * application-wide state through applyTheme, so it clears the palette property, style sheet and
 * palette at its end to leave later tests on defaults.
 */
#include "app/components/theme/app_theme_scope.h"
#include "app/components/theme/theme_definition.h"
#include "app/components/theme/tonal_scheme.h"
#include "tests/support/screenshot.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QPainter>
#include <QWidget>

#include <cmath>
#include <gtest/gtest.h>

using namespace zelvo;

namespace {
// The shorter way round the hue circle, so opposite ends of the scale count as close: for 350 and
// 10, d is 340 and the result is min(340, 20) = 20.
double hueDistance(double a, double b) {
    double d = std::fabs(a - b);
    return std::min(d, 360.0 - d);
}
} // namespace

TEST(TonalPalette, ToneIsLightnessAndHueStaysWhereSrgbAllows) {
    const TonalPalette seedFamily = TonalPalette::fromColor(QColor(0x00, 0x75, 0x80));
    // For each tone, lightness must sit within 0.6 of the tone, the hue within 4 degrees of the
    // seed's, and chroma no more than 1 above the seed's. Chroma may drop where sRGB cannot hold
    // it.
    for (double tone : {10.0, 20.0, 30.0, 40.0, 50.0, 60.0, 80.0, 90.0, 95.0}) {
        Lch lch = toLch(seedFamily.tone(tone));
        EXPECT_NEAR(lch.lightness, tone, 0.6) << tone;
        EXPECT_LT(hueDistance(lch.hue, seedFamily.hue()), 4.0) << tone;
        EXPECT_LE(lch.chroma, seedFamily.chroma() + 1.0) << tone;
    }
    // The ends of the scale are exact black and white, whatever the seed.
    EXPECT_EQ(seedFamily.tone(0).rgb(), qRgb(0, 0, 0));
    EXPECT_EQ(seedFamily.tone(100).rgb(), qRgb(255, 255, 255));
}

TEST(TonalPalette, SchemeRolesTakeTheirTonesForTheBrightness) {
    const QColor seed(0x86, 0xE3, 0xE9);
    ColorScheme light = ColorScheme::fromSeed(seed, true);
    ColorScheme dark = ColorScheme::fromSeed(seed, false);
    struct Expect {
        const char* role;
        // A pointer to member lets one table row name the field to read from both the light and
        // the dark scheme.
        QColor ColorScheme::*field;
        double lightTone, darkTone;
    };
    // Each row gives the expected lightness in light then dark: primary is 40 in light and 80 in
    // dark, and surface is 99 against 10.
    const Expect cases[] = {
        {"primary", &ColorScheme::primary, 40, 80},
        {"onPrimary", &ColorScheme::onPrimary, 100, 20},
        {"secondaryContainer", &ColorScheme::secondaryContainer, 90, 30},
        {"error", &ColorScheme::error, 40, 80},
        {"surface", &ColorScheme::surface, 99, 10},
        {"onSurface", &ColorScheme::onSurface, 10, 90},
        {"outline", &ColorScheme::outline, 50, 60},
        {"inverseSurface", &ColorScheme::inverseSurface, 20, 90},
    };
    for (const auto& c : cases) {
        // light.*c.field reads the member the row points at.
        EXPECT_NEAR(toLch(light.*c.field).lightness, c.lightTone, 0.6) << c.role;
        EXPECT_NEAR(toLch(dark.*c.field).lightness, c.darkTone, 0.6) << c.role;
    }
    // Primary keeps the seed hue; tertiary lies 60 degrees round the circle, within 4 either way.
    EXPECT_LT(hueDistance(toLch(light.primary).hue, toLch(seed).hue), 4.0);
    EXPECT_NEAR(hueDistance(toLch(light.tertiary).hue, toLch(seed).hue), 60.0, 4.0);
}

TEST(ThemeDefinition, DesignColoursReplaceTheGeneratedRoles) {
    // The same checks run for both themes; SCOPED_TRACE tags each failure with the theme it came
    // from.
    for (const AppTheme* theme : {&lightTheme(), &darkTheme()}) {
        const AppPalette& p = theme->palette;
        SCOPED_TRACE(p.isLight() ? "light" : "dark");
        EXPECT_EQ(theme->colorScheme.primary, p.accent());
        EXPECT_EQ(theme->colorScheme.onPrimary, p.onAccent());
        EXPECT_EQ(theme->colorScheme.surface, p.surface());
        EXPECT_EQ(theme->colorScheme.onSurface, p.primaryText());
        EXPECT_EQ(theme->colorScheme.onSurfaceVariant, p.secondaryText());
        EXPECT_EQ(theme->colorScheme.outline, p.outline());
        EXPECT_EQ(theme->pageBackground, p.pageBackground());
        // The divider keeps the outline's rgb but at 40% alpha, so colour and alpha are compared
        // apart.
        EXPECT_EQ(theme->divider.rgb(), p.outline().rgb());
        EXPECT_NEAR(theme->divider.alphaF(), 0.40, 0.01);
        EXPECT_NEAR(theme->cardBorder.alphaF(), 0.70, 0.01);
        EXPECT_EQ(theme->cardRadius, 12);
        EXPECT_EQ(theme->inputRadius, 8);
        EXPECT_EQ(theme->buttonRadius, 6);
        EXPECT_EQ(theme->iconSize, 25);
        EXPECT_EQ(theme->drawerBackground, p.pageBackground());

        // qtPalette carries the design colours into the toolkit's palette roles.
        QPalette qt = theme->qtPalette();
        EXPECT_EQ(qt.color(QPalette::Window), p.pageBackground());
        EXPECT_EQ(qt.color(QPalette::WindowText), p.primaryText());
        EXPECT_EQ(qt.color(QPalette::Highlight), p.accent());
        // The 8px input radius reaches the style sheet as well.
        EXPECT_TRUE(theme->styleSheet().contains(QStringLiteral("border-radius: 8px")));
    }
    EXPECT_TRUE(lightTheme().palette.isLight());
    EXPECT_FALSE(darkTheme().palette.isLight());
}

// Every stock choice list, in either theme: its arrow stands inside its
// rounded frame (outside the corner the page shows), and the rows of the open
// list give their lines room, a row of two lines too.
TEST(ThemeDefinition, ChoiceListsKeepTheirArrowInTheFrameAndGiveTheirRowsRoom) {
    for (const AppTheme* theme : {&lightTheme(), &darkTheme()}) {
        SCOPED_TRACE(theme->palette.isLight() ? "light" : "dark");
        // applyTheme changes the whole application, which is why the state is reset after the
        // loop.
        applyTheme(*qApp, *theme);
        QWidget page;
        page.resize(320, 80);
        // Owned by page, so the box is destroyed with it on each turn of the loop.
        auto* box = new QComboBox(&page);
        // The second item holds a line break, so its row in the open list has two lines.
        box->addItems(
            {QStringLiteral("Zelvo-r · Основная плата"), QStringLiteral("Aurora · v1.025\n20.06.2024")});
        box->setGeometry(10, 10, 300, 36);
        page.show();
        // Lets polish, layout and paint run before the grab.
        QApplication::processEvents();
        const QImage shot = page.grab().toImage();
        const QRect frame = box->geometry();
        // One pixel in from each right corner of the frame: with geometry (10,10,300,36) these are
        // (308,11) and (308,44). Both lie outside the rounded corner, so they must show the page
        // background; an arrow drawn that far out would cover them.
        for (const QPoint corner : {frame.topRight() + QPoint(-1, 1), frame.bottomRight() + QPoint(-1, -1)})
            EXPECT_EQ(shot.pixelColor(corner).rgb(), theme->pageBackground.rgb()) << corner.y();

        box->showPopup();
        QApplication::processEvents();
        const QAbstractItemView* list = box->view();
        // The list's own line spacing is the unit for the row heights below.
        const int line = list->fontMetrics().lineSpacing();
        const int one = list->visualRect(list->model()->index(0, 0)).height();
        const int two = list->visualRect(list->model()->index(1, 0)).height();
        // A canvas large enough for the page and the list that opens below the box, filled with
        // the page colour where neither covers it.
        QImage open(320, 200, QImage::Format_ARGB32);
        open.fill(theme->pageBackground);
        {
            // The painter is scoped so it ends before the image is saved.
            QPainter painter(&open);
            painter.drawImage(0, 0, shot);
            QWidget* popup = list->window();
            // The popup is a separate window, so its place is found from global positions relative
            // to the page.
            painter.drawImage(popup->mapToGlobal(QPoint()) - page.mapToGlobal(QPoint()),
                              popup->grab().toImage());
        }
        zelvo::testing::saveScreenshot(
            open, QStringLiteral("choice-list-%1.png").arg(theme->palette.isLight() ? "light" : "dark"));
        // A one-line row must be at least 32 px and at least a line plus 12: a 17 px line needs
        // 32, a 24 px line needs 36.
        EXPECT_GE(one, std::max(32, line + 12));
        EXPECT_GE(two, 2 * line + 12);
        box->hidePopup();
    }
    // Clears what applyTheme set, so later tests start from the toolkit's defaults.
    qApp->setProperty("zelvoLightPalette", QVariant());
    qApp->setStyleSheet(QString());
    QApplication::setPalette(QPalette());
}
