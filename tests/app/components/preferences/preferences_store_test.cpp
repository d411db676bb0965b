/*
 * Runs one shared contract against the memory store and the file-backed settings store. Typed
 * getters return no value for an absent key or for a value of another type, a stored false is
 * distinct from absent, and removal clears a key. The settings store must also keep its values
 * after it is destroyed and reopened on the same file, including keys with slashes and non-ASCII
 * text.
 */
#include "app/components/preferences/preferences_store.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace zelvo;

namespace {

// The same contract for both stores: typed reads, absent keys, removal.
void checkStore(PreferencesStore& store) {
    // An absent key gives no value, not false.
    EXPECT_FALSE(store.getBool("windowsAutoConnectUsbHid"));
    EXPECT_FALSE(store.contains("windowsAutoConnectUsbHid"));
    store.setBool("windowsAutoConnectUsbHid", false);
    EXPECT_EQ(store.getBool("windowsAutoConnectUsbHid"), false);
    store.setString("interface.theme", "light");
    EXPECT_EQ(store.getString("interface.theme"), "light");
    EXPECT_FALSE(store.getBool("interface.theme")); // a text is not a boolean
    // Quotes, slashes and Cyrillic text must come back unchanged.
    store.setString("fm.scan.background.v1", "{\"v\":1, \"п\": [1/2]}");
    EXPECT_EQ(store.getString("fm.scan.background.v1"), "{\"v\":1, \"п\": [1/2]}");
    store.remove("interface.theme");
    EXPECT_FALSE(store.getString("interface.theme"));
}

} // namespace

TEST(PreferencesStore, MemoryStore) {
    MemoryPreferencesStore store;
    checkStore(store);
}

TEST(PreferencesStore, SettingsStoreKeepsValuesAcrossInstances) {
    QTemporaryDir dir;
    const std::string path = dir.filePath("zelvo.ini").toStdString();
    {
        SettingsPreferencesStore store(path);
        checkStore(store);
        store.setBool("interface.sidebarCollapsed", true);
        store.setString("locale", "ru");
        store.setString("key/with/slashes", "x");
    }
    SettingsPreferencesStore reopened(path);
    EXPECT_EQ(reopened.getBool("interface.sidebarCollapsed"), true);
    EXPECT_EQ(reopened.getBool("windowsAutoConnectUsbHid"), false);
    EXPECT_EQ(reopened.getString("locale"), "ru");
    EXPECT_EQ(reopened.getString("key/with/slashes"), "x");
}
