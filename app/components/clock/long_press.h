#pragma once

#include "app/components/clock/ui_clock.h"

#include <QPointF>

#include <functional>
#include <limits>

namespace zelvo::clock {

// One press of a pointer that may become a long press: held for `hold` on the
// UI clock without travelling further than `slop` from where it began. The
// control reports the press, the pointer's moves and the end of the press;
// the action runs at most once per press.
class LongPress {
public:
    explicit LongPress(Duration hold, double slop = std::numeric_limits<double>::infinity())
        : _hold(hold), _slop(slop) {}

    void press(UiClock& clock, QPointF at, std::function<void()> onLongPress);
    // Gives the press up once the pointer has travelled beyond the slop.
    void move(QPointF at);
    // No long press comes of this press (released, dragged, left the control).
    void cancel() { _timer.cancel(); }
    // The current press has become a long press.
    bool fired() const { return _fired; }

private:
    Duration _hold;
    double _slop;
    QPointF _at;
    Timer _timer;
    bool _fired = false;
};

} // namespace zelvo::clock
