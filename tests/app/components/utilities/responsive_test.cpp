/*
 * Checks the width rule that switches the layout to mobile, and the menu header height. The rule
 * reads the width of the whole top-level window, not of the widget asked about, and is strictly
 * below 600 logical pixels. hasSideMenu is its opposite in the cases shown. The header height
 * grows with the text scale unless compact.
 */
#include "app/components/navigation/menu_panel.h"
#include "app/components/utilities/responsive.h"

#include <QWidget>
#include <cmath>
#include <gtest/gtest.h>

using namespace zelvo;

TEST(Responsive, MobileBelow600LogicalPixelsOfTheWholeWindow) {
    struct Case {
        double width;
        bool mobile;
    } cases[] = {{0, true}, {599, true}, {599.9, true}, {600, false}, {1300, false}, {NAN, false}};
    // 599.9 still counts as mobile and 600 does not; NaN counts as not mobile.
    for (const Case& c : cases)
        EXPECT_EQ(Responsive::isMobileWidth(c.width), c.mobile) << c.width;

    QWidget window;
    auto* narrowChild = new QWidget(&window);
    window.resize(640, 400);
    narrowChild->resize(100, 100);
    // The child's own space does not matter, the window's width does.
    EXPECT_FALSE(Responsive::isMobile(narrowChild));
    EXPECT_TRUE(Responsive::hasSideMenu(narrowChild));
    // The child keeps its 100 px; only the window narrows, and that alone flips both answers.
    window.resize(599, 400);
    EXPECT_TRUE(Responsive::isMobile(narrowChild));
    EXPECT_FALSE(Responsive::hasSideMenu(narrowChild));
}

TEST(MenuPanel, HeaderHeightFollowsTheTextScale) {
    struct Case {
        double scale;
        bool compact;
        int height;
    } cases[] = {{1.0, false, 72}, {2.0, false, 96},  {1.0, true, 72},
                 {2.0, true, 72},  {5.0, false, 180}, {0.5, false, 72}};
    // In these cases the height never drops below 72, a compact header stays at 72 at any scale,
    // and 2.0 gives 96, not twice 72.
    for (const Case& c : cases)
        EXPECT_EQ(MenuPanel::headerHeight(c.scale, c.compact), c.height) << c.scale << " " << c.compact;
}
