#include "app/components/navigation/open_app_section.h"
#include "app/components/navigation/route_names.h"
#include "app/components/navigation/settings_tools.h"
#include "app/components/theme/app_theme_scope.h"
#include "app/components/theme/interface_theme.h"
#include "app/components/widgets/text_tone.h"
#include "app/driver/connection_state.h"
#include "app/driver/distributor.h"
#include "app/driver/transmitter.h"
#include "app/driver/usb_custom_hid.h"
#include "app/pages/home/view/home_dashboard.h"
#include "tests/app/components/navigation/shell_fixture.h"
#include "tests/sim/sim_link.h"
#include "tests/support/layout_checks.h"

#include <QAbstractButton>
#include <QLabel>
#include <QTabBar>

#include <functional>

namespace zelvo::testing {
namespace {

// The visible texts under `root` still in a colour of the other theme: a text
// coloured once, when its page was built, keeps it after a live switch.
QStringList textsInTheOtherTheme(const QWidget& root, const AppPalette& shown) {
    const AppPalette other(!shown.isLight());
    const TextTone tones[] = {TextTone::primary, TextTone::secondary, TextTone::accent, TextTone::error,
                              TextTone::good,    TextTone::warning,   TextTone::inverse};
    QSet<QRgb> stale;
    for (TextTone tone : tones)
        stale.insert(toneColor(other, tone).rgb());
    for (TextTone tone : tones)
        stale.remove(toneColor(shown, tone).rgb());
    QStringList found;
    for (const QWidget* w : root.findChildren<QWidget*>()) {
        const auto* label = qobject_cast<const QLabel*>(w);
        const auto* button = qobject_cast<const QAbstractButton*>(w);
        if ((!label || label->text().isEmpty()) && (!button || button->text().isEmpty()))
            continue;
        if (w->isVisibleTo(&root) && stale.contains(w->palette().color(w->foregroundRole()).rgb()))
            found << (label ? label->text() : button->text());
    }
    return found;
}

// Every page of the route table in both themes, at the desktop size and at the
// narrowest window, on a simulated platform that has answered all it was asked.
// Each theme is switched to while the page is shown.
class PageScreens : public ShellTest {
protected:
    struct Screen {
        const char* name;
        const char* route;
        RouteArguments arguments;
        std::function<void(QWidget* page)> prepare;
    };

    void SetUp() override {
        harness.store->setBool(kAutoConnectUsbHidPreference, false);
        start(1300, 800, {state::overrideWith(usbCustomHidProvider, [this](state::ProviderContainer&) {
                  UsbLinkOptions options;
                  options.backend = backend;
                  return std::make_shared<UsbCustomHid>(options);
              })});
        usbHid().connectUsb();
        ASSERT_TRUE(waitFor([this] {
            return harness.container().read(connectionState).state().generalStatus == WorkState::connected;
        }));
        _answers = distributor().rxController().stream().listen([this](const CommandMsgRef& message) {
            if (message->text.rfind(kMarkerAnswer, 0) == 0)
                ++_markers;
        });
        quiesce();
    }

    // The platform answers in order: once the answer to a last request is in,
    // every earlier one has been dispatched.
    void quiesce() {
        const int before = _markers;
        ASSERT_EQ(transmitter(kMarker), WorkState::ok);
        ASSERT_TRUE(waitFor([&] { return _markers > before; }));
        settle();
    }

    void open(const Screen& screen) {
        openAppSection(page(), QString::fromLatin1(screen.route), screen.arguments);
        settle();
        quiesce();
        if (screen.prepare) {
            screen.prepare(page());
            quiesce();
        }
    }

    void keepBothThemes(const QString& name) {
        for (auto [mode, theme] :
             {std::pair{ThemeMode::dark, "dark"}, std::pair{ThemeMode::light, "light"}}) {
            harness.container().read(interfaceThemeProvider).select(mode);
            settle();
            for (auto* dashboard : page()->findChildren<HomeDashboard*>())
                ASSERT_TRUE(waitFor([dashboard] {
                    return dashboard->background() == appColors(dashboard).pageBackground();
                }));
            const QStringList stale = textsInTheOtherTheme(*harness.root, appColors(harness.root.get()));
            EXPECT_TRUE(stale.isEmpty()) << name.toStdString() << ' ' << theme << ": "
                                         << stale.join(QStringLiteral(" | ")).toStdString();
            keepScreenshot(*harness.root, name + QLatin1Char('_') + QLatin1String(theme));
        }
    }

    static std::vector<Screen> screens() {
        auto tab = [](int index) {
            return [index](QWidget* page) {
                if (auto* tabs = page->findChild<QTabBar*>())
                    tabs->setCurrentIndex(index);
            };
        };
        auto click = [](const char* name) {
            return [name](QWidget* page) {
                if (auto* button = page->findChild<QAbstractButton*>(QString::fromLatin1(name)))
                    button->click();
            };
        };
        return {
            {"home", routes::home, {}, {}},
            {"loudness", routes::loudness, {}, {}},
            {"filters", routes::channelFilter, {}, {}},
            {"fm", routes::fmRadio, {}, {}},
            {"mycar", routes::myCar, {}, {}},
            {"mycar-lighting", routes::myCar, {}, tab(1)},
            {"controls", routes::externalControl, {}, click("control-reload")},
            {"can", routes::canBus, {}, {}},
            {"settings", routes::baseSettings, {}, {}},
            {"camera", routes::rearCamera, {}, {}},
            {"tool-connection", routes::platform, SettingsTool(SettingsTool::connection), {}},
            {"tool-information", routes::platform, SettingsTool(SettingsTool::information), {}},
            {"tool-update", routes::platform, SettingsTool(SettingsTool::update), {}},
            {"tool-maker", routes::platform, SettingsTool(SettingsTool::firmwareMaker), {}},
            {"tool-console", routes::diagnostics, SettingsTool(SettingsTool::console), {}},
            {"tool-registers", routes::diagnostics, SettingsTool(SettingsTool::registers), {}},
            {"tool-log", routes::diagnostics, SettingsTool(SettingsTool::log), {}},
        };
    }

    static constexpr const char* kMarker = "0 3";
    static constexpr const char* kMarkerAnswer = "0 3 ";
    std::shared_ptr<sim::SimulatedBackend> backend = simulatedBackend();
    state::Subscription _answers;
    int _markers = 0;
};

TEST_F(PageScreens, EveryPageFollowsALiveThemeSwitchWideAndNarrow) {
    for (const QSize size : {QSize(1300, 800), QSize(400, 800)}) {
        harness.root->resize(size);
        settle();
        for (const Screen& screen : screens()) {
            SCOPED_TRACE(screen.name);
            open(screen);
            keepBothThemes(QStringLiteral("%1_%2x%3")
                               .arg(QLatin1String(screen.name))
                               .arg(size.width())
                               .arg(size.height()));
        }
        openAppSection(page(), QString::fromLatin1(routes::home));
        settle();
    }
}

} // namespace
} // namespace zelvo::testing
