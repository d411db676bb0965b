/*
 * Wraps one optional child in a FramedPanel whose look, built from the palette, gives the CAN
 * corner radius, the surface fill and the outline at 40 % opacity.
 */
#include "app/pages/can_bus/view/can_panel.h"

#include <QVBoxLayout>

namespace zelvo {

namespace {

constexpr double kLineOpacity = 0.4;

PanelLook canPanelLook(const AppPalette& colors, bool) {
    PanelLook look;
    look.radius = kCanPanelRadius;
    look.border = withOpacity(colors.outline(), kLineOpacity);
    look.fill = colors.surface();
    return look;
}

} // namespace

CanPanel::CanPanel(QWidget* child, QWidget* parent)
    : FramedPanel(canPanelLook, QMargins(1, 1, 1, 1), 0, parent) {
    // A negative spacing makes the layout use the style's default spacing.
    content()->setSpacing(-1);
    if (child)
        content()->addWidget(child);
}

} // namespace zelvo
