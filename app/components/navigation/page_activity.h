#pragma once

#include "app/components/state/subscription.h"

#include <functional>

class QWidget;

namespace zelvo {

// Whether a page's route is the one on top, so that polling, level meters and
// reads pause while another page, a dialog or a bottom sheet covers it.
class PageActivity {
public:
    // True while the route that holds the context is the current one; true
    // also for a context under no route (an overlay at the top level).
    static bool of(const QWidget* context);

    // Tells `onChange` with the new value whenever the context's route becomes
    // or stops being the current one; nothing for a context under no route.
    // Pages call it where they first read `of`, and act on every change.
    static state::Subscription listen(const QWidget* context, std::function<void(bool)> onChange);

    // Tells `onLeft` once when the user leaves the page: its route is taken
    // off the stack. Nothing for a context under no route, and nothing when
    // the application goes with all its pages. What a page tells the platform
    // on leaving belongs here, never in a destructor.
    static state::Subscription listenLeft(const QWidget* context, std::function<void()> onLeft);
};

} // namespace zelvo
