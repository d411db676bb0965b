/*
 * Shows and edits one crossover (the high-pass or low-pass side, chosen at construction) of the
 * channel held in the view. setView stores the view, and rebuild pushes it into the shape icon,
 * the title, the switch, the frequency knob and its value button, and the type and slope
 * selectors. Every edit goes through change: it copies the crossover with the edit, copies the
 * channel with that crossover, and hands the channel to FilterEditActions. The panel never alters
 * `_view` itself; new state arrives through the next setView. The knob size follows the knob row's
 * size, so a resize that changes it triggers a rebuild.
 */
#include "app/pages/audio/view/filter_editor/filter_crossover_panel.h"

#include "app/components/controls/rotary_knob.h"
#include "app/components/controls/toggle_switch.h"
#include "app/components/theme/app_theme_scope.h"
#include "app/components/theme/text_styles.h"
#include "app/components/widgets/value_input_dialog.h"
#include "app/pages/audio/view/filter_editor/filter_control_widgets.h"
#include "app/pages/audio/view/filter_editor/filter_edit_rules.h"
#include "app/pages/audio/view/filter_editor/filter_panel_frame.h"
#include "app/pages/audio/view/filter_editor/filter_value_button.h"

#include <QBoxLayout>
#include <QEvent>
#include <QPainter>

#include <algorithm>

namespace zelvo {

namespace {

constexpr int kIconWidth = 28;
constexpr double kCrossoverTitlePixels = 13;
constexpr double kCrossoverValuePixels = 20;
constexpr double kCompactValuePixels = 16;
constexpr int kValueMinHeight = 36;
constexpr int kTypeHeight = 32;
constexpr int kSlopeHeight = 28;
constexpr int kCrossoverDetentsPerTurn = 60;
constexpr double kKnobStep = 0.01;
constexpr double kBorderOn = 0.4;
constexpr double kBorderOff = 0.15;
constexpr int kCrossoverMargin = 8;

} // namespace

FilterCrossoverPanel::FilterCrossoverPanel(FilterEditActions& actions, bool highPass, bool compact,
                                           QWidget* parent)
    : FramedPanel(filterPanelStyle([this](const AppPalette&) { return borderColor(); }), parent),
      _actions(actions), _highPass(highPass), _compact(compact) {
    const QString prefix = highPass ? QStringLiteral("filter-hp") : QStringLiteral("filter-lp");
    setObjectName(prefix + QStringLiteral("-panel"));
    // Its readouts follow a drag over the frame.
    setFaceCached(true);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(kCrossoverMargin, kCrossoverMargin, kCrossoverMargin, kCrossoverMargin);
    column->setSpacing(4);

    auto* header = new QHBoxLayout;
    header->setSpacing(6);
    const DspFilterType side =
        highPass ? DspFilterType::butterworthHighPass : DspFilterType::butterworthLowPass;
    // Starts with an invalid colour; rebuild sets the real type and colour.
    _icon = new FilterShapeIcon(side, QColor(), kIconWidth, this);
    header->addWidget(_icon);
    _title = new FilterElidedLabel(highPass ? QStringLiteral("ФВЧ") : QStringLiteral("ФНЧ"), this);
    _title->setFont(scaledPixelFont(_title->font(), kCrossoverTitlePixels, QFont::DemiBold));
    header->addWidget(_title, 1);
    _enabled = new ToggleSwitch(this);
    _enabled->setObjectName(prefix + QStringLiteral("-enabled"));
    header->addWidget(_enabled);
    column->addLayout(header);

    // eventFilter watches this row's resize events to keep the knob size in step.
    _knobRow = filterKnobRow(this, this, 4);
    auto* row = static_cast<QHBoxLayout*>(_knobRow->layout());
    _knob = new EncoderKnob(EncoderKnob::Params{}, _knobRow);
    row->addWidget(_knob, 0, Qt::AlignVCenter);
    _value = new FilterValueButton(_knobRow);
    row->addWidget(_value, 1, Qt::AlignVCenter);
    column->addWidget(_knobRow, 1);

    _type = new FilterSelector(this);
    column->addWidget(_type);
    _slope = new FilterSelector(this);
    column->addWidget(_slope);

    // The switch only requests a change; its shown state is set from the view in rebuild.
    connect(_enabled, &ToggleSwitch::changeRequested, this, [this](bool on) { change({.enabled = on}); });
}

// Null while the view has no channel. Otherwise it returns the side this panel was built for.
PreviewCrossoverRef FilterCrossoverPanel::crossover() const {
    if (!_view.channel)
        return nullptr;
    return _highPass ? _view.channel->highPass() : _view.channel->lowPass();
}

// Does nothing without a crossover. Only this panel's side of the channel is replaced.
void FilterCrossoverPanel::change(const PreviewCrossover::Change& change) {
    const PreviewCrossoverRef c = crossover();
    if (!c)
        return;
    const PreviewCrossoverRef next = c->copyWith(change);
    if (_highPass)
        _actions.change(*_view.channel->copyWith({.highPass = next}));
    else
        _actions.change(*_view.channel->copyWith({.lowPass = next}));
}

void FilterCrossoverPanel::setView(FilterEditView view) {
    _view = std::move(view);
    rebuild();
}

// Uses the view colour, or the theme accent when that colour is invalid: 40 % opacity while the
// crossover is enabled, and 15 % when it is off or missing.
QColor FilterCrossoverPanel::borderColor() const {
    const PreviewCrossoverRef c = crossover();
    const QColor color = _view.color.isValid() ? _view.color : appColors(this).accent();
    return withOpacity(color, c && c->enabled ? kBorderOn : kBorderOff);
}

// Without a crossover it returns early, leaving the controls as last built.
void FilterCrossoverPanel::rebuild() {
    const PreviewCrossoverRef c = crossover();
    if (!c)
        return;
    const QString prefix = _highPass ? QStringLiteral("filter-hp") : QStringLiteral("filter-lp");
    const QColor color = _view.color.isValid() ? _view.color : appColors(this).accent();
    const DspFilterType type = filterCrossoverType(*c, _highPass);
    // This copy is captured by value in the callbacks, so each edit starts from the state this
    // build showed.
    const PreviewCrossover current = *c;

    _icon->setShape(type, color);
    _title->setColor(color);
    _enabled->setChecked(current.enabled);

    // Stored so that eventFilter can tell whether a resize actually changes the knob.
    _knobSize = filterCrossoverKnobSize(_knobRow->width(), _knobRow->height());
    EncoderKnob::Params knob;
    knob.size = _knobSize;
    knob.value = current.frequency;
    knob.min = kEditMinFrequency;
    knob.max = kEditMaxFrequency;
    knob.step = kKnobStep;
    knob.label = _highPass ? QStringLiteral("Частота ФВЧ") : QStringLiteral("Частота ФНЧ");
    knob.decimals = 2;
    knob.detentsPerTurn = kCrossoverDetentsPerTurn;
    knob.color = color;
    knob.formatter = [](double f) -> std::optional<QString> { return filterFrequencyText(f); };
    knob.showValue = false;
    knob.gestureKey = prefix + QStringLiteral("-knob");
    // Steps `n` detents from the captured frequency through filterFrequencyStep.
    knob.onStep = [this, current](int n) {
        change({.frequency = filterFrequencyStep(current.frequency, n)});
    };
    _knob->setParams(knob);

    FilterValueButton::Params value;
    value.key = prefix + QStringLiteral("-value");
    value.text = filterFrequencyText(current.frequency);
    value.color = color;
    value.pixels = _compact ? kCompactValuePixels : kCrossoverValuePixels;
    value.minHeight = kValueMinHeight;
    value.action = [this, current] {
        showNumberInput(
            this, _highPass ? QStringLiteral("Частота ФВЧ, Гц") : QStringLiteral("Частота ФНЧ, Гц"),
            current.frequency, kEditMinFrequency, kEditMaxFrequency,
            [this](double f) { change({.frequency = f}); }, 0);
    };
    _value->setParams(value);

    // The shape and enabled functions are empty, so the type rows have no icons and are all
    // enabled. Choosing a type also sends a slope fitted to it from the current slope.
    _type->setParams(filterSelectorParams<DspFilterType>(
        prefix + QStringLiteral("-type"), type, filterCrossoverTypeOptions(_highPass, type),
        [](const DspFilterType& t) { return filterCrossoverLabel(t); }, {}, {},
        [this, current](const DspFilterType& u) {
            change({.slope = filterCrossoverSlopeFor(u, current.slope), .type = u});
        },
        color, {}, kTypeHeight));

    // If the current slope is not among this type's slopes, the selector has no current option,
    // and the hint shows the slope's own text instead.
    const std::vector<int> slopes = filterCrossoverSlopes(type);
    const bool listed = std::find(slopes.begin(), slopes.end(), current.slope) != slopes.end();
    _slope->setParams(filterSelectorParams<int>(
        prefix + QStringLiteral("-slope"), listed ? std::optional<int>(current.slope) : std::nullopt, slopes,
        [](const int& s) { return filterSlopeText(s); }, {}, {},
        [this](const int& s) { change({.slope = s}); }, color, filterSlopeText(current.slope), kSlopeHeight));
    update();
}

// Rebuilds only when the resize changes the computed knob size; the event then goes on to the base
// handler.
bool FilterCrossoverPanel::eventFilter(QObject* watched, QEvent* event) {
    if (watched == _knobRow && event->type() == QEvent::Resize &&
        filterCrossoverKnobSize(_knobRow->width(), _knobRow->height()) != _knobSize)
        rebuild();
    return QWidget::eventFilter(watched, event);
}

} // namespace zelvo
