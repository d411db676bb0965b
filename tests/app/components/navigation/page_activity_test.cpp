/*
 * Checks PageActivity, which tells a widget whether its page's route is on top. of reads the
 * value, listen reports its changes, and listenLeft fires when the route is removed. ActivityProbe
 * records the value and counts changes the way a page's controls follow it. Outside any route a
 * widget counts as active, and listening returns an inactive subscription.
 */
#include "app/components/navigation/page_activity.h"
#include "app/components/navigation/route_names.h"
#include "tests/app/components/navigation/shell_fixture.h"

#include <QLabel>

using namespace zelvo;
using zelvo::testing::ShellTest;

namespace {

// What a page does with its activity: reads it where it starts, then hears
// every change (its polling, meters and reads follow it).
struct ActivityProbe {
    explicit ActivityProbe(QWidget* context) : active(PageActivity::of(context)) {
        subscription = PageActivity::listen(context, [this](bool now) {
            active = now;
            ++changes;
        });
    }
    bool active;
    int changes = 0;
    state::Subscription subscription;
};

} // namespace

TEST_F(ShellTest, ACoveredPageIsInactiveUntilItIsOnTopAgain) {
    start();
    QWidget* home = page();
    // The probe sits on a child control, so activity is found through the control's page rather
    // than the page itself.
    ActivityProbe probe(home->findChild<QWidget*>("home-controls"));
    EXPECT_TRUE(probe.active);

    navigator().pushNamed(routes::loudness);
    EXPECT_FALSE(probe.active);
    EXPECT_FALSE(PageActivity::of(home));
    EXPECT_TRUE(PageActivity::of(page()));
    EXPECT_EQ(probe.changes, 1);

    navigator().pop();
    EXPECT_TRUE(probe.active);
    EXPECT_TRUE(PageActivity::of(home));
    EXPECT_EQ(probe.changes, 2);

    // A bottom sheet or a dialog is a route of its own.
    Route* sheet = navigator().pushPopup(new QLabel("sheet"), "sheet");
    EXPECT_FALSE(probe.active);
    EXPECT_TRUE(home->isVisible()) << "the page stays on screen under the sheet";
    navigator().removeRoute(sheet);
    EXPECT_TRUE(probe.active);
    Route* dialog = navigator().pushPopup(nullptr, "dialog");
    EXPECT_FALSE(PageActivity::of(home));
    navigator().removeRoute(dialog);
    EXPECT_TRUE(probe.active);
    // Six changes in all: the push and pop, the sheet on and off, and the dialog on and off.
    EXPECT_EQ(probe.changes, 6);
}

TEST_F(ShellTest, APageIsLeftOnceWhenItsRouteGoesNotWhenCoveredOrTornDown) {
    start();
    navigator().pushNamed(routes::loudness);
    int left = 0;
    state::Subscription leaving = PageActivity::listenLeft(page(), [&] { ++left; });
    Route* sheet = navigator().pushPopup(new QLabel("sheet"), "sheet");
    navigator().removeRoute(sheet);
    EXPECT_EQ(left, 0) << "covered, not left";
    // Removed while covered: the menu pushes the next page first.
    navigator().pushNamedAndRemoveUntil(routes::canBus, {}, [](const Route& r) { return r.isFirst(); });
    EXPECT_EQ(left, 1);

    state::Subscription atTeardown = PageActivity::listenLeft(page(), [&] { ++left; });
    // Tearing the application down destroys the routes without counting as leaving.
    harness.root.reset();
    EXPECT_EQ(left, 1);
}

TEST(PageActivity, AControlUnderNoRouteIsActive) {
    QWidget overlay;
    EXPECT_TRUE(PageActivity::of(&overlay));
    // With no route there is nothing to hear, so both subscriptions come back inactive.
    EXPECT_FALSE(PageActivity::listen(&overlay, [](bool) {}).active());
    EXPECT_FALSE(PageActivity::listenLeft(&overlay, [] {}).active());
    EXPECT_TRUE(PageActivity::of(nullptr));
}
