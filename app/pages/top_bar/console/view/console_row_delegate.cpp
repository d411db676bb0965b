/*
 * Measures and paints each console row: direction badge, time, interface, wrapped message text, an
 * optional not-sent tag and a copy button. parts gathers the sizes of a row's pieces from the
 * model's roles and the cached fonts. consoleTableRow or consoleCompactRow then turns them into a
 * ConsoleRowLayout of rects relative to the row. sizeHint, paint, messageCursorAt and helpEvent
 * all go through rowLayout, so hit tests use the same rects as the drawing. Wrapped message texts
 * are kept as QTextLayouts keyed by width and text; the cache is cleared when it fills, when the
 * table mode changes and when invalidateSizes rebuilds the fonts.
 */
#include "app/pages/top_bar/console/view/console_row_delegate.h"

#include "app/components/glyphs/app_glyphs.h"
#include "app/components/theme/app_theme_scope.h"
#include "app/components/theme/console_style.h"
#include "app/components/theme/text_styles.h"
#include "app/components/utilities/responsive.h"
#include "app/pages/top_bar/console/backend/console_message_model.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QHelpEvent>
#include <QPainter>
#include <QTextLayout>
#include <QToolTip>

namespace zelvo {

namespace {

// Alpha of the primary text colour laid over odd rows.
constexpr double kOddRowTint = 0.035;
// Alpha of the code or error colour behind the badge and the not-sent tag.
constexpr double kBadgeTint = 0.10;
constexpr int kBadgePaddingH = 8;
constexpr int kBadgePaddingV = 3;
constexpr int kBadgeRadius = 6;
// Logical size of the copy glyph, centred in the copy rect.
constexpr int kCopyGlyph = 16;
// Several refreshes of a full console, so the rows in view stay laid out.
constexpr int kLayoutCacheLimit = 600;

// Line breaks of the message stay where they are; the layout knows only its
// own separator, so the characters are swapped one for one and the cursor
// positions stay those of the shown text.
QString forLayout(QString text) {
    // A CR right before an LF becomes a zero-width space, so CRLF makes one break, not two, while
    // a lone CR breaks by itself; each character is replaced by exactly one, so "a\r\nb" stays 4
    // long.
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == QLatin1Char('\n'))
            text[i] = QChar::LineSeparator;
        else if (text[i] == QLatin1Char('\r'))
            text[i] = i + 1 < text.size() && text[i + 1] == QLatin1Char('\n') ? QChar(0x200B)
                                                                              : QChar::LineSeparator;
    }
    return text;
}

// Any direction other than send gets the received colour.
QColor directionColor(const AppPalette& palette, int direction) {
    return direction == static_cast<int>(ExchangeDirection::send) ? sentColor(palette)
                                                                  : receivedColor(palette);
}

} // namespace

QString consoleDirectionBadge(ExchangeDirection direction) {
    return direction == ExchangeDirection::send ? QStringLiteral("TX ↑") : QStringLiteral("RX ↓");
}

QString consoleDirectionTooltip(ExchangeDirection direction) {
    return direction == ExchangeDirection::send ? QStringLiteral("Приложение → платформа")
                                                : QStringLiteral("Платформа → приложение");
}

// Fonts and the pixel sizes derived from them, computed when the delegate is made and again by
// invalidateSizes.
struct ConsoleRowDelegate::Fonts {
    QFont badge, small, time, message, tag;
    int lineHeight = 0, messageLineHeight = 0;
    QSize badgeSize[2];
    QSize tagSize;

    Fonts() {
        const QFont base = QApplication::font();
        badge = scaledPixelFont(base, 12, QFont::DemiBold);
        small = scaledPixelFont(base, 12);
        time = protocolFont(12);
        message = protocolFont(13);
        tag = scaledPixelFont(base, 11, QFont::Medium);
        // Time and interface share one line, so the taller of the two fonts sets its height.
        lineHeight = std::max(QFontMetrics(small).height(), QFontMetrics(time).height());
        messageLineHeight = QFontMetrics(message).height();
        const QFontMetrics bm(badge);
        // Both badges are measured up front: the text width plus 8 pixels on each side, and the
        // font height plus 3 above and below.
        for (ExchangeDirection d : {ExchangeDirection::accepted, ExchangeDirection::send})
            badgeSize[static_cast<int>(d)] =
                QSize(bm.horizontalAdvance(consoleDirectionBadge(d)) + 2 * kBadgePaddingH,
                      bm.height() + 2 * kBadgePaddingV);
        const QFontMetrics tm(tag);
        tagSize = QSize(tm.horizontalAdvance(QString::fromUtf8(kConsoleNotSentText)) + 2 * kBadgePaddingH,
                        tm.height() + 2 * kBadgePaddingV);
    }
};

ConsoleRowDelegate::ConsoleRowDelegate(QObject* parent)
    : QStyledItemDelegate(parent), _fonts(std::make_unique<Fonts>()) {}

ConsoleRowDelegate::~ConsoleRowDelegate() = default;

// A mode change changes the message width, so every cached layout is dropped.
void ConsoleRowDelegate::setTableLayout(bool table) {
    if (table == _table)
        return;
    _table = table;
    _layouts.clear();
}

void ConsoleRowDelegate::invalidateSizes() {
    // New fonts mean new metrics, so the layouts built with the old font are dropped as well.
    _fonts = std::make_unique<Fonts>();
    _layouts.clear();
}

const QTextLayout& ConsoleRowDelegate::messageLayout(const QString& text, int width) const {
    // The key is width plus text, so one message wrapped at two widths is cached twice.
    const std::pair<int, QString> key{width, text};
    if (auto it = _layouts.constFind(key); it != _layouts.constEnd())
        return **it;
    // At the limit the whole cache is cleared rather than single entries; it refills from the rows
    // drawn next.
    if (_layouts.size() >= kLayoutCacheLimit)
        _layouts.clear();
    // Each layout lives behind a shared pointer at a fixed address, so the returned reference
    // survives rehashing of the hash until the cache is cleared.
    auto layout = std::make_shared<QTextLayout>(forLayout(text), _fonts->message);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout->setTextOption(option);
    layout->setCacheEnabled(true);
    layout->beginLayout();
    double y = 0;
    // Lines are stacked from y 0 at their own heights, each at the full width, so the text wraps
    // at word boundaries and breaks an over-long word anywhere.
    for (QTextLine line = layout->createLine(); line.isValid(); line = layout->createLine()) {
        line.setLineWidth(width);
        line.setPosition(QPointF(0, y));
        y += line.height();
    }
    layout->endLayout();
    return **_layouts.insert(key, std::move(layout));
}

int ConsoleRowDelegate::messageHeight(const QString& text, int width) const {
    // At least one line high, so an empty message still takes a line.
    return std::max(_fonts->messageLineHeight,
                    static_cast<int>(std::ceil(messageLayout(text, width).boundingRect().height())));
}

ConsoleRowParts ConsoleRowDelegate::parts(const QModelIndex& index, int width) const {
    ConsoleRowParts p;
    const int direction = index.data(ConsoleMessageModel::DirectionRole).toInt();
    // Index 1 is the send badge; every other direction uses index 0.
    p.badge = _fonts->badgeSize[direction == static_cast<int>(ExchangeDirection::send) ? 1 : 0];
    p.lineHeight = _fonts->lineHeight;
    p.messageLineHeight = _fonts->messageLineHeight;
    if (index.data(ConsoleMessageModel::NotSentRole).toBool())
        p.notSent = _fonts->tagSize;
    // Time and interface widths are measured only in the compact layout; in the table layout they
    // keep their defaults.
    if (!_table) {
        p.time = QSize(QFontMetrics(_fonts->time)
                           .horizontalAdvance(index.data(ConsoleMessageModel::TimeRole).toString()),
                       _fonts->lineHeight);
        p.interface = QSize(QFontMetrics(_fonts->small)
                                .horizontalAdvance(index.data(ConsoleMessageModel::InterfaceRole).toString()),
                            _fonts->lineHeight);
    }
    // The message width depends on the row width, the mode and the not-sent tag's width (0 without
    // the tag).
    const int messageWidth = consoleMessageWidth(width, _table, p.notSent.isEmpty() ? 0 : p.notSent.width());
    p.messageHeight = messageHeight(index.data(Qt::DisplayRole).toString(), messageWidth);
    return p;
}

ConsoleRowLayout ConsoleRowDelegate::rowLayout(const QStyleOptionViewItem& option,
                                               const QModelIndex& index) const {
    const int width = option.rect.width();
    const ConsoleRowParts p = parts(index, width);
    return _table ? consoleTableRow(width, p) : consoleCompactRow(width, p);
}

QSize ConsoleRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    // The height is that of the full row layout at the view's width.
    return QSize(option.rect.width(), rowLayout(option, index).height);
}

void ConsoleRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                               const QModelIndex& index) const {
    // The prepared texts come straight from ConsoleMessageModel's rows; with any other model
    // nothing is painted.
    const auto* model = qobject_cast<const ConsoleMessageModel*>(index.model());
    if (!model)
        return;
    const ConsoleMessageModel::Row& row = model->row(index.row());
    const ConsoleRowLayout layout = rowLayout(option, index);
    const QPoint origin = option.rect.topLeft();
    const int direction = static_cast<int>(row.entry.message->direction);
    const AppPalette palette = appColors(option.widget);
    const QColor codeColor = directionColor(palette, direction);

    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    // The stripe is chosen by the row's position in the shown list.
    if (index.row() % 2 == 1)
        painter->fillRect(option.rect, withOpacity(palette.primaryText(), kOddRowTint));
    // From here on everything is drawn in row coordinates, the same as the rects from rowLayout.
    painter->translate(origin);

    // Direction badge: the code colour on a tint of itself.
    painter->setPen(Qt::NoPen);
    painter->setBrush(withOpacity(codeColor, kBadgeTint));
    painter->drawRoundedRect(layout.badge, kBadgeRadius, kBadgeRadius);
    painter->setFont(_fonts->badge);
    painter->setPen(codeColor);
    painter->drawText(layout.badge, Qt::AlignCenter, consoleDirectionBadge(row.entry.message->direction));

    painter->setPen(palette.secondaryText());
    painter->setFont(_fonts->time);
    painter->drawText(layout.time, Qt::AlignLeft | Qt::AlignVCenter,
                      QFontMetrics(_fonts->time).elidedText(row.time, Qt::ElideRight, layout.time.width()));
    painter->setFont(_fonts->small);
    painter->drawText(
        layout.interface, Qt::AlignLeft | Qt::AlignVCenter,
        QFontMetrics(_fonts->small).elidedText(row.interfaceLabel, Qt::ElideRight, layout.interface.width()));

    // The message, with the selected characters marked.
    const QTextLayout& text = messageLayout(row.text, layout.message.width());
    QList<QTextLayout::FormatRange> selections;
    // Matched by message pointer, so the marked range follows its message across refreshes and
    // appears in no other row.
    if (!_selection.empty() && _selection.message == row.entry.message.get()) {
        QTextLayout::FormatRange range;
        range.start = std::min(_selection.anchor, _selection.cursor);
        range.length = std::abs(_selection.cursor - _selection.anchor);
        range.format.setBackground(withOpacity(palette.accent(), 0.35));
        range.format.setForeground(palette.primaryText());
        selections.append(range);
    }
    painter->setPen(palette.primaryText());
    // Clipped to the message rect grown by one pixel to the right and down.
    text.draw(painter, layout.message.topLeft(), selections, layout.message.adjusted(0, 0, 1, 1));

    if (!layout.notSent.isEmpty()) {
        const QColor error = errorColor(palette);
        painter->setPen(QPen(withOpacity(error, 0.6), 1.0));
        painter->setBrush(withOpacity(error, kBadgeTint));
        // Inset by half a pixel so the 1-pixel outline falls on whole pixels.
        painter->drawRoundedRect(QRectF(layout.notSent).adjusted(0.5, 0.5, -0.5, -0.5), kBadgeRadius,
                                 kBadgeRadius);
        painter->setFont(_fonts->tag);
        painter->setPen(error);
        painter->drawText(layout.notSent, Qt::AlignCenter, QString::fromUtf8(kConsoleNotSentText));
    }

    // The 16-pixel glyph is centred on the copy rect and shifted half a pixel.
    const QRectF glyph(layout.copy.center().x() - kCopyGlyph / 2.0 + 0.5,
                       layout.copy.center().y() - kCopyGlyph / 2.0 + 0.5, kCopyGlyph, kCopyGlyph);
    paintAppGlyph(*painter, AppGlyph::copy, glyph, palette.secondaryText());
    painter->restore();
}

int ConsoleRowDelegate::messageCursorAt(const QStyleOptionViewItem& option, const QModelIndex& index,
                                        QPoint point) const {
    const auto* model = qobject_cast<const ConsoleMessageModel*>(index.model());
    if (!model)
        return 0;
    const ConsoleRowLayout layout = rowLayout(option, index);
    // The point goes from viewport to row coordinates, then to coordinates inside the message
    // rect.
    const QPointF local = QPointF(point - option.rect.topLeft() - layout.message.topLeft());
    const QString& shown = model->row(index.row()).text;
    const QTextLayout& text = messageLayout(shown, layout.message.width());
    // With no lines, or a point above the text, the cursor goes to the start.
    if (text.lineCount() == 0 || local.y() < 0)
        return 0;
    for (int i = 0; i < text.lineCount(); ++i) {
        const QTextLine line = text.lineAt(i);
        // The first line whose bottom lies below the point wins; below the last line, the last
        // line is used, so the cursor stays within the text.
        if (local.y() < line.y() + line.height() || i == text.lineCount() - 1)
            return line.xToCursor(local.x());
    }
    return static_cast<int>(shown.size());
}

bool ConsoleRowDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view,
                                   const QStyleOptionViewItem& option, const QModelIndex& index) {
    if (!event || event->type() != QEvent::ToolTip)
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    const ConsoleRowLayout layout = rowLayout(option, index);
    const QPoint local = event->pos() - option.rect.topLeft();
    QString tip;
    // Checked in order: badge, copy button, then the not-sent tag; no other part of the row shows
    // a tip.
    if (layout.badge.contains(local))
        tip = consoleDirectionTooltip(
            static_cast<ExchangeDirection>(index.data(ConsoleMessageModel::DirectionRole).toInt()));
    else if (layout.copy.contains(local))
        tip = QString::fromUtf8(kConsoleCopyTooltip);
    else if (!layout.notSent.isEmpty() && layout.notSent.contains(local))
        tip = QString::fromUtf8(kConsoleNotSentTooltip);
    // Outside these parts any shown tip is hidden and the event is left unhandled.
    if (tip.isEmpty()) {
        QToolTip::hideText();
        event->ignore();
        return false;
    }
    QToolTip::showText(event->globalPos(), tip, view->viewport());
    return true;
}

} // namespace zelvo
