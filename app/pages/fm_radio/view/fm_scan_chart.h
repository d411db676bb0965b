#pragma once

#include "app/components/controls/cached_layer.h"
#include "app/components/theme/app_palette.h"
#include "app/pages/fm_radio/backend/scan_model.h"
#include "app/pages/fm_radio/view/fm_scan_painters.h"

#include <QPolygonF>
#include <QRectF>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class QPainter;

namespace zelvo {

// The signal chart of the band scanner: one value per channel of the scanned
// range, the strongest stations labelled, the selected channel marked. The
// screen maps pointer positions back to channels with the same plot, so both
// use these functions.

inline constexpr double kFmChartLeft = 34;
inline constexpr double kFmChartTop = 8;
inline constexpr double kFmChartRightInset = 12;
inline constexpr double kFmChartBottomInset = 26;
inline constexpr double kFmChartMinScale = 40;
inline constexpr double kFmChartLabelSpacing = 55; // plot width per station label
inline constexpr int kFmChartMaxLabels = 12;

// The colour of the SNR trace and its legend.
QColor fmAmber(const AppPalette& palette);

QRectF fmChartPlot(QSizeF size);
// 10 x the largest maximum rounded up to tens, at least 40.
int fmChartScale(const std::vector<std::optional<int>>& maxima);
// Channel `index` of a list of `count` entries.
double fmChartX(int index, int count, double width);
double fmChartY(double value, double scale, const QRectF& plot);
int fmChartLabelLimit(double width);
// The value labels 0..S in quarters, halves rounded up.
std::vector<int> fmChartValueLabels(int scale);
// The frequency labels of the quarters, with their top-left corners.
std::vector<std::pair<QPointF, QString>> fmChartFrequencyLabels(const FmScanData& data, QSizeF size);
// Pieces of a trace: unbroken runs of values.
std::vector<QPolygonF> fmChartTrace(const std::vector<std::optional<int>>& values, double scale, QSizeF size);

struct FmChartLabel {
    int index = 0;
    QString text;
    QRectF box;
    QPointF peak;
};
// Station labels that won their place, the selected channel first.
std::vector<FmChartLabel> fmChartStationLabels(const FmScanData& data, std::optional<int> selected,
                                               QSizeF size, const FmTextMeasure& measure);
// The channel nearest to the pointer's x, or none when the scan has no
// channels.
std::optional<int> fmChartChannelAt(double x, double width, int total);

void paintFmScanChart(QPainter& painter, QSizeF size, const AppPalette& palette, const FmScanData& data,
                      std::optional<int> selected, const QString& fontFamily);
// The chart in two layers: the grid and the maxima trace, which change with
// the maxima alone, and the rest on top of them.
void paintFmScanChartBackdrop(QPainter& painter, QSizeF size, const AppPalette& palette,
                              const FmScanMaxima& maxima);
void paintFmScanChartOverlay(QPainter& painter, QSizeF size, const AppPalette& palette,
                             const FmScanData& data, std::optional<int> selected, const QString& fontFamily);

// The painted chart. A press and every move of a drag select the channel
// under the pointer; the release asks to play it.
class FmScanChart : public QWidget {
    Q_OBJECT
public:
    explicit FmScanChart(QWidget* parent = nullptr);
    // Repaints only for another scan state or selection.
    void set(const FmScanData& data, std::optional<int> selected);
    int paintCount() const { return _paints; }

signals:
    void selectedAt(double x, double width);
    void released();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    // What the backdrop was painted for: a paint while the maxima stand
    // draws the kept layer instead of the grid and the maxima trace.
    struct Backdrop {
        FmScanMaxima maxima;
        QRgb outline = 0;
        QRgb secondary = 0;
        bool operator==(const Backdrop&) const = default;
    };

    FmScanData _data;
    std::optional<int> _selected;
    bool _pressed = false;
    int _paints = 0;
    CachedLayer<Backdrop> _backdrop;
};

} // namespace zelvo
