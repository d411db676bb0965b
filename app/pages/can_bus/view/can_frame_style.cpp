/*
 * Provides the visual building blocks of the CAN screens: the alert colour, the colours of a byte
 * cell blended by activity, the wrapping grid of byte cells, the x ranges of the table columns,
 * and the scrollable frame of a CAN dialog. All but canDialogColumn are pure computations over
 * their arguments; canDialogColumn builds widgets.
 */
#include "app/pages/can_bus/view/can_frame_style.h"

#include "app/components/navigation/modal_dialog.h"
#include "app/components/theme/text_styles.h"
#include "app/components/widgets/text_tone.h"

#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

namespace zelvo {

QColor CanColors::alert() const {
    return toneColor(*this, TextTone::error);
}

// Each colour is a linear blend at t. At activity 0.5 the fill lies halfway between the 9 %
// outline and the 19 % alert, and the text halfway between primary text and alert. Values outside
// 0..1 are clamped first.
CanHexByteLook canHexByteLook(const CanColors& colors, double activity, bool matched) {
    const double t = std::clamp(activity, 0.0, 1.0);
    return {interpolateColors(withOpacity(colors.outline(), 0.09), withOpacity(colors.alert(), 0.19), t),
            interpolateColors(colors.primaryText(), colors.alert(), t),
            matched ? colors.accent() : QColor(Qt::transparent)};
}

// A cell that would cross `width` wraps, unless it is the first cell of its line (x > 0 test), so
// a cell wider than `width` is still placed. Example: width 100 with 20×18 cells puts x at 0, 24,
// 48 and 72; the fifth cell would end at 116, so it wraps to y = 23.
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
    // The fixed columns add up to 400, so a width of 800 leaves 800 − 32 − 400 = 368 for the data
    // column. The width is clamped at 0 so narrow rows never get a negative column.
    const int data = std::max(0, width - 2 * kCanRowInset - c.fixed());
    std::vector<QRect> rects;
    int x = kCanRowInset;
    for (int w : {c.id, c.type, c.dlc, data, c.frames, c.ms, c.time}) {
        rects.emplace_back(x, 0, w, height);
        x += w;
    }
    return rects;
}

// Returns the inner column for content. The outer layout goes out through `outer`, which must not
// be null, so callers can add buttons below the scroll area.
QVBoxLayout* canDialogColumn(QWidget* dialog, const QString& title, QVBoxLayout** outer) {
    auto* frame = new QVBoxLayout(dialog);
    frame->setContentsMargins(24, 20, 24, 16);
    frame->addWidget(dialogTitle(title, QStringLiteral("can-dialog-title"), dialog));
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
