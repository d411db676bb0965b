/*
 * Tests the car page, from its pure rules to the whole program. The pure rules are the wide-form
 * decision, the column count and tile width, and the drawing's placement and repaint rule; they
 * are checked with tables of cases on each boundary. Pixel probes of the painted drawing check the
 * glow strengths. VehicleParametersView is built on its own to test the lighting switch, the
 * presets, the wide-form threshold and the warning tile's colours. The last test runs the program
 * through AppHarness, pushes the car route, drives every control and checks that the exchange log
 * does not grow.
 */
#include "app/components/navigation/navigator.h"
#include "app/components/navigation/route_names.h"
#include "app/components/theme/app_theme_scope.h"
#include "app/components/theme/theme_definition.h"
#include "app/components/utilities/responsive.h"
#include "app/driver/data_console.h"
#include "app/pages/my_car/view/my_car_page.h"
#include "app/pages/my_car/view/vehicle_cards.h"
#include "app/pages/my_car/view/vehicle_drawing.h"
#include "app/pages/my_car/view/vehicle_layout.h"
#include "app/pages/my_car/view/vehicle_parameters.h"
#include "tests/support/app_harness.h"

#include <QAccessible>
#include <QApplication>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QProcessEnvironment>
#include <QPushButton>
#include <QScrollArea>
#include <QSlider>
#include <QTest>
#include <gtest/gtest.h>

using namespace zelvo;

// Each row moves one bound by a single step: width 899 or height 529 loses the wide form, and text
// scale 1.3 keeps it while 1.31 loses it.
TEST(VehicleLayout, WideNeedsTheRoomAndNormalText) {
    struct Case {
        double width, height, textScale;
        bool wide;
    } cases[] = {
        {900, 530, 1.0, true}, {899, 530, 1.0, false},  {900, 529, 1.0, false},
        {900, 530, 1.3, true}, {900, 530, 1.31, false}, {1300, 700, 1.0, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(VehicleLayout::isWide(c.width, c.height, c.textScale), c.wide)
            << c.width << "x" << c.height << " @" << c.textScale;
}

// Under 340 gives one column, 340 to 699 two, 700 and up three; large text forces one column even
// at 1000.
TEST(VehicleLayout, ColumnsFollowTheWidthAndLargeTextTakesOne) {
    struct Case {
        double width;
        bool large;
        int columns;
    } cases[] = {{339, false, 1}, {340, false, 2}, {699, false, 2}, {700, false, 3}, {1000, true, 1}};
    for (const auto& c : cases)
        EXPECT_EQ(VehicleLayout::columns(c.width, c.large), c.columns) << c.width;
    // For 700 wide and 3 columns, 20 is taken off before sharing: 680 / 3 ≈ 226.67 per tile.
    EXPECT_DOUBLE_EQ(VehicleLayout::tileWidth(700, 3), (700 - 20) / 3.0);
}

// The drawing is 220 × 350. A 440 × 350 canvas fits it at scale 1 (the height limits it) with x
// centred at (440 − 220) / 2 = 110; a 220 × 700 canvas gives y = (700 − 350) / 2 = 175. An empty
// canvas gives scale 0.
TEST(VehicleDrawing, KeepsItsProportionsCentredInTheCanvas) {
    auto wide = vehicleDrawingPlacement({440, 350});
    EXPECT_DOUBLE_EQ(wide.scale, 1);
    EXPECT_EQ(wide.origin, QPointF(110, 0));
    auto tall = vehicleDrawingPlacement({220, 700});
    EXPECT_DOUBLE_EQ(tall.scale, 1);
    EXPECT_EQ(tall.origin, QPointF(0, 175));
    EXPECT_DOUBLE_EQ(vehicleDrawingPlacement({0, 0}).scale, 0);

    VehiclePainterFields a{Qt::cyan, Qt::gray, Qt::black, true, 0.4, 0.6, 0.75};
    EXPECT_FALSE(vehicleShouldRepaint(a, a));
    VehiclePainterFields b = a;
    b.cabin = 0.61;
    // A change of 0.01 in cabin alone is enough to ask for a repaint; identical fields are not.
    EXPECT_TRUE(vehicleShouldRepaint(b, a));
}

namespace {

// The accent's alpha at a design point of a drawing 220 × 350 at scale 1.
int accentAlphaAt(const VehiclePainterFields& fields, QPointF point) {
    // The image matches the drawing's size, so the drawing is placed at scale 1 and design points
    // are pixel points.
    QImage image(220, 350, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        // With fill and outline cleared, only the accent-coloured parts leave alpha, so the
        // pixel's alpha measures the accent alone.
        VehiclePainterFields onClear = fields;
        onClear.fill = Qt::transparent;
        onClear.outline = Qt::transparent;
        QPainter p(&image);
        paintVehicle(p, image.size(), onClear);
    }
    return qAlpha(image.pixel(point.toPoint()));
}

} // namespace

TEST(VehicleDrawing, GlowsFollowTheLevelsAndTheStateFormShowsItsMarker) {
    const QColor accent(0x86, 0xE3, 0xE9);
    // Only the footwell level is 1.0; at its glow's centre 0.7 × 255 ≈ 178 is expected within 6,
    // and a footwell level of 0 leaves that point clear.
    VehiclePainterFields lit{accent, Qt::gray, Qt::black, true, 1.0, 0, 0};
    // A footwell glow's centre is the accent at 70 %.
    EXPECT_NEAR(accentAlphaAt(lit, {84, 109}), 0.7 * 255, 6);
    VehiclePainterFields dark = lit;
    dark.footwell = 0;
    EXPECT_EQ(accentAlphaAt(dark, {84, 109}), 0);
    // The cabin tinted at 14 % (away from glows and seats).
    VehiclePainterFields cabin{accent, Qt::gray, Qt::black, true, 0, 1.0, 0};
    // 0.14 × 255 ≈ 36, within 3, at a point away from the glows and seats.
    EXPECT_NEAR(accentAlphaAt(cabin, {105, 175}), 0.14 * 255, 3);
    // The state form draws its dot whatever the levels.
    VehiclePainterFields state{accent, Qt::gray, Qt::black, false, 0, 0, 0};
    EXPECT_EQ(accentAlphaAt(state, {110, 175}), 255);
}

TEST(VehicleParameters, PercentIsTheNearestWholeNumber) {
    // 42.6 rounds up to 43 and the text takes a " %" suffix.
    EXPECT_EQ(vehiclePercentText(42.6), "43 %");
    EXPECT_EQ(vehiclePercentText(0), "0 %");
    EXPECT_EQ(vehiclePercentText(100), "100 %");
}

TEST(VehicleParameters, LightingSwitchAndQuickPresets) {
    VehicleParametersView view;
    view.resize(1000, 700);
    // Tab 1 holds the lighting sliders; the defaults are 40, 60 and 75.
    view.setTabIndex(1);
    auto* footwell = view.findChild<QSlider*>(QStringLiteral("vehicle-footwell"));
    auto* cabin = view.findChild<QSlider*>(QStringLiteral("vehicle-cabin"));
    auto* instruments = view.findChild<QSlider*>(QStringLiteral("vehicle-instruments"));
    auto* toggle = view.findChild<QAbstractButton*>(QStringLiteral("vehicle-lighting-enabled"));
    ASSERT_TRUE(footwell && cabin && instruments && toggle);
    EXPECT_EQ(footwell->value(), 40);
    EXPECT_EQ(cabin->value(), 60);
    EXPECT_EQ(instruments->value(), 75);

    // Off: the sliders are disabled, the levels stay, the drawing goes dark.
    toggle->click();
    EXPECT_FALSE(view.lighting().on);
    EXPECT_FALSE(footwell->isEnabled());
    EXPECT_EQ(view.lighting().footwell, 40);
    auto* overview = view.findChildren<VehicleOverview*>().back();
    EXPECT_EQ(overview->status(), "Подсветка выключена");
    // The painted texts reach assistive tools: title, status, caption.
    QAccessibleInterface* node = QAccessible::queryAccessibleInterface(overview);
    EXPECT_EQ(node->text(QAccessible::Name), QString::fromUtf8("Зоны освещения"));
    EXPECT_EQ(node->text(QAccessible::Value), QString::fromUtf8("Подсветка выключена"));
    EXPECT_EQ(node->text(QAccessible::Description), QString::fromUtf8("Предпросмотр освещения"));
    // Switched off, the painter gets footwell 0 while the stored level stays 40; switched on
    // again, it gets 40 % as 0.4.
    EXPECT_EQ(overview->painterFields().footwell, 0);
    toggle->click();
    EXPECT_TRUE(footwell->isEnabled());
    EXPECT_DOUBLE_EQ(overview->painterFields().footwell, 0.4);

    // "Мягко" while off switches the lighting on at 20, 30, 35.
    toggle->click();
    // The soft preset also switches the lighting back on, since it was off when pressed.
    view.findChild<QPushButton*>(QStringLiteral("vehicle-soft"))->click();
    EXPECT_TRUE(view.lighting().on);
    EXPECT_EQ(footwell->value(), 20);
    EXPECT_EQ(cabin->value(), 30);
    EXPECT_EQ(instruments->value(), 35);
    EXPECT_EQ(view.findChild<QLabel*>(QStringLiteral("vehicle-cabin-value"))->text(), "30 %");

    // A level set directly need not be whole: 42.6 reaches the value label as "43 %".
    VehicleLightingPreview odd = view.lighting();
    odd.footwell = 42.6;
    view.setLighting(odd);
    EXPECT_EQ(view.findChild<QLabel*>(QStringLiteral("vehicle-footwell-value"))->text(), "43 %");
}

TEST(VehicleParameters, TheViewTakesTheWideFormFrom900By530AndOneColumnWithLargeText) {
    VehicleParametersView view;
    view.show();
    // 200 is only a first guess; the loop below measures the real chrome and corrects the size.
    const int chrome = 200; // header, tabs and margins, measured below
    view.resize(900 + 2 * VehicleParametersView::kMargin, 530 + chrome);
    QApplication::processEvents();
    auto* scroll = view.findChild<QWidget*>(QStringLiteral("vehicle-parameters-scroll"));
    ASSERT_NE(scroll, nullptr);
    // Size the view so that the tab's content space is exactly 900 × 530.
    // (A scroll bar of the narrow form may come and go on the way.)
    for (int i = 0; i < 3; ++i) {
        const QSize space = static_cast<QAbstractScrollArea*>(scroll)->viewport()->size();
        view.resize(view.width() + 900 - space.width(), view.height() + 530 - space.height());
        QApplication::processEvents();
    }
    ASSERT_EQ(static_cast<QAbstractScrollArea*>(scroll)->viewport()->size(), QSize(900, 530));
    EXPECT_TRUE(view.isWide());
    // One pixel narrower makes the space 899 × 530, under the wide bound.
    view.resize(view.width() - 1, view.height());
    QApplication::processEvents();
    EXPECT_FALSE(view.isWide());

    // 1.31 passes the 1.3 limit; the view grows by one pixel each way so its layout is redone
    // under the new scale.
    Responsive::setTextScale(1.31);
    view.resize(view.width() + 1, view.height() + 1);
    QApplication::processEvents();
    EXPECT_FALSE(view.isWide());
    auto metrics = view.findChildren<VehicleMetric*>();
    ASSERT_EQ(metrics.size(), 9);
    EXPECT_EQ(metrics[0]->x(), metrics[1]->x()); // one column
    EXPECT_EQ(metrics[0]->height(), 210);
    // The text scale is set through a static call, so it is put back to 1 for the tests that
    // follow.
    Responsive::setTextScale(1);
}

TEST(VehicleParameters, TheWarningTileIsAmberInEachTheme) {
    VehicleParametersView view;
    auto tiles = view.findChildren<VehicleStateTile*>();
    // Six state tiles, of which the parking brake is found through its warning flag.
    ASSERT_EQ(tiles.size(), 6);
    auto parking = std::find_if(tiles.begin(), tiles.end(), [](auto* t) { return t->fields().warning; });
    ASSERT_NE(parking, tiles.end());
    EXPECT_EQ((*parking)->fields().label, "Стояночный тормоз");
    applyTheme(view, darkTheme());
    EXPECT_EQ((*parking)->iconColor(), QColor(0xFF, 0xC8, 0x78));
    applyTheme(view, lightTheme());
    EXPECT_EQ((*parking)->iconColor(), QColor(0x92, 0x60, 0x00));
}

// The page is a local preview: opening it and playing with every control sends
// nothing to the platform. With ZELVO_SCREENSHOT_DIR set the renderings of both
// tabs, wide and narrow, dark and light, lighting on and off are kept there.
TEST(MyCarPage, SendsNothingAndRendersInEveryForm) {
    zelvo::testing::AppHarness harness;
    harness.start();
    Navigator& navigator = *harness.app().navigator();
    // The size of the exchange log is taken before the page opens, so opening it also counts.
    const size_t before = dataConsole().exchangeData().size();
    Route* route = navigator.pushNamed(QString::fromLatin1(routes::myCar));
    auto* page = qobject_cast<MyCarPage*>(navigator.pageOf(route));
    ASSERT_NE(page, nullptr);
    VehicleParametersView* view = page->view();

    const QString keep =
        QProcessEnvironment::systemEnvironment().value(QStringLiteral("ZELVO_SCREENSHOT_DIR"));
    if (!keep.isEmpty())
        QDir().mkpath(keep);
    QWidget& window = harness.scope();
    window.show();
    // Tab 0 is shot only with the lighting on, so there are 3 shots per size and theme: 2 × 3 × 3
    // = 18 in all.
    for (bool light : {false, true}) {
        for (QSize size : {QSize(1300, 800), QSize(600, 800), QSize(380, 800)}) {
            for (int tab : {0, 1}) {
                for (bool on : {true, false}) {
                    if (tab == 0 && !on)
                        continue;
                    applyTheme(*qApp, light ? lightTheme() : darkTheme());
                    window.resize(size);
                    view->setTabIndex(tab);
                    VehicleLightingPreview preview = view->lighting();
                    preview.on = on;
                    view->setLighting(preview);
                    for (auto* slider : view->findChildren<QSlider*>())
                        slider->setValue(slider->value() + 1);
                    QApplication::processEvents();
                    const QImage shot = window.grab().toImage();
                    EXPECT_FALSE(shot.isNull());
                    if (!keep.isEmpty())
                        shot.save(QStringLiteral("%1/mycar-%2-%3x%4-%5%6.png")
                                      .arg(keep, light ? "light" : "dark")
                                      .arg(size.width())
                                      .arg(size.height())
                                      .arg(tab == 0 ? "parameters" : "lighting", on ? "" : "-off"));
                }
            }
        }
    }
    // Every push button is clicked after the loop, presets included, and the log must still hold
    // what it held before the page opened.
    for (auto* button : view->findChildren<QPushButton*>())
        button->click();
    QApplication::processEvents();
    EXPECT_EQ(dataConsole().exchangeData().size(), before);
}
