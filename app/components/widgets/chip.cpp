#include "app/components/widgets/chip.h"

#include "app/components/glyphs/app_glyphs.h"
#include "app/components/theme/app_theme_scope.h"
#include "app/components/theme/text_styles.h"
#include "app/components/widgets/focus_ring.h"

#include <QApplication>
#include <QPainter>

#include <algorithm>

namespace zelvo {

namespace {

constexpr int kChipRadius = 8;
constexpr int kChipHeight = 34;
constexpr int kChipMinHeight = 24;
constexpr int kChipPadding = 12;
constexpr int kCheckSize = 16;
constexpr int kCheckGap = 6;
constexpr double kTextSize = 13;
constexpr double kSelectedTint = 0.16;
constexpr double kIdleBorderOpacity = 0.8;
constexpr double kDisabledOpacity = 0.38;

} // namespace

Chip::Chip(const QString& text, QWidget* parent) : QAbstractButton(parent) {
    setText(text);
    setAccessibleName(text);
    setCheckable(true);
    setAutoExclusive(false);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setFont(scaledPixelFont(QApplication::font(), kTextSize, QFont::Medium));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

// The width leaves room for the check mark whether or not it shows, so a
// change of selection never moves the chips.
QSize Chip::sizeHint() const {
    return {fontMetrics().horizontalAdvance(text()) + 2 * kChipPadding + kCheckSize + kCheckGap,
            std::max(kChipHeight, fontMetrics().height() + 14)};
}

QSize Chip::minimumSizeHint() const {
    return {2 * kChipPadding, kChipMinHeight};
}

void Chip::paintEvent(QPaintEvent*) {
    const AppPalette colors = appColors(this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (!isEnabled())
        p.setOpacity(kDisabledOpacity);
    const bool selected = isChecked();
    const QRectF frame = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(QPen(selected ? colors.accent() : withOpacity(colors.outline(), kIdleBorderOpacity), 1.0));
    p.setBrush(selected ? mixColors(colors.accent(), kSelectedTint, colors.surface()) : colors.surface());
    p.drawRoundedRect(frame, kChipRadius, kChipRadius);

    const QFontMetrics metrics(font());
    const int room = std::max(0, width() - kChipPadding);
    const int checkRoom = selected ? kCheckSize + kCheckGap : 0;
    const int textWidth = std::min(metrics.horizontalAdvance(text()), std::max(0, room - checkRoom));
    int x = std::max(kChipPadding / 2, (width() - checkRoom - textWidth) / 2);
    if (selected) {
        paintAppGlyph(p, AppGlyph::check, QRectF(x, (height() - kCheckSize) / 2.0, kCheckSize, kCheckSize),
                      colors.accent());
        x += checkRoom;
    }
    p.setPen(colors.primaryText());
    p.setFont(font());
    p.drawText(QRect(x, 0, textWidth + 1, height()), Qt::AlignVCenter | Qt::AlignLeft,
               metrics.elidedText(text(), Qt::ElideRight, textWidth + 1));
    paintFocusRing(p, *this, frame, kChipRadius);
}

} // namespace zelvo
