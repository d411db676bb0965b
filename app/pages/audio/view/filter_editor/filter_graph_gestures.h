#pragma once

#include "app/pages/audio/backend/filter_preview_model.h"

#include <QPointF>
#include <QSizeF>

#include <optional>
#include <variant>

namespace zelvo {

// Hit testing and drag arithmetic of the response graph, without a window.
// `active` is the preview of the active output while its curve is drawn, else
// null (then nothing is hit). Positions are in the graph's own coordinates and
// `size` is the graph's size.

// Pick radius of a band node and of a crossover line.
inline constexpr double kBandPickRadius = 23;
inline constexpr double kCrossoverPickDistance = 12;

// The band node nearest the pointer within the pick radius; on a tie the lower
// band. Nodes near the plot's border can be grabbed from just outside it.
std::optional<int> filterGraphNearestBand(const PreviewChannel* active, QPointF p, QSizeF size);
// The crossover under the pointer inside the plot, true for the high-pass: a
// handle first (high-pass tested first), then, unless `handlesOnly`, the
// nearer line within the pick distance.
std::optional<bool> filterGraphCrossoverAt(const PreviewChannel* active, QPointF p, QSizeF size,
                                           bool handlesOnly = false);

// One pointer's gesture on the graph: what the pointer took hold of when it
// went down and what each movement asks of the page. Kept across rebuilds of
// the graph, so the start values hold for the whole drag.
class FilterGraphGestures {
public:
    struct BandMove {
        int band;
        double frequency; // Hz
        double gain;      // dB
        friend bool operator==(const BandMove&, const BandMove&) = default;
    };
    struct CrossoverMove {
        bool highPass;
        double frequency; // Hz
        friend bool operator==(const CrossoverMove&, const CrossoverMove&) = default;
    };
    using Move = std::variant<std::monostate, BandMove, CrossoverMove>;

    // A handle beats a band node, and a band node beats a crossover line.
    void pointerDown(const PreviewChannel* active, QPointF p, QSizeF size);
    // The band to select once the pointer has moved far enough to drag.
    std::optional<int> dragStart() const { return _draggedBand; }
    // A band follows the pointer's frequency and moves its gain by the
    // pointer's travel from the start; a crossover moves by the travel, so a
    // handle keeps its offset from the pointer.
    Move dragUpdate(QPointF p, QSizeF size) const;
    void dragEnd();

    // The band a tap selects: none on a crossover handle.
    static std::optional<int> tapDown(const PreviewChannel* active, QPointF p, QSizeF size);

    // Whether the pointer rests over a crossover (a handle, or a line with no
    // node near); true when the value changed.
    bool hover(const PreviewChannel* active, QPointF p, QSizeF size);
    bool leave();
    bool hovering() const { return _hovering; }

    std::optional<int> draggedBand() const { return _draggedBand; }
    std::optional<bool> draggedCrossover() const { return _draggedCrossover; }

private:
    std::optional<int> _draggedBand;
    std::optional<bool> _draggedCrossover;
    bool _hovering = false;
    double _dragStartX = 0;
    double _startPosition = 0;
    double _dragStartY = 0;
    double _startGain = 0; // as stored, not clamped
};

} // namespace zelvo
