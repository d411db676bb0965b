#pragma once

#include "app/components/widgets/framed_panel.h"

namespace zelvo {

inline constexpr int kCanPanelRadius = 18;

// The framed panel of the CAN screens: the surface colour with corners of
// 18 px and a thin line at 40 %, around one child (none: the owner fills
// `content()` itself).
class CanPanel : public FramedPanel {
    Q_OBJECT
public:
    explicit CanPanel(QWidget* child, QWidget* parent = nullptr);
};

} // namespace zelvo
