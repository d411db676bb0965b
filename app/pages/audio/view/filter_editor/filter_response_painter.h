#pragma once

#include "app/components/theme/app_palette.h"
#include "app/pages/audio/backend/filter_preview_model.h"
#include "app/pages/audio/view/filter_editor/filter_response_geometry.h"

#include <QColor>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <vector>

class QPainter;

namespace zelvo {

// The response graph of the channel filter page: grid and labels, one curve per
// shown output or group (the active one on top, filled and glowing), and for
// the active output its crossovers with their handles and its band nodes. A
// plain value made anew on every build; the curves come from the previews'
// cached responses, so painting computes no filter response for an unchanged
// record. The geometry operations are the gesture layer's too, so nodes and
// handles are hit where they are drawn.
class FilterResponsePainter {
public:
    FilterResponsePainter(std::vector<PreviewChannelRef> previews, OutputSet visible, GraphGroups groups,
                          int activeOutput, int selectedBand, AppPalette palette, QString fontFamily);

    static QPointF nodePosition(const PreviewChannel& preview, int band, QSizeF size);
    static double crossoverX(const PreviewChannel& preview, bool highPass, QSizeF size);
    static QRectF crossoverHandleRect(const PreviewChannel& preview, bool highPass, QSizeF size);

    // The outputs whose curves are drawn.
    OutputSet plotted() const;

    struct Curve {
        int output; // whose preview's response is drawn
        QColor color;
        bool active;
        friend bool operator==(const Curve&, const Curve&) = default;
    };
    // In drawing order: the active output's representative last.
    std::vector<Curve> curves() const;

    void paint(QPainter& painter, QSizeF size) const;
    // `paint` in two layers. The backdrop is what dragging the active
    // output's nodes and crossovers leaves as it is: plot, grid, labels and
    // the comparison curves. The active layer goes over it: the active curve
    // with its fill and glow, the crossovers, the nodes and the handles.
    void paintBackdrop(QPainter& painter, QSizeF size) const;
    void paintActive(QPainter& painter, QSizeF size) const;
    // Previews compare by identity, the visible set as a set.
    bool shouldRepaint(const FilterResponsePainter& old) const;
    // Whether `old`'s backdrop differs from this one's at the same size.
    bool backdropDiffers(const FilterResponsePainter& old) const;
    bool operator==(const FilterResponsePainter& other) const { return !shouldRepaint(other); }

private:
    const PreviewChannel* preview(int output) const;
    void paintGrid(QPainter& painter, const QRectF& plot) const;
    void paintCurve(QPainter& painter, const QRectF& plot, const Curve& curve) const;
    void paintCrossoverLines(QPainter& painter, const PreviewChannel& active, QSizeF size) const;
    void paintNodes(QPainter& painter, const PreviewChannel& active, QSizeF size) const;
    void paintHandles(QPainter& painter, const PreviewChannel& active, QSizeF size) const;
    QColor crossoverColor(bool highPass) const;
    // `center`: `at` is the label's centre rather than its top-left corner;
    // `maxWidth` >= 0 keeps it to one line of that width, cut with "…".
    void text(QPainter& painter, const QString& label, QPointF at, double size, const QColor& color,
              bool center = false, double maxWidth = -1) const;

    std::vector<PreviewChannelRef> _previews;
    OutputSet _visible;
    GraphGroups _groups;
    int _activeOutput;
    int _selectedBand;
    AppPalette _palette;
    QString _fontFamily;
};

} // namespace zelvo
