/*
 * Builds the shared frame of the filter editor's panels from the palette. `filterPanelLook` sets
 * the radius and border and fills from the surface to a colour mixed half-way towards the page
 * background. `filterPanelStyle` wraps that look in a palette-driven style whose border comes from
 * a callback, falling back to the dimmed default when the callback is empty or returns an invalid
 * colour. `filterKnobRow` makes a margin-free horizontal row whose resize events reach the given
 * watcher through an event filter.
 */
#include "app/pages/audio/view/filter_editor/filter_panel_frame.h"

#include <QBoxLayout>
#include <QWidget>

namespace zelvo {

namespace {

constexpr double kDefaultBorderOpacity = 0.4;
// How far the gradient's far corner leans towards the page background.
constexpr double kShade = 0.5;

} // namespace

QColor filterPanelDefaultBorder(const AppPalette& palette) {
    return withOpacity(palette.outline(), kDefaultBorderOpacity);
}

PanelLook filterPanelLook(const AppPalette& palette, const QColor& border) {
    PanelLook look;
    look.radius = kFilterPanelRadius;
    look.border = border;
    look.fill = palette.surface();
    look.fillEnd = mixColors(palette.pageBackground(), kShade, palette.surface());
    return look;
}

PanelStyle filterPanelStyle(std::function<QColor(const AppPalette&)> border) {
    // The style's bool argument is ignored, so the look depends only on the palette and the border
    // callback.
    return [border = std::move(border)](const AppPalette& palette, bool) {
        const QColor given = border ? border(palette) : QColor();
        return filterPanelLook(palette, given.isValid() ? given : filterPanelDefaultBorder(palette));
    };
}

QWidget* filterKnobRow(QWidget* parent, QObject* watcher, int spacing) {
    auto* row = new QWidget(parent);
    // Ignored in both directions: the row takes whatever size its layout gives it, whatever its
    // knobs would ask for.
    row->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    row->installEventFilter(watcher);
    return row;
}

} // namespace zelvo
