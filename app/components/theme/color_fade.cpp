/*
 * Runs a fade. `setTarget` records the start colour, the target and the start time, then starts a
 * periodic clock timer. Each step tells the owner, while `current` computes the colour from the
 * elapsed time, so the timer only paces repaints.
 */
#include "app/components/theme/color_fade.h"

#include "app/components/theme/app_palette.h"

#include <algorithm>

namespace zelvo {

ColorFade::ColorFade(clock::UiClock& clock, clock::Duration duration, std::function<void()> changed)
    : _clock(clock), _duration(duration), _changed(std::move(changed)) {}

void ColorFade::setTarget(const QColor& target) {
    // With no valid colour yet, or with no duration, there is nothing to fade from, so the target
    // is taken at once.
    if (!_to.isValid() || _duration <= clock::Duration::zero()) {
        jumpTo(target);
        return;
    }
    if (target == _to)
        return;
    _from = current();
    _to = target;
    _start = _clock.now();
    if (!_timer.active())
        _timer = _clock.periodic(kStep, [this] { step(); });
}

void ColorFade::jumpTo(const QColor& target) {
    _timer.cancel();
    const bool changed = target != _to;
    _from = _to = target;
    if (changed && _changed)
        _changed();
}

QColor ColorFade::current() const {
    if (!_timer.active())
        return _to;
    const double t = std::clamp(std::chrono::duration<double>(_clock.now() - _start) / _duration, 0.0, 1.0);
    return interpolateColors(_from, _to, t);
}

void ColorFade::step() {
    if (_clock.now() - _start >= _duration)
        _timer.cancel();
    if (_changed)
        _changed();
}

} // namespace zelvo
