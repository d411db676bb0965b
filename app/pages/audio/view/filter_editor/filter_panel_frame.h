#pragma once

// Public API
// - `filterPanelLook(palette, border)`: the frame of the filter editor's
//   panels (corner radius 12, a 1-pixel border, a diagonal gradient from the
//   surface half-way to the page background).
// - `filterPanelStyle(border)`: that frame as a panel style, its border from
//   `border` (the default border where that gives none); the band, crossover
//   and output panels are panels of this style, so a page places them without
//   a frame of its own.
// - `filterPanelDefaultBorder(palette)`: the dimmed line at 40 %.
// - `filterKnobRow(parent, watcher, spacing)`: the row of a panel that takes
//   the panel's free height and whose knobs are sized from it; `watcher`
//   filters its events to hear of its resizes.

#include "app/components/theme/app_palette.h"
#include "app/components/widgets/framed_panel.h"

#include <QColor>

#include <functional>

class QObject;
class QWidget;

namespace zelvo {

inline constexpr double kFilterPanelRadius = 12;

QColor filterPanelDefaultBorder(const AppPalette& palette);
PanelLook filterPanelLook(const AppPalette& palette, const QColor& border);
PanelStyle filterPanelStyle(std::function<QColor(const AppPalette&)> border = {});
QWidget* filterKnobRow(QWidget* parent, QObject* watcher, int spacing);

} // namespace zelvo
