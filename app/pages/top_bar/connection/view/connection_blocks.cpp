#include "app/pages/top_bar/connection/view/connection_blocks.h"

#include "app/components/controls/toggle_switch.h"
#include "app/components/theme/app_theme_scope.h"
#include "app/components/theme/text_styles.h"
#include "app/components/widgets/focus_ring.h"
#include "app/components/widgets/tone_label.h"
#include "app/pages/top_bar/connection/view/connection_presentation.h"

#include <QBoxLayout>
#include <QPainter>

namespace zelvo {

namespace {

constexpr int kBadgeHeight = 26;
constexpr int kBadgePadding = 12;
constexpr int kBadgeTextSize = 12;

constexpr int kActionRadius = 10;
constexpr int kActionHeight = 42;
constexpr int kActionPadding = 20;
constexpr int kActionGlyph = 18;
constexpr int kActionTextSize = 14;
constexpr double kDisabledFillOpacity = 0.12;
constexpr double kDisabledOpacity = 0.38;

// Typographic points at the reference resolution of the layout's units.
constexpr double kReferenceDpi = 96;

} // namespace

double textScaleFactor(const QWidget* widget) {
    return widget->logicalDpiY() / kReferenceDpi;
}

ConnectionHeading::ConnectionHeading(const QString& title, AppGlyph icon, QWidget* parent) : QWidget(parent) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    row->addWidget(new GlyphLabel(icon, 24, TextTone::accent, this));
    row->addWidget(new ToneLabel(title, TextTone::primary, 17, QFont::Bold, this), 1);
}

ConnectionStateBadge::ConnectionStateBadge(WorkState state, QWidget* parent)
    : QWidget(parent), _state(state) {
    setFont(pixelFont(font(), kBadgeTextSize, QFont::DemiBold));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAccessibleName(text());
}

void ConnectionStateBadge::setState(WorkState state) {
    if (_state == state)
        return;
    _state = state;
    setAccessibleName(text());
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
    return {fontMetrics().horizontalAdvance(text()) + 2 * kBadgePadding + 1, kBadgeHeight};
}

void ConnectionStateBadge::paintEvent(QPaintEvent*) {
    const BadgeLook look = connectionBadge(_state, appColors(this));
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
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
    auto* titleLabel = new ToneLabel(title, TextTone::primary, 14, QFont::Medium, this);
    auto* subtitleLabel = new ToneLabel(subtitle, TextTone::secondary, 12, QFont::Normal, this);
    subtitleLabel->setWordWrap(true);
    texts->addWidget(titleLabel);
    texts->addWidget(subtitleLabel);
    row->addLayout(texts, 1);
    _switch = new ToggleSwitch(this);
    _switch->setAccessibleName(title);
    _switch->setEnabled(false);
    row->addWidget(_switch, 0, Qt::AlignVCenter);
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

ConnectionActionButton::ConnectionActionButton(QWidget* parent) : QAbstractButton(parent) {
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setFont(pixelFont(font(), kActionTextSize, QFont::DemiBold));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void ConnectionActionButton::setGlyph(AppGlyph glyph) {
    if (_glyph == glyph)
        return;
    _glyph = glyph;
    update();
}

QSize ConnectionActionButton::sizeHint() const {
    return {fontMetrics().horizontalAdvance(text()) + 2 * kActionPadding + kActionGlyph + 10, kActionHeight};
}

void ConnectionActionButton::paintEvent(QPaintEvent*) {
    const AppPalette colors = appColors(this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const bool enabled = isEnabled();
    const QColor foreground =
        enabled ? colors.onAccent() : withOpacity(colors.primaryText(), kDisabledOpacity);
    const QColor fill = enabled ? (isDown() ? colors.accent().darker(115) : colors.accent())
                                : withOpacity(colors.primaryText(), kDisabledFillOpacity);
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    const QRectF frame = QRectF(rect());
    p.drawRoundedRect(frame, kActionRadius, kActionRadius);

    const QFontMetrics metrics(font());
    const int content = kActionGlyph + 10 + metrics.horizontalAdvance(text());
    const int x = std::max(kActionPadding / 2, (width() - content) / 2);
    paintAppGlyph(p, _glyph, QRectF(x, (height() - kActionGlyph) / 2.0, kActionGlyph, kActionGlyph),
                  foreground);
    p.setPen(foreground);
    const int textLeft = x + kActionGlyph + 10;
    p.drawText(QRect(textLeft, 0, std::max(0, width() - textLeft), height()),
               Qt::AlignVCenter | Qt::AlignLeft, text());
    if (enabled)
        paintFocusRing(p, *this, frame, kActionRadius);
}

} // namespace zelvo
