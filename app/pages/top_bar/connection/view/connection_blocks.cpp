/*
 * Builds the connection screen's widgets: labels that take their colour from the app palette,
 * framed cards, a state badge, a switch row, a collapsible card, selectable chips and a filled
 * action button. Most paint themselves with QPainter and read appColors at paint time, so they
 * follow the current theme without caching colours. paintCard draws every card's frame and fill.
 * paintFocus adds the dashed keyboard focus outline to the header, the chips and the enabled
 * action button. Sizes are fixed pixel constants, except textScaleFactor, which compares the
 * logical DPI with 96.
 */
#include "app/pages/top_bar/connection/view/connection_blocks.h"

#include "app/components/controls/toggle_switch.h"
#include "app/components/state/app_ref.h"
#include "app/components/state/view/provider_scope.h"
#include "app/components/theme/app_theme_scope.h"
#include "app/components/theme/text_styles.h"
#include "app/pages/top_bar/connection/view/connection_presentation.h"

#include <QBoxLayout>
#include <QEvent>
#include <QPainter>

namespace zelvo {

namespace {

constexpr int kPanelRadius = 18;
constexpr int kPanelPadding = 18;
constexpr double kPanelBorder = 1.2;
constexpr double kHighlightOpacity = 0.50;
constexpr double kIdleBorderOpacity = 0.35;

constexpr int kBadgeHeight = 26;
constexpr int kBadgePadding = 12;
constexpr int kBadgeTextSize = 12;

constexpr int kHeaderHeight = 64;
constexpr int kHeaderPadding = 18;
constexpr int kHeaderIcon = 22;

constexpr int kChipRadius = 8;
constexpr int kChipHeight = 36;
constexpr int kChipPadding = 14;
constexpr int kChipCheck = 16;
constexpr int kChipTextSize = 13;
constexpr double kChipTintOpacity = 0.16;
constexpr double kDisabledOpacity = 0.38;

constexpr int kActionRadius = 10;
constexpr int kActionHeight = 42;
constexpr int kActionPadding = 20;
constexpr int kActionGlyph = 18;
constexpr int kActionTextSize = 14;
constexpr double kDisabledFillOpacity = 0.12;

// Typographic points at the reference resolution of the layout's units.
constexpr double kReferenceDpi = 96;

// Draws only when the widget has focus and its window has seen a keyboard focus change, so mouse
// clicks leave no outline. The frame is inset 3 px and the radius shrunk by 3 so the outline stays
// parallel to the shape.
void paintFocus(QPainter& p, const QWidget& w, const QRectF& frame, double radius) {
    if (!w.hasFocus() || !w.window()->testAttribute(Qt::WA_KeyboardFocusChange))
        return;
    p.setPen(QPen(withOpacity(appColors(&w).accent(), 0.6), 1.0, Qt::DashLine));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(frame.adjusted(3, 3, -3, -3), radius - 3, radius - 3);
}

// The framed, rounded background of the screen's cards.
void paintCard(QPainter& p, const QWidget& w, bool highlighted) {
    const AppPalette colors = appColors(&w);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor border = highlighted ? withOpacity(colors.accent(), kHighlightOpacity)
                                      : withOpacity(colors.secondaryText(), kIdleBorderOpacity);
    p.setPen(QPen(border, kPanelBorder));
    p.setBrush(colors.surface());
    // Insets by half the pen width so the whole stroke lies inside the widget and is not clipped.
    const double inset = kPanelBorder / 2;
    p.drawRoundedRect(QRectF(w.rect()).adjusted(inset, inset, -inset, -inset), kPanelRadius, kPanelRadius);
}

// The chevron of a disclosure, pointing down while collapsed.
class Chevron : public QWidget {
public:
    // Holds a reference to its owner. In this file the owner is also its parent, so the owner
    // outlives it.
    Chevron(const QAbstractButton& owner, QWidget* parent) : QWidget(parent), _owner(owner) {
        setFixedSize(kHeaderIcon, kHeaderIcon);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        // Reads the owner's checked state at paint time: expanded shows collapse, collapsed shows
        // expand.
        paintConnectionGlyph(p, _owner.isChecked() ? ConnectionGlyph::collapse : ConnectionGlyph::expand,
                             rect(), appColors(this).secondaryText());
    }

private:
    const QAbstractButton& _owner;
};

// The whole header is the button; its labels leave the clicks to it.
class DisclosureHeader : public QAbstractButton {
public:
    // Checkable, so checked means expanded. ConnectionDisclosure keeps this state in step with its
    // body.
    DisclosureHeader(const QString& title, const QString& subtitle, ConnectionGlyph icon, QWidget* parent)
        : QAbstractButton(parent) {
        setText(title);
        setAccessibleName(title);
        setAccessibleDescription(subtitle);
        setCheckable(true);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
        setMinimumHeight(kHeaderHeight);
        // Narrow screens wrap the texts rather than widen the header.
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(kHeaderPadding, 10, kHeaderPadding, 10);
        row->setSpacing(14);
        row->addWidget(new AccentGlyph(icon, kHeaderIcon, this), 0, Qt::AlignVCenter);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(2);
        auto* titleLabel = new ToneLabel(title, ToneLabel::Tone::primary, 15, QFont::DemiBold, this);
        titleLabel->setWordWrap(true);
        texts->addWidget(titleLabel);
        auto* subtitleLabel = new ToneLabel(subtitle, ToneLabel::Tone::secondary, 12, QFont::Normal, this);
        subtitleLabel->setWordWrap(true);
        texts->addWidget(subtitleLabel);
        row->addLayout(texts, 1);
        auto* chevron = new Chevron(*this, this);
        row->addWidget(chevron, 0, Qt::AlignVCenter);
        // The chevron has no state of its own, so it must be repainted whenever the header
        // toggles.
        connect(this, &QAbstractButton::toggled, chevron, [chevron] { chevron->update(); });
    }

protected:
    // Paints only the focus outline; the card behind it is painted by the disclosure.
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        paintFocus(p, *this, QRectF(rect()), kPanelRadius);
    }
};

} // namespace

state::ProviderContainer& screenContainer(const QWidget* screen) {
    // Uses the nearest ProviderScope's container, else the application-wide one.
    if (state::ProviderScope* scope = state::ProviderScope::of(screen))
        return scope->container();
    return appRef.container();
}

double textScaleFactor(const QWidget* widget) {
    // E.g. a logical DPI of 120 gives 1.25.
    return widget->logicalDpiY() / kReferenceDpi;
}

ToneLabel::ToneLabel(const QString& text, Tone tone, int pixelSize, QFont::Weight weight, QWidget* parent)
    : QLabel(text, parent), _tone(tone) {
    setFont(pixelFont(font(), pixelSize, weight));
    applyTone();
}

bool ToneLabel::event(QEvent* event) {
    // The tone colour depends on where the widget sits and on its palette, so it is reapplied when
    // polished, reparented or given a new palette.
    switch (event->type()) {
    case QEvent::Polish:
    case QEvent::ParentChange:
    case QEvent::PaletteChange:
        applyTone();
        break;
    default:
        break;
    }
    return QLabel::event(event);
}

void ToneLabel::applyTone() {
    // setPalette sends a PaletteChange, which calls applyTone again. The flag stops that re-entry,
    // and the colour check below avoids sending the change at all when nothing differs.
    if (_applying)
        return;
    _applying = true;
    const AppPalette colors = appColors(this);
    QColor color;
    switch (_tone) {
    case Tone::primary:
        color = colors.primaryText();
        break;
    case Tone::secondary:
        color = colors.secondaryText();
        break;
    case Tone::accent:
        color = colors.accent();
        break;
    }
    QPalette p = palette();
    if (p.color(QPalette::WindowText) != color) {
        p.setColor(QPalette::WindowText, color);
        setPalette(p);
    }
    _applying = false;
}

ConnectionPanel::ConnectionPanel(QWidget* parent, std::optional<int> minimumHeight) : QFrame(parent) {
    _content = new QVBoxLayout(this);
    _content->setContentsMargins(kPanelPadding, kPanelPadding, kPanelPadding, kPanelPadding);
    _content->setSpacing(12);
    // Without a value no minimum height is set.
    if (minimumHeight)
        setMinimumHeight(*minimumHeight);
}

void ConnectionPanel::setHighlighted(bool highlighted) {
    // Repaints only when the flag really changes.
    if (_highlighted == highlighted)
        return;
    _highlighted = highlighted;
    update();
}

void ConnectionPanel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    paintCard(p, *this, _highlighted);
}

ConnectionHeading::ConnectionHeading(const QString& title, ConnectionGlyph icon, QWidget* parent)
    : QWidget(parent) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    row->addWidget(new AccentGlyph(icon, 24, this));
    row->addWidget(new ToneLabel(title, ToneLabel::Tone::primary, 17, QFont::Bold, this), 1);
}

ConnectionStateBadge::ConnectionStateBadge(WorkState state, QWidget* parent)
    : QWidget(parent), _state(state) {
    setFont(pixelFont(font(), kBadgeTextSize, QFont::DemiBold));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // The accessible name follows the badge text, which connectionBadge derives from the state.
    setAccessibleName(text());
}

void ConnectionStateBadge::setState(WorkState state) {
    if (_state == state)
        return;
    _state = state;
    setAccessibleName(text());
    // A new text can change the width in sizeHint, so the layout is asked to recompute.
    updateGeometry();
    update();
}

QString ConnectionStateBadge::text() const {
    return connectionBadge(_state, appColors(this)).text;
}

QColor ConnectionStateBadge::color() const {
    return connectionBadge(_state, appColors(this)).color;
}

QSize ConnectionStateBadge::sizeHint() const {
    // Text width plus padding on both sides plus 1 px. The height is fixed.
    return {fontMetrics().horizontalAdvance(text()) + 2 * kBadgePadding + 1, kBadgeHeight};
}

void ConnectionStateBadge::paintEvent(QPaintEvent*) {
    const BadgeLook look = connectionBadge(_state, appColors(this));
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset keeps the 1 px border sharp. A radius of half the height makes the ends
    // fully round.
    const QRectF pill = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(QPen(withOpacity(look.color, kBadgeBorderOpacity), 1.0));
    p.setBrush(withOpacity(look.color, kBadgeTintOpacity));
    p.drawRoundedRect(pill, pill.height() / 2, pill.height() / 2);
    p.setPen(look.color);
    p.drawText(rect(), Qt::AlignCenter, look.text);
}

ConnectionOption::ConnectionOption(const QString& title, const QString& subtitle, QWidget* parent)
    : QWidget(parent) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto* titleLabel = new ToneLabel(title, ToneLabel::Tone::primary, 14, QFont::Medium, this);
    auto* subtitleLabel = new ToneLabel(subtitle, ToneLabel::Tone::secondary, 12, QFont::Normal, this);
    subtitleLabel->setWordWrap(true);
    texts->addWidget(titleLabel);
    texts->addWidget(subtitleLabel);
    row->addLayout(texts, 1);
    _switch = new ToggleSwitch(this);
    _switch->setAccessibleName(title);
    // The switch stays disabled until setOnChange supplies a callback. An empty callback disables
    // it again.
    _switch->setEnabled(false);
    row->addWidget(_switch, 0, Qt::AlignVCenter);
    // User requests go only to the callback. setValue changes the shown state directly.
    QObject::connect(_switch, &ToggleSwitch::changeRequested, this, [this](bool on) {
        if (_onChange)
            _onChange(on);
    });
}

void ConnectionOption::setValue(bool on) {
    _switch->setChecked(on);
}

void ConnectionOption::setOnChange(std::function<void(bool)> onChange) {
    _onChange = std::move(onChange);
    _switch->setEnabled(static_cast<bool>(_onChange));
}

// Starts collapsed with the body hidden.
ConnectionDisclosure::ConnectionDisclosure(const QString& title, const QString& subtitle,
                                           ConnectionGlyph icon, QWidget* parent)
    : QWidget(parent) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    _header = new DisclosureHeader(title, subtitle, icon, this);
    column->addWidget(_header);
    _body = new QWidget(this);
    auto* bodyLayout = new QVBoxLayout(_body);
    bodyLayout->setContentsMargins(kPanelPadding, 0, kPanelPadding, kPanelPadding);
    bodyLayout->setSpacing(12);
    column->addWidget(_body);
    _body->setVisible(false);
    // setExpanded sets the header's checked state again. QAbstractButton emits toggled only on a
    // real change, so this does not loop.
    QObject::connect(_header, &QAbstractButton::toggled, this, [this](bool on) { setExpanded(on); });
}

void ConnectionDisclosure::addContent(QWidget* content) {
    // Reparents the content into the body so it hides and shows with it.
    content->setParent(_body);
    _body->layout()->addWidget(content);
}

void ConnectionDisclosure::setExpanded(bool expanded) {
    _expanded = expanded;
    _header->setChecked(expanded);
    _body->setVisible(expanded);
}

void ConnectionDisclosure::paintEvent(QPaintEvent*) {
    QPainter p(this);
    paintCard(p, *this, false);
}

ChoiceChip::ChoiceChip(const QString& text, QWidget* parent) : QAbstractButton(parent) {
    setText(text);
    setAccessibleName(text);
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setFont(pixelFont(font(), kChipTextSize, QFont::Medium));
    // An Ignored horizontal policy lets the layout give chips any width. The text is then elided
    // in paintEvent.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
}

void ChoiceChip::setSelected(bool selected) {
    setChecked(selected);
}

QSize ChoiceChip::sizeHint() const {
    // Always reserves room for the check mark, so selecting a chip does not change its size hint.
    return {fontMetrics().horizontalAdvance(text()) + 2 * kChipPadding + kChipCheck + 6, kChipHeight};
}

QSize ChoiceChip::minimumSizeHint() const {
    // The minimum is just the two paddings wide. The height comes from kRoutingChipMinHeight
    // rather than kChipHeight.
    return {2 * kChipPadding, static_cast<int>(kRoutingChipMinHeight)};
}

void ChoiceChip::paintEvent(QPaintEvent*) {
    const AppPalette colors = appColors(this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (!isEnabled())
        p.setOpacity(kDisabledOpacity);
    const bool selected = isChecked();
    const QRectF frame = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(QPen(selected ? colors.accent() : colors.outline(), 1.0));
    p.setBrush(selected ? mixColors(colors.accent(), kChipTintOpacity, colors.surface()) : colors.surface());
    p.drawRoundedRect(frame, kChipRadius, kChipRadius);

    const QFontMetrics metrics(font());
    const int textWidth = metrics.horizontalAdvance(text());
    // Centres the check mark and text together, but never closer than half the padding to the left
    // edge: width 100 with content 60 gives x = 20.
    const int content = textWidth + (selected ? kChipCheck + 6 : 0);
    int x = std::max(kChipPadding / 2, (width() - content) / 2);
    if (selected) {
        paintConnectionGlyph(p, ConnectionGlyph::check,
                             QRectF(x, (height() - kChipCheck) / 2.0, kChipCheck, kChipCheck),
                             colors.accent());
        x += kChipCheck + 6;
    }
    p.setPen(colors.primaryText());
    // The text gets the width left after x and half the padding, elided if it does not fit.
    const QRect textRect(x, 0, std::max(0, width() - x - kChipPadding / 2), height());
    p.drawText(textRect, Qt::AlignVCenter | Qt::AlignLeft,
               metrics.elidedText(text(), Qt::ElideRight, textRect.width()));
    paintFocus(p, *this, frame, kChipRadius);
}

ConnectionActionButton::ConnectionActionButton(QWidget* parent) : QAbstractButton(parent) {
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setFont(pixelFont(font(), kActionTextSize, QFont::DemiBold));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void ConnectionActionButton::setGlyph(ConnectionGlyph glyph) {
    if (_glyph == glyph)
        return;
    _glyph = glyph;
    update();
}

QSize ConnectionActionButton::sizeHint() const {
    // Text width plus padding on both sides, the glyph and its 10 px gap.
    return {fontMetrics().horizontalAdvance(text()) + 2 * kActionPadding + kActionGlyph + 10, kActionHeight};
}

void ConnectionActionButton::paintEvent(QPaintEvent*) {
    const AppPalette colors = appColors(this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const bool enabled = isEnabled();
    const QColor foreground =
        enabled ? colors.onAccent() : withOpacity(colors.primaryText(), kDisabledOpacity);
    // A pressed enabled button is drawn darker. A disabled one uses a faint fill and a dimmed
    // foreground.
    const QColor fill = enabled ? (isDown() ? colors.accent().darker(115) : colors.accent())
                                : withOpacity(colors.primaryText(), kDisabledFillOpacity);
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    const QRectF frame = QRectF(rect());
    p.drawRoundedRect(frame, kActionRadius, kActionRadius);

    const QFontMetrics metrics(font());
    const int content = kActionGlyph + 10 + metrics.horizontalAdvance(text());
    // The glyph, the 10 px gap and the text are centred as one block, never closer than half the
    // padding to the left edge.
    const int x = std::max(kActionPadding / 2, (width() - content) / 2);
    paintConnectionGlyph(p, _glyph, QRectF(x, (height() - kActionGlyph) / 2.0, kActionGlyph, kActionGlyph),
                         foreground);
    p.setPen(foreground);
    const int textLeft = x + kActionGlyph + 10;
    p.drawText(QRect(textLeft, 0, std::max(0, width() - textLeft), height()),
               Qt::AlignVCenter | Qt::AlignLeft, text());
    // Disabled buttons cannot take focus in practice, so no outline is drawn for them.
    if (enabled)
        paintFocus(p, *this, frame, kActionRadius);
}

} // namespace zelvo
