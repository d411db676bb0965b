/*
 * Shows one USB port's timer delay in a widget, with a button that reads it from the device and a
 * slider that sets it. The stored delay lives in usbTimersProvider, keyed by
 * UsbTimers::typeOfPort, in milliseconds. refresh rebuilds the label, enablement and slider
 * position from that store, the connection state and `_pending`, and runs after every change.
 * Reads start on first show, on the button, and when the link goes from not connected to
 * connected, each only while connected.
 */
#include "app/pages/settings/view/usb_port_timer.h"

#include "app/components/glyphs/glyph_button.h"
#include "app/components/state/bind.h"
#include "app/components/state/view/provider_scope.h"
#include "app/components/widgets/text_tone.h"
#include "app/driver/connection_state.h"
#include "app/pages/settings/backend/usb_timers.h"
#include "app/pages/settings/view/settings_content.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QSlider>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace zelvo {

namespace {

constexpr int kTimerButtonSide = 32;

} // namespace

// `port` picks the timer through typeOfPort and the object names. `mode` only chooses the heading
// text.
UsbPortTimer::UsbPortTimer(int port, Mode mode, bool showPortLabel, bool showHints, QWidget* parent)
    : QWidget(parent), _port(port) {
    setObjectName(QStringLiteral("usb-timer-") + QString::number(port));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 4, 0, 4);

    // With showPortLabel the heading starts with e.g. "USB1 · ".
    QString heading =
        showPortLabel ? QStringLiteral("USB") + QString::number(port) + QStringLiteral(" · ") : QString();
    heading += mode == afterReversing
                   ? QStringLiteral(
                         "Задержка отключения USB-порта и питания камеры после отключения задней передачи")
                   : QStringLiteral("Задержка включения после запуска платформы");
    layout->addWidget(settingsText(heading, this, TextTone::primary, true));
    if (showHints) {
        auto* hint =
            settingsText(QStringLiteral("Сигнал включения и отключения задней передачи определяется при "
                                        "подаче +12 В на вход заднего хода и по CAN-шине. Оба сигнала "
                                        "учитываются автоматически."),
                         this, TextTone::secondary);
        layout->addWidget(hint);
    }

    auto* valueRow = new QHBoxLayout;
    _value = new QLabel(this);
    _value->setObjectName(QStringLiteral("usb-timer-value-") + QString::number(port));
    valueRow->addWidget(_value, 1);
    _readButton =
        new GlyphButton(AppGlyph::refresh, QStringLiteral("Прочитать таймер USB"), kTimerButtonSide, this);
    _readButton->setObjectName(QStringLiteral("usb-timer-read-") + QString::number(port));
    connect(_readButton, &QAbstractButton::clicked, this, [this] { _read(); });
    valueRow->addWidget(_readButton);
    layout->addLayout(valueRow);

    _slider = new QSlider(Qt::Horizontal, this);
    _slider->setObjectName(QStringLiteral("usb-timer-slider-") + QString::number(port));
    // Whole seconds from 0 to kMaxSeconds, one second per key, page or tick step.
    _slider->setRange(0, kMaxSeconds);
    _slider->setSingleStep(1);
    _slider->setPageStep(1);
    _slider->setTickInterval(1);
    // Without tracking the value changes once, when a drag ends (or at once
    // for a key or a click on the groove): that is when the timer is set.
    _slider->setTracking(false);
    // Fires only during a drag. It keeps the dragged value in `_pending` so the label follows the
    // drag without writing the timer.
    connect(_slider, &QSlider::sliderMoved, this, [this](int position) {
        _pending = position;
        refresh();
    });
    // Writes the new position in milliseconds, e.g. 12 → 12000. `_pending` is cleared first so
    // refresh shows the stored value.
    connect(_slider, &QSlider::valueChanged, this, [this](int position) {
        _pending.reset();
        state::ProviderScope::containerOf(this)
            .read(usbTimersProvider)
            .setMilliseconds(UsbTimers::typeOfPort(_port), std::llround(position * 1000.0));
        refresh();
    });
    // The release comes before the value change that ends a drag; a drag that
    // ends where it began changes no value, and the shown delay goes back to
    // the stored one.
    connect(_slider, &QSlider::sliderReleased, this, [this] {
        // If the position differs from the value, a valueChanged follows and handles the write.
        // Only a drag ending where it began reaches the reset below.
        if (_slider->sliderPosition() != _slider->value())
            return;
        _pending.reset();
        refresh();
    });
    layout->addWidget(_slider);
    if (showHints) {
        auto* hint = settingsText(
            QStringLiteral(
                "0 с — отключать сразу. Повторное включение R отменяет отключение. Диапазон: 0–30 с."),
            this, TextTone::secondary);
        layout->addWidget(hint);
    }

    auto& container = state::ProviderScope::containerOf(this);
    // Any change in the timers store redraws the row.
    state::bindRecord(this, container.read(usbTimersProvider), [this](const auto&) { refresh(); });
    // `up` keeps the previous connection status between calls. The first call only records it, so
    // binding triggers no read, and a read happens only on a not connected → connected change.
    state::bind(
        this, container.read(connectionState), [](const ConnectionModel& m) { return m.generalStatus; },
        [this, up = std::make_shared<std::optional<bool>>()](WorkState status) {
            const bool now = status == WorkState::connected;
            const bool cameUp = up->has_value() && !**up && now;
            *up = now;
            refresh();
            if (cameUp)
                _read();
        });
}

// Rounds half away from zero, so 2.5 → 3 and 45 → 30. No value gives 0.
int UsbPortTimer::sliderPosition(std::optional<double> seconds) {
    if (!seconds)
        return 0;
    return std::clamp(static_cast<int>(std::lround(*seconds)), 0, kMaxSeconds);
}

bool UsbPortTimer::connected() const {
    return state::ProviderScope::containerOf(this).read(connectionState).state().generalStatus ==
           WorkState::connected;
}

void UsbPortTimer::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Only the first show triggers a read. Later shows rely on reconnects and the button.
    if (_firstFrameSeen)
        return;
    _firstFrameSeen = true;
    // singleShot(0) defers the read until after the first frame. The QPointer drops the call if
    // the widget is deleted first, and a widget hidden by then does not read.
    QTimer::singleShot(0, this, [self = QPointer<UsbPortTimer>(this)] {
        if (self && self->isVisible())
            self->_read();
    });
}

void UsbPortTimer::_read() {
    // Disconnected, the request is not sent at all.
    if (connected())
        state::ProviderScope::containerOf(this).read(usbTimersProvider).request(UsbTimers::typeOfPort(_port));
}

void UsbPortTimer::refresh() {
    const auto& timers = state::ProviderScope::containerOf(this).read(usbTimersProvider).state();
    // No entry means the delay is unknown. The label then shows "Нет данных" and the slider stays
    // disabled.
    const auto entry = timers.find(UsbTimers::typeOfPort(_port));
    std::optional<double> stored;
    if (entry != timers.end())
        stored = static_cast<double>(entry->second) / 1000.0;
    // While dragging, the dragged value wins over the stored one.
    const std::optional<double> shown = _pending ? _pending : stored;
    _value->setText(usbDelayText(shown));
    const bool up = connected();
    _readButton->setEnabled(up);
    _slider->setEnabled(up && stored.has_value());
    // The slider is not moved under the user's hand. The blocker stops setValue from emitting
    // valueChanged, which would write the shown value back to the device.
    if (!_slider->isSliderDown()) {
        QSignalBlocker quiet(_slider);
        _slider->setValue(sliderPosition(shown));
    }
}

} // namespace zelvo
