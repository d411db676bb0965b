#pragma once

#include "app/driver/command_msg.h"
#include "app/pages/top_bar/console/view/console_row_delegate.h"

#include <QListView>

namespace zelvo {

class ConsoleMessageModel;

// The console's message list ("console-messages"): builds only the rows in
// view, lets the user select characters of a message by dragging over it
// (copy and select all from the keyboard or the context menu) and scroll by
// dragging anywhere else, opens a message's details on a tap and copies it
// from the row's copy button.
class ConsoleMessageList : public QListView {
    Q_OBJECT
public:
    explicit ConsoleMessageList(ConsoleMessageModel& model, QWidget* parent = nullptr);

    ConsoleRowDelegate& delegate() { return *_delegate; }
    ConsoleMessageModel& messageModel() { return _model; }

    // True when the list shows its end (within half a pixel).
    bool atEnd() const;
    void jumpToEnd();
    // Measures every row again (a new layout of the rows).
    void relayoutRows();

    // The selected characters of the selected message, or nothing.
    QString selectedText() const;
    void selectAllOf(int row);

    // Where a row's parts stand in the viewport (tests and tools).
    QRect copyButtonRect(int row) const;
    QRect messageRect(int row) const;
    QRect badgeRect(int row) const;

signals:
    void messageTapped(CommandMsgRef message);
    void copyRequested(CommandMsgRef message);
    // The user moved the list towards its start (wheel, scroll bar, keys).
    void scrolledTowardsStart();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QStyleOptionViewItem optionFor(const QModelIndex& index) const;
    void reserveScrollBarGutter();
    int rowOfSelection() const;
    void selectCharacters(CommandMsgRef message, int anchor, int cursor);
    void copySelection() const;

    ConsoleMessageModel& _model;
    ConsoleRowDelegate* _delegate;
    // Text selection survives refreshes: it follows its message, not a row.
    CommandMsgRef _selected;
    int _anchor = 0;
    int _cursor = 0;
    // The press that may become a tap, a drag selection or a copy.
    QPersistentModelIndex _pressIndex;
    QPoint _pressPos;
    int _pressScroll = 0;
    bool _pressOnMessage = false;
    bool _dragging = false;
};

} // namespace zelvo
