/*
 * Checks that the sidebar's collapsed flag is read from a preferences store when the controller is
 * built, flips and notifies listeners on each toggle, and writes each new value to the store.
 * FlakyStore counts every boolean write, including the ones it makes fail, so a test can tell an
 * attempted write from a stored one. With no store, or after a failed write, the flag still works
 * in memory.
 */
#include "app/components/navigation/sidebar_controller.h"

#include <gtest/gtest.h>

using namespace zelvo;

namespace {

// A store whose boolean writes can fail, like one on a read-only disk.
class FlakyStore : public MemoryPreferencesStore {
public:
    bool failWrites = false;
    int writes = 0;
    void setBool(const std::string& key, bool value) override {
        // Counted before the failure check, so a write that throws still adds one.
        ++writes;
        if (failWrites)
            throw std::runtime_error("read-only");
        MemoryPreferencesStore::setBool(key, value);
    }
};

} // namespace

TEST(SidebarController, StartsFromTheStoredFlag) {
    struct Case {
        std::optional<bool> stored;
        bool collapsed;
    } cases[] = {{std::nullopt, false}, {true, true}, {false, false}};
    for (const Case& c : cases) {
        auto store = std::make_shared<MemoryPreferencesStore>();
        if (c.stored)
            store->setBool(kSidebarCollapsedKey, *c.stored);
        EXPECT_EQ(SidebarController(store).state(), c.collapsed);
    }
    // A null store also starts expanded.
    EXPECT_FALSE(SidebarController(nullptr).state());
}

TEST(SidebarController, ToggleShowsAtOnceAndStoresInOrder) {
    auto store = std::make_shared<FlakyStore>();
    SidebarController controller(store);
    std::vector<bool> heard;
    auto subscription = controller.listen([&](const bool& collapsed) {
        heard.push_back(collapsed);
        // Told after the state changed, before the store is written.
        EXPECT_EQ(controller.state(), collapsed);
    });
    controller.toggle();
    controller.toggle();
    controller.toggle();
    EXPECT_EQ(heard, (std::vector<bool>{true, false, true}));
    // One write per toggle, in the same order as the notifications, so the store ends on the last
    // shown value.
    EXPECT_EQ(store->writes, 3);
    EXPECT_EQ(store->getBool(kSidebarCollapsedKey), true);
    // A later start sees the last shown state.
    EXPECT_TRUE(SidebarController(store).state());
}

TEST(SidebarController, FailedWriteKeepsTheShownStateAndTheNextWriteGoesOn) {
    auto store = std::make_shared<FlakyStore>();
    SidebarController controller(store);
    store->failWrites = true;
    EXPECT_NO_THROW(controller.toggle());
    EXPECT_TRUE(controller.state());
    // The throwing write stored nothing, yet the shown state had already changed to true.
    EXPECT_FALSE(store->contains(kSidebarCollapsedKey));
    store->failWrites = false;
    controller.toggle();
    EXPECT_FALSE(controller.state());
    EXPECT_EQ(store->getBool(kSidebarCollapsedKey), false);

    // Without a store the flag works for the run only.
    SidebarController unstored(nullptr);
    unstored.toggle();
    EXPECT_TRUE(unstored.state());
}
