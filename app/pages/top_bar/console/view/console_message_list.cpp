/*
 * Runs the console's message list: a QListView over ConsoleMessageModel whose rows are measured
 * and painted by ConsoleRowDelegate. A left press records where it landed. A move past the drag
 * distance turns it into a character selection inside the message text, or into drag scrolling
 * anywhere else; a release without a drag becomes a copy request or a tap. The selection is kept
 * as the message reference plus anchor and cursor offsets, pushed to the delegate for painting and
 * looked up by message to find its row again. The wheel, scroll bar actions, navigation keys and
 * drag scrolling all report movement towards the start through scrolledTowardsStart.
 */
#include "app/pages/top_bar/console/view/console_message_list.h"

#include "app/components/utilities/my_custom_scroll_behavior.h"
#include "app/pages/top_bar/console/backend/console_message_model.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollBar>
#include <QWheelEvent>

namespace zelvo {

ConsoleMessageList::ConsoleMessageList(ConsoleMessageModel& model, QWidget* parent)
    : QListView(parent), _model(model), _delegate(new ConsoleRowDelegate(this)) {
    setObjectName(QStringLiteral("console-messages"));
    setModel(&_model);
    setItemDelegate(_delegate);
    // Qt's own item selection is off; the only selection is the character range managed below.
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Adjust lays the items out again when the view resizes; with non-uniform sizes each row is
    // measured through the delegate's sizeHint.
    setResizeMode(QListView::Adjust);
    setUniformItemSizes(false);
    setFrameShape(QFrame::NoFrame);
    setMouseTracking(true);
    // Click focus only, so the keyboard copy, select-all and scroll keys work once the user has
    // clicked into the list.
    setFocusPolicy(Qt::ClickFocus);
    // A drag over a message selects its text; elsewhere it scrolls the list
    // (mouseMoveEvent), not the application's drag scrolling.
    MyCustomScrollBehavior::leaveDragTo(this);
    // An opaque list (the surface colour, like its card): refreshing it does
    // not repaint the card and the page beneath.
    viewport()->setAutoFillBackground(true);
    viewport()->setBackgroundRole(QPalette::Base);

    // Visibility follows the range once the scroll area has laid itself out.
    connect(verticalScrollBar(), &QAbstractSlider::rangeChanged, this, [this] {
        // Queued so the gutter is computed after the scroll bar has shown or hidden itself for the
        // new range; a direct call would read the old visibility.
        QMetaObject::invokeMethod(
            this, [this] { reserveScrollBarGutter(); }, Qt::QueuedConnection);
    });
    connect(verticalScrollBar(), &QAbstractSlider::actionTriggered, this, [this](int action) {
        QScrollBar* bar = verticalScrollBar();
        // A SliderMove counts as up when the dragged slider position is below the value:
        // actionTriggered fires before the value changes, so value still holds the old position.
        const bool up = action == QAbstractSlider::SliderSingleStepSub ||
                        action == QAbstractSlider::SliderPageStepSub ||
                        action == QAbstractSlider::SliderToMinimum ||
                        (action == QAbstractSlider::SliderMove && bar->sliderPosition() < bar->value());
        if (up)
            emit scrolledTowardsStart();
    });
}

QStyleOptionViewItem ConsoleMessageList::optionFor(const QModelIndex& index) const {
    QStyleOptionViewItem option;
    // initViewItemOption fills in the view's font, palette and widget; the rect is then the row's
    // place in the viewport, the rect that rowLayout measures against.
    initViewItemOption(&option);
    option.rect = visualRect(index);
    return option;
}

bool ConsoleMessageList::atEnd() const {
    // Scroll positions are whole pixels: within half a pixel means at the end.
    const QScrollBar* bar = verticalScrollBar();
    return bar->value() == bar->maximum();
}

void ConsoleMessageList::jumpToEnd() {
    // Lay out pending rows first so that the end is the real end.
    executeDelayedItemsLayout();
    verticalScrollBar()->setValue(verticalScrollBar()->maximum());
}

void ConsoleMessageList::relayoutRows() {
    // Only schedules; the rows are measured again on the next layout pass, or at once when
    // jumpToEnd forces it.
    scheduleDelayedItemsLayout();
}

QRect ConsoleMessageList::copyButtonRect(int row) const {
    const QModelIndex index = _model.index(row);
    const QStyleOptionViewItem option = optionFor(index);
    // The delegate returns rects relative to the row; translating them by the row's top-left gives
    // viewport coordinates.
    return _delegate->rowLayout(option, index).copy.translated(option.rect.topLeft());
}

QRect ConsoleMessageList::messageRect(int row) const {
    const QModelIndex index = _model.index(row);
    const QStyleOptionViewItem option = optionFor(index);
    return _delegate->rowLayout(option, index).message.translated(option.rect.topLeft());
}

QRect ConsoleMessageList::badgeRect(int row) const {
    const QModelIndex index = _model.index(row);
    const QStyleOptionViewItem option = optionFor(index);
    return _delegate->rowLayout(option, index).badge.translated(option.rect.topLeft());
}

int ConsoleMessageList::rowOfSelection() const {
    if (!_selected)
        return -1;
    // A linear search comparing message references, so the selection finds its row again after
    // setRows filters or reorders; -1 when the message is no longer shown.
    for (int r = 0; r < _model.rowCount(); ++r)
        if (_model.row(r).entry.message == _selected)
            return r;
    return -1;
}

void ConsoleMessageList::selectCharacters(CommandMsgRef message, int anchor, int cursor) {
    _selected = std::move(message);
    _anchor = anchor;
    _cursor = cursor;
    // The delegate gets only the raw pointer, for matching rows while painting; the reference
    // itself stays in _selected.
    _delegate->setTextSelection({_selected.get(), _anchor, _cursor});
    viewport()->update();
}

QString ConsoleMessageList::selectedText() const {
    const int row = rowOfSelection();
    if (row < 0 || _anchor == _cursor)
        return {};
    // Anchor and cursor may come in either order: anchor 7 and cursor 3 give the 4 characters
    // starting at 3.
    return _model.row(row).text.mid(std::min(_anchor, _cursor), std::abs(_cursor - _anchor));
}

void ConsoleMessageList::selectAllOf(int row) {
    if (row < 0 || row >= _model.rowCount())
        return;
    // Selects from 0 to the text length, which is the whole shown text of that row.
    selectCharacters(_model.row(row).entry.message, 0, static_cast<int>(_model.row(row).text.size()));
}

void ConsoleMessageList::copySelection() const {
    const QString text = selectedText();
    if (!text.isEmpty())
        QGuiApplication::clipboard()->setText(text);
}

void ConsoleMessageList::mousePressEvent(QMouseEvent* event) {
    // Every press resets the pending press state, right presses included, so an earlier press
    // cannot finish as a tap.
    _pressIndex = QPersistentModelIndex();
    _dragging = false;
    if (event->button() != Qt::LeftButton) {
        QListView::mousePressEvent(event);
        return;
    }
    setFocus(Qt::MouseFocusReason);
    const QModelIndex index = indexAt(event->position().toPoint());
    if (!index.isValid()) {
        // A press on empty space clears the selection and starts no press.
        selectCharacters(nullptr, 0, 0);
        return;
    }
    _pressIndex = index;
    _pressPos = event->position().toPoint();
    const QStyleOptionViewItem option = optionFor(index);
    const ConsoleRowLayout layout = _delegate->rowLayout(option, index);
    // Decided once, at press time: a drag that starts on the message text selects, any other drag
    // scrolls.
    _pressOnMessage = layout.message.translated(option.rect.topLeft()).contains(_pressPos);
    // The scroll value at the press is the base for drag scrolling, so each move sets an offset
    // from the press rather than adding to the last move.
    _pressScroll = verticalScrollBar()->value();
    event->accept();
}

void ConsoleMessageList::mouseMoveEvent(QMouseEvent* event) {
    if (!_pressIndex.isValid() || !(event->buttons() & Qt::LeftButton)) {
        QListView::mouseMoveEvent(event);
        return;
    }
    const QPoint pos = event->position().toPoint();
    // Moves shorter than the system drag distance keep the press a possible tap; once dragging has
    // started, every move counts.
    if (!_dragging && (pos - _pressPos).manhattanLength() < QApplication::startDragDistance())
        return;
    if (!_pressOnMessage) {
        // Drag scrolling: the rows follow the pointer.
        _dragging = true;
        QScrollBar* bar = verticalScrollBar();
        // Dragging the pointer down by 30 pixels makes the target 30 below the press value, so the
        // rows move down with the pointer and the move reports a scroll towards the start.
        const int target = _pressScroll - (pos.y() - _pressPos.y());
        if (target < bar->value())
            emit scrolledTowardsStart();
        bar->setValue(target);
        event->accept();
        return;
    }
    const QModelIndex index = _pressIndex;
    const QStyleOptionViewItem option = optionFor(index);
    // The first real move starts a fresh selection at the press point; later moves only move the
    // cursor and keep that anchor.
    if (!_dragging) {
        _dragging = true;
        const int anchor = _delegate->messageCursorAt(option, index, _pressPos);
        selectCharacters(_model.row(index.row()).entry.message, anchor, anchor);
    }
    // Always measured in the pressed row's text layout, even after the pointer has left that row.
    selectCharacters(_selected, _anchor, _delegate->messageCursorAt(option, index, pos));
    event->accept();
}

void ConsoleMessageList::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !_pressIndex.isValid()) {
        QListView::mouseReleaseEvent(event);
        return;
    }
    const QModelIndex index = _pressIndex;
    // Cleared before anything is emitted, so a slot that refreshes the model finds no pending
    // press.
    _pressIndex = QPersistentModelIndex();
    if (_dragging) {
        _dragging = false;
        return;
    }
    // The message is read before the selection is cleared; a release without a drag always drops
    // any character selection.
    const CommandMsgRef message = _model.row(index.row()).entry.message;
    selectCharacters(nullptr, 0, 0);
    const QStyleOptionViewItem option = optionFor(index);
    const QRect copy = _delegate->rowLayout(option, index).copy.translated(option.rect.topLeft());
    // A copy needs both the press and the release inside the copy button; otherwise a release
    // still on the pressed row is a tap, and a release anywhere else does nothing.
    if (copy.contains(event->position().toPoint()) && copy.contains(_pressPos))
        emit copyRequested(message);
    else if (indexAt(event->position().toPoint()) == index)
        emit messageTapped(message);
    event->accept();
}

void ConsoleMessageList::mouseDoubleClickEvent(QMouseEvent* event) {
    // A second click is a second tap, not an item activation.
    mousePressEvent(event);
}

void ConsoleMessageList::wheelEvent(QWheelEvent* event) {
    // Pixel deltas from touchpads are preferred over wheel angles; a positive y is a move towards
    // the start.
    const QPoint delta = event->pixelDelta().isNull() ? event->angleDelta() : event->pixelDelta();
    if (delta.y() > 0)
        emit scrolledTowardsStart();
    QListView::wheelEvent(event);
}

void ConsoleMessageList::keyPressEvent(QKeyEvent* event) {
    if (event->matches(QKeySequence::Copy)) {
        copySelection();
        event->accept();
        return;
    }
    if (event->matches(QKeySequence::SelectAll)) {
        // Select all acts on the row that already holds the selection; with no selection
        // rowOfSelection gives -1 and selectAllOf does nothing.
        selectAllOf(rowOfSelection());
        event->accept();
        return;
    }
    // Scroll bar actions report a move towards the start themselves.
    const int key = event->key();
    QScrollBar* bar = verticalScrollBar();
    switch (key) {
    case Qt::Key_Up:
        bar->triggerAction(QAbstractSlider::SliderSingleStepSub);
        break;
    case Qt::Key_Down:
        bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
        break;
    case Qt::Key_PageUp:
        bar->triggerAction(QAbstractSlider::SliderPageStepSub);
        break;
    case Qt::Key_PageDown:
        bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
        break;
    case Qt::Key_Home:
        bar->triggerAction(QAbstractSlider::SliderToMinimum);
        break;
    case Qt::Key_End:
        bar->triggerAction(QAbstractSlider::SliderToMaximum);
        break;
    default:
        QListView::keyPressEvent(event);
        return;
    }
    event->accept();
}

void ConsoleMessageList::contextMenuEvent(QContextMenuEvent* event) {
    const QModelIndex index = indexAt(event->pos());
    // The menu opens only over a message's text; the ignored event goes on to the parent.
    if (!index.isValid() || !messageRect(index.row()).contains(event->pos())) {
        event->ignore();
        return;
    }
    // A selection in another row is dropped, so Copy is enabled only for text selected in this
    // row.
    if (rowOfSelection() != index.row())
        selectCharacters(nullptr, 0, 0);
    QMenu menu(this);
    QAction* copy = menu.addAction(QStringLiteral("Копировать"));
    copy->setEnabled(!selectedText().isEmpty());
    QAction* all = menu.addAction(QStringLiteral("Выделить всё"));
    // Read before exec, which runs a nested event loop.
    const int row = index.row();
    QAction* chosen = menu.exec(event->globalPos());
    if (chosen == copy)
        copySelection();
    else if (chosen == all)
        selectAllOf(row);
}

void ConsoleMessageList::reserveScrollBarGutter() {
    // The rows keep their width whether the scroll bar shows or not: its
    // gutter stays reserved, so the copy buttons stay where they were.
    const QScrollBar* bar = verticalScrollBar();
    // When the bar is hidden, its width goes into the right margin instead, so the rows get the
    // same width either way.
    const int gutter = bar->isVisibleTo(this) ? 0 : bar->sizeHint().width();
    // The margins are set only when they change, which avoids a fresh layout on every range
    // change.
    if (viewportMargins().right() != gutter)
        setViewportMargins(0, 0, gutter, 0);
}

void ConsoleMessageList::resizeEvent(QResizeEvent* event) {
    QListView::resizeEvent(event);
    reserveScrollBarGutter();
    // Row heights depend on the width; re-measure them.
    scheduleDelayedItemsLayout();
}

} // namespace zelvo
