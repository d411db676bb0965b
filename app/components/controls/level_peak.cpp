/*
 * Keeps a peak marker above the level by listening to a PeakClock. setInput raises the peak and
 * restarts the hold. startIfFalling adds a listener only when the peak is above the level and both
 * animation and the foreground allow it. tick spends what is left of the hold before it lowers the
 * peak. Every setter ends in startIfFalling, and stopFalling removes the listener, so a listener
 * exists exactly while _falling is set.
 */
#include "app/components/controls/level_peak.h"

#include <algorithm>

namespace zelvo {

namespace {
double unit(double x) {
    return std::clamp(x, 0.0, 1.0);
}
} // namespace

LevelPeak::LevelPeak(PeakClock& clock, double level, double inputPeak, bool animationAllowed, bool appResumed)
    : _clock(clock), _level(unit(level)), _inputPeak(std::max(unit(level), unit(inputPeak))),
      _peak(_inputPeak), _animationAllowed(animationAllowed), _appResumed(appResumed) {
    startIfFalling();
}

LevelPeak::~LevelPeak() {
    stopFalling();
}

void LevelPeak::setInput(double level, double inputPeak) {
    _level = unit(level);
    _inputPeak = std::max(_level, unit(inputPeak));
    // A reading that only equals the current peak also restarts the hold.
    if (_inputPeak >= _peak) {
        _hold = kHoldSeconds;
        setPeak(_inputPeak);
    }
    startIfFalling();
}

void LevelPeak::setAnimationAllowed(bool allowed) {
    _animationAllowed = allowed;
    startIfFalling();
}

void LevelPeak::setAppResumed(bool resumed) {
    _appResumed = resumed;
    startIfFalling();
}

void LevelPeak::startIfFalling() {
    if (!_animationAllowed || !_appResumed) {
        stopFalling();
        return;
    }
    if (_peak > _level) {
        if (!_falling) {
            _falling = true;
            // The first tick measures from this reading. While paused nothing listens, so a paused
            // span is never counted as time.
            _lastReading = _clock.elapsed();
            _listener = _clock.addListener([this] { tick(); });
        }
    } else {
        stopFalling();
    }
}

void LevelPeak::stopFalling() {
    if (!_falling)
        return;
    _falling = false;
    _clock.removeListener(_listener);
}

void LevelPeak::tick() {
    const auto now = _clock.elapsed();
    const double dt = std::chrono::duration<double>(now - _lastReading).count();
    _lastReading = now;
    // Example: with 0.1 s of hold left and dt 0.3, the marker falls for 0.2 s, which is 0.12 of
    // full scale, and the hold ends at 0.
    const double over = std::max(dt - _hold, 0.0);
    _hold = std::max(_hold - dt, 0.0);
    if (over > 0)
        setPeak(std::max(_level, _peak - kFallPerSecond * over));
    if (!(_peak > _level))
        stopFalling();
}

// Equal values are ignored, so the callback runs only on a real change.
void LevelPeak::setPeak(double peak) {
    if (peak == _peak)
        return;
    _peak = peak;
    if (_peakChanged)
        _peakChanged();
}

} // namespace zelvo
