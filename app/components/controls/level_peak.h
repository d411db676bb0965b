#pragma once

#include "app/components/controls/peak_clock.h"

#include <functional>

namespace zelvo {

// The peak marker of one level meter: it jumps up with the input, holds for
// 0.35 s after its last rise, then falls at 0.6 of full scale per second,
// never below the current level. It listens to the shared clock only while
// it falls, and only while animation is allowed and the application is in the
// foreground; paused, it keeps its place and its hold time. No widgets.
class LevelPeak {
public:
    static constexpr double kHoldSeconds = 0.35;
    static constexpr double kFallPerSecond = 0.6;

    LevelPeak(PeakClock& clock, double level, double inputPeak, bool animationAllowed, bool appResumed);
    ~LevelPeak();
    LevelPeak(const LevelPeak&) = delete;
    LevelPeak& operator=(const LevelPeak&) = delete;

    // The owner's new reading (each clamped to 0..1).
    void setInput(double level, double inputPeak);
    void setAnimationAllowed(bool allowed);
    void setAppResumed(bool resumed);

    double level() const { return _level; }
    double peak() const { return _peak; }
    double holdLeft() const { return _hold; }
    bool isFalling() const { return _falling; }
    PeakClock& clock() const { return _clock; }

    // Told whenever the displayed peak changes.
    void onPeakChanged(std::function<void()> callback) { _peakChanged = std::move(callback); }

private:
    void startIfFalling();
    void stopFalling();
    void tick();
    void setPeak(double peak);

    PeakClock& _clock;
    double _level = 0;
    double _inputPeak = 0;
    double _peak = 0;
    double _hold = kHoldSeconds;
    std::chrono::milliseconds _lastReading{0};
    bool _falling = false;
    bool _animationAllowed;
    bool _appResumed;
    PeakClock::ListenerId _listener = 0;
    std::function<void()> _peakChanged;
};

} // namespace zelvo
