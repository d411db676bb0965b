#pragma once

#include "app/components/clock/ui_clock.h"

class QWidget;

namespace zelvo::clock {

// The clock of the state a widget lies under: its provider scope's, else the
// application's, else the program's steady clock.
UiClock& uiClockOf(const QWidget* widget);

} // namespace zelvo::clock
