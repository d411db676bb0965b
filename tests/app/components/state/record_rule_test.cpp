/*
 * Checks the record rules of StateNotifier. Each modify builds a new immutable model record from a
 * copy of the old one, so unchanged shared_ptr fields keep their identity. Listeners are told once
 * per replaced record, and handing back the held record tells nobody. Batches fold nested changes
 * into one notification, and select fires only when its selected value differs by its own equality
 * or a given one. bind ties a selection to a QObject's lifetime.
 */
#include "app/components/state/bind.h"
#include "app/components/state/state_notifier.h"

#include <QObject>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace zelvo::state;

namespace {

struct Curve {
    std::vector<double> points;
};

struct ChannelModel {
    // Shared by each copied model, so its identity changes only when the field is replaced.
    std::shared_ptr<const Curve> curve = std::make_shared<const Curve>();
    int gain = 0;
    bool muted = false;
};

class ChannelNotifier : public StateNotifier<ChannelModel> {
public:
    ChannelNotifier() : StateNotifier(ChannelModel{}) {}
};

} // namespace

TEST(RecordRule, SelectionByIdentityFiresOnlyWhenTheRecordIsReplaced) {
    ChannelNotifier notifier;
    int curveChanges = 0;
    // shared_ptr comparison is by address, so this selection changes only when the curve pointer
    // does.
    auto sub = notifier.select([](const ChannelModel& m) { return m.curve; },
                               [&](const auto&, const auto&) { ++curveChanges; });

    // Other fields change; the curve record is shared by the new model.
    notifier.modify([](ChannelModel& m) { m.gain = 3; });
    notifier.modify([](ChannelModel& m) { m.muted = true; });
    EXPECT_EQ(curveChanges, 0);

    // An equal but new curve record is a change for an identity selection.
    notifier.modify([](ChannelModel& m) { m.curve = std::make_shared<const Curve>(*m.curve); });
    EXPECT_EQ(curveChanges, 1);
}

TEST(RecordRule, RecordsAreImmutableAndHandingBackTheSameRecordTellsNobody) {
    ChannelNotifier notifier;
    int told = 0;
    auto sub = notifier.listen([&](const ChannelModel&) { ++told; });
    const auto before = notifier.record();
    notifier.modify([](ChannelModel& m) { m.gain = 7; });
    EXPECT_EQ(before->gain, 0); // the old record is untouched
    EXPECT_EQ(notifier.state().gain, 7);
    // The same pointer counts as no change.
    notifier.setRecord(notifier.record());
    EXPECT_EQ(told, 1);
}

TEST(RecordRule, BatchedChangesTellAListenerOnceAndNestedBatchesWaitForTheOuter) {
    ChannelNotifier notifier;
    std::vector<int> seen;
    auto sub = notifier.listen([&](const ChannelModel& m) { seen.push_back(m.gain); });
    notifier.batch([&] {
        notifier.modify([](ChannelModel& m) { m.gain = 1; });
        notifier.batch([&] { notifier.modify([](ChannelModel& m) { m.gain = 2; }); });
        notifier.modify([](ChannelModel& m) { m.muted = true; });
    });
    // One notification after the outer batch ends, carrying the final gain.
    EXPECT_EQ(seen, std::vector<int>{2});

    notifier.batch([] {}); // no change, nobody told
    EXPECT_EQ(seen.size(), 1u);
}

TEST(RecordRule, BindAppliesAtOnceOnEachChangeAndStopsWithItsOwner) {
    ChannelNotifier notifier;
    std::vector<int> applied;
    auto owner = std::make_unique<QObject>();
    // Applies 0 at once, then the new gain on each gain change, until the owner is destroyed.
    bind(
        owner.get(), notifier, [](const ChannelModel& m) { return m.gain; },
        [&](int g) { applied.push_back(g); });
    notifier.modify([](ChannelModel& m) { m.muted = true; }); // not the selection
    notifier.modify([](ChannelModel& m) { m.gain = 4; });
    // Destroying the owner removes the listener, as the listener count of 0 shows.
    owner.reset();
    notifier.modify([](ChannelModel& m) { m.gain = 5; });
    EXPECT_EQ(applied, (std::vector<int>{0, 4}));
    EXPECT_EQ(notifier.listenerCount(), 0u);
}

TEST(RecordRule, SelectTakesAnEqualityOfItsOwn) {
    ChannelNotifier notifier;
    int told = 0;
    // Only the sign of the gain matters to this listener.
    auto sub = notifier.select([](const ChannelModel& m) { return m.gain; }, [&](int, int) { ++told; },
                               [](int a, int b) { return (a > 0) == (b > 0); });
    // From 0 to -2 both are non-positive, so equal; -2 to 3 flips the sign and tells; 3 to 9 is
    // equal again.
    notifier.modify([](ChannelModel& m) { m.gain = -2; });
    notifier.modify([](ChannelModel& m) { m.gain = 3; });
    notifier.modify([](ChannelModel& m) { m.gain = 9; });
    EXPECT_EQ(told, 1);
}
