/*
 * Tests InterfaceThemeController and its providers on a recording store that can be preset, counts
 * writes and can fail them. The stored text must match a mode name exactly, including case and
 * spaces, or the mode is dark. Selecting a new mode notifies and writes it, and selecting the
 * current one does neither. A failed write keeps the mode in memory only. The theme provider
 * throws unless the preferences store is supplied by override.
 */
#include "app/components/state/state_error.h"
#include "app/components/theme/interface_theme.h"
#include "tests/support/recording_preferences_store.h"

#include <gtest/gtest.h>

using namespace zelvo;

namespace {

using RecordingStore = zelvo::testing::RecordingPreferencesStore;

std::shared_ptr<RecordingStore> storeWith(std::optional<std::string> theme) {
    auto store = std::make_shared<RecordingStore>();
    if (theme)
        store->preset(kInterfaceThemeKey, *theme);
    return store;
}

} // namespace

TEST(InterfaceTheme, StoredTextChoosesTheModeExactlyElseDark) {
    // Only the three exact names are accepted; capitals, another word, empty text and a trailing
    // space all fall back to dark.
    const std::pair<std::optional<std::string>, ThemeMode> cases[] = {
        {std::nullopt, ThemeMode::dark}, {"dark", ThemeMode::dark},   {"light", ThemeMode::light},
        {"system", ThemeMode::system},   {"Light", ThemeMode::dark},  {"auto", ThemeMode::dark},
        {"", ThemeMode::dark},           {"light ", ThemeMode::dark},
    };
    for (const auto& [stored, expected] : cases) {
        auto store = storeWith(stored);
        EXPECT_EQ(InterfaceThemeController(store).state(), expected) << stored.value_or("<nothing>");
    }
}

TEST(InterfaceTheme, SelectShowsAndStoresANewModeAndIgnoresTheCurrentOne) {
    auto store = storeWith(std::nullopt);
    InterfaceThemeController controller(store);
    std::vector<ThemeMode> seen;
    auto sub = controller.listen([&](const ThemeMode& m) { seen.push_back(m); });

    controller.select(ThemeMode::dark); // already dark
    // Selecting the mode already held neither writes nor notifies.
    EXPECT_EQ(store->writes, 0);
    EXPECT_TRUE(seen.empty());

    controller.select(ThemeMode::system);
    EXPECT_EQ(seen, std::vector<ThemeMode>{ThemeMode::system});
    EXPECT_EQ(store->getString(kInterfaceThemeKey), "system");
    controller.select(ThemeMode::light);
    EXPECT_EQ(store->getString(kInterfaceThemeKey), "light");
    // Only the two real changes were written, and a new controller reads the last one.
    EXPECT_EQ(store->writes, 2);
    EXPECT_EQ(InterfaceThemeController(store).state(), ThemeMode::light);
}

TEST(InterfaceTheme, AFailedWriteKeepsTheNewModeForTheRun) {
    auto store = storeWith("dark");
    store->failWrites = true;
    InterfaceThemeController controller(store);
    controller.select(ThemeMode::light);
    EXPECT_EQ(controller.state(), ThemeMode::light);
    // The store still holds dark because the write failed.
    EXPECT_EQ(InterfaceThemeController(store).state(), ThemeMode::dark);
}

TEST(InterfaceTheme, ProvidersNeedThePreferencesStoreFromStartUp) {
    state::ProviderContainer bare;
    try {
        bare.read(interfaceThemeProvider);
        FAIL() << "read without the start-up override";
    } catch (const StateError& e) {
        EXPECT_STREQ(e.what(), "Interface preferences must be loaded before runApp");
    }

    auto store = storeWith("system");
    state::ProviderContainer container(
        {state::overrideWithValue<PreferencesStore>(interfacePreferencesProvider, store)});
    EXPECT_EQ(container.read(interfaceThemeProvider).state(), ThemeMode::system);
    container.read(interfaceThemeProvider).select(ThemeMode::dark);
    EXPECT_EQ(store->getString(kInterfaceThemeKey), "dark");
}

TEST(InterfaceTheme, LightThemeShowsForLightOrForSystemOnALightSystem) {
    // In these cases light shows light and dark does not; for system the answer is the opposite of
    // the second argument.
    EXPECT_TRUE(showsLightTheme(ThemeMode::light, true));
    EXPECT_FALSE(showsLightTheme(ThemeMode::dark, false));
    EXPECT_TRUE(showsLightTheme(ThemeMode::system, false));
    EXPECT_FALSE(showsLightTheme(ThemeMode::system, true));
}
