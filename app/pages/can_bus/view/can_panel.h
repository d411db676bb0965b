#pragma once

#include "app/pages/can_bus/view/can_frame_style.h"

#include <QWidget>

class QPainter;

namespace zelvo {

inline constexpr int kCanPanelRadius = 18;

// The framed panel of the CAN screens: the panel colour with corners of 18 px
// and a thin line at 40 %.
void paintCanPanel(QPainter& painter, const QRectF& rect, const CanColors& colors);

// A framed panel around one child.
class CanPanel : public QWidget {
    Q_OBJECT
public:
    explicit CanPanel(QWidget* child, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace zelvo
