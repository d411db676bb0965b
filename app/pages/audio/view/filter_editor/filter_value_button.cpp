/*
 * Paints the filter page's value buttons and one-line labels itself rather than leaving it to the
 * style. FilterValueButton takes everything it shows from one Params value given to setParams,
 * which also enables the button only when there is an action; a click runs that action. Its paint
 * shrinks the semibold value font with filterFittedPixels until the text fits the width left
 * inside the side padding. FilterElidedLabel paints its text cut at the right edge, in the colour
 * set on it or the palette's window-text colour.
 */
#include "app/pages/audio/view/filter_editor/filter_value_button.h"

#include "app/components/theme/app_palette.h"
#include "app/components/theme/app_theme_scope.h"
#include "app/components/theme/text_styles.h"
#include "app/components/widgets/focus_ring.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace zelvo {

namespace {

constexpr double kRadius = 8;
constexpr double kHoverTint = 0.1;
constexpr double kDownTint = 0.18;
constexpr double kSidePadding = 4;
constexpr double kSmallestPixels = 7;
constexpr double kDisabledOpacity = 0.5;

} // namespace

// Scales by ratio: the text's width at `pixels` against the room gives the new size, floored and
// held at kSmallestPixels. For example, 13 px text measuring 130 in a width of 100 gives floor(13
// * 100 / 130) = 10. Text with no advance keeps `pixels`, so there is no division by zero.
double filterFittedPixels(const QFont& font, const QString& text, double pixels, double width) {
    QFont f = font;
    // A pixel size must be at least 1, so a tiny or zero request is raised to 1 for the
    // measurement.
    f.setPixelSize(std::max(1, static_cast<int>(std::lround(pixels))));
    const double natural = QFontMetricsF(f).horizontalAdvance(text);
    if (natural <= width || natural <= 0)
        return pixels;
    return std::max(kSmallestPixels, std::floor(pixels * width / natural));
}

FilterValueButton::FilterValueButton(QWidget* parent) : QAbstractButton(parent) {
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The action is read at click time, so a later setParams replaces it without reconnecting.
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (_params.action)
            _params.action();
    });
}

void FilterValueButton::setParams(Params params) {
    _params = std::move(params);
    setObjectName(_params.key);
    setText(_params.text);
    // Without an action the button is disabled, which stops clicks and dims the text in
    // paintEvent.
    setEnabled(static_cast<bool>(_params.action));
    setMinimumHeight(_params.minHeight);
    updateGeometry();
    update();
}

QFont FilterValueButton::valueFont() const {
    return scaledPixelFont(font(), _params.pixels, QFont::DemiBold);
}

// The natural width of the unshrunk text plus padding on both sides, and never shorter than
// minHeight.
QSize FilterValueButton::sizeHint() const {
    const QFontMetricsF m(valueFont());
    return QSize(static_cast<int>(std::ceil(m.horizontalAdvance(_params.text) + 2 * kSidePadding)),
                 std::max(_params.minHeight, static_cast<int>(std::ceil(m.height()))));
}

QSize FilterValueButton::minimumSizeHint() const {
    // A small minimum width lets layouts squeeze the button; paintEvent then shrinks the text to
    // what is left.
    return {16, _params.minHeight};
}

void FilterValueButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset keeps the antialiased edge inside the widget.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    if (isEnabled() && (underMouse() || isDown())) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(withOpacity(_params.color, isDown() ? kDownTint : kHoverTint));
        painter.drawRoundedRect(box, kRadius, kRadius);
    }
    paintFocusRing(painter, *this, box, kRadius);
    QFont f = valueFont();
    // Held at 1 or more so the fit never divides by a zero or negative width.
    const double room = std::max(1.0, width() - 2 * kSidePadding);
    f.setPixelSize(static_cast<int>(filterFittedPixels(f, _params.text, f.pixelSize(), room)));
    painter.setFont(f);
    painter.setPen(isEnabled() ? _params.color : withOpacity(_params.color, kDisabledOpacity));
    painter.drawText(rect().adjusted(static_cast<int>(kSidePadding), 0, -static_cast<int>(kSidePadding), 0),
                     Qt::AlignCenter, _params.text);
}

FilterElidedLabel::FilterElidedLabel(const QString& text, QWidget* parent) : QLabel(text, parent) {}

void FilterElidedLabel::setColor(const QColor& color) {
    if (_color == color)
        return;
    _color = color;
    update();
}

QColor FilterElidedLabel::color() const {
    // A default-constructed colour is invalid, which marks that no colour has been set.
    return _color.isValid() ? _color : palette().color(QPalette::WindowText);
}

QSize FilterElidedLabel::minimumSizeHint() const {
    // A zero minimum width lets layouts shrink the label freely; paintEvent elides to whatever
    // width remains.
    return {0, QLabel::minimumSizeHint().height()};
}

void FilterElidedLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setFont(font());
    painter.setPen(color());
    const QString shown = fontMetrics().elidedText(text(), Qt::ElideRight, width());
    painter.drawText(rect(), static_cast<int>(alignment()) | Qt::AlignVCenter, shown);
}

} // namespace zelvo
