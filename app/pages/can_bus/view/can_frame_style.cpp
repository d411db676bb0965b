#include "app/pages/can_bus/view/can_frame_style.h"

#include "app/components/theme/app_palette.h"
#include "app/components/theme/text_styles.h"

#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

namespace zelvo {

namespace {

QColor alpha(QColor c, double opacity) {
    c.setAlphaF(static_cast<float>(opacity));
    return c;
}

} // namespace

CanColors canColors(bool light) {
    if (light)
        return {QColor(0xFF007580), QColor(0xFF182C38), QColor(0xFF536773), QColor(0xFFA4B6C1),
                QColor(0xFFEDF2F5), QColor(0xFFF8FAFC), QColor(0xFFB72E48)};
    return {QColor(0xFF86E3E9), QColor(0xFFE3EDF0), QColor(0xFFA6B3BD), QColor(0xFF56606A),
            QColor(0xFF10151D), QColor(0xFF171F28), QColor(0xFFFF6B7D)};
}

CanHexByteLook canHexByteLook(const CanColors& colors, double activity, bool matched) {
    const double t = std::clamp(activity, 0.0, 1.0);
    return {interpolateColors(alpha(colors.line, 0.09), alpha(colors.alert, 0.19), t),
            interpolateColors(colors.text, colors.alert, t),
            matched ? colors.accent : QColor(Qt::transparent)};
}

std::vector<QRect> canByteCellRects(int count, int width, QSize cell) {
    std::vector<QRect> rects;
    int x = 0, y = 0;
    for (int i = 0; i < count; ++i) {
        if (x > 0 && x + cell.width() > width) {
            x = 0;
            y += cell.height() + kCanByteLineGap;
        }
        rects.emplace_back(QPoint(x, y), cell);
        x += cell.width() + kCanByteGap;
    }
    return rects;
}

std::vector<QRect> canTableColumnRects(int width, int height) {
    const CanTableColumns c;
    const int data = std::max(0, width - 2 * kCanRowInset - c.fixed());
    std::vector<QRect> rects;
    int x = kCanRowInset;
    for (int w : {c.id, c.type, c.dlc, data, c.frames, c.ms, c.time}) {
        rects.emplace_back(x, 0, w, height);
        x += w;
    }
    return rects;
}

QVBoxLayout* canDialogColumn(QWidget* dialog, const QString& title, QVBoxLayout** outer) {
    auto* frame = new QVBoxLayout(dialog);
    frame->setContentsMargins(24, 20, 24, 16);
    auto* heading = new QLabel(title, dialog);
    heading->setFont(pixelFont(dialog->font(), 20, QFont::DemiBold));
    frame->addWidget(heading);
    auto* scroll = new QScrollArea(dialog);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* content = new QWidget(scroll);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 8, 16, 8); // clear of the scroll bar
    scroll->setWidget(content);
    frame->addWidget(scroll, 1);
    *outer = frame;
    return column;
}

} // namespace zelvo
