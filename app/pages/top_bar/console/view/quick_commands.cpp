/*
 * Builds the quick commands panel: a card with a title, then a scrolling list in which each group
 * from consoleCommandGroups gets a heading and one QuickCommandTile per command. Each tile is a
 * button that paints its label above its command text and holds a child GlyphButton at its right
 * edge. Clicking the tile passes the command text to the panel's onSelect; clicking the arrow
 * passes it to onSend. The panel keeps only these two callbacks.
 */
#include "app/pages/top_bar/console/view/quick_commands.h"

#include "app/components/glyphs/glyph_button.h"
#include "app/components/theme/app_theme_scope.h"
#include "app/components/theme/console_style.h"
#include "app/components/theme/text_styles.h"
#include "app/components/utilities/responsive.h"
#include "app/components/widgets/card.h"
#include "app/components/widgets/tone_label.h"

#include <QApplication>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

namespace zelvo {

namespace {

constexpr int kCardRadius = 16;
constexpr int kQuickTileRadius = 10;
constexpr double kTileBackgroundOpacity = 0.65;
constexpr int kTilePaddingH = 12;
constexpr int kTilePaddingV = 8;
constexpr int kTileLineGap = 2;
constexpr int kQuickSendTarget = 36;
constexpr int kQuickTileGap = 6;
constexpr int kGroupGap = 14;
constexpr int kQuickPanelPadding = 12;

QFont labelFont() {
    return scaledPixelFont(QApplication::font(), 12);
}

} // namespace

QuickCommandTile::QuickCommandTile(const ConsoleCommand& command, QWidget* parent)
    : QAbstractButton(parent), _command(command),
      _send(new GlyphButton(AppGlyph::arrowUp, QStringLiteral("Отправить: ") + command.label,
                            kQuickSendTarget, this)) {
    // The tile's and the arrow's object names are built from the command text.
    setObjectName(QStringLiteral("console-quick-select-") + command.command);
    setText(command.label);
    setAccessibleName(command.label);
    setToolTip(command.label + QStringLiteral(" · ") + command.command);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    _send->setObjectName(QStringLiteral("console-quick-send-") + command.command);
    _send->setAccent(true);
}

QSize QuickCommandTile::sizeHint() const {
    // The height hint is the label line, a 2-pixel gap and the command line, or the 36-pixel send
    // target if that is taller, plus 8 pixels above and below: lines of 16 and 15 give 33, which
    // is raised to 36, for a height of 52.
    const int text =
        QFontMetrics(labelFont()).height() + kTileLineGap + QFontMetrics(protocolFont(12)).height();
    // The width hint is a flat 200; the Expanding policy lets the tile grow past it.
    return {200, std::max(kQuickSendTarget, text) + 2 * kTilePaddingV};
}

QSize QuickCommandTile::minimumSizeHint() const {
    // The minimum width only fits the arrow and the side padding: 36 + 24 = 60.
    return {kQuickSendTarget + 2 * kTilePaddingH, sizeHint().height()};
}

void QuickCommandTile::resizeEvent(QResizeEvent* event) {
    // The arrow is not in a layout, so it is placed by hand on every resize: 4 pixels (12 / 3)
    // from the right edge, centred vertically.
    _send->move(width() - kQuickSendTarget - kTilePaddingH / 3, (height() - kQuickSendTarget) / 2);
    QAbstractButton::resizeEvent(event);
}

void QuickCommandTile::paintEvent(QPaintEvent*) {
    const AppPalette colors = appColors(this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QColor fill = withOpacity(colors.pageBackground(), kTileBackgroundOpacity);
    // A pressed tile is filled with the accent at 16% opacity and a hovered one at 8%; otherwise
    // the page background is used at 65%.
    if (isDown() || underMouse())
        fill = withOpacity(colors.accent(), isDown() ? 0.16 : 0.08);
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawRoundedRect(QRectF(rect()), kQuickTileRadius, kQuickTileRadius);

    const QFont label = labelFont();
    const QFont command = protocolFont(12);
    // The text ends 4 pixels before the arrow's left edge. The width is clamped at zero, so a very
    // narrow tile draws no text rather than a negative box.
    const int textWidth = std::max(0, _send->x() - kTilePaddingH - 4);
    const int labelHeight = QFontMetrics(label).height();
    const int commandHeight = QFontMetrics(command).height();
    // Centres the two-line block of label, gap and command vertically in the tile.
    const int top = (height() - labelHeight - kTileLineGap - commandHeight) / 2;
    p.setFont(label);
    p.setPen(colors.primaryText());
    p.drawText(QRect(kTilePaddingH, top, textWidth, labelHeight), Qt::AlignLeft | Qt::AlignVCenter,
               QFontMetrics(label).elidedText(_command.label, Qt::ElideRight, textWidth));
    p.setFont(command);
    p.setPen(colors.accent());
    p.drawText(QRect(kTilePaddingH, top + labelHeight + kTileLineGap, textWidth, commandHeight),
               Qt::AlignLeft | Qt::AlignVCenter,
               QFontMetrics(command).elidedText(_command.command, Qt::ElideRight, textWidth));
    // The dashed focus ring is drawn only when focus changed through the keyboard. It is inset by
    // 1.5 pixels so the one-pixel line stays inside the tile.
    if (hasFocus() && window()->testAttribute(Qt::WA_KeyboardFocusChange)) {
        p.setPen(QPen(withOpacity(colors.accent(), 0.6), 1.0, Qt::DashLine));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5), kQuickTileRadius - 1,
                          kQuickTileRadius - 1);
    }
}

QuickCommands::QuickCommands(Action onSelect, Action onSend, QWidget* parent)
    : QFrame(parent), _onSelect(std::move(onSelect)), _onSend(std::move(onSend)) {
    setObjectName(QStringLiteral("console-quick-commands"));
    auto* card = new Card(this, 0, kCardRadius);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(card);

    QVBoxLayout* column = card->content();
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* header = new QHBoxLayout;
    header->setContentsMargins(16, 14, 16, 12);
    header->setSpacing(10);
    header->addWidget(new GlyphLabel(AppGlyph::bolt, 20, TextTone::accent, card));
    auto* title = new QLabel(QStringLiteral("Быстрые команды"), card);
    title->setFont(scaledPixelFont(QApplication::font(), 16, QFont::DemiBold));
    setTextTone(title, TextTone::primary);
    header->addWidget(title, 1);
    column->addLayout(header);
    column->addWidget(new Divider(card));

    auto* scroll = cardScrollArea(QStringLiteral("console-quick-list"), card);
    auto* content = scroll->widget();
    auto* list = new QVBoxLayout(content);
    list->setContentsMargins(kQuickPanelPadding, kQuickPanelPadding, kQuickPanelPadding, kQuickPanelPadding);
    list->setSpacing(kQuickTileGap);
    // Extra space goes only between groups: the list's 6-pixel spacing plus 8 gives 14 pixels
    // between a group's last tile and the next heading.
    bool first = true;
    for (const ConsoleCommandGroup& group : consoleCommandGroups()) {
        if (!first)
            list->addSpacing(kGroupGap - kQuickTileGap);
        first = false;
        auto* heading = new QLabel(group.title, content);
        heading->setFont(scaledPixelFont(QApplication::font(), 11, QFont::DemiBold));
        setTextTone(heading, TextTone::secondary);
        list->addWidget(heading);
        for (const ConsoleCommand& command : group.commands) {
            auto* tile = new QuickCommandTile(command, content);
            // The command text is captured by value, so each tile hands on its own command. The
            // callbacks are checked because either may be empty.
            connect(tile, &QAbstractButton::clicked, this, [this, text = command.command] {
                if (_onSelect)
                    _onSelect(text);
            });
            connect(tile->sendButton(), &QAbstractButton::clicked, this, [this, text = command.command] {
                if (_onSend)
                    _onSend(text);
            });
            list->addWidget(tile);
        }
    }
    // The stretch keeps the tiles at the top of a tall viewport.
    list->addStretch(1);
    column->addWidget(scroll, 1);
}

QList<QuickCommandTile*> QuickCommands::tiles() const {
    // findChildren searches recursively, so it also finds tiles inside the scroll area's content.
    return findChildren<QuickCommandTile*>();
}

} // namespace zelvo
