#pragma once

#include "app/components/clock/ui_clock.h"

#include <QColor>

#include <functional>

namespace zelvo {

// A colour that moves to each new target in a straight line over a fixed time
// on the UI clock, telling its owner at every step (so that it repaints); the
// first target is taken at once. A new target during a fade starts from the
// colour shown at that moment. UI thread only.
class ColorFade {
public:
    // One step of a running fade: about the display's frame.
    static constexpr clock::milliseconds kStep{16};

    ColorFade(clock::UiClock& clock, clock::Duration duration, std::function<void()> changed);

    void setTarget(const QColor& target);
    // Takes `target` at once, ending a running fade.
    void jumpTo(const QColor& target);
    QColor current() const;
    QColor target() const { return _to; }
    bool fading() const { return _timer.active(); }

private:
    void step();

    clock::UiClock& _clock;
    clock::Duration _duration;
    std::function<void()> _changed;
    QColor _from;
    QColor _to;
    clock::Duration _start{0};
    clock::Timer _timer;
};

} // namespace zelvo
