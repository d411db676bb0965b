#pragma once

#include "app/components/theme/app_palette.h"

#include <QColor>
#include <QRect>
#include <QSize>
#include <QString>

#include <vector>

class QVBoxLayout;
class QWidget;

namespace zelvo {

// The colours of the CAN screens: the theme's roles, and the alert of bytes
// that change and of errors.
struct CanColors : AppPalette {
    explicit CanColors(const AppPalette& palette) : AppPalette(palette) {}
    QColor alert() const;
};

// The frame of a CAN dialog: `dialog`'s layout (returned through `outer`)
// holds the title over a vertical scroll area; the returned column inside it
// keeps clear of the scroll bar.
QVBoxLayout* canDialogColumn(QWidget* dialog, const QString& title, QVBoxLayout** outer);

// The look of one data byte cell at an activity level (clamped to 0..1):
// from a faint neutral box and plain text (never changes) to a red tint and
// red text (changes often); an accent border when the timing filter matched.
struct CanHexByteLook {
    QColor fill, text, border;
};
CanHexByteLook canHexByteLook(const CanColors& colors, double activity, bool matched);

// Byte cells flowing left to right in `width`, 4 px apart, 5 px between lines.
inline constexpr int kCanByteGap = 4;
inline constexpr int kCanByteLineGap = 5;
std::vector<QRect> canByteCellRects(int count, int width, QSize cell);

// The table's fixed columns, in logical pixels; the data column takes the rest.
struct CanTableColumns {
    int id = 100, type = 46, dlc = 36, frames = 64, ms = 60, time = 94;
    int fixed() const { return id + type + dlc + frames + ms + time; }
};
// The x ranges of the seven columns in a row of `width` with 16 px insets.
std::vector<QRect> canTableColumnRects(int width, int height);

inline constexpr int kCanRowInset = 16;
inline constexpr int kCanTableRowPadding = 12;
inline constexpr int kCanCardRowPadding = 16;

} // namespace zelvo
