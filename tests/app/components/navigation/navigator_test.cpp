/*
 * Checks the route stack that a Navigator keeps over a table of named page builders. Each push
 * builds a page whose route is current from its constructor on. Covered routes hear that they are
 * no longer current, and pops and removals hand the status back, while the first route is kept.
 * ProbePage records the current flag and counts its changes, and the helpers read route names and
 * pages by stack index. Popups are routes too: drawn over the visible page, or invisible when they
 * have no widget.
 */
#include "app/components/navigation/navigator.h"

#include <QLabel>
#include <QTest>
#include <gtest/gtest.h>

using namespace zelvo;

namespace {

// A page that keeps the "current" status of its route the way pages do: read
// at construction, then followed.
class ProbePage : public QLabel {
public:
    // The route is looked up from the parent handed in by the table's builder, so routeOf already
    // resolves during construction. A page made outside a navigator gets null and stays not
    // current.
    explicit ProbePage(QWidget* parent) : QLabel(parent) {
        Route* route = Navigator::routeOf(this);
        current = route && route->isCurrent();
        if (route)
            _subscription = route->listenCurrent([this](bool now) {
                current = now;
                ++changes;
            });
    }
    bool current = false;
    int changes = 0;

private:
    state::Subscription _subscription;
};

RouteTable probeTable() {
    RouteTable table;
    for (const char* name : {"/", "/a", "/b"})
        table.add(name, [](QWidget* parent) { return new ProbePage(parent); });
    return table;
}

std::vector<QString> names(const Navigator& navigator) {
    std::vector<QString> result;
    for (Route* r : navigator.routes())
        result.push_back(r->name());
    return result;
}

ProbePage* page(const Navigator& navigator, size_t index) {
    // Pages are indexed from the bottom of the stack: 0 is the initial route and 1 is the first
    // pushed.
    return static_cast<ProbePage*>(navigator.pageOf(navigator.routes().at(index)));
}

bool isFirst(const Route& route) {
    return route.isFirst();
}

} // namespace

TEST(Navigator, StartsAtTheInitialRouteAndShowsOnlyTheTopPage) {
    Navigator navigator(probeTable(), "/");
    navigator.resize(400, 300);
    navigator.show();
    ASSERT_EQ(names(navigator), std::vector<QString>{"/"});
    ProbePage* home = page(navigator, 0);
    EXPECT_TRUE(home->current);
    EXPECT_TRUE(navigator.current()->isFirst());
    EXPECT_EQ(Navigator::of(home), &navigator);

    Route* a = navigator.pushNamed("/a", QString("section"));
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(std::any_cast<QString>(a->arguments()), "section");
    ProbePage* pageA = page(navigator, 1);
    // The page is current from its constructor on; the covered one hears it is not.
    EXPECT_TRUE(pageA->current);
    EXPECT_FALSE(home->current);
    // One change: pushing /a turned home from true to false. The pop below turns it back, making
    // two.
    EXPECT_EQ(home->changes, 1);
    EXPECT_TRUE(pageA->isVisible());
    EXPECT_FALSE(home->isVisible());
    EXPECT_EQ(Navigator::routeOf(pageA), a);

    EXPECT_TRUE(navigator.pop());
    EXPECT_TRUE(home->current);
    EXPECT_EQ(home->changes, 2);
    EXPECT_TRUE(home->isVisible());
    EXPECT_FALSE(a->isActive());
    // The first route is never popped.
    EXPECT_FALSE(navigator.pop());
    EXPECT_EQ(names(navigator), std::vector<QString>{"/"});
    // An unknown name yields null and leaves the stack at its single route.
    EXPECT_EQ(navigator.pushNamed("/unknown"), nullptr);
    EXPECT_EQ(names(navigator).size(), 1u);
}

TEST(Navigator, ReplacingAllButTheFirstRouteKeepsHomePlusOnePage) {
    Navigator navigator(probeTable(), "/");
    navigator.pushNamed("/a");
    navigator.pushNamed("/b");
    // With /, /a and /b on the stack, routes are removed from the top until isFirst holds, so only
    // / remains under the new /a.
    navigator.pushNamedAndRemoveUntil("/a", {}, isFirst);
    EXPECT_EQ(names(navigator), (std::vector<QString>{"/", "/a"}));
    navigator.pushNamedAndRemoveUntil("/b", {}, isFirst);
    EXPECT_EQ(names(navigator), (std::vector<QString>{"/", "/b"}));
    EXPECT_TRUE(page(navigator, 1)->current);

    // popUntil with isFirst stops at the initial route, which becomes current again.
    navigator.popUntil(isFirst);
    EXPECT_EQ(names(navigator), std::vector<QString>{"/"});
    EXPECT_TRUE(page(navigator, 0)->current);
}

TEST(Navigator, APopupIsARouteOfItsOwnOverTheVisiblePage) {
    Navigator navigator(probeTable(), "/");
    navigator.resize(400, 300);
    navigator.show();
    navigator.pushNamed("/a");
    ProbePage* pageA = page(navigator, 1);

    auto* sheet = new QLabel("sheet");
    // Unlike a pushed page, the popup's route covers the page without hiding it.
    Route* popup = navigator.pushPopup(sheet, "sheet");
    EXPECT_TRUE(popup->isCurrent());
    EXPECT_FALSE(pageA->current);
    // The page stays on screen under the popup.
    EXPECT_TRUE(pageA->isVisible());
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_EQ(Navigator::routeOf(sheet), popup);

    navigator.removeRoute(popup);
    EXPECT_TRUE(pageA->current);
    // Two changes: false when the popup came, and true when it was removed.
    EXPECT_EQ(pageA->changes, 2);

    // A dialog in its own window gets an invisible route.
    Route* dialog = navigator.pushPopup(nullptr, "dialog");
    // A null widget still pushes a route, so the page below loses its current status though
    // nothing is drawn for it.
    EXPECT_FALSE(pageA->current);
    navigator.removeRoute(dialog);
    EXPECT_TRUE(pageA->current);
}
