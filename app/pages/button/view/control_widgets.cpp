/*
 * Builds the widgets that show a single input's assignments on the external-control screens.
 * `controlPanelLook` gives `ControlPanel` its colours, and `FramedPanel` applies them according to
 * the highlight flag that `ControlPanel` passes in. `ControlButtonCard` puts a header above a
 * `QBoxLayout` of `ControlActionSummary` lines. The header holds a `KindBadge`, the title and id,
 * and the edit and delete buttons. An encoder gets one line, its turning step; any other input
 * gets three lines: click, hold and double press. On each resize the card asks
 * `controlEventsSideBySide` whether to lay those lines out in a row or a column. A tap is a left
 * press followed by a left release inside the card, and only then is `_onTap` called.
 */
#include "app/pages/button/view/control_widgets.h"

#include "app/components/glyphs/glyph_button.h"
#include "app/components/theme/app_theme_scope.h"
#include "app/components/utilities/responsive.h"
#include "app/components/widgets/tone_label.h"
#include "app/pages/button/backend/action_catalogue.h"
#include "app/pages/button/view/button_presentation.h"

#include <QBoxLayout>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>

namespace zelvo {

namespace {

// Opacities and the mix weight applied to the accent, outline and page colours of a control panel:
// 0.65 and 0.35 are the border opacities with and without selection.
constexpr double kSelectedBorder = 0.65;
constexpr double kBorder = 0.35;
constexpr double kControlSelectedTint = 0.05;
constexpr int kSummaryRadius = 11;
constexpr double kSummaryFill = 0.6;
// The event lines go side by side only when both conditions hold. A card 700 wide at text scale
// 1.2 goes side by side; the same card at scale 1.5, or a card 640 wide, stacks.
constexpr int kControlSideBySideWidth = 650;
constexpr double kControlSideBySideTextScale = 1.5;
constexpr int kSideBySideGap = 9;
constexpr int kStackedGap = 7;
constexpr int kCardPadding = 14;
// The badge is a 36 × 36 square, and its glyph is drawn at 0.56 of that width, about 20 px.
constexpr int kBadgeSide = 36;
constexpr double kBadgeTint = 0.14;

// QString::fromStdString reads the bytes as UTF-8, which the model's action and title texts rely
// on.
QString utf8(const std::string& text) {
    return QString::fromStdString(text);
}

// The kind icon in its small tinted square.
class KindBadge : public QWidget {
public:
    // A fixed size keeps the badge square, so the header layout never stretches it to the title's
    // height.
    KindBadge(AppGlyph glyph, QWidget* parent) : QWidget(parent), _glyph(glyph) {
        setFixedSize(kBadgeSide, kBadgeSide);
    }

protected:
    // The badge fills a rounded square with the accent at 0.14 opacity, then centres the glyph in
    // full accent. For example, at side 36 the glyph box is 20.16 wide with its corner at 7.92,
    // 7.92.
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const AppPalette colors = appColors(this);
        p.setPen(Qt::NoPen);
        p.setBrush(withOpacity(colors.accent(), kBadgeTint));
        p.drawRoundedRect(QRectF(rect()), 10, 10);
        const double side = width() * 0.56;
        const QPointF c = QRectF(rect()).center();
        paintAppGlyph(p, _glyph, QRectF(c.x() - side / 2, c.y() - side / 2, side, side), colors.accent());
    }

private:
    AppGlyph _glyph;
};

} // namespace

// The encoder test comes first and the CAN test second. Any input that is neither gets the touch
// glyph.
AppGlyph inputKindGlyph(const OneButton& b) {
    if (isEncoder(b))
        return AppGlyph::rotation;
    if (isCanButton(b))
        return AppGlyph::hub;
    return AppGlyph::touch;
}

// Only the border and the starting fill depend on selection; the fill always ends at the page
// background in both states.
PanelLook controlPanelLook(const AppPalette& palette, bool selected) {
    const QColor accent = palette.accent();
    PanelLook look;
    look.radius = ControlPanel::kRadius;
    look.border = selected ? withOpacity(accent, kSelectedBorder) : withOpacity(palette.outline(), kBorder);
    look.fill = selected ? mixColors(accent, kControlSelectedTint, palette.surface()) : palette.surface();
    look.fillEnd = palette.pageBackground();
    return look;
}

// The look function itself is handed to the base, so the colours follow each later setHighlighted
// call. The same inset applies on all four sides.
ControlPanel::ControlPanel(bool selected, int inset, QWidget* parent)
    : FramedPanel(controlPanelLook, QMargins(inset, inset, inset, inset), -1, parent) {
    setHighlighted(selected);
}

// The time label appears only when a time is given, so the click and turning-step lines show none.
// A zero action is shown in the secondary tone, and a zero follow-up action adds no "Затем" line.
// For example, action 0 with then 0 gives a dimmed single line.
ControlActionSummary::ControlActionSummary(const QString& title, AppGlyph icon, int64_t action, int64_t then,
                                           std::optional<int64_t> time, QWidget* parent)
    : QWidget(parent) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(12, 10, 12, 10);
    column->setSpacing(4);
    auto* head = new QHBoxLayout;
    head->setSpacing(6);
    head->addWidget(new GlyphLabel(icon, 16, TextTone::secondary, this));
    head->addWidget(new ToneLabel(title, TextTone::secondary, 12, QFont::DemiBold, this), 1);
    if (time)
        head->addWidget(new ToneLabel(QString::number(*time) + QStringLiteral(" мс"), TextTone::secondary, 12,
                                      QFont::Normal, this));
    column->addLayout(head);
    auto* main =
        new ToneLabel(utf8(getStrAction(action)), action != 0 ? TextTone::primary : TextTone::secondary, 14,
                      QFont::DemiBold, this);
    main->setObjectName(QStringLiteral("control-summary-action"));
    main->setWordWrap(true);
    column->addWidget(main);
    if (then != 0) {
        auto* next = new ToneLabel(QStringLiteral("Затем: ") + utf8(getStrAction(then)), TextTone::accent, 12,
                                   QFont::Normal, this);
        next->setObjectName(QStringLiteral("control-summary-then"));
        next->setWordWrap(true);
        column->addWidget(next);
    }
    // The stretch keeps the labels at the top when the line is taller than its text, as happens
    // side by side next to a neighbour with a follow-up line.
    column->addStretch(1);
}

// Only a translucent rounded background is painted, with no outline; the labels draw themselves on
// top of it.
void ControlActionSummary::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(withOpacity(appColors(this).pageBackground(), kSummaryFill));
    p.drawRoundedRect(QRectF(rect()), kSummaryRadius, kSummaryRadius);
}

// Both limits must hold: the width must be at least 650 and the text scale must be below 1.5.
bool controlEventsSideBySide(int cardWidth, double textScale) {
    return cardWidth >= kControlSideBySideWidth && textScale < kControlSideBySideTextScale;
}

ControlButtonCard::ControlButtonCard(const OneButton& button, bool selected, std::function<void()> onTap,
                                     std::function<void()> onEdit, std::function<void()> onDelete,
                                     QWidget* parent)
    : ControlPanel(selected, 0, parent), _onTap(std::move(onTap)) {
    const QString identity = utf8(inputIdentity(button));
    // The type and id make each button's object name unique per input. For example, type 2 and id
    // 5 give "control-edit-2-5".
    const QString keySuffix = QString::number(button.type) + QLatin1Char('-') + QString::number(button.id);
    setObjectName(QStringLiteral("control-card-") + identity);
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(utf8(buttonTitle(button)));
    setAccessibleDescription(selected ? QStringLiteral("выбрано") : QString());
    content()->setContentsMargins(kCardPadding, kCardPadding, kCardPadding, kCardPadding);
    content()->setSpacing(12);

    auto* header = new QHBoxLayout;
    header->setSpacing(12);
    header->addWidget(new KindBadge(inputKindGlyph(button), this), 0, Qt::AlignTop);
    auto* titles = new QVBoxLayout;
    titles->setSpacing(2);
    auto* title = new ToneLabel(utf8(buttonTitle(button)), TextTone::primary, 16, QFont::DemiBold, this);
    title->setObjectName(QStringLiteral("control-card-title"));
    title->setWordWrap(true);
    titles->addWidget(title);
    auto* subtitle = new ToneLabel(QStringLiteral("ID ") + QString::number(button.id) +
                                       QStringLiteral(" · ") + utf8(inputKind(button)),
                                   TextTone::secondary, 12, QFont::Normal, this);
    subtitle->setObjectName(QStringLiteral("control-card-subtitle"));
    titles->addWidget(subtitle);
    header->addLayout(titles, 1);
    auto* edit = new GlyphButton(AppGlyph::edit, QStringLiteral("Настроить действия"), 36, this);
    edit->setObjectName(QStringLiteral("control-edit-") + keySuffix);
    edit->setAccent(true);
    // The callback may be empty, so it is checked before each call.
    connect(edit, &GlyphButton::clicked, this, [onEdit] {
        if (onEdit)
            onEdit();
    });
    header->addWidget(edit, 0, Qt::AlignTop);
    auto* remove = new GlyphButton(AppGlyph::deleteBin, QStringLiteral("Удалить назначение"), 36, this);
    remove->setObjectName(QStringLiteral("control-delete-") + keySuffix);
    remove->setAlert(true);
    // With no delete callback the button is disabled; the dashboard passes none while it is
    // disconnected.
    remove->setEnabled(static_cast<bool>(onDelete));
    connect(remove, &GlyphButton::clicked, this, [onDelete] {
        if (onDelete)
            onDelete();
    });
    header->addWidget(remove, 0, Qt::AlignTop);
    content()->addLayout(header);

    // The lines start stacked with the stacked gap; resizeEvent switches the direction and gap
    // once the width is known.
    _events = new QBoxLayout(QBoxLayout::TopToBottom);
    _events->setSpacing(kStackedGap);
    // An encoder shows only the turning step, built from click and click2 with no time. Any other
    // input adds the hold and double lines with their times.
    const bool encoder = isEncoder(button);
    _events->addWidget(
        new ControlActionSummary(encoder ? QStringLiteral("Шаг вращения") : QStringLiteral("Нажатие"),
                                 AppGlyph::touch, button.click, button.click2, std::nullopt, this),
        1);
    if (!encoder) {
        _events->addWidget(new ControlActionSummary(QStringLiteral("Удержание"), AppGlyph::timer, button.hold,
                                                    button.hold2, button.holdTime, this),
                           1);
        _events->addWidget(new ControlActionSummary(QStringLiteral("Двойное нажатие"), AppGlyph::clickRays,
                                                    button.double_, button.double2, button.doubleTime, this),
                           1);
    }
    content()->addLayout(_events);
}

// This hides the base method rather than overriding it. Only a call through a ControlButtonCard
// pointer also updates the accessible description.
void ControlButtonCard::setSelected(bool selected) {
    ControlPanel::setSelected(selected);
    setAccessibleDescription(selected ? QStringLiteral("выбрано") : QString());
}

// Accepting the left press makes the card receive the matching release. Any other button's press
// stays unaccepted.
void ControlButtonCard::mousePressEvent(QMouseEvent* event) {
    event->setAccepted(event->button() == Qt::LeftButton);
}

void ControlButtonCard::mouseReleaseEvent(QMouseEvent* event) {
    // The release must land inside the card, so a press that is dragged off the card does not
    // count as a tap.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && _onTap)
        _onTap();
}

// The base resize runs first, then the event lines choose their row or column for the new width at
// the current text scale.
void ControlButtonCard::resizeEvent(QResizeEvent* event) {
    ControlPanel::resizeEvent(event);
    const bool side = controlEventsSideBySide(width(), Responsive::textScale(this));
    _events->setDirection(side ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    _events->setSpacing(side ? kSideBySideGap : kStackedGap);
}

} // namespace zelvo
