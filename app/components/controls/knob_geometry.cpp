/*
 * Geometry and input arithmetic for a rotary knob. Pointer positions become angles; KnobTurn turns
 * changes of angle into whole detents, and KnobWheel does the same for wheel deltas. Values and
 * angles become tick and dot directions for painting. Each drag opens with KnobTurn::begin and is
 * fed through rotate, while the visual angle keeps running across drags for the endless ring.
 */
#include "app/components/controls/knob_geometry.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace zelvo {

namespace {
constexpr double kTwoPi = 2.0 * kKnobPi;
// Six degrees less floating-point noise still count as one detent.
constexpr double kDetentTolerance = 1e-8;
constexpr double kArcStart = 0.75 * kKnobPi;
constexpr double kArcSweep = 1.5 * kKnobPi;

// std::fmod keeps the sign of its input, so negatives are shifted up by a full turn: -0.5 becomes
// 2π - 0.5.
double wrapTurn(double angle) {
    double a = std::fmod(angle, kTwoPi);
    return a < 0 ? a + kTwoPi : a;
}
} // namespace

std::optional<double> knobPointerAngle(QPointF position, double size) {
    const double dx = position.x() - size / 2.0;
    const double dy = position.y() - size / 2.0;
    if (std::hypot(dx, dy) < kKnobDeadZone * size)
        return std::nullopt;
    return std::atan2(dy, dx);
}

double knobWrapDelta(double delta) {
    // Only one turn is added or removed, which is enough for the difference of two atan2 results.
    if (delta > kKnobPi)
        delta -= kTwoPi;
    if (delta < -kKnobPi)
        delta += kTwoPi;
    return delta;
}

KnobTurn::KnobTurn(int detentsPerTurn) : _anglePerStep(kTwoPi / std::max(1, detentsPerTurn)) {}

void KnobTurn::setDetentsPerTurn(int detents) {
    _anglePerStep = kTwoPi / std::max(1, detents);
}

void KnobTurn::begin(std::optional<double> angle) {
    _last = angle;
    _accumulated = 0.0;
}

int KnobTurn::rotate(std::optional<double> angle, bool endless) {
    // A pointer in the dead zone breaks the chain; the next angle only restarts it, so crossing
    // the centre gives no jump.
    if (!angle) {
        _last.reset();
        return 0;
    }
    if (!_last) {
        _last = angle;
        return 0;
    }
    const double change = knobWrapDelta(*angle - *_last);
    _last = angle;
    _accumulated += change;
    const double steps = _accumulated / _anglePerStep;
    // The tolerance, signed like the sum, lets a sum a hair short of a whole detent count as one.
    // Truncation toward zero keeps the remainder's sign. With 60 detents (6 degrees each), 13
    // degrees of travel gives 2 detents and leaves 1 degree.
    const int detents = static_cast<int>(std::trunc(steps + std::copysign(kDetentTolerance, _accumulated)));
    if (detents != 0)
        _accumulated -= detents * _anglePerStep;
    if (endless)
        _visualAngle = wrapTurn(_visualAngle + change);
    return detents;
}

int KnobWheel::turn(int delta) {
    if (delta == 0)
        return 0;
    // With kNotch 120, three events of 40 return 0, 0 and then 1, and a single event of 360
    // returns only 1.
    if ((_pending > 0 && delta < 0) || (_pending < 0 && delta > 0))
        _pending = 0;
    _pending += delta;
    if (std::abs(_pending) < kNotch)
        return 0;
    const int detent = _pending > 0 ? 1 : -1;
    _pending = 0;
    return detent;
}

// Outside endless mode this changes nothing, since the visual angle is the only state it touches.
void KnobTurn::step(int detents, bool endless) {
    if (endless)
        _visualAngle = wrapTurn(_visualAngle + detents * _anglePerStep);
}

double knobFraction(double value, double min, double max) {
    if (!(max > min))
        return 0.0;
    return (std::clamp(value, min, max) - min) / (max - min);
}

double knobEndlessTickAngle(int tick, int ticks) {
    return static_cast<double>(tick) / ticks * kTwoPi - kKnobPi / 2;
}

int knobLitEndlessTick(double visualAngle, int ticks) {
    // Rounds to the nearest tick and wraps negative results, so with 60 ticks an angle just under
    // 2π lands on tick 0.
    const long nearest = std::lround(visualAngle / kTwoPi * ticks);
    return static_cast<int>(((nearest % ticks) + ticks) % ticks);
}

double knobArcTickAngle(int tick) {
    return static_cast<double>(tick) / (kKnobArcTicks - 1) * kArcSweep + kArcStart;
}

bool knobArcTickLit(int tick, double fraction) {
    // Tick 0 is lit even at fraction 0.
    return static_cast<double>(tick) / (kKnobArcTicks - 1) <= fraction;
}

double knobPointerDotAngle(double fraction, double visualAngle, bool endless) {
    if (endless)
        return visualAngle - kKnobPi / 2;
    return std::clamp(fraction, 0.0, 1.0) * kArcSweep + kArcStart;
}

} // namespace zelvo
