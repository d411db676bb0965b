/*
 * Builds the collapsible physical-input settings: two encoder pulse-type choosers and an ADC
 * tolerance slider, each tied to the external-control notifier read from the container. User
 * actions go out through setInputSetting, or receiveInputSetting while the slider handle is being
 * dragged. The model's adcInterval and encoder types come back through a state binding into
 * display, which redraws the controls with their signals blocked so a redraw is not echoed back as
 * a user change. setConnected enables or disables the controls.
 */
#include "app/pages/button/view/input_settings.h"

#include "app/components/state/bind.h"
#include "app/components/widgets/tone_label.h"
#include "app/pages/button/backend/button_provider.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QSignalBlocker>
#include <QSlider>
#include <QVBoxLayout>

#include <tuple>

namespace zelvo {

namespace {
using Notifier = ExternalControlModelNotifier;
} // namespace

PhysicalInputSettings::PhysicalInputSettings(state::ProviderContainer& container, QWidget* parent)
    : Disclosure(QStringLiteral("Настройки физических входов"), QString(), AppGlyph::tune, parent),
      _container(container) {
    setObjectName(QStringLiteral("physical-input-settings"));
    auto* body = new QWidget(this);
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);

    auto* encoders = new QHBoxLayout;
    encoders->setSpacing(12);
    // Two encoders, matching the two-element _encoders array; loop index 0 maps to encoder 1 and
    // its setting id, index 1 to encoder 2.
    for (int n = 0; n < 2; ++n) {
        auto* box = new QVBoxLayout;
        box->setSpacing(4);
        box->addWidget(new ToneLabel(QStringLiteral("Энкодер %1").arg(n + 1), TextTone::secondary, 12,
                                     QFont::Normal, body));
        _encoders[n] = new QComboBox(body);
        // The combo index equals the pulse-type value: display sets the current index straight
        // from the model's type, and activation sends the index itself as the value.
        _encoders[n]->addItem(QStringLiteral("1 импульс на шаг"), 0);
        _encoders[n]->addItem(QStringLiteral("2 импульса на шаг"), 1);
        const int64_t setting = n == 0 ? Notifier::kEncoder1Setting : Notifier::kEncoder2Setting;
        // activated fires only on a user's choice, not on setCurrentIndex, so redraws from display
        // send nothing to the platform.
        connect(_encoders[n], &QComboBox::activated, this, [this, setting](int index) {
            _container.read(externalControlPrdr).setInputSetting(setting, index);
        });
        box->addWidget(_encoders[n]);
        encoders->addLayout(box, 1);
    }
    column->addLayout(encoders);

    _toleranceText = new ToneLabel(QString(), TextTone::primary, 13, QFont::Normal, body);
    _toleranceText->setWordWrap(true);
    column->addWidget(_toleranceText);
    auto* sliderRow = new QHBoxLayout;
    _slider = new QSlider(Qt::Horizontal, body);
    _slider->setObjectName(QStringLiteral("control-adc-slider"));
    // The slider range is the notifier's tolerance bounds, so any value it sends already lies
    // within them.
    _slider->setRange(static_cast<int>(Notifier::kMinAdcInterval),
                      static_cast<int>(Notifier::kMaxAdcInterval));
    _slider->setSingleStep(1);
    _slider->setPageStep(1);
    sliderRow->addWidget(_slider, 1);
    _sliderText = new ToneLabel(QString(), TextTone::accent, 13, QFont::DemiBold, body);
    // Sized for the text "±255" plus 4 px, so shorter values do not shift the slider as the number
    // changes.
    _sliderText->setMinimumWidth(_sliderText->fontMetrics().horizontalAdvance(QStringLiteral("±255")) + 4);
    sliderRow->addWidget(_sliderText);
    column->addLayout(sliderRow);
    // Each step of a drag shows at once; the platform hears only the end. A
    // step that is no drag (keys, a click on the track) is a whole change.
    connect(_slider, &QSlider::valueChanged, this, [this](int value) {
        Notifier& inputs = _container.read(externalControlPrdr);
        if (_slider->isSliderDown())
            inputs.receiveInputSetting(Notifier::kAdcIntervalSetting, value);
        else
            inputs.setInputSetting(Notifier::kAdcIntervalSetting, value);
    });
    // sliderReleased also follows a press and release with no movement, so a plain click on the
    // handle sends the current value again.
    connect(_slider, &QSlider::sliderReleased, this, [this] {
        _container.read(externalControlPrdr).setInputSetting(Notifier::kAdcIntervalSetting, _slider->value());
    });
    addContent(body);

    // The selector reduces the model to the three shown fields, so display always receives
    // adcInterval and both encoder types together.
    state::bind(
        this, container.read(externalControlPrdr),
        [](const ExternalControlModel& m) {
            return std::tuple{m.adcInterval, m.encoder1Type, m.encoder2Type};
        },
        [this](const std::tuple<int64_t, int64_t, int64_t>& s) {
            display(std::get<0>(s), std::get<1>(s), std::get<2>(s));
        });
}

void PhysicalInputSettings::display(int64_t adcInterval, int64_t encoder1Type, int64_t encoder2Type) {
    const int64_t types[2] = {encoder1Type, encoder2Type};
    for (int n = 0; n < 2; ++n) {
        // The object name carries the encoder number and its current type; for example, encoder 2
        // with type 1 gives "encoder-type-2-1", so the current choice can be found by name.
        _encoders[n]->setObjectName(QStringLiteral("encoder-type-%1-%2").arg(n + 1).arg(types[n]));
        // The blocker lasts to the end of this iteration, so the programmatic index change emits
        // no change signals.
        const QSignalBlocker quiet(_encoders[n]);
        _encoders[n]->setCurrentIndex(static_cast<int>(types[n]));
    }
    _toleranceText->setText(QStringLiteral("Допуск новых кнопок: ±%1 отсчётов АЦП").arg(adcInterval));
    _sliderText->setText(QStringLiteral("±%1").arg(adcInterval));
    // During a drag the slider keeps the user's handle position instead of being moved from the
    // model. The labels still update, so dragging to 40 shows "±40" before the release.
    if (!_slider->isSliderDown()) {
        // Blocked so that moving the slider to the model's value does not fire valueChanged and
        // send that value back to the platform.
        const QSignalBlocker quiet(_slider);
        _slider->setValue(static_cast<int>(adcInterval));
    }
}

void PhysicalInputSettings::setConnected(bool connected) {
    // Only the editing controls are toggled; the labels stay enabled and keep showing the last
    // known values.
    for (QComboBox* c : _encoders)
        c->setEnabled(connected);
    _slider->setEnabled(connected);
}

} // namespace zelvo
