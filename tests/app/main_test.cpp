/*
 * Starts the whole application through AppHarness and checks what start-up settles. This covers
 * theme and locale from stored preferences, the requested window sizes, the store reaching its
 * providers, a failing root build, every named route, and USB auto-connect on a simulated platform
 * driven by a manual clock. Each test builds its own harness, and values preset in the store
 * before start() are what start-up reads.
 */
#include "app/main.h"

#include "app/components/navigation/navigator.h"
#include "app/components/navigation/route_names.h"
#include "app/components/navigation/sidebar_controller.h"
#include "app/components/preferences/preferences_provider.h"
#include "app/components/state/state_error.h"
#include "app/components/theme/app_theme_scope.h"
#include "app/components/theme/interface_theme.h"
#include "app/components/translation/app_translations.h"
#include "app/driver/connection_state.h"
#include "app/driver/usb_custom_hid.h"
#include "app/pages/audio/backend/audio_out_preferences.h"
#include "app/pages/audio/view/audio_page_shells.h"
#include "app/pages/audio/view/loudness_controls.h"
#include "app/pages/button/view/external_control_dashboard.h"
#include "app/pages/can_bus/view/can_monitor.h"
#include "app/pages/connection/backend/connection_actions.h"
#include "app/pages/fm_radio/backend/fm_scan_preferences.h"
#include "app/pages/fm_radio/view/fm_controls.h"
#include "app/pages/home/view/home_page.h"
#include "app/pages/my_car/view/my_car_page.h"
#include "app/pages/platform_tools/platform_tools_page.h"
#include "app/pages/settings/base_settings.h"
#include "tests/app/driver/usb_link_fixture.h"
#include "tests/support/app_harness.h"

#include <QApplication>
#include <gtest/gtest.h>

using namespace zelvo;
using zelvo::testing::AppHarness;
using zelvo::testing::drainPostedEvents;

namespace {

QColor applicationWindowColor() {
    return QApplication::palette().color(QPalette::Window);
}

} // namespace

// Only the exact string "light" selects the light theme; a missing value, "dark", "Light" and
// "auto" all start dark.
TEST(AppStart, ThemeAtStartIsTheStoredModeOrDark) {
    struct Case {
        std::optional<std::string> stored;
        bool light;
    } cases[] = {{std::nullopt, false}, {"light", true}, {"dark", false}, {"Light", false}, {"auto", false}};
    for (const Case& c : cases) {
        AppHarness harness;
        if (c.stored)
            harness.store->preset(kInterfaceThemeKey, *c.stored);
        harness.start();
        SCOPED_TRACE(c.stored.value_or("nothing"));
        EXPECT_EQ(appColors(&harness.app()).isLight(), c.light);
        // The application palette's window colour must equal the chosen theme's page background.
        EXPECT_EQ(applicationWindowColor(), (c.light ? lightTheme() : darkTheme()).pageBackground);
    }
}

TEST(AppStart, ThemeChangeAppliesAtOnceAndNeverRepeatsTheInitialisation) {
    AppHarness harness;
    harness.start();
    // The global appRef handle must point at this harness's container after start.
    EXPECT_EQ(&appRef.container(), &harness.container());
    harness.container().read(interfaceThemeProvider).select(ThemeMode::light);
    // No transition: the new palette is in place when select returns.
    EXPECT_EQ(applicationWindowColor(), lightTheme().pageBackground);
    EXPECT_TRUE(appColors(&harness.app()).isLight());
    EXPECT_EQ(harness.store->getString(kInterfaceThemeKey), "light");

    // A second build of the root leaves the handle alone (a second set would throw).
    EXPECT_NO_THROW(ZelvoApp second(&harness.scope()));
    EXPECT_EQ(&appRef.container(), &harness.container());
}

// Only the first two letters matter: "en" and "en_GB" select English, and any other saved value
// falls back to Russian.
TEST(AppStart, LocaleIsEnglishOnlyForAnEnglishSavedLocale) {
    struct Case {
        const char* saved;
        const char* locale;
    } cases[] = {{"en", "en"}, {"en_GB", "en"}, {"ru", "ru"}, {"de_DE", "ru"}, {"iw", "ru"}};
    for (const Case& c : cases) {
        AppHarness harness;
        harness.store->preset(kLocaleKey, c.saved);
        harness.start();
        EXPECT_EQ(appTranslations().locale(), c.locale) << c.saved;
        EXPECT_EQ(QLocale().name().left(2), QString::fromLatin1(c.locale)) << c.saved;
        EXPECT_EQ(harness.app().locale().name().left(2), QString::fromLatin1(c.locale)) << c.saved;
    }
    // Nothing at start writes the locale.
    AppHarness fresh;
    fresh.start();
    EXPECT_FALSE(fresh.store->contains(kLocaleKey));
}

TEST(AppStart, AsksForTheWindowSizeAndItsLimits) {
    AppHarness harness;
    harness.start();
    // The requested size matches the maximum width, with a smaller height and minimum.
    EXPECT_EQ(harness.windowSize.requestedSize(), QSize(1300, 800));
    EXPECT_EQ(harness.windowSize.requestedMinimumSize(), QSize(400, 600));
    EXPECT_EQ(harness.windowSize.requestedMaximumSize(), QSize(1300, 1000));
}

TEST(AppStart, TheOpenedStoreReachesTheFourProviders) {
    AppHarness harness;
    harness.start();
    std::shared_ptr<PreferencesStore> store = harness.store;
    EXPECT_EQ(harness.container().readShared(interfacePreferencesProvider), store);
    EXPECT_EQ(harness.container().readShared(sidebarPreferencesProvider), store);
    EXPECT_EQ(harness.container().readShared(audioOutPreferencesProvider), store);
    EXPECT_EQ(harness.container().readShared(fmScanPreferencesProvider), store);

    // Without start-up the optional ones hold nothing and the interface one fails.
    state::ProviderContainer bare;
    EXPECT_EQ(bare.readShared(sidebarPreferencesProvider), nullptr);
    EXPECT_EQ(bare.readShared(audioOutPreferencesProvider), nullptr);
    EXPECT_EQ(bare.readShared(fmScanPreferencesProvider), nullptr);
}

TEST(AppStart, RootWithoutTheInterfacePreferencesFailsItsFirstBuild) {
    AppHarness harness; // resets the handle and the one-time flag
    harness.store->setBool(kAutoConnectUsbHidPreference, false);
    // The scope overrides only the base preferences store. Interface preferences are never loaded,
    // so the first ZelvoApp build throws StateError.
    state::ProviderScope scope(std::make_unique<state::ProviderContainer>(std::vector<state::Override>{
        state::overrideWithValue<PreferencesStore>(preferencesProvider, harness.store)}));
    try {
        ZelvoApp app(&scope);
        FAIL() << "the build went through";
    } catch (const StateError& e) {
        EXPECT_STREQ(e.what(), "Interface preferences must be loaded before runApp");
    }
}

// Each route is pushed with only the first route kept, so the stack is home plus exactly one page
// every time.
TEST(AppRoutes, EveryRouteOpensItsPageOverHome) {
    struct Case {
        const char* route;
        const char* title;
    } cases[] = {
        {routes::loudness, "shell: loudness-page with its controls"},
        {routes::channelFilter, "shell: channel-filter-page"},
        {routes::volumeAndDelay, "shell: channel-filter-page"},
        {routes::fmRadio, "page: fm-radio-page"},
        {routes::myCar, "Моя машина"},
        {routes::externalControl, "page: external-control-page"},
        {routes::canBus, "page: can-bus-page"},
        {routes::baseSettings, "settings: all"},
        {routes::rearCamera, "settings: camera"},
        {routes::platform, "tools: information"},
        {routes::connection, "tools: connection"},
        {routes::diagnostics, "tools: console"},
        {routes::console, "tools: console"},
    };
    AppHarness harness;
    harness.start();
    Navigator& navigator = *harness.app().navigator();
    ASSERT_EQ(navigator.routes().size(), 1u);
    EXPECT_EQ(navigator.current()->name(), routes::home);
    // The tools pages show their tool, the settings page its section.
    auto title = [&](Route* route) {
        auto* page = navigator.pageOf(route);
        if (auto* tools = qobject_cast<PlatformToolsPage*>(page))
            return QStringLiteral("tools: ") + tools->tool().name();
        // The loudness page with its controls must be matched before the generic shell branch,
        // otherwise it would get a title without the suffix.
        if (qobject_cast<Loudness*>(page) && page->findChild<LoudnessControls*>())
            return QStringLiteral("shell: ") + page->objectName() + QStringLiteral(" with its controls");
        if (qobject_cast<ChannelFilter*>(page) || qobject_cast<Loudness*>(page))
            return QStringLiteral("shell: ") + page->objectName();
        if (qobject_cast<CanBusPage*>(page) || qobject_cast<FmRadioPage*>(page) ||
            qobject_cast<ExternalControlPage*>(page))
            return QStringLiteral("page: ") + page->objectName();
        if (auto* settings = qobject_cast<GeneralSettingsPage*>(page))
            return QStringLiteral("settings: ") + settings->section();
        if (qobject_cast<MyCarPage*>(page))
            return QStringLiteral("Моя машина");
        if (qobject_cast<Home*>(page))
            return QStringLiteral("page: ") + page->objectName();
        // An unknown page type yields an empty title, which no case expects.
        return QString();
    };
    EXPECT_EQ(title(navigator.current()), "page: home-page");
    for (const Case& c : cases) {
        Route* route =
            navigator.pushNamedAndRemoveUntil(c.route, {}, [](const Route& r) { return r.isFirst(); });
        ASSERT_NE(route, nullptr) << c.route;
        EXPECT_EQ(title(route), QString::fromUtf8(c.title)) << c.route;
        EXPECT_EQ(navigator.routes().size(), 2u) << c.route;
    }
}

namespace {

// The application on a simulated platform; the link's poll runs on a manual clock.
class AppStartOnSimulatedPlatform : public ::testing::Test {
protected:
    // Overrides usbCustomHidProvider so the link uses the simulated backend and the manual clock;
    // it must run after any value is preset in the store.
    void start() {
        harness.start({state::overrideWith(usbCustomHidProvider, [this](state::ProviderContainer&) {
            UsbLinkOptions options;
            options.backend = backend;
            options.clock = linkClock;
            return std::make_shared<UsbCustomHid>(options);
        })});
    }
    const ConnectionModel& connection() { return harness.container().read(connectionState).state(); }

    // The backend and the clock are shared with the link built in start(), so a test advances the
    // clock the link polls on.
    std::shared_ptr<sim::SimulatedBackend> backend = zelvo::testing::simulatedBackend();
    std::shared_ptr<clock::ManualClock> linkClock = std::make_shared<clock::ManualClock>();
    AppHarness harness;
};

} // namespace

TEST_F(AppStartOnSimulatedPlatform, FirstStartStoresAutoConnectAndTheLinkComesUp) {
    ASSERT_FALSE(harness.store->contains(kAutoConnectUsbHidPreference));
    start();
    EXPECT_EQ(harness.store->getBool(kAutoConnectUsbHidPreference), true);
    EXPECT_TRUE(usbHid().autoConnectRunning());
    EXPECT_TRUE(connection().autoConnectionHid);
    // Nothing is connected before the poll's first tick; then the platform is found.
    EXPECT_EQ(connection().generalStatus, WorkState::disconnected);
    // One period fires the first poll. waitFor is needed because the connection settles
    // asynchronously.
    linkClock->advance(kAutoConnectPeriod);
    EXPECT_TRUE(
        zelvo::testing::waitFor([this] { return connection().generalStatus == WorkState::connected; }));
    EXPECT_EQ(connection().txInterface, ExchangeInterface::usbHid);
}

TEST_F(AppStartOnSimulatedPlatform, StoredFalseLeavesTheLinkAlone) {
    harness.store->setBool(kAutoConnectUsbHidPreference, false);
    start();
    EXPECT_EQ(harness.store->getBool(kAutoConnectUsbHidPreference), false);
    EXPECT_FALSE(usbHid().autoConnectRunning());
    EXPECT_FALSE(connection().autoConnectionHid);
    // Even after three periods and drained events, nothing connects and no link thread exists.
    linkClock->advance(3 * kAutoConnectPeriod);
    drainPostedEvents();
    EXPECT_EQ(connection().generalStatus, WorkState::disconnected);
    EXPECT_EQ(zelvo::testing::linkThreadCount(), 0);
}

TEST_F(AppStartOnSimulatedPlatform, StoredTrueStartsThePoll) {
    harness.store->setBool(kAutoConnectUsbHidPreference, true);
    start();
    EXPECT_TRUE(usbHid().autoConnectRunning());
    EXPECT_TRUE(connection().autoConnectionHid);
    linkClock->advance(kAutoConnectPeriod);
    EXPECT_TRUE(
        zelvo::testing::waitFor([this] { return connection().generalStatus == WorkState::connected; }));
}
