/*
 * Drives AsyncNotifier with a fetch whose completions the test calls by hand, to pin down when
 * fetches start and which results are kept. Reads start at most one fetch while it is loading.
 * Invalidating fetches again at once when the notifier is watched, or waits for the next read when
 * it is not, and in both cases a completion from the earlier fetch is ignored. An auto-disposing
 * notifier drops its state and its fetch in flight when its last watcher cancels.
 */
#include "app/components/state/async_notifier.h"

#include <gtest/gtest.h>

using namespace zelvo::state;

namespace {

// A fetch the test completes by hand: each start leaves its completion behind.
struct ManualFetch {
    // Completions in start order, so index n belongs to the n-th fetch.
    std::vector<AsyncNotifier<int>::Completion> started;
    AsyncNotifier<int>::Fetch fetch() {
        return [this](AsyncNotifier<int>::Completion done) { started.push_back(std::move(done)); };
    }
};

TEST(AsyncNotifier, AResultOfAFetchThatWasInvalidatedIsDropped) {
    ManualFetch fetch;
    AsyncNotifier<int> notifier(fetch.fetch());
    EXPECT_TRUE(notifier.read().isLoading());
    EXPECT_TRUE(notifier.read().isLoading());
    ASSERT_EQ(fetch.started.size(), 1u) << "one fetch for several reads";

    notifier.invalidate(); // nobody watches: the next read fetches
    EXPECT_EQ(fetch.started.size(), 1u);
    fetch.started[0](AsyncValue<int>::data(1));
    // state() reports without starting a fetch, unlike read().
    EXPECT_TRUE(notifier.state().isLoading()) << "the invalidated fetch's result is dropped";

    notifier.read();
    ASSERT_EQ(fetch.started.size(), 2u);
    fetch.started[1](AsyncValue<int>::data(2));
    ASSERT_TRUE(notifier.state().hasValue());
    EXPECT_EQ(*notifier.state().value, 2);
}

TEST(AsyncNotifier, AnAutoDisposingNotifierForgetsEverythingWhenItsLastWatcherGoes) {
    ManualFetch fetch;
    AsyncNotifier<int> notifier(fetch.fetch(), AsyncNotifier<int>::Disposal::autoDispose);
    std::vector<AsyncValue<int>::Phase> seen;
    Subscription first = notifier.watch([&](const AsyncValue<int>& v) { seen.push_back(v.phase); });
    Subscription second = notifier.watch([](const AsyncValue<int>&) {});
    first.cancel();
    // The failure arrives while one watcher remains, so it is kept; the cancelled first watcher
    // saw only the loading phase.
    fetch.started[0](AsyncValue<int>::failure("нет сети"));
    EXPECT_TRUE(notifier.state().hasError()) << "one watcher is left";
    EXPECT_EQ(seen, std::vector<AsyncValue<int>::Phase>{AsyncValue<int>::Phase::loading});

    notifier.invalidate(); // watched: fetches at once
    ASSERT_EQ(fetch.started.size(), 2u);
    second.cancel();
    fetch.started[1](AsyncValue<int>::data(3));
    // With the last watcher gone, the completion of fetch 2 is ignored, and a new watcher starts
    // fetch 3.
    EXPECT_TRUE(notifier.state().isLoading()) << "the fetch under way is forgotten";
    Subscription third = notifier.watch([](const AsyncValue<int>&) {});
    EXPECT_EQ(fetch.started.size(), 3u);
}

} // namespace
