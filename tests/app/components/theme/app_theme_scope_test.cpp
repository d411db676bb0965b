/*
 * Tests theme scopes on widgets and on the application. appColors reads the theme from the nearest
 * widget or application scope, and falls back to the lightness of the widget's palette when none
 * is set. ApplicationTheme applies the controller's chosen mode to the application palette as soon
 * as the mode changes. TearDown clears the application property, style sheet and palette that
 * theming sets, so each test starts unthemed.
 */
#include "app/components/theme/app_theme_scope.h"

#include <QApplication>
#include <QWidget>
#include <gtest/gtest.h>

using namespace zelvo;

namespace {

// Gives the next test the application as the toolkit made it.
class ApplicationThemeTest : public ::testing::Test {
protected:
    void TearDown() override {
        qApp->setProperty("zelvoLightPalette", QVariant());
        qApp->setStyleSheet(QString());
        QApplication::setPalette(QPalette());
    }
};

} // namespace

TEST_F(ApplicationThemeTest, WidgetsReadTheNearestThemeScope) {
    QWidget outer;
    // Owned by outer, which deletes them along with itself.
    QWidget* inner = new QWidget(&outer);
    QWidget* leaf = new QWidget(inner);

    // No theme anywhere: the widget palette's lightness decides.
    QPalette darkPalette;
    darkPalette.setColor(QPalette::Window, Qt::black);
    darkPalette.setColor(QPalette::WindowText, Qt::white);
    outer.setPalette(darkPalette);
    EXPECT_FALSE(appColors(leaf).isLight());

    applyTheme(*qApp, lightTheme());
    EXPECT_TRUE(appColors(leaf).isLight());
    // The inner scope wins for leaf, while outer still reads the application's light theme.
    applyTheme(*inner, darkTheme());
    EXPECT_FALSE(appColors(leaf).isLight());
    EXPECT_TRUE(appColors(&outer).isLight());
}

TEST_F(ApplicationThemeTest, TheApplicationFollowsTheChosenModeAtOnce) {
    auto store = std::make_shared<MemoryPreferencesStore>();
    InterfaceThemeController controller(store);
    QWidget probe;

    ApplicationTheme theme(*qApp, controller);
    EXPECT_FALSE(theme.current().palette.isLight());
    // Starts dark, the controller's mode with an empty store.
    EXPECT_EQ(QGuiApplication::palette().color(QPalette::Window), darkTheme().pageBackground);
    EXPECT_FALSE(appColors(&probe).isLight());

    controller.select(ThemeMode::light);
    EXPECT_TRUE(theme.current().palette.isLight());
    EXPECT_EQ(QGuiApplication::palette().color(QPalette::Window), lightTheme().pageBackground);
    EXPECT_TRUE(appColors(&probe).isLight());

    // The offscreen platform's own palette is light.
    controller.select(ThemeMode::system);
    EXPECT_TRUE(theme.current().palette.isLight());
    EXPECT_EQ(QGuiApplication::palette().color(QPalette::Window), lightTheme().pageBackground);
}

TEST_F(ApplicationThemeTest, SystemPreferenceIsReadFromThePlatformNotFromOurTheme) {
    applyTheme(*qApp, darkTheme());
    // Our dark theme on the application does not change the platform's own answer.
    EXPECT_FALSE(systemPrefersDark(*qApp));
}
