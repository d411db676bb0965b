/*
 * Builds a compact, read-only row that shows one audio output's volume, delay and phase, each as
 * an icon plus value text, scaled down as a whole to fit its width. `ChannelOutputSummary` binds
 * to `audioOutPdr` through a `_watch` object; each model change is reduced by
 * `channelOutputValues` and handed to `apply`. `apply` stores the values, sets the "accent" colour
 * property and refreshes every item, then re-places them. The items hold no values of their own:
 * they read values, accent and scale from their parent summary. `naturalSize`, `scale` and `place`
 * keep item geometry and the separators drawn in `paintEvent` in step.
 */
#include "app/pages/audio/view/filter_editor/channel_output_summary.h"

#include "app/components/glyphs/app_glyphs.h"
#include "app/components/state/bind.h"
#include "app/components/state/view/provider_scope.h"
#include "app/components/theme/app_theme_scope.h"
#include "app/components/theme/text_styles.h"
#include "app/components/utilities/responsive.h"
#include "app/components/widgets/accessible_value.h"
#include "app/pages/audio/backend/audio_out_notifier.h"
#include "app/pages/audio/view/filter_editor/filter_response_geometry.h"
#include "app/pages/audio/view/filter_editor/phase_painters.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>

namespace zelvo {

namespace {

constexpr QRgb kMuteDark = 0xFFFF6B7D;
constexpr QRgb kMuteLight = 0xFFB72E48;
constexpr double kIconPixels = 18;
constexpr double kTextPixels = 16;
constexpr double kUnitPixels = 12;
constexpr double kLineHeight = 1.3;
constexpr double kSummaryIconGap = 4;
constexpr double kItemGap = 8;
constexpr double kSeparatorOpacity = 0.18;
constexpr double kCrossWidth = 1.6;

enum class SummaryKind { volume, delay, phase };

// One item of the summary: icon and value text at the summary's scale.
class SummaryItem : public QWidget {
public:
    // The item must be a direct child of the summary, because `summary()` casts `parentWidget()`.
    SummaryItem(SummaryKind kind, ChannelOutputSummary* summary) : QWidget(summary), _kind(kind) {}

    QString label() const {
        switch (_kind) {
        case SummaryKind::volume:
            return QStringLiteral("Громкость");
        case SummaryKind::delay:
            return QStringLiteral("Задержка");
        case SummaryKind::phase:
            return QStringLiteral("Фаза");
        }
        return {};
    }
    // The full text, unit included, used for the tooltip and the accessible value.
    QString valueText() const {
        const ChannelOutputValues& v = summary()->values();
        switch (_kind) {
        case SummaryKind::volume:
            return QString::number(v.volume);
        case SummaryKind::delay:
            return channelOutputDelayText(v.delay);
        case SummaryKind::phase:
            return channelOutputPhaseText(v.inverted);
        }
        return {};
    }
    // The value without the unit of the delay, which is drawn smaller.
    QString mainText() const {
        // For the delay this is the number with two decimals and no unit, so `mainText() +
        // unitText()` equals `channelOutputDelayText`; for the other kinds it is the whole value
        // text.
        return _kind == SummaryKind::delay ? QString::number(summary()->values().delay, 'f', 2) : valueText();
    }
    QString unitText() const { return _kind == SummaryKind::delay ? QStringLiteral(" мс") : QString(); }

    // These sizes follow the text scale only; the summary's fit-to-width scale is applied later by
    // the painter in `paintEvent`.
    double iconSize() const { return kIconPixels * Responsive::textScale(this); }
    QFont mainFont() const { return scaledPixelFont(font(), kTextPixels, QFont::DemiBold); }
    QFont unitFont() const { return scaledPixelFont(font(), kUnitPixels, QFont::DemiBold); }
    double textHeight() const { return kTextPixels * kLineHeight * Responsive::textScale(this); }

    // Width is icon, gap, main text advance and unit advance; height is the larger of icon and
    // text line. At text scale 1 the icon is 18 and the line is 16 × 1.3 = 20.8, so the height is
    // 20.8.
    QSizeF naturalSize() const {
        const double text = QFontMetricsF(mainFont()).horizontalAdvance(mainText()) +
                            QFontMetricsF(unitFont()).horizontalAdvance(unitText());
        return {iconSize() + kSummaryIconGap + text, std::max(iconSize(), textHeight())};
    }

    // Called by the summary's `apply` after new values arrive, so the tooltip and accessibility
    // data match what is painted.
    void refresh() {
        const QString tip = label() + QStringLiteral(": ") + valueText();
        setToolTip(tip);
        setAccessibleName(label());
        setAccessibleValue(this, valueText(), true);
        update();
    }

protected:
    // Painting is done in unscaled coordinates under `p.scale(s, s)`, which matches the geometry
    // `place` gives this item: its natural size times the same scale.
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const double s = summary()->scale();
        p.scale(s, s);
        const QSizeF natural = naturalSize();
        // Set by the summary's `apply` before it refreshes the items, so every item paints in the
        // same current colour.
        const QColor color = summary()->property("accent").value<QColor>();
        const double icon = iconSize();
        const QRectF iconBox(0, (natural.height() - icon) / 2, icon, icon);
        switch (_kind) {
        case SummaryKind::volume:
            paintOutputSpeaker(p, iconBox, color, summary()->values().muted);
            break;
        case SummaryKind::delay:
            paintAppGlyph(p, AppGlyph::schedule, iconBox, color);
            break;
        // The phase painter draws from the origin, so the painter is moved to the icon box and
        // then restored before the text is drawn.
        case SummaryKind::phase: {
            p.save();
            p.translate(iconBox.topLeft());
            PhaseIconPainter{color, summary()->values().inverted}.paint(p, iconBox.size());
            p.restore();
            break;
        }
        }
        p.setPen(color);
        const QFont main = mainFont();
        const QFontMetricsF mm(main);
        const double x = icon + kSummaryIconGap;
        // Placing the baseline at (height + ascent − descent) / 2 centres the span between ascent
        // and descent in the natural height.
        const double baseline = (natural.height() + mm.ascent() - mm.descent()) / 2;
        p.setFont(main);
        p.drawText(QPointF(x, baseline), mainText());
        if (!unitText().isEmpty()) {
            p.setFont(unitFont());
            // The smaller unit starts where the main text ends and shares its baseline, so both
            // sit on one line.
            p.drawText(QPointF(x + mm.horizontalAdvance(mainText()), baseline), unitText());
        }
    }

private:
    ChannelOutputSummary* summary() const { return static_cast<ChannelOutputSummary*>(parentWidget()); }
    SummaryKind _kind;
};

// Every entry of `_items` is a `SummaryItem`, which makes this cast valid.
SummaryItem* item(QWidget* w) {
    return static_cast<SummaryItem*>(w);
}

} // namespace

// An output outside 0..kOutputCount-1 gets the default values: volume 0, unmuted, no delay and 0°
// phase. A missing register entry leaves volume and mute at their defaults.
ChannelOutputValues channelOutputValues(const AudioOutModel& model, int output) {
    ChannelOutputValues v;
    if (output < 0 || output >= kOutputCount)
        return v;
    if (const AudioOutParam* param = model.entry(kOutputRegisters[static_cast<size_t>(output)])) {
        v.muted = param->isMute;
        // While muted, the saved volume is shown instead of the live one.
        v.volume = param->isMute ? param->savedVolume : param->volume;
    }
    const auto at = static_cast<size_t>(output);
    // The delay and phase lists are bounds-checked on their own, so a shorter list falls back to 0
    // ms or 0° for that output.
    v.delay = at < model.delay.size() ? model.delay[at] : 0;
    v.inverted = at < model.phase.size() && model.phase[at];
    return v;
}

QString channelOutputDelayText(double milliseconds) {
    // For example, 1.5 becomes "1.50" followed by the unit.
    return QString::number(milliseconds, 'f', 2) + QStringLiteral(" мс");
}

QString channelOutputPhaseText(bool inverted) {
    return inverted ? QStringLiteral("180°") : QStringLiteral("0°");
}

QColor outputMuteColor(const AppPalette& palette) {
    return QColor::fromRgba(palette.isLight() ? kMuteLight : kMuteDark);
}

QColor channelOutputAccent(bool muted, const QColor& normal, const AppPalette& palette) {
    return muted ? outputMuteColor(palette) : normal;
}

// The speaker glyph is always drawn; only a muted output gets a single diagonal stroke across it.
// The pen scales with the box: 1.6 px at 18 px, 3.2 px at 36 px. The stroke is inset 12% from
// every edge.
void paintOutputSpeaker(QPainter& painter, const QRectF& box, const QColor& color, bool muted) {
    paintAppGlyph(painter, AppGlyph::speaker, box, color);
    if (!muted)
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen(color, kCrossWidth * box.width() / kIconPixels);
    pen.setCapStyle(Qt::RoundCap);
    painter.setPen(pen);
    const QRectF cross =
        box.adjusted(box.width() * 0.12, box.height() * 0.12, -box.width() * 0.12, -box.height() * 0.12);
    painter.drawLine(cross.topLeft(), cross.bottomRight());
    painter.restore();
}

// The item order volume, delay, phase is relied on by the indexes in `setParams` and by the
// separator loop in `paintEvent`.
ChannelOutputSummary::ChannelOutputSummary(QWidget* parent) : QWidget(parent) {
    _items = {new SummaryItem(SummaryKind::volume, this), new SummaryItem(SummaryKind::delay, this),
              new SummaryItem(SummaryKind::phase, this)};
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // Setting -1 makes the `setParams({})` below see a changed output (0), so it always binds on
    // construction.
    _params.output = -1;
    setParams({});
}

// A new binding is made only when the output changes or none exists yet. Changing only `centred`
// just renames the items and re-places them.
void ChannelOutputSummary::setParams(Params params) {
    const bool rebind = params.output != _params.output || !_watch;
    _params = params;
    _items[0]->setObjectName(QStringLiteral("channel-summary-volume-%1").arg(_params.output));
    _items[1]->setObjectName(QStringLiteral("channel-summary-delay-%1").arg(_params.output));
    _items[2]->setObjectName(QStringLiteral("channel-summary-phase-%1").arg(_params.output));
    if (rebind) {
        delete _watch;
        _watch = new QObject(this);
        auto& out =
            state::ProviderScope::containerOf(parentWidget() ? parentWidget() : this).read(audioOutPdr);
        // The output is captured by value, so the selector keeps the output this binding was made
        // for.
        const int output = _params.output;
        state::bind(
            _watch, out, [output](const AudioOutModel& m) { return channelOutputValues(m, output); },
            [this](const ChannelOutputValues& v) { apply(v); });
    }
    place();
}

// The values are stored first because `accent()` and every item read them. `updateGeometry`
// follows because the text widths, and so the natural size, may have changed.
void ChannelOutputSummary::apply(const ChannelOutputValues& values) {
    _values = values;
    setProperty("accent", accent());
    for (QWidget* w : _items)
        item(w)->refresh();
    updateGeometry();
    place();
    update();
}

QColor ChannelOutputSummary::accent() const {
    const AppPalette palette = appColors(this);
    return channelOutputAccent(_values.muted, previewChannelColor(_params.output, palette), palette);
}

// Four gaps and two 1-px separators are added. Items of 60, 70 and 40 give 170 + 32 + 2 = 204.
QSizeF ChannelOutputSummary::naturalSize() const {
    double width = 0, height = 0;
    for (QWidget* w : _items) {
        const QSizeF s = item(w)->naturalSize();
        width += s.width();
        height = std::max(height, s.height());
    }
    width += 4 * kItemGap + 2; // two separators, each with a gap on both sides
    return {width, height};
}

// The row is only ever shrunk: a width of 102 against a natural 204 gives 0.5, and anything wider
// gives 1. A zero natural width also gives 1.
double ChannelOutputSummary::scale() const {
    const QSizeF natural = naturalSize();
    if (natural.width() <= 0)
        return 1;
    return std::clamp(width() / natural.width(), 0.0, 1.0);
}

// The extra pixel covers the rounding done by `toSize`.
QSize ChannelOutputSummary::sizeHint() const {
    return naturalSize().toSize() + QSize(1, 1);
}

// The minimum width is zero because the row can scale down to any width; its height stays the
// natural height.
QSize ChannelOutputSummary::minimumSizeHint() const {
    return {0, static_cast<int>(naturalSize().height()) + 1};
}

void ChannelOutputSummary::place() {
    const double s = scale();
    const QSizeF natural = naturalSize();
    // When centred, the scaled row is centred horizontally; otherwise it starts at the left edge.
    // It is always centred vertically.
    double x = _params.centred ? (width() - natural.width() * s) / 2 : 0;
    const double top = (height() - natural.height() * s) / 2;
    for (QWidget* w : _items) {
        const QSizeF size = item(w)->naturalSize() * s;
        w->setGeometry(QRectF(QPointF(x, top), size).toAlignedRect());
        // The step between items is the scaled item width plus two gaps and the 1-px separator,
        // which is where `paintEvent` expects each separator.
        x += size.width() + (2 * kItemGap + 1) * s;
    }
}

void ChannelOutputSummary::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const double s = scale();
    // The separators use the accent, so they take the mute colour too.
    const QColor line = withOpacity(accent(), kSeparatorOpacity);
    const double lineHeight = (item(_items[0])->iconSize() + 2) * s;
    // A separator is drawn only between neighbours, which gives two for three items. Each sits one
    // scaled gap right of the left item and is as tall as the icon plus 2, scaled.
    for (size_t i = 0; i + 1 < _items.size(); ++i) {
        const QRect left = _items[i]->geometry();
        const double x = left.x() + left.width() + kItemGap * s;
        p.fillRect(QRectF(x, (height() - lineHeight) / 2, 1, lineHeight), line);
    }
}

void ChannelOutputSummary::resizeEvent(QResizeEvent*) {
    place();
}

void ChannelOutputSummary::changeEvent(QEvent* event) {
    // A palette or style change can alter the accent and fonts, so the current values are
    // re-applied to recompute colour, tooltips and layout.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange)
        apply(_values);
    QWidget::changeEvent(event);
}

} // namespace zelvo
