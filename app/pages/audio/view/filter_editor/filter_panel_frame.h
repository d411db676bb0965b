#pragma once

// Public API
// - `paintFilterPanelFrame(painter, box, border, palette)`: the frame of the
//   filter editor's control panels (corner radius 12, a 1-pixel border, a
//   diagonal gradient); the band, crossover and output panels draw themselves
//   with it, so a page places them without a frame of its own.
// - `filterPanelDefaultBorder(palette)`: the dimmed line at 40 %.
// - `filterKnobRow(parent, watcher, spacing)`: the row of a panel that takes
//   the panel's free height and whose knobs are sized from it; `watcher`
//   filters its events to hear of its resizes.

#include "app/components/theme/app_palette.h"

#include <QColor>
#include <QRectF>

class QObject;
class QPainter;
class QWidget;

namespace zelvo {

inline constexpr double kFilterPanelRadius = 12;

QColor filterPanelDefaultBorder(const AppPalette& palette);
void paintFilterPanelFrame(QPainter& painter, const QRectF& box, const QColor& border,
                           const AppPalette& palette);
QWidget* filterKnobRow(QWidget* parent, QObject* watcher, int spacing);

} // namespace zelvo
