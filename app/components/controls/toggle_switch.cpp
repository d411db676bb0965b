/*
 * Draws a fixed-size pill switch that never changes its own checked state. nextCheckState is
 * empty, so a click leaves isChecked as it was, and the clicked signal is turned into
 * changeRequested with the opposite of the current state. The owner then calls setChecked with the
 * value it accepts, and paintEvent draws that value.
 */
#include "app/components/controls/toggle_switch.h"

#include "app/components/theme/app_theme_scope.h"

#include <QPainter>

namespace zelvo {

namespace {
constexpr int kTrackWidth = 46;
constexpr int kTrackHeight = 26;
constexpr double kThumbInset = 4;
constexpr double kSwitchDisabledOpacity = 0.38;
} // namespace

ToggleSwitch::ToggleSwitch(QWidget* parent) : QAbstractButton(parent) {
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // clicked arrives after nextCheckState, which changes nothing, so !isChecked() is the value
    // being asked for.
    connect(this, &QAbstractButton::clicked, this, [this] { emit changeRequested(!isChecked()); });
}

QSize ToggleSwitch::sizeHint() const {
    return {kTrackWidth, kTrackHeight};
}

void ToggleSwitch::nextCheckState() {
    // The owner decides: the value changes only through setChecked.
}

void ToggleSwitch::paintEvent(QPaintEvent*) {
    const AppPalette colors = appColors(this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (!isEnabled())
        p.setOpacity(kSwitchDisabledOpacity);
    const QRectF track =
        QRectF(0, (height() - kTrackHeight) / 2.0, kTrackWidth, kTrackHeight).adjusted(1, 1, -1, -1);
    const double radius = track.height() / 2;
    const bool on = isChecked();
    p.setPen(QPen(on ? colors.accent() : colors.outline(), 1.5));
    p.setBrush(on ? colors.accent() : colors.surface());
    p.drawRoundedRect(track, radius, radius);

    // The thumb is 24 - 8 = 16 across when off and 18 when on. Off, it spans x 5..21; on, with the
    // track's right edge at 45, x = 45 - 4 + 1 - 18 = 24, so it spans 24..42.
    const double thumb = track.height() - 2 * kThumbInset + (on ? 2 : 0);
    const double x = on ? track.right() - kThumbInset + 1 - thumb : track.left() + kThumbInset;
    p.setPen(Qt::NoPen);
    p.setBrush(on ? colors.onAccent() : colors.secondaryText());
    p.drawEllipse(QRectF(x, track.center().y() - thumb / 2, thumb, thumb));

    // The dashed focus ring shows only when focus came from the keyboard.
    if (hasFocus() && window()->testAttribute(Qt::WA_KeyboardFocusChange)) {
        p.setPen(QPen(withOpacity(colors.accent(), 0.6), 1.0, Qt::DashLine));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(rect().adjusted(0, 0, -1, -1), radius, radius);
    }
}

} // namespace zelvo
