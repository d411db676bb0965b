/*
 * Builds one output channel's card for the wide strip and works out how its frame is coloured.
 * `filterChannelCardLook` turns the output number and its active, selected and muted flags into a
 * text colour, tint, border and border width. The card calls it again through `look()` on every
 * mute change and every paint. The constructor lays out a label row and a name row, then binds the
 * card to the mute flag of its output's register in the audio-out model. Clicks, the visibility
 * button and the rename button leave the card only as signals, and the page decides what they do.
 */
#include "app/pages/audio/view/filter_editor/filter_channel_card.h"

#include "app/components/glyphs/glyph_button.h"
#include "app/components/state/bind.h"
#include "app/components/state/view/provider_scope.h"
#include "app/components/theme/app_theme_scope.h"
#include "app/pages/audio/backend/audio_out_notifier.h"
#include "app/pages/audio/backend/channel_labels.h"
#include "app/pages/audio/view/filter_editor/filter_page_parts.h"
#include "app/pages/audio/view/filter_editor/filter_response_geometry.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>

namespace zelvo {

namespace {

// Card frame values. The group tint and group border apply to active cards that are neither
// selected nor muted. The stronger tint and a full-opacity border apply to selected or muted
// cards.
constexpr double kChannelCardRadius = 7;
constexpr double kIdleBorder = 0.35;
constexpr double kGroupTint = 0.06;
constexpr double kChannelSelectedTint = 0.12;
constexpr double kGroupBorder = 0.65;
constexpr double kSelectedWidth = 1.6;
// Left inset shared by both label rows, so the channel label and the name start at the same x.
constexpr int kLabelLeft = 8;

} // namespace

FilterChannelCardLook filterChannelCardLook(int output, bool active, bool selected, bool muted,
                                            const AppPalette& palette) {
    // Muting replaces the channel colour entirely, so a muted card's text, tint and border all use
    // the page's muted colour.
    const QColor c = muted ? FilterPageColors(palette).muted() : previewChannelColor(output, palette);
    const double width = selected ? kSelectedWidth : 1.0;
    // Muted cards never take this branch, so a muted card keeps its strong frame even when it is
    // not in the active group.
    if (!active && !muted)
        return {c, QColor(), withOpacity(palette.outline(), kIdleBorder), width};
    const bool strong = selected || muted;
    return {c, withOpacity(c, strong ? kChannelSelectedTint : kGroupTint),
            withOpacity(c, strong ? 1.0 : kGroupBorder), width};
}

FilterChannelCard::FilterChannelCard(Params params, QWidget* parent)
    : QWidget(parent), _params(std::move(params)) {
    const int o = _params.output;
    setObjectName(QStringLiteral("filter-channel-card-%1").arg(o));
    // Fixed width is 212 times widthScale, truncated; for example, a scale of 1.25 gives 265.
    setFixedWidth(static_cast<int>(kWidth * _params.widthScale));
    setAccessibleName(QString::fromStdString(outputChannelLabel(o)) + QStringLiteral(", ") + _params.name);
    _column = new QVBoxLayout(this);
    _column->setContentsMargins(0, 0, 4, 4);
    _column->setSpacing(0);

    setCursor(Qt::PointingHandCursor);

    auto* top = new QHBoxLayout;
    top->setContentsMargins(kLabelLeft, 0, 0, 0);
    _label = new FilterLabel(QString::fromStdString(outputChannelLabel(o)), 16, true, {}, this);
    top->addWidget(_label, 1);
    // Grouped outputs get no eye button here; their visibility is toggled from the group header
    // built in `clusterPanel`.
    if (!_params.grouped) {
        // The glyph, caption prefix and ink come from `_params.visible` at construction. The card
        // never changes `_params`, so clicking only emits `visibilityToggled` and the page must
        // build a new card to show the change.
        _eye = new GlyphButton(
            _params.visible ? AppGlyph::visibility : AppGlyph::visibilityOff,
            (_params.visible ? QString::fromUtf8("Скрыть ") : QString::fromUtf8("Показать ")) +
                QString::fromStdString(outputChannelLabel(o)),
            28, this);
        _eye->setObjectName(QStringLiteral("filter-visible-%1").arg(o));
        _eye->setFixedSize(36, 28);
        connect(_eye, &GlyphButton::clicked, this, &FilterChannelCard::visibilityToggled);
        top->addWidget(_eye);
    }
    auto* topBox = new QWidget(this);
    topBox->setLayout(top);
    // Row height grows with text scale: 1.5 × 16 × textScale, never below the 28 px button. A
    // scale of 1 gives 24, raised to 28; a scale of 1.5 gives 36.
    topBox->setFixedHeight(static_cast<int>(std::max(1.5 * 16 * _params.textScale, 28.0)));
    _column->addWidget(topBox);

    auto* second = new QHBoxLayout;
    second->setContentsMargins(kLabelLeft, 0, 0, 0);
    _name = new FilterLabel(_params.name, 14, false, {}, this);
    _name->setObjectName(QStringLiteral("filter-channel-name-%1").arg(o));
    _name->setElide(true);
    second->addWidget(_name, 1);
    if (_params.editing) {
        auto* rename =
            new GlyphButton(AppGlyph::edit, QString::fromUtf8("Переименовать ") + _params.name, 28, this);
        rename->setObjectName(QStringLiteral("filter-rename-channel-%1").arg(o));
        rename->setFixedSize(28, 22);
        connect(rename, &GlyphButton::clicked, this, &FilterChannelCard::renameRequested);
        second->addWidget(rename);
    }
    auto* secondBox = new QWidget(this);
    secondBox->setLayout(second);
    // Same rule for the name row: 1.5 × 14 × textScale + 4, never below the 22 px rename button. A
    // scale of 1 gives 25.
    secondBox->setFixedHeight(static_cast<int>(std::max(1.5 * 14 * _params.textScale + 4, 22.0)));
    _column->addWidget(secondBox);

    // The provider container is looked up from the parent when one is given, otherwise from the
    // card itself.
    auto& out = state::ProviderScope::containerOf(parent ? parent : this).read(audioOutPdr);
    // `output` must be a valid index into `kOutputRegisters`.
    const int reg = kOutputRegisters[static_cast<size_t>(o)];
    state::bind(
        this, out,
        [reg](const AudioOutModel& m) {
            // A register with no entry in the model counts as unmuted.
            const AudioOutParam* entry = m.entry(reg);
            return entry && entry->isMute;
        },
        [this](bool muted) { setMuted(muted); });
}

FilterChannelCardLook FilterChannelCard::look() const {
    return filterChannelCardLook(_params.output, _params.active, _params.selected, _muted, appColors(this));
}

// Each call appends another widget below the two rows, so the page calls it once per card.
void FilterChannelCard::setSummary(QWidget* summary) {
    _column->addWidget(summary);
}

// The counter grows on every call, even when the flag is unchanged. Text colours are applied here
// and not in the constructor.
void FilterChannelCard::setMuted(bool muted) {
    _muted = muted;
    ++_muteChanges;
    const FilterChannelCardLook l = look();
    _label->setColor(l.color);
    _name->setColor(l.color);
    if (_eye)
        _eye->setInk(_params.visible ? l.color : appColors(this).secondaryText());
    // The description follows `active`, so every card of the active group reports "selected", not
    // just the selected output.
    setAccessibleDescription(_params.active ? QStringLiteral("selected") : QString());
    update();
}

void FilterChannelCard::paintEvent(QPaintEvent*) {
    const FilterChannelCardLook l = look();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Inset by half the pen width so the stroke, which is centred on the path, stays inside the
    // widget. A 1.6 border gives a 0.8 inset on each side.
    const double inset = l.borderWidth / 2;
    const QRectF frame = QRectF(rect()).adjusted(inset, inset, -inset, -inset);
    p.setBrush(l.background.isValid() ? l.background : appColors(this).surface());
    p.setPen(QPen(l.border, l.borderWidth));
    p.drawRoundedRect(frame, kChannelCardRadius, kChannelCardRadius);
}

void FilterChannelCard::mouseReleaseEvent(QMouseEvent* event) {
    // Selection fires only if the release lands inside the card, so dragging off the card before
    // releasing cancels it.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit selected();
    QWidget::mouseReleaseEvent(event);
}

} // namespace zelvo
