#include "app/pages/audio/view/filter_editor/filter_panel_frame.h"

#include <QBoxLayout>
#include <QLinearGradient>
#include <QPainter>
#include <QWidget>

namespace zelvo {

namespace {

constexpr QRgb kDimmedLineLight = 0xFFA4B6C1;
constexpr QRgb kDimmedLineDark = 0xFF56606A;
constexpr double kDefaultBorderOpacity = 0.4;
// How far the gradient's far corner leans towards the page background.
constexpr double kShade = 0.5;

} // namespace

QColor filterPanelDefaultBorder(const AppPalette& palette) {
    return withOpacity(QColor::fromRgba(palette.isLight() ? kDimmedLineLight : kDimmedLineDark),
                       kDefaultBorderOpacity);
}

void paintFilterPanelFrame(QPainter& painter, const QRectF& box, const QColor& border,
                           const AppPalette& palette) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF frame = box.adjusted(0.5, 0.5, -0.5, -0.5);
    QLinearGradient fill(frame.topLeft(), frame.bottomRight());
    fill.setColorAt(0, palette.surface());
    fill.setColorAt(1, mixColors(palette.pageBackground(), kShade, palette.surface()));
    painter.setPen(QPen(border, 1));
    painter.setBrush(fill);
    painter.drawRoundedRect(frame, kFilterPanelRadius, kFilterPanelRadius);
    painter.restore();
}

QWidget* filterKnobRow(QWidget* parent, QObject* watcher, int spacing) {
    auto* row = new QWidget(parent);
    row->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    row->installEventFilter(watcher);
    return row;
}

} // namespace zelvo
