#pragma once

#include <QColor>
#include <QIcon>

#include <chrono>
#include <vector>

class QPainter;
class QRectF;

namespace zelvo {

// The turning arc that stands for "busy": three quarters of a circle that
// moves on by one step every `kBusyArcStep`.
inline constexpr std::chrono::milliseconds kBusyArcStep{80};
inline constexpr int kBusyArcStepDegrees = 30;
inline constexpr int kBusyArcSteps = 360 / kBusyArcStepDegrees;

// Draws the arc at `angle` degrees inside `box`.
void paintBusyArc(QPainter& painter, const QRectF& box, const QColor& color, int angle);

// The arc as icons of `size` logical pixels, one per step of a turn, made
// once, so a turning icon adds nothing to the pixmap cache as it turns.
std::vector<QIcon> busyArcIcons(const QColor& color, int size);

} // namespace zelvo
