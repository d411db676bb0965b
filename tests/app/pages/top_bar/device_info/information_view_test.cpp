/*
 * Drives the device information view in a real window, finding its panels, fields, values and
 * details by object name. One fixture template builds the window on either a plain driver fixture,
 * where the test feeds replies itself, or a USB link fixture talking to a simulated platform. The
 * tests cover the look with no connection, how working time and release kind are shown, the switch
 * at 720 pixels between one scrolling column and a scaled two-column block, the fit scale rule,
 * the simulator's reported values, and rendering at every width and theme.
 */
#include "app/components/state/view/provider_scope.h"
#include "app/components/theme/app_theme_scope.h"
#include "app/components/theme/theme_definition.h"
#include "app/components/widgets/card.h"
#include "app/components/widgets/chip.h"
#include "app/components/widgets/fit_to_box.h"
#include "app/components/widgets/selectable_text.h"
#include "app/components/widgets/tone_label.h"
#include "app/pages/top_bar/connection/view/connection_blocks.h"
#include "app/pages/top_bar/device_info/backend/receiver.h"
#include "app/pages/top_bar/device_info/view/information_view.h"
#include "sim/features/device_information.h"
#include "tests/app/driver/usb_link_fixture.h"

#include <QApplication>
#include <QBoxLayout>
#include <QDir>
#include <QLabel>
#include <QProcessEnvironment>
#include <QScrollArea>

using namespace zelvo;
using namespace zelvo::testing;

namespace {

// Panels carry their title as object name, so changing a title's text also changes what this
// lookup finds.
QWidget* infoPanel(InformationView* view, const QString& title) {
    return view->content()->findChild<QWidget*>(title);
}
// Fields are found by their label text inside the panel; the result is dereferenced without a
// check, so the panel and field must both exist.
QWidget* infoField(InformationView* view, const QString& panelTitle, const QString& label) {
    return infoPanel(view, panelTitle)->findChild<QWidget*>(label);
}
QString infoValue(InformationView* view, const QString& panelTitle, const QString& label) {
    return infoField(view, panelTitle, label)
        ->findChild<SelectableText*>(QStringLiteral("info-value"))
        ->text();
}
// Visibility is judged against the content widget, so a detail hidden by the view reads as empty
// text rather than its stale contents.
QString infoDetail(InformationView* view, const QString& panelTitle, const QString& label) {
    auto* d = infoField(view, panelTitle, label)->findChild<QLabel*>(QStringLiteral("info-detail"));
    return d->isVisibleTo(view->content()) ? d->text() : QString();
}
QString infoTitle(InformationView* view) {
    return view->content()->findChild<QLabel*>(QStringLiteral("device-info-title"))->text();
}
// The status badge may be made of several labels; their texts are joined in child order.
QString infoBadge(InformationView* view) {
    QString text;
    for (auto* label :
         view->content()->findChild<QWidget*>(QStringLiteral("device-info-status"))->findChildren<QLabel*>())
        text += label->text();
    return text;
}

// The view in a window of its own, on a fixture that provides the app-wide container.
template <class Base> class InformationViewFixture : public Base {
protected:
    // The window goes before the base fixture tears down, so the view and its children are
    // destroyed while the app-wide container they read still exists.
    void TearDown() override {
        window.reset();
        Base::TearDown();
    }

    // Each call replaces any earlier window; processing events lets layout settle before a test
    // measures geometry.
    InformationView& show(int width = 1300, int height = 800, const AppTheme& theme = darkTheme()) {
        window = std::make_unique<QWidget>();
        applyTheme(*window, theme);
        auto* layout = new QVBoxLayout(window.get());
        layout->setContentsMargins(0, 0, 0, 0);
        view = new InformationView(window.get());
        layout->addWidget(view);
        window->resize(width, height);
        window->show();
        QApplication::processEvents();
        return *view;
    }

    QWidget* content() const { return view->content(); }
    QWidget* panel(const QString& title) const { return infoPanel(view, title); }
    QString value(const QString& panelTitle, const QString& label) const {
        return infoValue(view, panelTitle, label);
    }
    QString detail(const QString& panelTitle, const QString& label) const {
        return infoDetail(view, panelTitle, label);
    }
    QString title() const { return infoTitle(view); }
    QString badge() const { return infoBadge(view); }

    // Passes one reply text to the receiver as if the platform had sent it.
    void receive(std::string_view text) { information.receiver(*DriverFixture::received(text)); }

    DeviceInformation information;
    std::unique_ptr<QWidget> window;
    InformationView* view = nullptr;
};

using InformationViewTest = InformationViewFixture<DriverFixture>;
using InformationViewSimTest = InformationViewFixture<UsbLinkFixture>;

// Panel title and field label that the working time checks look up.
const QString kResource = QStringLiteral("Ресурс платформы");
const QString kUptime = QStringLiteral("Общее время работы");

} // namespace

TEST_F(InformationViewTest, WithoutAPlatformEveryValueIsADash) {
    show();
    EXPECT_EQ(title(), QStringLiteral("Информация об устройстве"));
    EXPECT_EQ(badge(), QStringLiteral("Нет соединения"));
    for (auto* value : content()->findChildren<SelectableText*>(QStringLiteral("info-value")))
        EXPECT_EQ(value->text(), QStringLiteral("—"));
    EXPECT_EQ(detail(kResource, kUptime), QString());
    EXPECT_EQ(content()->findChild<QLabel*>(QStringLiteral("device-info-footer"))->text(),
              QStringLiteral("Zelvo Studio · версия приложения 3.0.3"));
}

// A width of 500 is used; each reply ends with the uptime seconds, and the detail shows those
// seconds with a unit only when they are numeric, e.g. "60" shows one minute with "60 с" beneath,
// while "abc" and "-" get no detail.
TEST_F(InformationViewTest, WorkingTimeShowsItsFormAndTheSecondsAsDetail) {
    show(500);
    struct Case {
        const char* seconds;
        const char* shown;
        const char* detail;
    };
    for (const Case& c : {Case{"59", "59 с", "59 с"}, Case{"60", "1 мин", "60 с"}, Case{"abc", "abc", ""},
                          Case{"-", "—", ""}, Case{"-5", "-5", "-5 с"}}) {
        receive(std::string("0 3 2 01.01.2024 2 10 20 ") + c.seconds);
        EXPECT_EQ(value(kResource, kUptime), QString::fromUtf8(c.shown)) << c.seconds;
        EXPECT_EQ(detail(kResource, kUptime), QString::fromUtf8(c.detail)) << c.seconds;
    }
    // The fifth word of the last reply was 2, an unknown release kind, so the bare code shows; the
    // next reply sends 1 and the name appears.
    EXPECT_EQ(value(QStringLiteral("Прошивка платформы"), QStringLiteral("Выпуск")), QStringLiteral("2"));
    receive("0 3 2 01.01.2024 1 10 20 5");
    EXPECT_EQ(value(QStringLiteral("Прошивка платформы"), QStringLiteral("Выпуск")),
              QStringLiteral("Экспериментальный"));
}

// Below 720 pixels the view is not compact and uses a scroll area; from 720 it is compact and uses
// a fit-to-box instead, and only one of the two exists at a time.
TEST_F(InformationViewTest, TwoScaledColumnsFrom720PixelsAndOneScrollingColumnBelow) {
    show(719, 800);
    EXPECT_FALSE(view->isCompact());
    ASSERT_NE(window->findChild<QScrollArea*>(QStringLiteral("device-info-scroll")), nullptr);
    EXPECT_EQ(window->findChild<FitToBox*>(QStringLiteral("device-info-desktop")), nullptr);

    window->resize(720, 800);
    QApplication::processEvents();
    EXPECT_TRUE(view->isCompact());
    auto* box = window->findChild<FitToBox*>(QStringLiteral("device-info-desktop"));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(window->findChild<QScrollArea*>(QStringLiteral("device-info-scroll")), nullptr);
    // Device beside firmware, resource under device.
    const auto at = [&](const QString& title) { return panel(title)->geometry(); };
    // The right edge of one panel lies left of the other's left edge, and the resource panel
    // starts at the same left edge below the device panel.
    EXPECT_LT(at(QStringLiteral("Устройство")).right(), at(QStringLiteral("Прошивка платформы")).left());
    EXPECT_LT(at(QStringLiteral("Устройство")).bottom(), at(kResource).top());
    EXPECT_EQ(at(QStringLiteral("Устройство")).left(), at(kResource).left());

    // A low window shrinks the block as a whole; a wide one keeps it at its widest.
    window->resize(1600, 300);
    QApplication::processEvents();
    EXPECT_LT(box->scale(), 1.0);
    EXPECT_EQ(box->content()->width(), InformationView::kMaxBlockWidth);
    window->resize(1600, 2000);
    QApplication::processEvents();
    EXPECT_EQ(box->scale(), 1.0);
}

TEST(FitScaleTest, ShrinksToTheTighterSideAndEnlargesOnlyToTheCap) {
    EXPECT_DOUBLE_EQ(fitScale({1000, 800}, {500, 800}), 0.5);
    EXPECT_DOUBLE_EQ(fitScale({1000, 800}, {1000, 200}), 0.25);
    EXPECT_DOUBLE_EQ(fitScale({100, 100}, {1000, 1000}), 1.0);
    EXPECT_DOUBLE_EQ(fitScale({0, 0}, {10, 10}), 1.0);
    EXPECT_DOUBLE_EQ(fitScale({100, 100}, {1000, 300}, 2.0), 2.0);
    EXPECT_DOUBLE_EQ(fitScale({100, 100}, {150, 300}, 2.0), 1.5);
}

TEST_F(InformationViewSimTest, ShowsWhatTheSimulatedPlatformReports) {
    show();
    connectByHand();
    // Values come from the simulator asynchronously, so the test waits for the title before
    // checking the rest.
    ASSERT_TRUE(waitFor([this] { return title() == QStringLiteral("Zelvo-q40"); }));
    EXPECT_EQ(badge(), QStringLiteral("Подключена"));
    EXPECT_EQ(value(QStringLiteral("Устройство"), QStringLiteral("Тип устройства")),
              QStringLiteral("Platform"));
    EXPECT_EQ(value(QStringLiteral("Прошивка платформы"), QStringLiteral("Версия прошивки")),
              QStringLiteral("1.024"));
    EXPECT_EQ(value(QStringLiteral("Прошивка платформы"), QStringLiteral("Выпуск")),
              QStringLiteral("Стабильный"));
    EXPECT_EQ(value(QStringLiteral("USB-аудио"), QStringLiteral("Версия прошивки")), QStringLiteral("1.12"));
    // The platform's working time counts on from 1843200 s while it runs.
    std::string seconds;
    // The seconds are read from the simulator at this moment because they keep counting; the main
    // value rounds to minutes, and 1843200 s is 21 days of 86400 s plus 28800 s, which is 8 hours.
    platform().inspect<sim::SimDeviceInformation>(
        [&](sim::SimDeviceInformation& info) { seconds = info.life.uptimeSeconds; });
    EXPECT_EQ(detail(kResource, kUptime), QString::fromStdString(seconds + " с"));
    EXPECT_EQ(value(kResource, kUptime), QStringLiteral("21 д 8 ч 0 мин"));
    // The same feed also reaches the state read through dacInfoPrdr, which must report 12 analog
    // channels.
    EXPECT_EQ(appRef.read(dacInfoPrdr).state().analogChannelCount(), 12);
}

// Renders the view wide and narrow, in both themes, with and without a
// platform; with ZELVO_SCREENSHOT_DIR set the pictures are kept there.
TEST_F(InformationViewTest, RendersInEveryFormAndTheme) {
    // When the variable is empty the pictures are still taken and checked but never saved.
    const QString keep =
        QProcessEnvironment::systemEnvironment().value(QStringLiteral("ZELVO_SCREENSHOT_DIR"));
    if (!keep.isEmpty())
        QDir().mkpath(keep);
    for (bool connected : {false, true}) {
        if (connected) {
            // The connection state is set directly and three replies with long names are fed, so
            // the overflow check below covers long texts.
            appRef.read(connectionState).copyWith({.generalStatus = WorkState::connected});
            receive("0 3 0 1 2 9 1.024.77-experimental-build 1.003 3 Platform "
                    "Zelvo-q40-Signature-Edition-With-A-Long-Name Main-Firmware-Extended");
            receive("0 3 2 14.03.2024 1 128 5312 1843200");
            receive("0 3 3 1.12 1.01 0 0");
        }
        for (int width : {1300, 720, 719, 360})
            for (bool light : {false, true}) {
                // A fresh window is built for every width and theme, each on the data received so
                // far.
                show(width, 800, light ? lightTheme() : darkTheme());
                const QImage image = window->grab().toImage();
                // Nothing sticks out of the page, long texts included.
                for (auto* panel : content()->findChildren<Card*>())
                    EXPECT_LE(panel->geometry().right(), content()->width())
                        << panel->objectName().toStdString();
                if (!keep.isEmpty())
                    image.save(QDir(keep).filePath(QStringLiteral("information-%1-%2-%3.png")
                                                       .arg(connected ? "connected" : "none")
                                                       .arg(width)
                                                       .arg(light ? "light" : "dark")));
            }
    }
}
