#pragma once

#include "app/components/theme/app_palette.h"
#include "app/dataBase/device_constants.h"
#include "app/pages/top_bar/console/view/console_row_layout.h"

#include <QHash>
#include <QStyledItemDelegate>

#include <memory>

class QTextLayout;

namespace zelvo {

struct CommandMsg;

// The direction badge of a row ("TX ↑", "RX ↓") and its tooltip.
QString consoleDirectionBadge(ExchangeDirection direction);
QString consoleDirectionTooltip(ExchangeDirection direction);

inline const char* const kConsoleCopyTooltip = "Копировать сообщение";
inline const char* const kConsoleNotSentText = "не отправлено";
inline const char* const kConsoleNotSentTooltip =
    "Команда не ушла на платформу: нет связи или она длиннее 64 байт";

// Draws one console row (`ConsoleMessageRow`) in the table or the compact
// layout and tells where its parts stand, for the list's hit tests. Laid-out
// messages are kept per text and width, so a refresh of a fast stream lays
// out only the texts it has not seen.
class ConsoleRowDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit ConsoleRowDelegate(QObject* parent = nullptr);
    ~ConsoleRowDelegate() override;

    void setTableLayout(bool table);
    bool tableLayout() const { return _table; }

    // The selected characters of one message (anchor and cursor, any order).
    struct TextSelection {
        const CommandMsg* message = nullptr;
        int anchor = 0;
        int cursor = 0;
        bool empty() const { return !message || anchor == cursor; }
    };
    void setTextSelection(const TextSelection& selection) { _selection = selection; }

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;

    // The row's layout at the option's rectangle (in the rectangle's coordinates).
    ConsoleRowLayout rowLayout(const QStyleOptionViewItem& option, const QModelIndex& index) const;
    // The character position of the message text nearest to `point` (the
    // view's coordinates) in the row at `option`.
    int messageCursorAt(const QStyleOptionViewItem& option, const QModelIndex& index, QPoint point) const;

    // Forgets the laid-out messages (new fonts or text scale).
    void invalidateSizes();

private:
    struct Fonts;
    ConsoleRowParts parts(const QModelIndex& index, int width) const;
    // The message laid out at a width, made once and kept for the next
    // measure, paint and hit test.
    const QTextLayout& messageLayout(const QString& text, int width) const;
    int messageHeight(const QString& text, int width) const;

    std::unique_ptr<Fonts> _fonts;
    bool _table = true;
    TextSelection _selection;
    mutable QHash<std::pair<int, QString>, std::shared_ptr<QTextLayout>> _layouts;
};

} // namespace zelvo
