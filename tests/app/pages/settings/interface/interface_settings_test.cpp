/*
 * Tests the theme card, which shows three mode options bound to a theme controller over a
 * recording preferences store. A click goes to the controller, which writes the store. Changes the
 * controller makes elsewhere flow back to the card's checked option and to a line that shows only
 * in system mode. The second test checks the inner width at which the options move from a column
 * to a row, and the spacing of each layout.
 */
#include "app/pages/settings/interface/interface_settings.h"
#include "tests/support/recording_preferences_store.h"

#include <QAccessible>
#include <QLabel>
#include <QTest>
#include <gtest/gtest.h>

using namespace zelvo;

namespace {

// checkedMode scans the options in this order.
constexpr ThemeMode kModes[] = {ThemeMode::dark, ThemeMode::light, ThemeMode::system};

class InterfaceSettingsTest : public ::testing::Test {
protected:
    std::shared_ptr<zelvo::testing::RecordingPreferencesStore> store =
        std::make_shared<zelvo::testing::RecordingPreferencesStore>();
    InterfaceThemeController controller{store};

    // Expects exactly one checked option. When none is checked it returns dark, so the test can go
    // on after the failed expectation.
    ThemeMode checkedMode(const InterfaceSettings& card) {
        std::vector<ThemeMode> checked;
        for (ThemeMode m : kModes)
            if (card.option(m)->isChecked())
                checked.push_back(m);
        EXPECT_EQ(checked.size(), 1u);
        return checked.empty() ? ThemeMode::dark : checked.front();
    }
    // Finds the system-mode line by the start of its text, since it is looked up by no object
    // name. It returns false when no such label exists.
    bool systemLineShown(const InterfaceSettings& card) {
        for (auto* label : card.findChildren<QLabel*>())
            if (label->text().startsWith(QStringLiteral("Следует")))
                return label->isVisibleTo(&card);
        return false;
    }
};

} // namespace

TEST_F(InterfaceSettingsTest, MarksTheStoredModeAndHandsTapsToTheController) {
    InterfaceSettings card(controller);
    card.resize(600, 300);
    EXPECT_EQ(checkedMode(card), ThemeMode::dark);
    EXPECT_FALSE(systemLineShown(card));
    for (ThemeMode m : kModes)
        EXPECT_EQ(card.findChild<ThemeOptionButton*>(QStringLiteral("interface-theme-") + themeModeName(m)),
                  card.option(m));

    // Clicking the mode that is already chosen writes nothing to the store.
    QTest::mouseClick(card.option(ThemeMode::dark), Qt::LeftButton);
    EXPECT_EQ(store->writes, 0);
    EXPECT_EQ(checkedMode(card), ThemeMode::dark);

    QTest::mouseClick(card.option(ThemeMode::system), Qt::LeftButton);
    EXPECT_EQ(controller.state(), ThemeMode::system);
    EXPECT_EQ(store->getString(kInterfaceThemeKey), "system");
    EXPECT_EQ(checkedMode(card), ThemeMode::system);
    EXPECT_TRUE(systemLineShown(card));

    // A change made elsewhere shows too.
    controller.select(ThemeMode::light);
    EXPECT_EQ(checkedMode(card), ThemeMode::light);
    EXPECT_FALSE(systemLineShown(card));

    // Screen readers must see the same choice: the option reports its checked state and its
    // visible name through accessibility.
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(card.option(ThemeMode::light));
    ASSERT_NE(a, nullptr);
    EXPECT_TRUE(a->state().checked);
    EXPECT_EQ(a->text(QAccessible::Name), QStringLiteral("Светлая"));
}

TEST_F(InterfaceSettingsTest, OptionsStandInARowFromAnInnerWidthOf480) {
    EXPECT_FALSE(themeOptionsSideBySide(479));
    EXPECT_TRUE(themeOptionsSideBySide(480));

    InterfaceSettings card(controller);
    card.show();
    // This is the card's padding on each side. A width of 479 + 2 * 16 = 511 leaves an inner width
    // of 479, the stacked case, and 512 leaves 480.
    const int padding = 16;

    card.resize(479 + 2 * padding, 400);
    QApplication::processEvents();
    EXPECT_FALSE(card.optionsSideBySide());
    auto* dark = card.option(ThemeMode::dark);
    auto* light = card.option(ThemeMode::light);
    auto* system = card.option(ThemeMode::system);
    EXPECT_EQ(dark->x(), light->x());
    // Stacked options share an x position, sit 8 pixels apart and span the full inner width of
    // 479.
    EXPECT_EQ(light->y() - dark->geometry().bottom() - 1, 8);
    EXPECT_EQ(dark->width(), 479);

    card.resize(480 + 2 * padding, 400);
    QApplication::processEvents();
    EXPECT_TRUE(card.optionsSideBySide());
    EXPECT_EQ(dark->y(), system->y());
    // In a row the gaps are 10 pixels each. The 460 pixels left after two gaps do not split evenly
    // into three, so the widths may differ by one pixel.
    EXPECT_EQ(light->x() - dark->geometry().right() - 1, 10);
    EXPECT_LE(std::abs(dark->width() - system->width()), 1);
    EXPECT_LT(dark->x(), light->x());
    EXPECT_LT(light->x(), system->x());
}
