#pragma once

#include <QColor>
#include <QPainterPath>
#include <QPointF>
#include <QSizeF>

#include <vector>

class QPainter;

namespace zelvo {

// One period of a sine across the box, its amplitude scaled by cos(pi t): t = 0
// is the normal phase (starting upwards), t = 1 the inverted one, 0.5 flat.
std::vector<QPointF> outputPhaseWavePoints(QSizeF size, double t);

struct OutputPhaseWavePainter {
    QColor color;
    double t = 0;
    void paint(QPainter& painter, QSizeF size) const;
    bool operator==(const OutputPhaseWavePainter& other) const = default;
};

// An S curve across the box: first half up, second half down; mirrored top
// to bottom when inverted.
QPainterPath phaseIconPath(QSizeF size, bool inverted);

struct PhaseIconPainter {
    QColor color;
    bool inverted = false;
    void paint(QPainter& painter, QSizeF size) const;
    bool operator==(const PhaseIconPainter& other) const = default;
};

} // namespace zelvo
