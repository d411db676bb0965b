/*
 * Draws one equaliser band card, with the band number over its frequency text, and turns mouse and
 * key input into tap and long-press callbacks. `setParams` stores the card's state and keeps its
 * size, object name and accessibility text in step with it. A left press starts a `LongPress` on
 * the UI clock. If it fires, `longPress` runs and the release no longer counts as a tap; moving
 * out of the card cancels the press. A factory installed once exposes each card to assistive
 * technology as a checkable, selectable button with press and long-press actions.
 */
#include "app/pages/audio/view/filter_editor/filter_band_card.h"

#include "app/components/clock/view/ui_clock_of.h"
#include "app/components/theme/app_theme_scope.h"
#include "app/components/theme/text_styles.h"
#include "app/components/widgets/focus_ring.h"

#include <QAccessibleWidget>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace zelvo {

namespace {

constexpr double kRadius = 10;
constexpr int kNumberPixels = 14;
constexpr int kFrequencyPixels = 11;
constexpr int kTextPadding = 4;
constexpr double kTint = 0.07;
constexpr double kSelectedTint = 0.2;
constexpr double kOutline = 0.45;
constexpr double kOutlineWidth = 1;
constexpr double kSelectedOutlineWidth = 2;
// The same name is offered in `actionNames` and matched in `doAction`.
constexpr const char* kLongPressAction = "longPress";

// A button with the selected state and the band's enabled flag as its toggled
// state; the long press is an action of its own.
class BandCardAccessible : public QAccessibleWidget {
public:
    explicit BandCardAccessible(FilterBandCard* card) : QAccessibleWidget(card, QAccessible::Button) {}

    FilterBandCard* card() const { return static_cast<FilterBandCard*>(widget()); }

    // Name and description are built by the same helpers `setParams` uses, so both paths report
    // the same text.
    QString text(QAccessible::Text t) const override {
        switch (t) {
        case QAccessible::Name:
            return filterBandCardLabel(card()->params().index, card()->params().frequencyText);
        case QAccessible::Description:
            return filterBandCardHint(card()->params().enabled);
        default:
            return QAccessibleWidget::text(t);
        }
    }
    // Checked mirrors the band's enabled flag, and selected mirrors the card's selection.
    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        s.checkable = true;
        s.checked = card()->params().enabled;
        s.selectable = true;
        s.selected = card()->params().selected;
        return s;
    }
    QStringList actionNames() const override {
        return {pressAction(), QString::fromLatin1(kLongPressAction)};
    }
    // Both actions go through `tap` and `longPress`, and so reach the `Params` callbacks; any
    // other action name is ignored.
    void doAction(const QString& name) override {
        if (name == pressAction())
            card()->tap();
        else if (name == QLatin1String(kLongPressAction))
            card()->longPress();
    }
};

// Returning null for other objects leaves them to other factories or Qt's default interfaces.
QAccessibleInterface* bandCardFactory(const QString&, QObject* object) {
    if (auto* card = qobject_cast<FilterBandCard*>(object))
        return new BandCardAccessible(card);
    return nullptr;
}

// The static local is initialised only once, so the factory is installed a single time however
// many cards are built.
void registerBandCardAccessibility() {
    static const bool registered = [] {
        QAccessible::installFactory(bandCardFactory);
        return true;
    }();
    (void)registered;
}

} // namespace

// A disabled band uses the palette's secondary text colour whatever its own colour. Selected cards
// get a 0.2 tint with a full-opacity 2-px outline; others get a 0.07 tint with a 0.45-opacity 1-px
// outline.
FilterBandCardLook filterBandCardLook(const QColor& bandColor, bool enabled, bool selected,
                                      const AppPalette& palette) {
    return {enabled ? bandColor : palette.secondaryText(), selected ? kSelectedTint : kTint,
            selected ? 1.0 : kOutline, selected ? kSelectedOutlineWidth : kOutlineWidth};
}

// The index is 0-based and shown 1-based: index 2 with "1 kHz" reads as band 3, "1 kHz".
QString filterBandCardLabel(int index, const QString& frequencyText) {
    return QString::fromUtf8("Полоса ") + QString::number(index + 1) + QStringLiteral(", ") + frequencyText;
}

// The verb is chosen by the enabled flag, so the hint names the action a long press would take.
QString filterBandCardHint(bool enabled) {
    return QString::fromUtf8("Удерживайте одну секунду, чтобы ") +
           QString::fromUtf8(enabled ? "отключить" : "включить") + QString::fromUtf8(" полосу");
}

FilterBandCard::FilterBandCard(QWidget* parent) : QWidget(parent) {
    registerBandCardAccessibility();
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setFixedHeight(kHeight);
}

// The object name is keyed on the band index, and the width is fixed from the params.
void FilterBandCard::setParams(Params params) {
    _params = std::move(params);
    setObjectName(QStringLiteral("filter-band-%1").arg(_params.index));
    setFixedWidth(_params.width);
    setAccessibleName(filterBandCardLabel(_params.index, _params.frequencyText));
    setAccessibleDescription(filterBandCardHint(_params.enabled));
    update();
}

void FilterBandCard::tap() {
    // The callback is copied before it is called, so it stays alive even if the call replaces
    // `_params` through `setParams`.
    if (auto onTap = _params.onTap)
        onTap();
}

void FilterBandCard::longPress() {
    if (auto onLongPress = _params.onLongPress)
        onLongPress();
}

void FilterBandCard::paintEvent(QPaintEvent*) {
    const AppPalette palette = appColors(this);
    const FilterBandCardLook look =
        filterBandCardLook(_params.color, _params.enabled, _params.selected, palette);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Insetting by half the outline width keeps the whole stroke inside the widget.
    const double inset = look.outlineWidth / 2;
    const QRectF box = QRectF(rect()).adjusted(inset, inset, -inset, -inset);
    p.setPen(QPen(withOpacity(look.color, look.outlineOpacity), look.outlineWidth));
    p.setBrush(withOpacity(look.color, look.tintOpacity));
    p.drawRoundedRect(box, kRadius, kRadius);
    if (hasFocus())
        paintFocusRing(p, *this, QRectF(rect()), kRadius);

    const QFont number = pixelFont(font(), kNumberPixels, QFont::DemiBold);
    const QFont frequency = pixelFont(font(), kFrequencyPixels);
    const double lineA = QFontMetricsF(number).height();
    const double lineB = QFontMetricsF(frequency).height();
    // The number and frequency lines are centred vertically as one block.
    const double top = (height() - lineA - lineB) / 2;
    const QRectF textBox = QRectF(rect()).adjusted(kTextPadding, 0, -kTextPadding, 0);
    p.setPen(look.color);
    p.setFont(number);
    p.drawText(QRectF(textBox.left(), top, textBox.width(), lineA), Qt::AlignCenter,
               QString::number(_params.index + 1));
    p.setFont(frequency);
    p.drawText(QRectF(textBox.left(), top + lineA, textBox.width(), lineB), Qt::AlignCenter,
               QFontMetricsF(frequency).elidedText(_params.frequencyText, Qt::ElideRight, textBox.width()));
}

void FilterBandCard::mousePressEvent(QMouseEvent* event) {
    // Only the left button starts a press; other buttons go to the base class.
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    _pressed = true;
    _longPress.press(clock::uiClockOf(this), event->position(), [this] { longPress(); });
}

void FilterBandCard::mouseMoveEvent(QMouseEvent* event) {
    // Leaving the card gives the press up.
    if (_pressed && !rect().contains(event->position().toPoint())) {
        _pressed = false;
        _longPress.cancel();
    }
}

void FilterBandCard::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return;
    // The timer is cancelled first, so it cannot fire after the release.
    _longPress.cancel();
    // A tap needs a press still held, a long press that has not fired and a release inside the
    // card.
    const bool tapped = _pressed && !_longPress.fired() && rect().contains(event->position().toPoint());
    _pressed = false;
    if (tapped)
        tap();
}

// Space, Return and Enter tap; every other key goes to the base class.
void FilterBandCard::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        tap();
    else
        QWidget::keyPressEvent(event);
}

} // namespace zelvo
