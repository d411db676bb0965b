#include "app/components/clock/long_press.h"

#include <cmath>

namespace zelvo::clock {

void LongPress::press(UiClock& clock, QPointF at, std::function<void()> onLongPress) {
    _at = at;
    _fired = false;
    _timer = clock.singleShot(_hold, [this, action = std::move(onLongPress)] {
        _fired = true;
        // The action may end the control that owns this press.
        auto run = action;
        run();
    });
}

void LongPress::move(QPointF at) {
    const QPointF travel = at - _at;
    if (std::hypot(travel.x(), travel.y()) > _slop)
        cancel();
}

} // namespace zelvo::clock
