#pragma once

#include "app/components/controls/cached_layer.h"
#include "app/components/state/provider.h"
#include "app/components/state/subscription.h"
#include "app/components/theme/app_palette.h"
#include "app/pages/audio/backend/loudness_response.h"

#include <QColor>
#include <QPointer>
#include <QRectF>
#include <QString>
#include <QWidget>

#include <optional>
#include <vector>

class QLabel;
class QSlider;

namespace zelvo {

// The loudness page's texts are written in UTF-8 literals.
inline QString loudnessText(const char* utf8) {
    return QString::fromUtf8(utf8);
}

// The colours of the loudness page: the theme's roles, the low band in the
// accent and the high band in amber (the graph draws its curves in the colours
// the band panels use for their bands), and the far corner of the panels.
struct LoudnessColors : AppPalette {
    explicit LoudnessColors(const AppPalette& palette) : AppPalette(palette) {}
    QColor hf() const;
    QColor panelShade() const;
};

// Geometry of the loudness plot, in the painter's box.
double loudnessLabelSize(double textScale);
// The plot area; empty (width or height 0 or less) when nothing is drawn.
QRectF loudnessPlotRect(QSizeF box, double textScale);
// The dB values of the level lines, 0 up to the scale maximum.
std::vector<int> loudnessLevelLines(double maxDb);
// The frequencies of the frequency lines for a plot this wide.
std::vector<int> loudnessFrequencyLines(double plotWidth);
QString loudnessLevelLabel(int db);
QString loudnessFrequencyLabel(int hz);
// x of a frequency on the plain log axis 20 Hz..20 kHz.
double loudnessFrequencyX(const QRectF& plot, double hz);
// A curve point (axis position, dB) in the plot.
QPointF loudnessPlotPoint(const QRectF& plot, QPointF point, double maxDb);

// Draws the loudness plot: level and frequency grid with labels, the shaded
// sum and the three curves. Made anew on every build of the plot; repaints
// only when one of its inputs differs (lists compared by identity).
struct LoudnessGraphPainter {
    LoudnessCurves::Points low, high, total;
    AppPalette palette = kDarkPalette;
    double textScale = 1;
    double maxDb = LoudnessCurves::kScaleMinDb;
    QString fontFamily;

    void paint(QPainter& painter, QSizeF box) const;
    bool operator==(const LoudnessGraphPainter& other) const = default;
};

// One legend entry: a short bar in the colour and the label.
class LoudnessLegend : public QWidget {
    Q_OBJECT
public:
    LoudnessLegend(const QString& label, QColor color, QWidget* parent = nullptr);
    void setColor(QColor color);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString _label;
    QColor _color;
};

// The plot of the card: turns a response into the three curves and the scale,
// again only when the response's inputs change.
class LoudnessResponsePlot : public QWidget {
    Q_OBJECT
public:
    LoudnessResponsePlot(const LoudnessResponse& response, bool expand, int windowWidth,
                         QWidget* parent = nullptr);
    void setResponse(const LoudnessResponse& response);

    const LoudnessCurves& curves() const { return _curves; }
    int computeCount() const { return _computeCount; }
    int layerPaintCount() const { return _layer.paintCount(); }
    // The fixed height outside the expanded form.
    static int fixedHeight(double textScale, int windowWidth);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void calculate();
    void applyHeight();

    LoudnessResponse _response;
    bool _expand;
    int _windowWidth;
    LoudnessCurves _curves;
    int _computeCount = 0;
    CachedLayer<LoudnessGraphPainter> _layer;
};

// The card of the loudness page: the estimated correction of the edited
// source at the platform's master volume, the volume readout and the master
// slider. It follows the master volume, the loudness switch and the link
// while its page is active.
class LoudnessGraph : public QWidget {
    Q_OBJECT
public:
    // `context` is the page's own widget: it gives the container, whether the
    // page is the current route and the window's width (the card may lie in
    // a scaled scene, under no page).
    LoudnessGraph(QWidget* context, const Loundess& loudness, bool expand, QWidget* parent = nullptr);
    void setLoudness(const Loundess& loudness);
    LoudnessResponsePlot* plot() const { return _plot; }

protected:
    void changeEvent(QEvent* event) override;

private:
    struct Inputs {
        int volume = 0;
        int savedVolume = 0;
        bool muted = false;
        bool compensationOn = false;
        bool connected = false;
    };
    Inputs read() const;
    void render();
    void moveMaster(int value);
    void applyColors();

    QPointer<QWidget> _context;
    state::ProviderContainer& _container;
    Loundess _loudness;
    LoudnessResponsePlot* _plot;
    QLabel* _title;
    QLabel* _caption;
    QLabel* _readout;
    QLabel* _status;
    QSlider* _slider;
    std::vector<LoudnessLegend*> _legend;
    std::vector<state::Subscription> _subscriptions;
};

} // namespace zelvo
