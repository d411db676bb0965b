/*
 * Builds the output panel of the filter page: a framed box with a header, an upright level meter,
 * volume and delay knobs with clickable read-outs, and phase and mute buttons.
 * `ChannelOutputControls::setParams` binds the panel to `audioOutPdr` and the link state through a
 * `_watch` object. Each change stores the new values and calls `rebuild`, which pushes fresh
 * params into every child and attaches step and click actions only while the link is up.
 * `FilterChannelLevel` runs its own bindings to the link, the detector switch and the detector's
 * sample counter, and reads the levels itself in `refresh`. The two buttons share
 * `OutputToggleButton`'s painting and sizing and add only their icon and widest text.
 */
#include "app/pages/audio/view/filter_editor/channel_output_controls.h"

#include "app/components/controls/rotary_knob.h"
#include "app/components/controls/signal_level_meter.h"
#include "app/components/glyphs/app_glyphs.h"
#include "app/components/navigation/page_activity.h"
#include "app/components/state/bind.h"
#include "app/components/state/view/provider_scope.h"
#include "app/components/theme/app_theme_scope.h"
#include "app/components/theme/text_styles.h"
#include "app/components/widgets/accessible_value.h"
#include "app/components/widgets/focus_ring.h"
#include "app/components/widgets/value_input_dialog.h"
#include "app/driver/connection_state.h"
#include "app/pages/audio/backend/audio_out_notifier.h"
#include "app/pages/audio/backend/channel_labels.h"
#include "app/pages/audio/backend/level_detector.h"
#include "app/pages/audio/backend/sound_settings.h"
#include "app/pages/audio/view/filter_editor/filter_panel_frame.h"
#include "app/pages/audio/view/filter_editor/filter_value_button.h"
#include "app/pages/audio/view/filter_editor/phase_painters.h"

#include <QBoxLayout>
#include <QEvent>
#include <QFontMetricsF>
#include <QLabel>
#include <QPainter>
#include <QVariantAnimation>

#include <cmath>

namespace zelvo {

namespace {

// Divisor that takes a raw detector reading to the meter's 0..1 range: 255 shows as full scale,
// 128 as about 0.502.
constexpr double kLevelFullScale = 255;
constexpr int kMeterWidth = 12;
// The meter is sized from the knob: 76 + 39 = 115 px normally, 68 + 39 = 107 px in compact mode.
constexpr int kMeterExtraHeight = 39;
// Frame border opacity while muted; `kBorder` below is used while not muted, and also for the
// button outline, halved when a button is disabled.
constexpr double kBorderMuted = 0.85;
constexpr double kBorder = 0.4;
// Opacity of the accent fill laid over the whole panel while the output is muted.
constexpr double kMutedTint = 0.08;
// Fill of a checked button; hover or press adds half again, so a checked, hovered button ends at
// 0.21 and an unchecked, hovered one at 0.07.
constexpr double kButtonTint = 0.14;
constexpr double kButtonRadius = 8;
constexpr int kTitlePixels = 13;
constexpr int kCaptionPixels = 11;
constexpr int kButtonPixels = 12;
constexpr int kValuePixels = 14;
constexpr int kHeaderIcon = 16;
constexpr QSizeF kWaveSize{24, 15};
constexpr int kButtonHeight = 30;
constexpr double kButtonPadding = 10;
constexpr double kIconGap = 6;
constexpr double kDisabledOpacity = 0.45;
// Upper bounds of the fallback number dialogs; the delay bound also serves as the delay knob's
// maximum.
constexpr double kVolumeDialogMax = 60;
constexpr double kDelayDialogMax = 30;

// The equaliser symbol of the header in the accent colour.
class HeaderIcon : public QWidget {
public:
    // `color` is public so that `rebuild` can set it directly before calling `update`.
    explicit HeaderIcon(QWidget* parent) : QWidget(parent) { setFixedSize(kHeaderIcon, kHeaderIcon); }
    QColor color;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        paintAppGlyph(p, AppGlyph::equalizer, QRectF(rect()), color);
    }
};

// A centred caption in the small caption size, used under each knob.
FilterElidedLabel* caption(const QString& text, QWidget* parent) {
    auto* label = new FilterElidedLabel(text, parent);
    label->setAlignment(Qt::AlignHCenter);
    label->setFont(scaledPixelFont(label->font(), kCaptionPixels));
    return label;
}

// The rect is inset by half a pixel so the 1 px outline falls on whole pixels and stays inside the
// widget. The fill is transparent unless the tint adds up to more than zero.
void paintButtonBack(QPainter& p, const QAbstractButton& b, const QColor& color, bool tinted) {
    const QRectF box = QRectF(b.rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(QPen(withOpacity(color, b.isEnabled() ? kBorder : kBorder / 2), 1));
    double tint = tinted ? kButtonTint : 0;
    if (b.isEnabled() && (b.underMouse() || b.isDown()))
        tint += kButtonTint / 2;
    p.setBrush(tint > 0 ? withOpacity(color, tint) : QColor(Qt::transparent));
    p.drawRoundedRect(box, kButtonRadius, kButtonRadius);
    paintFocusRing(p, b, box, kButtonRadius);
}

// Used both by `sizeHint` and by painting, so the measured text width matches the drawn text.
QFont buttonFont(const QWidget* w) {
    return scaledPixelFont(w->font(), kButtonPixels, QFont::DemiBold);
}

} // namespace

// The stored name is used only when the index is in range and the name is present and non-empty;
// otherwise the default name for that output is used. When the name equals the id, the id appears
// only once.
QString channelOutputTitle(int output, const std::vector<std::optional<std::string>>& channelNames) {
    const QString id = QString::fromStdString(outputChannelId(output));
    const auto at = static_cast<size_t>(output);
    QString name;
    if (output >= 0 && at < channelNames.size() && channelNames[at] && !channelNames[at]->empty())
        name = QString::fromStdString(*channelNames[at]);
    else
        name = QString::fromStdString(defaultOutputChannelName(output));
    return name == id ? QStringLiteral("Выход ") + id
                      : QStringLiteral("Выход ") + id + QLatin1Char(' ') + name;
}

// Maps 0..1 onto −60..0 dB: a raw reading of 128 gives 128/255·60 − 60 ≈ −29.9, and full scale
// gives 0.0. Zero or less yields the floor text, written with the Unicode minus sign.
QString filterLevelText(double level) {
    if (level > 0)
        return QString::number(level * 60 - 60, 'f', 1) + QStringLiteral(" дБ");
    return QStringLiteral("\u221260 дБ или ниже");
}

// Example: an entry of 12.5 with 10 shown rounds to 13, so the delta is +3.
int channelOutputVolumeDelta(double entry, int shownVolume) {
    return static_cast<int>(std::lround(entry)) - shownVolume;
}

// No clamping happens here. Example: a delay of 1.25 with −3 detents gives 1.22.
double channelOutputDelayTarget(double delay, int detents) {
    return delay + detents / 100.0;
}

// ---- Level

FilterChannelLevel::FilterChannelLevel(QWidget* parent) : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    _meter = new SignalLevelMeter(this);
    _meter->setOrientation(Qt::Vertical);
    layout->addWidget(_meter);
    setFixedWidth(kMeterWidth);
    // The default `{0, true}` differs from the initial `_params` of `{-1, false}`, and `_watch` is
    // still empty, so this call always binds.
    setParams({});
}

// Nothing is redone when the output and the active flag are unchanged and bindings already exist.
// Otherwise the bindings, which are tied to `_watch`, start over on a fresh object, and the link
// and detector flags drop to false.
void FilterChannelLevel::setParams(Params params) {
    if (params.output == _params.output && params.active == _params.active && _watch)
        return;
    _params = params;
    delete _watch;
    _watch = new QObject(this);
    // Dropping the activity subscription means an inactive meter stops following page changes.
    _activity = {};
    _connected = _detectorOn = false;
    const QString label = QString::fromStdString(outputChannelLabel(_params.output));
    setAccessibleName(QStringLiteral("Уровень ") + label);
    if (_params.active) {
        // Providers are looked up from the parent when there is one, so the meter uses the
        // container of the panel it sits in.
        state::ProviderContainer& c =
            state::ProviderScope::containerOf(parentWidget() ? parentWidget() : this);
        state::bind(
            _watch, c.read(connectionState),
            [](const ConnectionModel& m) { return m.generalStatus == WorkState::connected; },
            [this](bool connected) {
                _connected = connected;
                refresh();
            });
        state::bind(
            _watch, c.read(soundSettingsPrdr),
            [](const SoundSettingsModel& m) { return m.levelDetectorOn(); },
            [this](bool on) {
                _detectorOn = on;
                refresh();
            });
        // The counter's value is ignored. Each new detector sample changes it, and `refresh` then
        // reads the levels itself.
        state::bind(
            _watch, c.read(levelDetectorPrdr), [](const LevelDetectorModel& m) { return m.sequence; },
            [this](int64_t) { refresh(); });
        followActivity();
    }
    refresh();
}

// The current state is taken first, then listened to. Assigning `_activity` replaces any earlier
// subscription, so calling this again from `showEvent` leaves only one listener.
void FilterChannelLevel::followActivity() {
    _current = PageActivity::of(this);
    _activity = PageActivity::listen(this, [this](bool current) {
        _current = current;
        refresh();
    });
}

void FilterChannelLevel::showEvent(QShowEvent* event) {
    // The route that holds the meter is known only once it is placed.
    if (_params.active) {
        followActivity();
        refresh();
    }
    QWidget::showEvent(event);
}

// `_displayOn`, which also sets the object key (e.g. "filter-meter-2-true"), ignores whether the
// page is current. The readings themselves are taken only while the page is current, so an
// off-screen meter keeps its key but shows 0 and the floor text.
void FilterChannelLevel::refresh() {
    _displayOn = _params.active && _connected && _detectorOn;
    setObjectName(QStringLiteral("filter-meter-%1-%2")
                      .arg(_params.output)
                      .arg(_displayOn ? QStringLiteral("true") : QStringLiteral("false")));
    // The index is computed before the range checks; the condition below guards both the output
    // range and `kLevelBytes` before anything is read.
    const size_t at = LevelDetectorBuffer::output(_params.output);
    double level = 0, peak = 0;
    if (_displayOn && _current && _params.output >= 0 && _params.output < kOutputCount && at < kLevelBytes) {
        const auto& model = state::ProviderScope::containerOf(parentWidget() ? parentWidget() : this)
                                .read(levelDetectorPrdr)
                                .state();
        level = model.levels[at] / kLevelFullScale;
        peak = model.peakAt(static_cast<int64_t>(at)) / kLevelFullScale;
    }
    _level = level;
    _meter->setLevels(level, peak);
    const QString label = QString::fromStdString(outputChannelLabel(_params.output));
    setToolTip(label + QStringLiteral(": ") + filterLevelText(level));
    setAccessibleValue(this, filterLevelText(level), true);
}

// ---- Small buttons

OutputToggleButton::OutputToggleButton(QWidget* parent) : QAbstractButton(parent) {
    // The header overrides `nextCheckState` with an empty body, so a click never flips the checked
    // state; only `showState` sets it.
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
}

void OutputToggleButton::showState(bool on, const QColor& color, const QString& text) {
    _color = color;
    setChecked(on);
    setText(text);
    updateGeometry();
    update();
}

// Width comes from the widest text, so the button keeps one width in both states: 2·10 px padding
// + 6 px gap + icon width + text advance, rounded up.
QSize OutputToggleButton::sizeHint() const {
    const QFontMetricsF m(buttonFont(this));
    return QSize(static_cast<int>(std::ceil(iconSize().width() + m.horizontalAdvance(widestText()) +
                                            kButtonPadding * 2 + kIconGap)),
                 kButtonHeight);
}

// The background is painted at full opacity; only the icon and text are dimmed when the button is
// disabled.
void OutputToggleButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    paintButtonBack(p, *this, _color, isChecked());
    if (!isEnabled())
        p.setOpacity(kDisabledOpacity);
    const QSizeF icon = iconSize();
    const QRectF box(kButtonPadding, (height() - icon.height()) / 2, icon.width(), icon.height());
    paintIcon(p, box);
    p.setFont(buttonFont(this));
    p.setPen(_color);
    const double x = box.right() + kIconGap;
    p.drawText(QRectF(x, 0, width() - x - kButtonPadding, height()), Qt::AlignVCenter | Qt::AlignLeft,
               text());
}

// A linear animation over `kTurnMs`; each frame stores the value in `_turn` and repaints.
OutputPhaseButton::OutputPhaseButton(QWidget* parent) : OutputToggleButton(parent) {
    setObjectName(QStringLiteral("filter-output-phase"));
    _animation = new QVariantAnimation(this);
    _animation->setDuration(kTurnMs);
    _animation->setEasingCurve(QEasingCurve::Linear);
    connect(_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        _turn = v.toDouble();
        update();
    });
}

void OutputPhaseButton::setState(bool inverted, const QColor& color, int output) {
    setAccessibleName(QStringLiteral("Инверсия фазы выходного канала %1").arg(output + 1));
    showState(inverted, color, QStringLiteral("Фаза ") + channelOutputPhaseText(inverted));
    // The first call, or a call with an unchanged state, snaps `_turn` to the end value without
    // animating. A turn already running is left to finish, so a repeated `rebuild` does not cut it
    // short.
    if (!_initialised || inverted == _inverted) {
        _initialised = true;
        _inverted = inverted;
        if (_animation->state() != QAbstractAnimation::Running)
            _turn = inverted ? 1 : 0;
        return;
    }
    _inverted = inverted;
    // The animation starts from the current `_turn`, so a flip back mid-turn reverses from where
    // it stands. Example: at 0.4 on the way to 1, it runs 0.4 → 0 over the full 180 ms.
    _animation->stop();
    _animation->setStartValue(_turn);
    _animation->setEndValue(inverted ? 1.0 : 0.0);
    _animation->start();
}

QSizeF OutputPhaseButton::iconSize() const {
    return kWaveSize;
}

void OutputPhaseButton::paintIcon(QPainter& painter, const QRectF& box) const {
    // The painter is moved to the box origin so the wave painter draws in coordinates local to the
    // icon; `restore` undoes the move for the text.
    painter.save();
    painter.translate(box.topLeft());
    OutputPhaseWavePainter{color(), _turn}.paint(painter, box.size());
    painter.restore();
}

QString OutputPhaseButton::widestText() const {
    return QStringLiteral("Фаза 180°");
}

OutputMuteButton::OutputMuteButton(QWidget* parent) : OutputToggleButton(parent) {
    setObjectName(QStringLiteral("filter-output-mute"));
    setAccessibleName(QStringLiteral("Mute"));
}

void OutputMuteButton::setState(bool muted, const QColor& color) {
    _muted = muted;
    showState(muted, color, muted ? QStringLiteral("Mute •") : QStringLiteral("Mute"));
}

QSizeF OutputMuteButton::iconSize() const {
    return {kHeaderIcon, kHeaderIcon};
}

void OutputMuteButton::paintIcon(QPainter& painter, const QRectF& box) const {
    paintOutputSpeaker(painter, box, color(), _muted);
}

// The bullet variant is the longer of the two texts.
QString OutputMuteButton::widestText() const {
    return QStringLiteral("Mute •");
}

// ---- Output controls

ChannelOutputControls::ChannelOutputControls(QWidget* parent)
    : FramedPanel(filterPanelStyle([this](const AppPalette&) {
                      // Evaluated whenever the frame colour is needed, so the border follows the
                      // current muted state and accent.
                      return withOpacity(accent(), _values.muted ? kBorderMuted : kBorder);
                  }),
                  parent) {
    setObjectName(QStringLiteral("filter-output-panel"));
    // Its meter repaints many times a second over the frame.
    setFaceCached(true);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(10, 8, 10, 8);
    column->setSpacing(6);

    auto* header = new QWidget(this);
    header->setObjectName(QStringLiteral("filter-output-header"));
    auto* headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(0, 0, 0, 0);
    headerRow->setSpacing(6);
    _headerIcon = new HeaderIcon(header);
    headerRow->addWidget(_headerIcon);
    _title = new FilterElidedLabel(QString(), header);
    _title->setObjectName(QStringLiteral("filter-output-title"));
    _title->setFont(scaledPixelFont(_title->font(), kTitlePixels, QFont::DemiBold));
    headerRow->addWidget(_title, 1);
    column->addWidget(header);

    auto* body = new QHBoxLayout;
    body->setSpacing(8);
    // The meter's own key tells its output and whether it shows; the box
    // around it carries the panel's key for the meter.
    auto* levelBox = new QWidget(this);
    levelBox->setObjectName(QStringLiteral("filter-output-level"));
    auto* levelLayout = new QVBoxLayout(levelBox);
    levelLayout->setContentsMargins(0, 0, 0, 0);
    _level = new FilterChannelLevel(levelBox);
    levelLayout->addWidget(_level);
    body->addWidget(levelBox, 0, Qt::AlignVCenter);

    // Each column holds a knob, a caption and a value button between two stretches, which centres
    // it vertically. The knob is stored both in the matching member and in the `knob`
    // out-parameter.
    auto knobColumn = [&](QWidget*& knob, FilterElidedLabel*& label, FilterValueButton*& value, bool volume) {
        auto* box = new QVBoxLayout;
        box->setSpacing(0);
        box->addStretch();
        if (volume)
            knob = _volumeKnob = new VolumeKnob(VolumeKnob::Params{}, this);
        else
            knob = _delayKnob = new EncoderKnob(EncoderKnob::Params{}, this);
        box->addWidget(knob, 0, Qt::AlignHCenter);
        label = caption(volume ? QStringLiteral("Громкость") : QStringLiteral("Задержка"), this);
        box->addWidget(label);
        value = new FilterValueButton(this);
        box->addWidget(value);
        box->addStretch();
        body->addLayout(box, 1);
    };
    QWidget* knob = nullptr;
    knobColumn(knob, _volumeCaption, _volumeValue, true);
    knobColumn(knob, _delayCaption, _delayValue, false);

    auto* buttons = new QVBoxLayout;
    buttons->setSpacing(8);
    buttons->addStretch();
    _phase = new OutputPhaseButton(this);
    buttons->addWidget(_phase);
    _mute = new OutputMuteButton(this);
    buttons->addWidget(_mute);
    buttons->addStretch();
    body->addLayout(buttons, 1);
    column->addLayout(body, 1);

    // The phase and mute clicks reach the model only while the link is up. The mute register is
    // looked up by output, which `setParams` keeps within `0..kOutputCount-1`.
    connect(_phase, &QAbstractButton::clicked, this, [this] {
        if (_connected)
            state::ProviderScope::containerOf(this).read(audioOutPdr).setPhase(_params.output);
    });
    connect(_mute, &QAbstractButton::clicked, this, [this] {
        if (_connected)
            state::ProviderScope::containerOf(this)
                .read(audioOutPdr)
                .toggleMute(kOutputRegisters[static_cast<size_t>(_params.output)]);
    });
    // `Params{}` has output 0, while `_params` starts at −1, so the first call always binds.
    setParams({});
}

void ChannelOutputControls::setParams(Params params) {
    // Rebinding happens only when the output changes or no bindings exist. Changes to compact
    // mode, colour or the entry callbacks only need `rebuild`.
    const bool rebind = params.output != _params.output || !_watch;
    _params = std::move(params);
    // An out-of-range output, such as −1, falls back to 0 before anything indexes with it.
    if (_params.output < 0 || _params.output >= kOutputCount)
        _params.output = 0;
    _level->setParams({_params.output, _params.active});
    if (rebind) {
        delete _watch;
        _watch = new QObject(this);
        state::ProviderContainer& c =
            state::ProviderScope::containerOf(parentWidget() ? parentWidget() : this);
        // The output is captured by value, so each binding keeps selecting the values of the
        // output it was made for.
        const int output = _params.output;
        state::bind(
            _watch, c.read(audioOutPdr),
            [output](const AudioOutModel& m) { return channelOutputValues(m, output); },
            [this](const ChannelOutputValues& v) {
                _values = v;
                rebuild();
            });
        state::bind(
            _watch, c.read(audioOutPdr), [](const AudioOutModel& m) { return m.channelNames; },
            [this](const std::vector<std::optional<std::string>>& names) {
                _names = names;
                rebuild();
            });
        state::bind(
            _watch, c.read(connectionState),
            [](const ConnectionModel& m) { return m.generalStatus == WorkState::connected; },
            [this](bool connected) {
                _connected = connected;
                rebuild();
            });
    }
    rebuild();
}

QColor ChannelOutputControls::accent() const {
    // An invalid `color` in the params means the palette accent is used; `channelOutputAccent`
    // then adjusts it for the muted state.
    const AppPalette palette = appColors(this);
    const QColor normal = _params.color.isValid() ? _params.color : palette.accent();
    return channelOutputAccent(_values.muted, normal, palette);
}

// Called by every binding and by palette or style changes. It sends complete params to every child
// each time, so each child shows the latest values, colours and enabled state.
void ChannelOutputControls::rebuild() {
    const QColor color = accent();
    const int n = _params.output + 1;
    const int size = _params.compact ? kCompactKnob : kKnob;
    const QString title = channelOutputTitle(_params.output, _names);
    _title->setText(title);
    _title->setToolTip(title);
    _title->setColor(color);
    // `_headerIcon` is created as a `HeaderIcon` in the constructor, which this cast relies on.
    static_cast<HeaderIcon*>(_headerIcon)->color = color;
    _headerIcon->update();
    _level->setFixedHeight(size + kMeterExtraHeight);

    // The mend of the link-down case: nothing may change the model as if the
    // platform had taken it, so every control waits for the link.
    const bool on = _connected;
    const int output = _params.output;
    VolumeKnob::Params volume;
    volume.size = size;
    volume.value = _values.volume;
    volume.max = kVolumeMax;
    volume.label = QStringLiteral("Громкость выходного канала %1").arg(n);
    volume.color = color;
    volume.showValue = false;
    volume.gestureKey = QStringLiteral("filter-output-volume-knob");
    // While the link is down, `onStep` stays empty, so turning the knob does nothing. Detents are
    // passed on as a relative change.
    if (on)
        volume.onStep = [this, output](int detents) {
            state::ProviderScope::containerOf(this).read(audioOutPdr).adjustOutputVolumes(output, detents);
        };
    _volumeKnob->setParams(volume);

    EncoderKnob::Params delay;
    delay.size = size;
    delay.value = _values.delay;
    delay.min = 0;
    delay.max = kDelayDialogMax;
    delay.step = 0.01;
    delay.decimals = 2;
    delay.label = QStringLiteral("Задержка выходного канала %1").arg(n);
    delay.color = color;
    delay.formatter = [](double v) -> std::optional<QString> { return channelOutputDelayText(v); };
    delay.showValue = false;
    delay.gestureKey = QStringLiteral("filter-output-delay-knob");
    // At 0.01 ms a detent, one full turn of the knob moves the delay by 0.60 ms.
    delay.detentsPerTurn = 60;
    // The delay is read from the model at each step rather than from `_values`, so fast steps
    // build on the latest stored delay. Example: 2.00 + 5 detents asks for 2.05.
    if (on)
        delay.onStep = [this, output](int detents) {
            auto& out = state::ProviderScope::containerOf(this).read(audioOutPdr);
            out.setDelayOnDevice(
                output, channelOutputDelayTarget(channelOutputValues(out.state(), output).delay, detents));
        };
    _delayKnob->setParams(delay);

    FilterValueButton::Params volumeValue;
    volumeValue.key = QStringLiteral("filter-output-volume-value");
    volumeValue.text = QString::number(_values.volume);
    volumeValue.color = color;
    volumeValue.pixels = kValuePixels;
    if (on)
        volumeValue.action = [this] { openVolume(); };
    _volumeValue->setParams(volumeValue);

    FilterValueButton::Params delayValue;
    delayValue.key = QStringLiteral("filter-output-delay-value");
    delayValue.text = channelOutputDelayText(_values.delay);
    delayValue.color = color;
    delayValue.pixels = kValuePixels;
    if (on)
        delayValue.action = [this] { openDelay(); };
    _delayValue->setParams(delayValue);

    // The captions use the secondary text colour, not the accent, so they do not change when the
    // output is muted.
    const QColor muted = appColors(this).secondaryText();
    _volumeCaption->setColor(muted);
    _delayCaption->setColor(muted);

    // `setState` animates the wave only when the inverted flag actually changed since the last
    // rebuild.
    _phase->setState(_values.inverted, color, output);
    _phase->setEnabled(on);
    _mute->setState(_values.muted, color);
    _mute->setEnabled(on);
    update();
}

void ChannelOutputControls::openVolume() {
    const int output = _params.output;
    // The model changes volume only by relative steps, so a confirmed number becomes a delta
    // against the model's volume at confirm time. Example: entry 40 with 35 stored gives +5. The
    // link is checked again because a dialog can be confirmed after the link drops.
    auto apply = [this, output](double v) {
        if (!_connected)
            return;
        auto& out = state::ProviderScope::containerOf(this).read(audioOutPdr);
        out.adjustOutputVolumes(output,
                                channelOutputVolumeDelta(v, channelOutputValues(out.state(), output).volume));
    };
    // A page-supplied entry replaces the built-in dialog; it gets the shown volume and `apply`.
    if (_params.volumeEntry)
        _params.volumeEntry(_values.volume, apply);
    else
        showNumberInput(this, QStringLiteral("Громкость выхода"), _values.volume, 0, kVolumeDialogMax, apply,
                        0);
}

void ChannelOutputControls::openDelay() {
    const int output = _params.output;
    // The delay is set as an absolute value, and only while the link is up at the moment of
    // confirmation.
    auto apply = [this, output](double v) {
        if (_connected)
            state::ProviderScope::containerOf(this).read(audioOutPdr).setDelayOnDevice(output, v);
    };
    if (_params.delayEntry)
        _params.delayEntry(_values.delay, apply);
    else
        showNumberInput(this, QStringLiteral("Задержка выхода, мс"), _values.delay, 0, kDelayDialogMax, apply,
                        2);
}

void ChannelOutputControls::paintEvent(QPaintEvent* event) {
    // The muted tint is drawn over the finished frame and uses the frame's corner radius, so it
    // covers exactly the panel shape.
    FramedPanel::paintEvent(event);
    if (_values.muted) {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(withOpacity(accent(), kMutedTint));
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), kFilterPanelRadius,
                          kFilterPanelRadius);
    }
}

void ChannelOutputControls::changeEvent(QEvent* event) {
    // Colours are resolved from the palette inside `rebuild`, so a palette or style change has to
    // rebuild everything to repaint in the new colours.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange)
        rebuild();
    QWidget::changeEvent(event);
}

} // namespace zelvo
