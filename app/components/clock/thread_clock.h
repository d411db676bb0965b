#pragma once

#include "app/components/clock/ui_clock.h"

#include <memory>

namespace zelvo::clock {

// The program's time for a worker thread with an event loop of its own:
// steady time and Qt's precise timers, the timers run by the thread that
// calls this. Only that thread may use the clock; its timers end with it.
std::shared_ptr<UiClock> threadClock();

} // namespace zelvo::clock
