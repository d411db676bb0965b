/*
 * Builds the filter editor's band panel and channel gain fader. `setView` stores the view and
 * `rebuild` derives every child's params from the selected band. The header holds a tag, a type
 * selector and an enable switch, above three `FilterParameterKnob`s for frequency, gain and Q.
 * Each band edit goes through `changeBand`, which copies the band with a `Change` and hands it to
 * `FilterEditActions` with the selected index. `FilterGainControl` rebuilds its `VerticalFader` on
 * each view and resize, and sends whole-channel copies with a new gain.
 */
#include "app/pages/audio/view/filter_editor/filter_band_controls.h"

#include "app/components/controls/rotary_knob.h"
#include "app/components/controls/toggle_switch.h"
#include "app/components/controls/vertical_fader.h"
#include "app/components/theme/app_theme_scope.h"
#include "app/components/theme/text_styles.h"
#include "app/components/utilities/responsive.h"
#include "app/components/widgets/value_input_dialog.h"
#include "app/pages/audio/view/filter_editor/filter_control_widgets.h"
#include "app/pages/audio/view/filter_editor/filter_edit_rules.h"
#include "app/pages/audio/view/filter_editor/filter_panel_frame.h"
#include "app/pages/audio/view/filter_editor/filter_value_button.h"

#include <QBoxLayout>
#include <QEvent>
#include <QFontMetricsF>
#include <QGraphicsOpacityEffect>
#include <QPainter>

#include <algorithm>

#include <cmath>

namespace zelvo {

namespace {

constexpr double kBandDisabledOpacity = 0.35;
constexpr double kBandCaptionPixels = 9;
constexpr double kBandValuePixels = 13;
constexpr int kValueHeight = 24;
constexpr int kDetentsPerTurn = 60;
constexpr int kSelectorHeight = 32;
constexpr double kTagPixels = 12;
constexpr double kTagTint = 0.18;
constexpr double kTagRadius = 6;
constexpr int kMargin = 10;

// The value change per knob detent for gain and Q.
constexpr double kGainStep = 0.1;
constexpr double kQStep = 0.01;

// "EQ n" on a tint of the filter colour.
class BandTag : public QWidget {
public:
    explicit BandTag(QWidget* parent) : QWidget(parent) { setObjectName(QStringLiteral("filter-band-tag")); }
    void set(const QString& text, const QColor& color) {
        _text = text;
        _color = color;
        // The tag's width depends on its text, so the layout is told to ask for the size again.
        updateGeometry();
        update();
    }
    QString text() const { return _text; }
    QSize sizeHint() const override {
        const QFontMetricsF m(tagFont());
        // The width is the text advance rounded up plus 14 px of padding; the height is 6 px less
        // than the selector's.
        return {static_cast<int>(std::ceil(m.horizontalAdvance(_text))) + 14, kSelectorHeight - 6};
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(withOpacity(_color, kTagTint));
        p.drawRoundedRect(QRectF(rect()), kTagRadius, kTagRadius);
        p.setPen(_color);
        p.setFont(tagFont());
        p.drawText(rect(), Qt::AlignCenter, _text);
    }

private:
    QFont tagFont() const { return scaledPixelFont(font(), kTagPixels, QFont::DemiBold); }
    QString _text;
    QColor _color;
};

// One knob of the band panel: what it shows, what a detent does and its dialog.
struct BandKnob {
    QString label;
    // A shorter caption used in place of `label` when present.
    std::optional<QString> displayLabel;
    QString valueText;
    QString key;
    double value, min, max, step;
    bool enabled;
    QString title;
    int digits;
    std::function<double(double value, int detents)> detents;
    std::function<PreviewBand::Change(double value)> change;
};

} // namespace

// ---- Parameter knob

FilterParameterKnob::FilterParameterKnob(QWidget* parent) : QWidget(parent) {
    // The stretches above and below keep the knob, caption and value centred vertically in the
    // column.
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addStretch();
    _knob = new EncoderKnob(EncoderKnob::Params{}, this);
    column->addWidget(_knob, 0, Qt::AlignHCenter);
    _caption = new FilterElidedLabel(QString(), this);
    _caption->setAlignment(Qt::AlignHCenter);
    _caption->setFont(scaledPixelFont(_caption->font(), kBandCaptionPixels));
    column->addWidget(_caption);
    _value = new FilterValueButton(this);
    column->addWidget(_value);
    column->addStretch();
}

QString FilterParameterKnob::caption() const {
    return _caption->text();
}

void FilterParameterKnob::setParams(Params params) {
    _params = std::move(params);
    const bool on = _params.enabled;
    EncoderKnob::Params knob;
    knob.size = _params.size;
    knob.value = _params.value;
    knob.min = _params.min;
    knob.max = _params.max;
    knob.step = _params.step;
    knob.label = _params.label;
    knob.decimals = 2;
    knob.detentsPerTurn = kDetentsPerTurn;
    knob.color = _params.color;
    // The formatter ignores the knob's live value and returns the text captured here, so the shown
    // text changes only on the next `setParams`.
    knob.formatter = [text = _params.valueText](double) -> std::optional<QString> { return text; };
    // The value is shown by the button below, not by the knob.
    knob.showValue = false;
    knob.gestureKey = _params.keyName + QStringLiteral("-knob");
    // A disabled knob gets no step callback, and its button gets no action, so neither can request
    // a change.
    if (on)
        knob.onStep = _params.onStep;
    _knob->setParams(knob);

    // The caption falls back to the full label.
    _caption->setText(_params.displayLabel.value_or(_params.label));
    _caption->setColor(appColors(this).secondaryText());

    FilterValueButton::Params value;
    value.key = _params.keyName + QStringLiteral("-value");
    value.text = _params.valueText;
    value.color = _params.color;
    value.pixels = kBandValuePixels;
    value.minHeight = kValueHeight;
    if (on)
        value.action = _params.onOpen;
    _value->setParams(value);

    // The fade is drawn through a layer of its own: only a disabled knob,
    // which no drag moves, pays for it.
    if (on) {
        setGraphicsEffect(nullptr);
    } else if (!graphicsEffect()) {
        auto* fade = new QGraphicsOpacityEffect(this);
        fade->setOpacity(kBandDisabledOpacity);
        setGraphicsEffect(fade);
    }
    setEnabled(on);
}

// ---- Band panel

FilterBandControls::FilterBandControls(FilterEditActions& actions, QWidget* parent)
    : FramedPanel(filterPanelStyle(), parent), _actions(actions) {
    setObjectName(QStringLiteral("filter-band-controls"));
    // Its readouts follow every drag step over the frame.
    setFaceCached(true);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(kMargin, kMargin, kMargin, kMargin / 2);
    column->setSpacing(6);
    auto* header = new QHBoxLayout;
    header->setSpacing(8);
    _tag = new BandTag(this);
    header->addWidget(_tag);
    _type = new FilterSelector(this);
    header->addWidget(_type, 1);
    _enabled = new ToggleSwitch(this);
    _enabled->setObjectName(QStringLiteral("filter-band-enabled"));
    header->addWidget(_enabled);
    column->addLayout(header);

    // `eventFilter` below reacts to this row's resize events.
    _knobRow = filterKnobRow(this, this, 0);
    for (auto& knob : _knobs) {
        knob = new FilterParameterKnob(_knobRow);
        _knobRow->layout()->addWidget(knob);
    }
    column->addWidget(_knobRow, 1);

    // The switch only requests the change; its shown state is set from the band in `rebuild`.
    connect(_enabled, &ToggleSwitch::changeRequested, this, [this](bool on) { changeBand({.enabled = on}); });
}

// Returns null when there is no channel or the selected index, for example -1, is outside its
// bands.
PreviewBandRef FilterBandControls::band() const {
    if (!_view.channel)
        return nullptr;
    const auto& bands = _view.channel->bands();
    if (_view.selectedBand < 0 || _view.selectedBand >= static_cast<int>(bands.size()))
        return nullptr;
    return bands[static_cast<size_t>(_view.selectedBand)];
}

// Does nothing when no band is selected.
void FilterBandControls::changeBand(const PreviewBand::Change& change) {
    if (const PreviewBandRef b = band())
        _actions.changeBand(b->copyWith(change), _view.selectedBand);
}

// Opens a number dialog; an accepted number is turned into a band change by `toChange`.
void FilterBandControls::number(const QString& title, double value, double minimum, double maximum,
                                int digits, std::function<PreviewBand::Change(double)> toChange) {
    showNumberInput(
        this, title, value, minimum, maximum,
        [this, toChange = std::move(toChange)](double number) { changeBand(toChange(number)); }, digits);
}

void FilterBandControls::setView(FilterEditView view) {
    _view = std::move(view);
    rebuild();
}

void FilterBandControls::rebuild() {
    const PreviewBandRef b = band();
    // Without a band, the widgets keep whatever they last showed.
    if (!b)
        return;
    // Without a valid view colour, the palette accent is used.
    const QColor color = _view.color.isValid() ? _view.color : appColors(this).accent();
    static_cast<BandTag*>(_tag)->set(QStringLiteral("EQ %1").arg(_view.selectedBand + 1), color);

    const std::vector<DspFilterType> options = filterBandTypeOptions(b->type);
    // The offered options may not include the current type; then the selector shows no selection
    // and its placeholder.
    const bool offered = std::find(options.begin(), options.end(), b->type) != options.end();
    _type->setParams(filterSelectorParams<DspFilterType>(
        QStringLiteral("filter-band-type"), offered ? std::optional<DspFilterType>(b->type) : std::nullopt,
        options, [](const DspFilterType& t) { return filterTypeText(t); },
        [](const DspFilterType& t) { return t; }, {},
        [this](const DspFilterType& t) { changeBand({.type = t}); }, color, QStringLiteral("Выберите тип"),
        kSelectorHeight));
    _enabled->setChecked(b->enabled);

    // The knob size depends on the row's size and the scaled caption height; it is stored so
    // `eventFilter` can tell when it changes.
    _knobSize = filterBandKnobSize(_knobRow->width(), _knobRow->height(),
                                   kBandCaptionPixels * Responsive::textScale(this));
    const PreviewBand band = *b;

    using Change = PreviewBand::Change;
    // Frequency steps through `filterFrequencyStep` with 0 digits and is always enabled. Gain
    // steps by 0.1 with 1 digit, and Q by 0.01 with 2 digits; each is enabled only for band types
    // that use it.
    const std::array<BandKnob, 3> knobs = {{
        {QStringLiteral("Частота"), std::nullopt, filterFrequencyText(band.frequency),
         QStringLiteral("filter-frequency"), band.frequency, kEditMinFrequency, kEditMaxFrequency, 1, true,
         QStringLiteral("Частота полосы, Гц"), 0, [](double f, int n) { return filterFrequencyStep(f, n); },
         [](double v) { return Change{.frequency = v}; }},
        {QStringLiteral("Усиление полосы"), QStringLiteral("Усиление"), filterBandGainText(band),
         QStringLiteral("filter-band-gain"), band.gain, -kEditMaxGain, kEditMaxGain, kGainStep,
         filterBandUsesGain(band.type), QStringLiteral("Усиление полосы, дБ"), 1,
         [](double g, int n) { return g + kGainStep * n; }, [](double v) { return Change{.gain = v}; }},
        {filterBandQLabel(band.type), QStringLiteral("Q"), filterBandQText(band), QStringLiteral("filter-q"),
         band.q, kEditMinQ, kEditMaxQ, kQStep, filterUsesQ(band.type), QStringLiteral("Добротность Q"), 2,
         [](double q, int n) { return q + kQStep * n; }, [](double v) { return Change{.q = v}; }},
    }};
    for (size_t i = 0; i < knobs.size(); ++i) {
        const BandKnob& k = knobs[i];
        FilterParameterKnob::Params params;
        params.label = k.label;
        params.displayLabel = k.displayLabel;
        params.valueText = k.valueText;
        params.keyName = k.key;
        // `k` is captured by value with the band's value at rebuild: a gain of 3.0 stepped by 2
        // detents requests 3.2.
        params.onStep = [this, k](int n) { changeBand(k.change(k.detents(k.value, n))); };
        // The dialog opens at the knob's value with its range and digits, and maps the result
        // through the same `change`.
        params.onOpen = [this, k] { number(k.title, k.value, k.min, k.max, k.digits, k.change); };
        params.size = _knobSize;
        params.value = k.value;
        params.min = k.min;
        params.max = k.max;
        params.step = k.step;
        params.color = color;
        params.enabled = k.enabled;
        _knobs[i]->setParams(params);
    }
    update();
}

// Rebuilds only when a resize actually changes the knob size. The event is never consumed.
bool FilterBandControls::eventFilter(QObject* watched, QEvent* event) {
    if (watched == _knobRow && event->type() == QEvent::Resize) {
        const double size = filterBandKnobSize(_knobRow->width(), _knobRow->height(),
                                               kBandCaptionPixels * Responsive::textScale(this));
        if (size != _knobSize)
            rebuild();
    }
    return QWidget::eventFilter(watched, event);
}

// ---- Gain fader

FilterGainControl::FilterGainControl(FilterEditActions& actions, QWidget* parent)
    : QWidget(parent), _actions(actions) {
    setObjectName(QStringLiteral("filter-gain-control"));
    setFixedWidth(kWidth);
    // Fixed width, while the height follows the parent.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    _fader = new VerticalFader(VerticalFader::Params{}, this);
    _fader->setObjectName(QStringLiteral("filter-channel-gain"));
    column->addWidget(_fader);
}

void FilterGainControl::setView(FilterEditView view) {
    _view = std::move(view);
    rebuild();
}

void FilterGainControl::rebuild() {
    if (!_view.channel)
        return;
    // The callbacks below keep this channel reference, so they copy the channel as it was at
    // rebuild time.
    const PreviewChannelRef channel = _view.channel;
    const QString title = QStringLiteral("Gain · ") + _view.editingName;
    VerticalFader::Params fader;
    fader.value = channel->gain();
    fader.min = -kEditMaxGain;
    fader.max = kEditMaxGain;
    fader.step = kGainStep;
    fader.color = _view.color.isValid() ? _view.color : appColors(this).accent();
    fader.label = title;
    // The insets come from the current size, which is why `resizeEvent` rebuilds.
    fader.insets = filterGainInsets(QSizeF(size()));
    // Every fader change sends a copy of the whole channel with the new gain.
    fader.onChanged = [this, channel](double gain) { _actions.change(*channel->copyWith({.gain = gain})); };
    // A long press opens a dialog over the same ±kEditMaxGain range with 1 digit.
    fader.onLongPress = [this, channel, title] {
        showNumberInput(
            this, title, channel->gain(), -kEditMaxGain, kEditMaxGain,
            [this, channel](double gain) { _actions.change(*channel->copyWith({.gain = gain})); }, 1);
    };
    _fader->setParams(fader);
}

void FilterGainControl::resizeEvent(QResizeEvent* event) {
    // Rebuilding before the base handler gives the fader insets for the new size.
    rebuild();
    QWidget::resizeEvent(event);
}

} // namespace zelvo
