#pragma once

#include <QPointF>
#include <QSize>
#include <QSizeF>
#include <QStringList>

#include <array>
#include <optional>

class QFont;

namespace zelvo {

// The dashboard's geometry, apart from any widget. `s` is the user's text
// scale factor throughout.
namespace home_layout {

inline constexpr int kDesktopMinWidth = 900;
inline constexpr double kDesktopDesignHeight = 690;
inline constexpr int kNarrowMaxWidth = 600;
inline constexpr double kNarrowMinHeight = 400;

enum class Form { none, desktop, narrow };

// Which layout a W × H area gets, the size it is built at and the factor it
// is shown at.
struct Choice {
    Form form = Form::none;
    QSize design;
    double scale = 1;
    bool operator==(const Choice&) const = default;
};
Choice choose(double width, double height, double s);

double sourceTileHeight(bool wide, double s);
double narrowMetersPanelHeight(double s);
// The divider between the LOUDNESS and LEVEL switches.
double switchDividerHeight(bool wide, double s);
// Diameter of a transport key and of its symbol.
int transportDiameter(bool primary, bool compact);
int transportSymbolSize(bool primary, bool compact);

// The regulators put the master cell beside the stacked trims when roomy.
bool regulatorsStacked(double innerWidth, double innerHeight);
// Value text size of a regulator cell and the knob that fits the cell.
double cellValueTextSize(bool primary);
double cellKnobSize(double width, double height, bool primary, double s);
double trimKnobSize(double innerWidth, double innerHeight);
inline constexpr double kMasterKnobMax = 320;

// The volume preview: the box that knob and marks share, and where the marks
// of the arc's ends sit.
double previewBoxHeight(double knobSize, double s);
double previewMarkTop(double knobSize);
double previewMarkInset(double knobSize);
double previewValueTextSize(bool primary, std::optional<double> given);

// Screw centres over a panel, 7 px in from each corner.
std::array<QPointF, 4> screwCentres(QSizeF panel);

// "-30.0 дБ"; "-60 дБ или ниже" at zero.
QString homeMeterDbText(double level);

// The scale's label sets, roomiest first, and the first that fits `width`
// when measured in `font` (joined with no separator).
const std::array<QStringList, 3>& scaleLabelSets();
double requiredWidth(const QStringList& labels, const QFont& font);
const QStringList& scaleLabelsFor(double width, const QFont& font);

} // namespace home_layout
} // namespace zelvo
