#pragma once

#include <QPointF>
#include <optional>

namespace zelvo {

inline constexpr double kKnobPi = 3.14159265358979323846;
inline constexpr int kDefaultDetentsPerTurn = 60;
// Around the centre a pointer gives no angle: there a tiny movement would be
// a large turn.
inline constexpr double kKnobDeadZone = 0.12;
// Ticks of the arc display, over 270 degrees from the lower left.
inline constexpr int kKnobArcTicks = 55;

// The pointer's angle around the centre of a size x size square (radians,
// y down, so angles grow clockwise); none inside the dead zone.
std::optional<double> knobPointerAngle(QPointF position, double size);

// An angle difference brought into [-pi, pi], so that crossing the left side
// of the knob is a small turn, not a full one.
double knobWrapDelta(double delta);

// Turns pointer movement into whole detents. One drag starts with a fresh
// remainder; below one detent it is carried between updates of that drag.
// In endless mode the visual angle follows the hand exactly.
class KnobTurn {
public:
    explicit KnobTurn(int detentsPerTurn = kDefaultDetentsPerTurn);

    double anglePerStep() const { return _anglePerStep; }
    void setDetentsPerTurn(int detents);

    void begin(std::optional<double> angle);
    // Returns the detents this update completes (0 for none).
    int rotate(std::optional<double> angle, bool endless);
    // Keys, wheel and accessibility: whole detents.
    void step(int detents, bool endless);

    double remainder() const { return _accumulated; }
    // Radians in [0, 2 pi); kept across the owner's rebuilds.
    double visualAngle() const { return _visualAngle; }

private:
    double _anglePerStep;
    std::optional<double> _last;
    double _accumulated = 0.0;
    double _visualAngle = 0.0;
};

// Turns the wheel's vertical travel (eighths of a degree, positive away from
// the user) into detents. A notch of a common wheel is one detent, and so is
// any larger amount that comes in one event; the finer steps of
// high-resolution wheels and touchpads add up to a notch first. A turn the
// other way drops what was left of the last direction.
class KnobWheel {
public:
    static constexpr int kNotch = 120;

    // Returns +1, -1 or 0.
    int turn(int delta);

private:
    int _pending = 0;
};

// Position of the value in its range, 0..1; 0 for an empty range.
double knobFraction(double value, double min, double max);

// Endless ring: tick i at the top for i = 0, counting clockwise.
double knobEndlessTickAngle(int tick, int ticks);
int knobLitEndlessTick(double visualAngle, int ticks);

// Arc display: tick i of 55 from 135 to 405 degrees; lit up to the value.
double knobArcTickAngle(int tick);
bool knobArcTickLit(int tick, double fraction);

// Direction of the pointer dot.
double knobPointerDotAngle(double fraction, double visualAngle, bool endless);

} // namespace zelvo
