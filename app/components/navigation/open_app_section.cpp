/*
 * Gives menus one way of changing sections through the enclosing navigator, keeping the stack at
 * the home route plus at most one page. It also lets a page reached with AppSectionArguments
 * reopen its drawer and tell those arguments apart from real ones.
 */
#include "app/components/navigation/open_app_section.h"

#include "app/components/navigation/page_frame.h"
#include "app/components/navigation/route_names.h"
#include "app/components/utilities/responsive.h"

#include <QApplication>
#include <QTimer>

namespace zelvo {

void reopenDrawerWhileChoosing(PageFrame* frame) {
    Route* route = Navigator::routeOf(frame);
    if (!route || !std::any_cast<AppSectionArguments>(&route->arguments()))
        return;
    // The check runs after pending events and is repeated then, so a frame that was hidden or
    // gained a side menu meanwhile leaves the drawer shut.
    QTimer::singleShot(0, frame, [frame] {
        if (frame->isVisible() && !Responsive::hasSideMenu(frame))
            frame->openDrawer();
    });
}

RouteArguments appSectionSelection(const QWidget* context) {
    Route* route = Navigator::routeOf(context);
    if (!route || std::any_cast<AppSectionArguments>(&route->arguments()))
        return {};
    return route->arguments();
}

void dropKeyboardFocus() {
    if (QWidget* focused = QApplication::focusWidget())
        focused->clearFocus();
}

void openAppSection(QWidget* context, const QString& target, RouteArguments arguments, bool keepMenuOpen) {
    Navigator* navigator = Navigator::of(context);
    Route* route = Navigator::routeOf(context);
    if (PageFrame* frame = PageFrame::of(context); frame && frame->isDrawerOpen())
        frame->closeDrawer();
    // Reselecting the current route without arguments only closes the drawer, and focus stays
    // where it is.
    if (route && route->name() == target && !arguments.has_value())
        return;
    dropKeyboardFocus();
    if (!navigator)
        return;
    auto isFirst = [](const Route& r) { return r.isFirst(); };
    if (target == routes::home) {
        navigator->popUntil(isFirst);
        return;
    }
    if (keepMenuOpen)
        arguments = AppSectionArguments{};
    navigator->pushNamedAndRemoveUntil(target, std::move(arguments), isFirst);
}

} // namespace zelvo
