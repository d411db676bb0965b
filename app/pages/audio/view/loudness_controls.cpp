/*
 * Builds the loudness-compensation page body: a header with the on/off switch, a list of sound
 * sources and, for the chosen source, a graph and two band panels (low and high). Each band panel
 * holds a frequency knob and a level knob, and each knob has a value button that opens a number
 * dialog. LoudnessControls reads shared state through its provider container and binds to the
 * connection, the device's current source, the sound settings and the effects record. A change in
 * any of these re-renders the existing widgets in place. A change of size or text scale instead
 * picks a new LoudnessLayout and rebuilds the whole body on a queued call. Edits go back through
 * the effects provider only while connected, as the source's current record plus the one changed
 * field.
 */
#include "app/pages/audio/view/loudness_controls.h"

#include "app/components/controls/rotary_knob.h"
#include "app/components/controls/toggle_switch.h"
#include "app/components/glyphs/app_glyphs.h"
#include "app/components/glyphs/glyph_button.h"
#include "app/components/navigation/page_activity.h"
#include "app/components/state/bind.h"
#include "app/components/state/view/provider_scope.h"
#include "app/components/theme/app_theme_scope.h"
#include "app/components/theme/text_styles.h"
#include "app/components/utilities/responsive.h"
#include "app/components/widgets/accessible_value.h"
#include "app/components/widgets/fit_to_box.h"
#include "app/components/widgets/flow_layout.h"
#include "app/components/widgets/text_tone.h"
#include "app/components/widgets/themed_icon.h"
#include "app/components/widgets/tone_label.h"
#include "app/driver/connection_state.h"
#include "app/pages/audio/backend/sound_settings.h"
#include "app/pages/audio/view/loudness_dialogs.h"
#include "app/pages/audio/view/loudness_graph.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QHelpEvent>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollArea>
#include <QToolTip>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace zelvo {

namespace {

// This is the text scale above which narrow boxes stack the band panels even when they are wide
// enough to sit side by side.
constexpr double kLargeTextScale = 1.4;
constexpr int kBandGlyph = 20;
constexpr int kHeaderGlyph = 24;
constexpr double kSideBySideWidth = 350;
constexpr double kKnobShare = 0.15;
constexpr double kKnobMin = 100;
constexpr double kKnobMax = 152;
constexpr double kColumnsWidth = 250;
constexpr int kColumnGap = 16;
constexpr int kDesktopMargin = 22;
constexpr int kDesktopGap = 20;
constexpr double kSourceColumnWidth = 200;
constexpr int kBandGapSideBySide = 14;
constexpr int kBandGapStacked = 12;
constexpr int kNarrowMargin = 12;
constexpr int kSourceGap = 7;
constexpr int kPanelRadius = 16;
constexpr double kPanelBorderOpacity = 0.6;
constexpr int kPanelSpacing = 10;
constexpr int kSourceRadius = 12;
constexpr int kSourceGlyph = 18;
constexpr int kSourceHeight = 40;
constexpr int kSourcePadding = 12;
constexpr double kSelectedTint = 0.12;
// Frequency detents are 1 Hz per step on the low band and 100 Hz on the high band.
constexpr int kFrequencyStepLow = 1;
constexpr int kFrequencyStepHigh = 100;
constexpr int kHzPerKhz = 1000;

// Maps each source to its glyph. The trailing return covers values outside the enum.
AppGlyph sourceGlyph(DspSource source) {
    switch (source) {
    case DspSource::usb:
        return AppGlyph::usb;
    case DspSource::bluetooth:
        return AppGlyph::bluetooth;
    case DspSource::aux:
        return AppGlyph::cable;
    case DspSource::fmRadio:
        return AppGlyph::radio;
    case DspSource::spdif:
        return AppGlyph::inputConnector;
    case DspSource::microphone:
        return AppGlyph::microphone;
    }
    return AppGlyph::usb;
}

QString bandShort(bool low) {
    return low ? loudnessText("НЧ") : loudnessText("ВЧ");
}

} // namespace

// Chooses the layout from the box size and text scale. A height of zero or less marks the layout
// empty, and rebuild then creates no body.
LoudnessLayout loudnessLayout(QSizeF box, double textScale) {
    LoudnessLayout l;
    if (box.height() <= 0) {
        l.empty = true;
        return l;
    }
    const double t = textScale;
    l.desktop = box.width() >= LoudnessLayout::kDesktopWidth;
    // On desktop the content is laid out at least kDesignHeight times the text scale high, then
    // shrunk to fit. Example: if that height is 700 and the box is 560 high, the scale is 0.8 and
    // the design width becomes box width / 0.8. Narrow layouts keep scale 1.
    l.designHeight = l.desktop ? std::max(box.height(), LoudnessLayout::kDesignHeight * t) : box.height();
    l.scale = l.desktop ? std::min(1.0, box.height() / l.designHeight) : 1.0;
    l.designWidth = box.width() / l.scale;
    // Narrow boxes put the bands side by side from 350 px wide, but only at a text scale of 1.4 or
    // less. compact marks exactly this narrow side-by-side case, which shortens titles and values.
    l.sideBySide = l.desktop || (box.width() >= kSideBySideWidth && t <= kLargeTextScale);
    l.compact = !l.desktop && l.sideBySide;
    // Example: a design height of 800 gives 120. 600 gives 90, raised to 100. 1200 gives 180,
    // capped at 152. Narrow layouts use 100.
    l.knobSize = l.desktop ? std::clamp(kKnobShare * l.designHeight, kKnobMin, kKnobMax) : kKnobMin;
    return l;
}

bool loudnessBandColumnsSideBySide(double availableWidth, bool compact) {
    // Two knob columns fit from 250 px of content, and compact panels keep them side by side at
    // any width.
    return availableWidth >= kColumnsWidth || compact;
}

int loudnessDetentStep(LoudnessParram parram) {
    // Only the high-band frequency moves in 100 Hz steps. Every other parameter, the low-band
    // frequency included, moves by 1.
    return parram == LoudnessParram::freqHP ? kFrequencyStepHigh : kFrequencyStepLow;
}

QString loudnessFrequencyText(bool low, int hz, bool compact) {
    // Only the high band in compact mode shows kilohertz with one decimal, so 12500 Hz reads "12.5
    // кГц". Every other case shows whole hertz.
    if (!low && compact)
        return QString::number(hz / static_cast<double>(kHzPerKhz), 'f', 1) + loudnessText(" кГц");
    return QString::number(hz) + loudnessText(" Гц");
}

QString loudnessSourceLabel(DspSource source) {
    // Makes a null-terminated copy of the label and decodes it as UTF-8.
    return QString::fromUtf8(std::string(dspSourceLabel(source)).c_str());
}

// ---- Panel

namespace {

// This is the shared look of every loudness panel. The second argument is ignored, so the look
// does not depend on it.
PanelLook loudnessPanelLook(const AppPalette& palette, bool) {
    const LoudnessColors c(palette);
    PanelLook look;
    look.radius = kPanelRadius;
    look.border = withOpacity(c.outline(), kPanelBorderOpacity);
    look.fill = c.surface();
    look.fillEnd = c.panelShade();
    return look;
}

} // namespace

LoudnessPanel::LoudnessPanel(QWidget* parent, int padding)
    : FramedPanel(loudnessPanelLook, QMargins(padding, padding, padding, padding), kPanelSpacing, parent) {
    // No style-sheet background is drawn under the panel; the panel's look does the painting.
    setAttribute(Qt::WA_StyledBackground, false);
}

// ---- Value button

LoudnessValueButton::LoudnessValueButton(Params params, QWidget* parent) : QAbstractButton(parent) {
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The handler reads _params at click time, so a later setParams changes the action without
    // reconnecting.
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (_params.action)
            _params.action();
    });
    setParams(std::move(params));
}

void LoudnessValueButton::setParams(Params params) {
    _params = std::move(params);
    // The value first: it decides which accessible node the button gets.
    setAccessibleValue(this, _params.value, true);
    setObjectName(_params.key);
    // A button without an action is disabled. That also drops the hover tint and paints the value
    // in secondary text.
    setEnabled(static_cast<bool>(_params.action));
    setAccessibleName(_params.label);
    // The label or value may now have a different width, so the layout has to query the size hint
    // again.
    updateGeometry();
    update();
}

QFont LoudnessValueButton::labelFont() const {
    return scaledPixelFont(font(), 11);
}

QFont LoudnessValueButton::valueFont() const {
    return scaledPixelFont(font(), _params.compact ? 14 : 17, QFont::DemiBold);
}

QSize LoudnessValueButton::sizeHint() const {
    ensurePolished();
    const QFontMetrics label(labelFont());
    const QFontMetrics value(valueFont());
    const int width =
        std::max(label.horizontalAdvance(_params.label), value.horizontalAdvance(_params.value));
    // The width is the wider of the two lines plus 8 px on each side. The height stacks both lines
    // with 5 px above and below, matching the 5 px top offset in paintEvent.
    return {width + 16, label.height() + value.height() + 10};
}

void LoudnessValueButton::paintEvent(QPaintEvent*) {
    const LoudnessColors c = LoudnessColors(appColors(this));
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset keeps a 1 px stroke on whole pixels.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    // The tint appears only when enabled, on hover, focus or press. Pressing deepens it from 0.1
    // to 0.18.
    if (isEnabled() && (underMouse() || hasFocus() || isDown())) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(withOpacity(_params.color, isDown() ? 0.18 : 0.1));
        painter.drawRoundedRect(box, 8, 8);
    }
    if (hasFocus()) {
        painter.setPen(QPen(_params.color, 1.5));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(box.adjusted(1, 1, -1, -1), 8, 8);
    }
    const QFontMetrics label(labelFont());
    painter.setFont(labelFont());
    painter.setPen(c.secondaryText());
    painter.drawText(QRect(0, 5, width(), label.height()), Qt::AlignHCenter | Qt::AlignTop, _params.label);
    painter.setFont(valueFont());
    painter.setPen(isEnabled() ? _params.color : c.secondaryText());
    painter.drawText(QRect(0, 5 + label.height(), width(), height() - label.height() - 5),
                     Qt::AlignHCenter | Qt::AlignTop, _params.value);
}

// ---- Source button

LoudnessSourceButton::LoudnessSourceButton(DspSource source, bool fullWidth, QWidget* parent)
    : QAbstractButton(parent), _source(source) {
    // Each button gets its own object name from its source code.
    setObjectName(QStringLiteral("loudness-source-%1").arg(dspSourceCode(source)));
    setText(loudnessSourceLabel(source));
    setCursor(Qt::PointingHandCursor);
    setFont(scaledPixelFont(font(), 13, QFont::Medium));
    // Full-width buttons stretch in the desktop column. In the narrow flow layout they keep their
    // natural width.
    setSizePolicy(fullWidth ? QSizePolicy::Expanding : QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void LoudnessSourceButton::setState(bool selected, bool current) {
    // An unchanged state skips the relayout and repaint. render calls this for every button on
    // each pass.
    if (selected == _selected && current == _current)
        return;
    _selected = selected;
    _current = current;
    updateGeometry();
    update();
}

QSize LoudnessSourceButton::sizeHint() const {
    // Measured in the font the style sheet settles on.
    ensurePolished();
    const QFontMetrics metrics(font());
    // A pixel or two beyond the advance: eliding measures the shaped text.
    int width = kSourcePadding + kSourceGlyph + 8 + metrics.horizontalAdvance(text()) + 2 + kSourcePadding;
    // The speaker glyph of the current source adds its width and an 8 px gap, so the hint grows by
    // 26 px.
    if (_current)
        width += 8 + kSourceGlyph;
    // The button is at least 40 px tall, or the text height plus 8 px above and below when the
    // font is large.
    return {width, std::max(kSourceHeight, metrics.height() + 16)};
}

QRect LoudnessSourceButton::speakerRect() const {
    // The rect is empty when the source is not current, so the tooltip test in event cannot match.
    if (!_current)
        return {};
    return {width() - kSourcePadding - kSourceGlyph, (height() - kSourceGlyph) / 2, kSourceGlyph,
            kSourceGlyph};
}

bool LoudnessSourceButton::event(QEvent* e) {
    // A tooltip shows only over the speaker glyph. The event is consumed either way, so the base
    // class's tooltip handling does not run.
    if (e->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(e);
        if (speakerRect().contains(help->pos()))
            QToolTip::showText(help->globalPos(), loudnessText("Текущий источник звука"), this,
                               speakerRect());
        else
            QToolTip::hideText();
        return true;
    }
    return QAbstractButton::event(e);
}

void LoudnessSourceButton::paintEvent(QPaintEvent*) {
    const LoudnessColors c = LoudnessColors(appColors(this));
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    // A selected button gets accent ink, a thicker accent border and a 12 % accent fill. Otherwise
    // the button is tinted faintly, and only on hover.
    const QColor ink = _selected ? c.accent() : c.primaryText();
    painter.setPen(QPen(_selected ? c.accent() : c.outline(), _selected ? 1.5 : 1));
    painter.setBrush(_selected
                         ? withOpacity(c.accent(), kSelectedTint)
                         : (underMouse() ? withOpacity(c.primaryText(), 0.05) : QColor(Qt::transparent)));
    painter.drawRoundedRect(box, kSourceRadius, kSourceRadius);
    if (hasFocus()) {
        painter.setPen(QPen(c.accent(), 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(box.adjusted(2, 2, -2, -2), kSourceRadius - 2, kSourceRadius - 2);
    }
    const int top = (height() - kSourceGlyph) / 2;
    paintAppGlyph(painter, sourceGlyph(_source), QRectF(kSourcePadding, top, kSourceGlyph, kSourceGlyph),
                  ink);
    const int textLeft = kSourcePadding + kSourceGlyph + 8;
    // The text stops 8 px before the speaker glyph when the glyph is shown, and it is elided to
    // that width. max(0, ...) keeps a very narrow button from passing a negative width.
    const int textRight = _current ? speakerRect().left() - 8 : width() - kSourcePadding;
    painter.setPen(ink);
    painter.setFont(font());
    painter.drawText(
        QRect(textLeft, 0, std::max(0, textRight - textLeft), height()), Qt::AlignVCenter | Qt::AlignLeft,
        QFontMetrics(font()).elidedText(text(), Qt::ElideRight, std::max(0, textRight - textLeft)));
    if (_current)
        paintAppGlyph(painter, AppGlyph::speaker, speakerRect(), c.accent());
}

// ---- Band panel

LoudnessBandPanel::LoudnessBandPanel(Params params, QWidget* parent) : LoudnessPanel(parent, 14) {
    _params = std::move(params);
    setObjectName(QStringLiteral("loudness-band-") +
                  (_params.low ? QStringLiteral("low") : QStringLiteral("high")));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);

    auto* header = new QHBoxLayout;
    header->setSpacing(8);
    // The icon colour is resolved from the palette: accent for the low band, the hf colour for the
    // high one.
    _icon = new GlyphLabel(
        _params.low ? AppGlyph::wave : AppGlyph::equalizer, kBandGlyph,
        [low = _params.low](const AppPalette& palette) {
            const LoudnessColors c(palette);
            return low ? c.accent() : c.hf();
        },
        this);
    _title = new QLabel(this);
    _title->setFont(scaledPixelFont(font(), 15, QFont::DemiBold));
    header->addWidget(_icon);
    header->addWidget(_title, 1);
    content()->addLayout(header);
    _subtitle = new QLabel(this);
    _subtitle->setFont(scaledPixelFont(font(), 12));
    content()->addWidget(_subtitle);

    _columns = new QBoxLayout(QBoxLayout::LeftToRight);
    _columns->setSpacing(kColumnGap);
    const QString band = _params.low ? QStringLiteral("low") : QStringLiteral("high");
    // Each column stacks a knob over its value button, and both columns take equal shares.
    auto column = [this](QWidget* knob, QWidget* button) {
        auto* box = new QVBoxLayout;
        box->setSpacing(4);
        box->addWidget(knob);
        box->addWidget(button);
        _columns->addLayout(box, 1);
    };
    // The knobs and buttons start with empty params, and the render call at the end of the
    // constructor fills them.
    _frequencyKnob = new EncoderKnob(EncoderKnob::Params{}, this);
    _frequencyButton = new LoudnessValueButton({}, this);
    _levelKnob = new VolumeKnob(VolumeKnob::Params{}, this);
    _levelButton = new LoudnessValueButton({}, this);
    // The knobs follow the column's width (`arrange`), so they set no
    // minimum width of their own.
    for (QWidget* knob : {static_cast<QWidget*>(_frequencyKnob), static_cast<QWidget*>(_levelKnob)})
        knob->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    column(_frequencyKnob, _frequencyButton);
    column(_levelKnob, _levelButton);
    content()->addLayout(_columns);
    // The knob starts at the full size; arrange narrows it once the panel gets a width.
    _columnKnob = _params.knobSize;
    render();
}

void LoudnessBandPanel::setParams(Params params) {
    _params = std::move(params);
    render();
}

void LoudnessBandPanel::resizeEvent(QResizeEvent* event) {
    LoudnessPanel::resizeEvent(event);
    arrange();
}

// The columns and the knob size follow the panel's width.
void LoudnessBandPanel::arrange() {
    const QMargins m = content()->contentsMargins();
    const double available = width() - m.left() - m.right();
    const bool side = loudnessBandColumnsSideBySide(available, _params.compact);
    // Example: 280 px of content gives two columns of 132 px, so a knob size of 152 shrinks to
    // 132. Below 250 px, when not compact, the columns stack and each one takes the full width.
    const double column = side ? (available - kColumnGap) / 2 : available;
    // floor keeps the knob on whole pixels, and the minimum of 1 keeps it from being empty.
    const double knob = std::max(1.0, std::floor(std::min(_params.knobSize, column)));
    // A resize that changes neither the direction nor the knob size returns here without
    // re-rendering.
    if (side == _sideBySide && knob == _columnKnob)
        return;
    _sideBySide = side;
    _columnKnob = knob;
    _columns->setDirection(side ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    render();
}

void LoudnessBandPanel::render() {
    const bool low = _params.low;
    const LoudnessColors c = LoudnessColors(appColors(this));
    const QColor band = low ? c.accent() : c.hf();
    const QString name = bandShort(low);
    const QString source = loudnessSourceLabel(_params.source);
    const QString key = low ? QStringLiteral("loudness-low-") : QStringLiteral("loudness-high-");
    const LoudnessParram freqP = low ? LoudnessParram::freqLP : LoudnessParram::freqHP;
    const LoudnessParram lvlP = low ? LoudnessParram::lvlLP : LoudnessParram::lvlHP;
    // The current values come from the source record in the params. The frequency range and detent
    // depend on the band.
    const int frequency = _params.loudness.valueOf(freqP);
    const int level = _params.loudness.valueOf(lvlP);
    const int fMin = low ? Loundess::kFreqLMin : Loundess::kFreqHMin;
    const int fMax = low ? Loundess::kFreqLMax : Loundess::kFreqHMax;
    const int fStep = loudnessDetentStep(freqP);
    const bool on = _params.enabled;

    _title->setText(
        _params.compact ? name : (low ? loudnessText("Низкие частоты") : loudnessText("Высокие частоты")));
    setTextTone(_title, TextTone::primary);
    _subtitle->setText(low ? loudnessText("Бас и глубина") : loudnessText("Детали и ясность"));
    setTextTone(_subtitle, TextTone::secondary);
    _subtitle->setVisible(!_params.compact);

    // While disabled, both builders return empty functions, which leaves the knobs without a step
    // callback and the value buttons disabled.
    auto stepper = [this, on](LoudnessParram p, int per) -> std::function<void(int)> {
        if (!on)
            return {};
        // The knob reports detents, and per converts them to parameter units: 3 detents on the
        // high-band frequency step it by 300 Hz.
        return [this, p, per](int n) {
            if (_params.step)
                _params.step(p, n * per);
        };
    };
    EncoderKnob::Params fk;
    fk.size = _columnKnob;
    fk.value = frequency;
    fk.min = fMin;
    fk.max = fMax;
    fk.step = fStep;
    fk.label = loudnessText("Частота ") + name + QStringLiteral(" ") + source;
    fk.color = band;
    // The knobs hide their own value, because the value buttons below them show it.
    fk.showValue = false;
    fk.gestureKey = key + QStringLiteral("frequency-knob");
    fk.onStep = stepper(freqP, fStep);
    _frequencyKnob->setParams(fk);

    VolumeKnob::Params lk;
    lk.size = _columnKnob;
    lk.value = level;
    lk.max = Loundess::kLevelMax;
    lk.label = loudnessText("Уровень ") + name + QStringLiteral(" ") + source;
    lk.color = band;
    lk.showValue = false;
    lk.gestureKey = key + QStringLiteral("level-knob");
    lk.onStep = stepper(lvlP, 1);
    _levelKnob->setParams(lk);

    auto editor = [this, on](LoudnessParram p, int value, int min, int max, QString title,
                             QString unit) -> std::function<void()> {
        if (!on)
            return {};
        // The value is captured when render runs, and each render builds a new callback with the
        // latest value.
        return [this, p, value, min, max, title, unit] {
            if (_params.edit)
                _params.edit(p, value, min, max, title, unit);
        };
    };
    _frequencyButton->setParams(
        {key + QStringLiteral("frequency"), loudnessText("Частота"),
         loudnessFrequencyText(low, frequency, _params.compact), band,
         editor(freqP, frequency, fMin, fMax, loudnessText("Частота ") + name, loudnessText("Гц")),
         _params.compact});
    _levelButton->setParams({key + QStringLiteral("level"),
                             _params.compact ? loudnessText("Уровень") : loudnessText("Уровень · 0–96"),
                             QString::number(level), band,
                             editor(lvlP, level, Loundess::kLevelMin, Loundess::kLevelMax,
                                    loudnessText("Уровень ") + name, QString()),
                             _params.compact});
}

// ---- The page body

LoudnessControls::LoudnessControls(QWidget* parent)
    : QWidget(parent), _container(state::ProviderScope::containerOf(this)),
      _source(_container.read(deviceSourcePrdr).state().source) {
    setObjectName(QStringLiteral("loudness-controls"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    // renderAll ignores the bound value and any other arguments it receives.
    auto renderAll = [this](auto&&...) { render(); };
    // A change in the connection requests every value again if the page is active and now
    // connected, and then re-renders. The other bindings only re-render.
    state::bind(
        this, _container.read(connectionState),
        [](const ConnectionModel& m) { return m.generalStatus == WorkState::connected; },
        [this](bool isConnected) {
            if (isConnected && _active)
                refresh();
            render();
        });
    state::bind(
        this, _container.read(deviceSourcePrdr), [](const DspSourceModel& m) { return m.source; }, renderAll);
    state::bind(
        this, _container.read(soundSettingsPrdr), [](const SoundSettingsModel& m) { return m.loudnessOn(); },
        renderAll);
    state::bindRecord(this, _container.read(audioEffectsPdr), renderAll);
    _subscriptions.push_back(PageActivity::listen(this, [this](bool active) { setActive(active); }));
    // The current activity is applied once here, so a page that starts active schedules its first
    // refresh.
    setActive(PageActivity::of(this));
    // Queues the first build; the page shows nothing until that queued rebuild runs.
    relayout();
}

LoudnessControls::~LoudnessControls() = default;

bool LoudnessControls::connected() const {
    return _container.read(connectionState).state().generalStatus == WorkState::connected;
}

void LoudnessControls::setActive(bool active) {
    // Only the switch from inactive to active schedules a refresh, so repeated true calls do
    // nothing.
    if (active && !_active) {
        // After the page has settled: still there, on top and connected then.
        _refreshTimer = _container.read(clock::uiClockProvider).singleShot(clock::Duration{0}, [this] {
            if (_active && connected())
                refresh();
        });
    }
    _active = active;
}

void LoudnessControls::refresh() {
    _container.read(audioEffectsPdr).requestAll();
}

void LoudnessControls::step(DspSource source, LoudnessParram parram, int delta) {
    // Adds the delta to the stored value of that source and hands the absolute result to change,
    // which does no clamping.
    const Loundess& current =
        _container.read(audioEffectsPdr).state().sources[static_cast<size_t>(dspSourceCode(source))];
    change(source, parram, current.valueOf(parram) + delta);
}

void LoudnessControls::change(DspSource source, LoudnessParram parram, int value) {
    // Changes are dropped while disconnected.
    if (!connected())
        return;
    const Loundess& current =
        _container.read(audioEffectsPdr).state().sources[static_cast<size_t>(dspSourceCode(source))];
    // Only the field of the edited parameter is set. copyWith receives the current record together
    // with it, and the provider is also told which parameter changed.
    Loundess::Change delta;
    switch (parram) {
    case LoudnessParram::freqLP:
        delta.freqL = value;
        break;
    case LoudnessParram::lvlLP:
        delta.lvlL = value;
        break;
    case LoudnessParram::freqHP:
        delta.freqH = value;
        break;
    case LoudnessParram::lvlHP:
        delta.lvlH = value;
        break;
    }
    _container.read(audioEffectsPdr).loudness(source, current.copyWith(delta), parram);
}

void LoudnessControls::edit(DspSource source, LoudnessParram parram, int value, int min, int max,
                            const QString& title, const QString& unit) {
    // The dialog can outlive the widget. The QPointer drops the answer if the widget is gone, and
    // a cancelled dialog (an empty optional) changes nothing.
    QPointer<LoudnessControls> self(this);
    showLoudnessNumberDialog(this, {title, unit, value, min, max},
                             [self, source, parram](std::optional<int> n) {
                                 if (self && n)
                                     self->change(source, parram, *n);
                             });
}

void LoudnessControls::reset() {
    // The source is captured now, so the reset applies to the source named in the dialog even if
    // the user switches sources while it is open. A confirmed reset still needs the widget alive
    // and a connection.
    const DspSource source = _source;
    QPointer<LoudnessControls> self(this);
    showLoudnessResetDialog(this, loudnessSourceLabel(source), [self, source](bool confirmed) {
        if (confirmed && self && self->connected())
            self->_container.read(audioEffectsPdr).resetSource(source);
    });
}

void LoudnessControls::help() {
    showLoudnessHelp(this);
}

bool LoudnessControls::event(QEvent* e) {
    // Showing the widget relayouts too, so the body is built or rebuilt for the size the widget
    // has when shown.
    if (e->type() == QEvent::Show)
        relayout();
    return QWidget::event(e);
}

void LoudnessControls::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    relayout();
}

// A new layout rebuilds the body on the next turn of the event loop, never
// inside a resize or a control's own event.
void LoudnessControls::relayout() {
    const LoudnessLayout next = loudnessLayout(QSizeF(size()), Responsive::textScale(this));
    // With a body and the same layout there is nothing to do. Without a body even an equal layout
    // is queued, so the first call builds one.
    if (_body && next == _built)
        return;
    // Several relayouts before the queued call runs collapse into a single rebuild with the latest
    // layout.
    const bool scheduled = _pending.has_value();
    _pending = next;
    if (!scheduled)
        QMetaObject::invokeMethod(this, &LoudnessControls::rebuild, Qt::QueuedConnection);
}

void LoudnessControls::rebuild() {
    // A queued call that finds the pending layout already used does nothing.
    if (!_pending)
        return;
    _built = *_pending;
    _pending.reset();
    // The old body is hidden now and deleted on a later turn. Every cached pointer into it is
    // cleared below, so render returns early until the new body exists.
    if (_body) {
        _body->hide();
        _body->deleteLater();
    }
    _body = nullptr;
    _toggle = nullptr;
    _sourceButtons.fill(nullptr);
    _sourceTitle = nullptr;
    _reset = nullptr;
    _graph = nullptr;
    _bands.fill(nullptr);
    _hint = nullptr;
    // An empty layout leaves no body, and render then does nothing.
    if (_built.empty)
        return;

    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setSpacing(_built.desktop ? kDesktopGap : kBandGapSideBySide);
    column->addWidget(buildHeader(content));
    if (_built.desktop) {
        column->setContentsMargins(kDesktopMargin, kDesktopMargin, kDesktopMargin, kDesktopMargin);
        auto* row = new QHBoxLayout;
        row->setSpacing(kDesktopGap);
        QWidget* sources = buildSources(content);
        // The source column's width is divided by the layout scale, so a scale of 0.8 gives 250
        // design pixels.
        sources->setFixedWidth(static_cast<int>(std::lround(kSourceColumnWidth / _built.scale)));
        row->addWidget(sources, 0, Qt::AlignTop);
        row->addWidget(buildMain(content), 1);
        column->addLayout(row, 1);
        // The content is laid out at the layout's design size, floored to whole pixels, inside
        // FitToBox.
        const QSize design(static_cast<int>(std::floor(_built.designWidth)),
                           static_cast<int>(std::floor(_built.designHeight)));
        auto* fit = new FitToBox(content, design, 1.0, this);
        fit->setObjectName(QStringLiteral("loudness-desktop-fit"));
        _body = fit;
    } else {
        column->setContentsMargins(kNarrowMargin, kNarrowMargin, kNarrowMargin, kNarrowMargin);
        column->addWidget(buildSources(content));
        column->addSpacing(kBandGapStacked - kBandGapSideBySide);
        column->addWidget(buildMain(content));
        column->addStretch(1);
        auto* scroll = new QScrollArea(this);
        scroll->setObjectName(QStringLiteral("loudness-scroll"));
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setWidgetResizable(true);
        scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // A transparent area, content and viewport let the page background show through.
        scroll->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
        content->setAutoFillBackground(false);
        scroll->viewport()->setAutoFillBackground(false);
        scroll->setWidget(content);
        _body = scroll;
    }
    layout()->addWidget(_body);
    _body->show();
    // Fills the new widgets with the current state.
    render();
}

QWidget* LoudnessControls::buildHeader(QWidget* parent) {
    auto* panel = new LoudnessPanel(parent, 14);
    panel->setObjectName(QStringLiteral("loudness-header"));
    auto* row = new QHBoxLayout;
    row->setSpacing(10);
    auto* icon = new GlyphLabel(AppGlyph::equalizer, kHeaderGlyph, TextTone::accent, panel);
    auto* title = new QLabel(loudnessText("Тонкомпенсация"), panel);
    title->setFont(scaledPixelFont(font(), _built.desktop ? 20 : 18, QFont::DemiBold));
    setTextTone(title, TextTone::primary);
    auto* helpButton =
        new GlyphButton(AppGlyph::help, loudnessText("Как работает тонкомпенсация"), 36, panel);
    helpButton->setObjectName(QStringLiteral("loudness-help"));
    connect(helpButton, &QAbstractButton::clicked, this, &LoudnessControls::help);
    _toggle = new ToggleSwitch(panel);
    _toggle->setObjectName(QStringLiteral("loudness-toggle"));
    _toggle->setAccessibleName(loudnessText("Тонкомпенсация"));
    // The switch only sends the request, and only while connected. Its checked state is set in
    // render, from the sound settings.
    connect(_toggle, &ToggleSwitch::changeRequested, this, [this](bool) {
        if (connected())
            _container.read(soundSettingsPrdr).setLoudness();
    });
    row->addWidget(icon);
    row->addWidget(title, 1);
    row->addWidget(helpButton);
    row->addWidget(_toggle);
    panel->content()->addLayout(row);
    return panel;
}

QWidget* LoudnessControls::buildSources(QWidget* parent) {
    auto* panel = new LoudnessPanel(parent, 14);
    panel->setObjectName(QStringLiteral("loudness-sources"));
    auto* heading = new QLabel(loudnessText("Источник"), panel);
    heading->setFont(scaledPixelFont(font(), 14, QFont::DemiBold));
    setTextTone(heading, TextTone::primary);
    panel->content()->addWidget(heading);
    QWidget* list = new QWidget(panel);
    QLayout* buttons = nullptr;
    if (_built.desktop) {
        auto* stack = new QVBoxLayout(list);
        stack->setSpacing(kSourceGap);
        buttons = stack;
    } else {
        buttons = new FlowLayout(list, kSourceGap, kSourceGap);
    }
    buttons->setContentsMargins(0, 0, 0, 0);
    // Buttons are stored by source code, the same index the effects record's sources use.
    for (DspSource s : kDspSources) {
        auto* button = new LoudnessSourceButton(s, _built.desktop, list);
        connect(button, &QAbstractButton::clicked, this, [this, s] {
            // Choosing a source only changes which source is edited here; the device's own source
            // stays as it is.
            _source = s;
            render();
        });
        _sourceButtons[static_cast<size_t>(dspSourceCode(s))] = button;
        buttons->addWidget(button);
    }
    panel->content()->addWidget(list);
    return panel;
}

QWidget* LoudnessControls::buildMain(QWidget* parent) {
    auto* main = new QWidget(parent);
    auto* column = new QVBoxLayout(main);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);

    auto* titleRow = new QHBoxLayout;
    _sourceTitle = new QLabel(main);
    _sourceTitle->setObjectName(QStringLiteral("loudness-source-title"));
    _sourceTitle->setFont(scaledPixelFont(font(), _built.desktop ? 28 : 22, QFont::Bold));
    setTextTone(_sourceTitle, TextTone::primary);
    auto* resetButton = new QPushButton(loudnessText("Стандартные"), main);
    setThemedIcon(resetButton, AppGlyph::refresh, 18);
    resetButton->setObjectName(QStringLiteral("loudness-reset"));
    resetButton->setFlat(true);
    setTextTone(resetButton, TextTone::accent);
    connect(resetButton, &QPushButton::clicked, this, &LoudnessControls::reset);
    _reset = resetButton;
    titleRow->addWidget(_sourceTitle, 1);
    titleRow->addWidget(resetButton);
    column->addLayout(titleRow);

    auto* graphPanel = new LoudnessPanel(main, 14);
    graphPanel->setObjectName(QStringLiteral("loudness-graph-panel"));
    // The graph starts with the selected source's values, and render keeps it updated.
    const Loundess& current =
        _container.read(audioEffectsPdr).state().sources[static_cast<size_t>(dspSourceCode(_source))];
    _graph = new LoudnessGraph(this, current, _built.desktop, graphPanel);
    graphPanel->content()->addWidget(_graph);
    // On desktop the graph takes the spare height. Narrow layouts keep it at its natural height
    // inside the scroll area.
    column->addWidget(graphPanel, _built.desktop ? 1 : 0);

    auto* bands = new QBoxLayout(_built.sideBySide ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    bands->setSpacing(_built.sideBySide ? kBandGapSideBySide : kBandGapStacked);
    // The low panel goes in slot 0 and the high one in slot 1, and render relies on that order.
    for (bool low : {true, false}) {
        auto* panel = new LoudnessBandPanel(bandParams(low), main);
        _bands[low ? 0 : 1] = panel;
        bands->addWidget(panel, 1);
    }
    column->addLayout(bands);

    _hint = new QLabel(main);
    _hint->setObjectName(QStringLiteral("loudness-hint"));
    _hint->setWordWrap(true);
    _hint->setFont(scaledPixelFont(font(), 12));
    setTextTone(_hint, TextTone::secondary);
    column->addWidget(_hint);
    return main;
}

LoudnessBandPanel::Params LoudnessControls::bandParams(bool low) const {
    LoudnessBandPanel::Params p;
    p.low = low;
    // Disconnected panels end up with no step or edit action, because the stepper and editor in
    // the band panel's render return empty functions.
    p.enabled = connected();
    p.compact = _built.compact;
    p.source = _source;
    p.loudness =
        _container.read(audioEffectsPdr).state().sources[static_cast<size_t>(dspSourceCode(_source))];
    p.knobSize = _built.knobSize;
    auto* self = const_cast<LoudnessControls*>(this);
    const DspSource source = _source;
    // The source is captured by value, and each render builds these lambdas again, so a switch of
    // _source reaches the panels on the next render.
    p.step = [self, source](LoudnessParram parram, int delta) { self->step(source, parram, delta); };
    p.edit = [self, source](LoudnessParram parram, int value, int min, int max, QString title, QString unit) {
        self->edit(source, parram, value, min, max, title, unit);
    };
    return p;
}

void LoudnessControls::render() {
    // There is nothing to update before the first queued rebuild or while the layout is empty.
    if (!_body)
        return;
    const bool isConnected = connected();
    const DspSource current = _container.read(deviceSourcePrdr).state().source;
    const bool on = _container.read(soundSettingsPrdr).state().loudnessOn();
    _toggle->setChecked(on);
    _toggle->setEnabled(isConnected);
    // Selected marks the edited source and current marks the device's active source; the two can
    // differ.
    for (auto* button : _sourceButtons)
        button->setState(button->source() == _source, button->source() == current);
    _sourceTitle->setText(loudnessSourceLabel(_source));
    _reset->setEnabled(isConnected);
    _graph->setLoudness(
        _container.read(audioEffectsPdr).state().sources[static_cast<size_t>(dspSourceCode(_source))]);
    _bands[0]->setParams(bandParams(true));
    _bands[1]->setParams(bandParams(false));
    // The hint shows when disconnected or when loudness is off, and the disconnected text wins
    // when both apply.
    _hint->setVisible(!(isConnected && on));
    _hint->setText(!isConnected
                       ? loudnessText("Подключите аудиоплатформу для изменения параметров.")
                       : loudnessText("Тонкомпенсация выключена. Включите её, чтобы услышать коррекцию."));
}

} // namespace zelvo
