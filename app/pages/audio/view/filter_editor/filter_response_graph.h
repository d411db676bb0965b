#pragma once

#include "app/pages/audio/view/filter_editor/filter_graph_gestures.h"
#include "app/pages/audio/view/filter_editor/filter_response_layers.h"

#include <QWidget>

#include <functional>
#include <optional>

namespace zelvo {

// The interactive response graph of the channel filter page. It draws with
// `FilterResponsePainter` and turns the pointer into three requests to the
// page: select a band, move a band node, move a crossover. It keeps no filter
// values: the page rebuilds it with new previews after every request.
class FilterResponseGraph : public QWidget {
    Q_OBJECT
public:
    struct Params {
        std::vector<PreviewChannelRef> previews{}; // index = output; a group's outputs carry its preview
        OutputSet visible{};
        GraphGroups groups{};
        int activeOutput = 0;
        int selectedBand = 0;
        std::function<void(int band)> onBandSelected{};
        std::function<void(int band, double frequency, double gain)> onBandDragged{};
        std::function<void(bool highPass, double frequency)> onCrossoverDragged{};
        // A drag that moved a node or a crossover has ended.
        std::function<void()> onDragEnded{};
    };

    explicit FilterResponseGraph(QWidget* parent = nullptr);

    void setParams(Params params);
    const Params& params() const { return _params; }

    // The outputs whose curves are drawn.
    OutputSet plottedChannels() const;
    const FilterGraphGestures& gestures() const { return _gestures; }
    // How often the picture was painted anew.
    int paintCount() const { return _layers.paintCount(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    FilterResponsePainter painter() const;
    // The active output's preview while its curve is drawn, else null.
    const PreviewChannel* activePreview() const;
    void updateCursor();

    Params _params;
    FilterGraphGestures _gestures;
    std::optional<QPointF> _pressAt;
    bool _dragging = false;
    std::optional<int> _selectedOnPress;
    FilterResponseLayers _layers;
};

} // namespace zelvo
