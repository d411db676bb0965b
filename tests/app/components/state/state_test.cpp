/*
 * Tests StateNotifier listeners and selectors, ProviderContainer and the global appRef handle.
 * CounterNotifier changes its model only through modify. counterProvider counts each run of its
 * factory, and doubledProvider derives its value from the counter through the container. cycleA
 * and cycleB read each other to show that a cycle raises ProviderCycleError instead of recursing.
 * An override given to a container replaces a provider's factory, so dependants read the override,
 * and appRef keeps the first container until it is released for tests.
 */
#include "app/components/state/app_ref.h"
#include "app/components/state/provider.h"
#include "app/components/state/state_notifier.h"

#include <gtest/gtest.h>

using namespace zelvo;
using namespace zelvo::state;

namespace {

struct CounterModel {
    int count = 0;
    std::string label = "a";
};

class CounterNotifier : public StateNotifier<CounterModel> {
public:
    CounterNotifier() : StateNotifier(CounterModel{}) {}
    void increment() {
        modify([](CounterModel& m) { ++m.count; });
    }
    void setLabel(std::string l) {
        // Moves the argument into the new model.
        modify([&l](CounterModel& m) { m.label = std::move(l); });
    }
};

// Global count of factory runs, reset by the test that checks it.
int counterMade = 0;
const Provider<CounterNotifier> counterProvider("counter", [](ProviderContainer&) {
    ++counterMade;
    return std::make_shared<CounterNotifier>();
});
const Provider<int> doubledProvider("doubled", [](ProviderContainer& c) {
    return std::make_shared<int>(c.read(counterProvider).state().count * 2);
});
// Declared first so that cycleA can refer to it.
extern const Provider<int> cycleB;
const Provider<int> cycleA("cycleA",
                           [](ProviderContainer& c) { return std::make_shared<int>(c.read(cycleB)); });
const Provider<int> cycleB("cycleB",
                           [](ProviderContainer& c) { return std::make_shared<int>(c.read(cycleA)); });

} // namespace

TEST(StateNotifier, ListenersSeeTheNewModelAfterEveryChange) {
    CounterNotifier n;
    std::vector<int> seen;
    Subscription s = n.listen([&](const CounterModel& m) { seen.push_back(m.count); });
    n.increment();
    n.increment();
    EXPECT_EQ(seen, (std::vector<int>{1, 2}));
    s.cancel();
    n.increment();
    EXPECT_EQ(seen.size(), 2u);
    EXPECT_EQ(n.listenerCount(), 0u);
}

// A read-back that confirms an edit hands the notifier a record equal to the
// one it holds: publishing it would make every screen rebuild for nothing.
TEST(StateNotifier, RecordEqualToTheCurrentOneIsNoChange) {
    struct Comparable {
        int count = 0;
        bool operator==(const Comparable&) const = default;
    };
    struct Uncomparable {
        int count = 0;
    };
    StateNotifier<Comparable> comparable(Comparable{});
    StateNotifier<Uncomparable> uncomparable(Uncomparable{});
    int comparableTold = 0;
    int uncomparableTold = 0;
    Subscription a = comparable.listen([&](const Comparable&) { ++comparableTold; });
    Subscription b = uncomparable.listen([&](const Uncomparable&) { ++uncomparableTold; });
    const auto held = comparable.record();

    // An equal value, an equal new record, and a batch that ends where it began: none of these
    // notify.
    comparable.setState(Comparable{});
    comparable.setRecord(std::make_shared<const Comparable>());
    comparable.batch([&] {
        comparable.setState(Comparable{.count = 1});
        comparable.setState(Comparable{});
    });
    EXPECT_EQ(comparableTold, 0);
    // Records are compared by value, not only by pointer, and the equal one is not stored.
    EXPECT_EQ(comparable.record(), held) << "the equal record must not replace the held one";

    comparable.setState(Comparable{.count = 2});
    EXPECT_EQ(comparableTold, 1);

    // With no == on the model, every set counts as a change.
    uncomparable.setState(Uncomparable{});
    EXPECT_EQ(uncomparableTold, 1) << "a model without == cannot be judged equal";
}

TEST(StateNotifier, SelectorFiresOnlyWhenTheSelectedValueChanges) {
    CounterNotifier n;
    std::vector<std::pair<std::string, std::string>> changes;
    Subscription s =
        n.select([](const CounterModel& m) { return m.label; },
                 [&](const std::string& next, const std::string& prev) { changes.emplace_back(next, prev); });
    n.increment();   // label unchanged
    n.setLabel("a"); // same value again
    n.setLabel("b");
    n.increment();
    n.setLabel("c");
    EXPECT_EQ(changes, (std::vector<std::pair<std::string, std::string>>{{"b", "a"}, {"c", "b"}}));
}

TEST(StateNotifier, ListenerMayCancelItselfAndOthersWhileNotified) {
    CounterNotifier n;
    int first = 0, second = 0;
    Subscription s2;
    Subscription s1 = n.listen([&](const CounterModel&) {
        ++first;
        // Cancels itself and s2 during the first notification, so the second increment tells
        // nobody.
        s1.cancel();
        s2.cancel();
    });
    s2 = n.listen([&](const CounterModel&) { ++second; });
    n.increment();
    n.increment();
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 0); // cancelled before its turn
}

TEST(StateNotifier, SubscriptionOutlivingTheNotifierIsHarmless) {
    Subscription s;
    {
        CounterNotifier n;
        s = n.listen([](const CounterModel&) {});
    }
    // Cancelling after the notifier is gone does nothing.
    s.cancel();
    EXPECT_FALSE(s.active());
}

TEST(ProviderContainer, MakesOnceOnFirstReadAndHonoursOverrides) {
    // Reset because the count is global.
    counterMade = 0;
    {
        ProviderContainer c;
        EXPECT_FALSE(c.exists(counterProvider));
        c.read(counterProvider).increment();
        c.read(counterProvider).increment();
        EXPECT_EQ(counterMade, 1);
        // Two increments make count 2, so doubled reads 4.
        EXPECT_EQ(c.read(doubledProvider), 4);
    }
    auto fake = std::make_shared<CounterNotifier>();
    fake->increment();
    // The override hands back the same instance and the factory never runs, so counterMade stays 1
    // and doubled reads the fake's count of 1 as 2.
    ProviderContainer overridden({overrideWithValue(counterProvider, fake)});
    EXPECT_EQ(&overridden.read(counterProvider), fake.get());
    EXPECT_EQ(overridden.read(doubledProvider), 2);
    EXPECT_EQ(counterMade, 1);
}

TEST(ProviderContainer, CycleIsAnErrorNotARecursion) {
    ProviderContainer c;
    EXPECT_THROW(c.read(cycleA), ProviderCycleError);
}

TEST(AppRef, SecondSetFailsAndKeepsTheFirstHandle) {
    // Clears any container left by an earlier test.
    appRef.releaseForTests();
    ProviderContainer first, second;
    appRef.set(&first);
    try {
        appRef.set(&second);
        FAIL() << "second set accepted";
    } catch (const LateInitializationError& e) {
        EXPECT_NE(std::string(e.what()).find("appRef"), std::string::npos);
    }
    EXPECT_EQ(&appRef.container(), &first);
    appRef.releaseForTests();
    // After release, container() throws.
    EXPECT_THROW(appRef.container(), LateInitializationError);
}
