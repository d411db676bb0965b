#pragma once

#include "app/components/theme/app_palette.h"

#include <QColor>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <vector>

namespace zelvo {

inline constexpr int kPreviewOutputs = 14;

// Outputs in a fixed order, each once (the order decides which curve is drawn
// over which).
using OutputSet = std::vector<int>;
// Group number of each output (1..7, 0 = none), indexed by output; may be empty.
using GraphGroups = std::vector<int>;

// The plot inside a graph of the given size; it never shrinks below one pixel.
QRectF previewPlotRect(QSizeF size);
// x of a frequency and y of a level on the plot: +12 dB is the top edge and
// -12 dB the bottom edge; neither is held to the plot.
double previewFrequencyX(double frequency, const QRectF& plot);
double previewLevelY(double db, const QRectF& plot);

// Identity colours of outputs and groups, which every view of the filter page
// uses for them; in the light palette no lighter than 30 % so they read on a
// light page.
QColor previewIdentityColor(const QColor& color, const AppPalette& palette);
QColor previewChannelColor(int output, const AppPalette& palette);
QColor previewGroupColor(int group, const AppPalette& palette);
QColor previewCurveColor(int output, const AppPalette& palette, const GraphGroups& groups);

// The output whose curve stands for `output`: the first member of its group,
// or the output itself outside a group.
int previewRepresentative(int output, const GraphGroups& groups);
// The outputs to show: the visible ones, the active one and the rest of the
// active one's group.
OutputSet previewDisplayedChannels(const OutputSet& visible, const GraphGroups& groups, int activeOutput);
OutputSet previewCurveRepresentatives(const OutputSet& outputs, const GraphGroups& groups);

// The grid and its labels.
struct AxisLabel {
    double value; // Hz or dB
    QString text;
    friend bool operator==(const AxisLabel&, const AxisLabel&) = default;
};
std::vector<double> previewGridFrequencies();
std::vector<double> previewGridLevels();
std::vector<AxisLabel> previewLevelLabels();
// Fewer labels on a plot narrower than 400 so they do not run together.
std::vector<AxisLabel> previewFrequencyLabels(double plotWidth);

} // namespace zelvo
