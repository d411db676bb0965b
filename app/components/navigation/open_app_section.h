#pragma once

#include "app/components/navigation/navigator.h"

#include <QString>

class QWidget;

namespace zelvo {

class PageFrame;

// Route arguments of a page reached while the user is still choosing in the
// drawer: the page opens its drawer again after its first frame when the
// window has no side menu.
struct AppSectionArguments {
    bool keepMenuOpen = true;
};

// For a page that shows its sub-sections in place: when its route carries
// AppSectionArguments, opens `frame`'s drawer again after the first frame if
// the window has no side menu.
void reopenDrawerWhileChoosing(PageFrame* frame);

// The arguments of the context's route, or nothing when there are none or
// when they are AppSectionArguments.
RouteArguments appSectionSelection(const QWidget* context);

// Takes the keyboard focus from whatever control holds it.
void dropKeyboardFocus();

// The menus' one way of changing pages; the stack stays at the home route plus
// at most one page. Closes the context page's drawer; does nothing more when
// the target is the context's own route and no arguments are given. "/" pops
// back to the home route; any other target is pushed (with new
// AppSectionArguments in place of `arguments` when `keepMenuOpen`) and every
// route between it and the home route is removed.
void openAppSection(QWidget* context, const QString& target, RouteArguments arguments = {},
                    bool keepMenuOpen = false);

} // namespace zelvo
