#include "app/pages/can_bus/view/can_panel.h"

#include "app/components/theme/app_theme_scope.h"

#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace zelvo {

void paintCanPanel(QPainter& painter, const QRectF& rect, const CanColors& colors) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QColor border = colors.line;
    border.setAlphaF(0.4f);
    painter.setPen(QPen(border, 1));
    painter.setBrush(colors.panel);
    painter.drawRoundedRect(rect.adjusted(0.5, 0.5, -0.5, -0.5), kCanPanelRadius, kCanPanelRadius);
    painter.restore();
}

CanPanel::CanPanel(QWidget* child, QWidget* parent) : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->addWidget(child);
}

void CanPanel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    paintCanPanel(painter, rect(), canColors(appColors(this).isLight()));
}

} // namespace zelvo
