/*
 * Gives a QListView that shows a CanFrameListModel an accessibility tree of rows and of byte cells
 * inside each row. installCanFrameListAccessible registers a factory once per process, and the
 * factory answers only views whose model is a CanFrameListModel, with a ListAccessible.
 * ListAccessible creates a FrameNode for each (row, byte) pair the first time it is asked for,
 * registers it in Qt's accessibility cache, and deletes every one it made when it is itself
 * destroyed. A FrameNode keeps only the view and its two indices. It reads its texts, keys,
 * geometry and selection from the model on every call, so it follows whatever frame sits at its
 * place after an update.
 */
#include "app/pages/can_bus/view/can_frame_list_accessible.h"

#include "app/components/widgets/accessible_value.h"
#include "app/pages/can_bus/backend/can_model.h"
#include "app/pages/can_bus/view/can_frame_list.h"

#include <QAccessibleWidget>
#include <QListView>
#include <QPointer>

#include <map>
#include <utility>

namespace zelvo {

namespace {

class ListAccessible;

// One row (byte < 0) or one byte cell of a row, found again by its index on
// every question: the nodes stand for places in the list, as the view's rows
// do, and follow whatever frame the list shows there now.
class FrameNode : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    FrameNode(QListView* view, int row, int byte) : _view(view), _row(row), _byte(byte) {}

    // A node is valid only while the view exists, the view's model is still a CanFrameListModel,
    // the row is below the current row count, and, for a cell, the byte index is below the frame's
    // data size. A node whose row disappeared after an update therefore reports invalid instead of
    // indexing past the frames vector.
    bool isValid() const override {
        return _view && model() && _row < model()->rowCount() &&
               (_byte < 0 || _byte < static_cast<int>(frame().data.size()));
    }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return _view ? _view->window()->windowHandle() : nullptr; }
    QAccessibleInterface* parent() const override;
    QAccessibleInterface* child(int index) const override;
    // Only rows have children, one per data byte: a row with an 8-byte frame has 8 cells, a row
    // with a 0-byte frame has none, and a cell always has 0.
    int childCount() const override {
        return _byte < 0 && isValid() ? static_cast<int>(frame().data.size()) : 0;
    }
    int indexOfChild(const QAccessibleInterface* child) const override;
    // A linear scan over the cells, comparing against their global rects; child(i) creates any
    // cell node that does not exist yet.
    QAccessibleInterface* childAt(int x, int y) const override {
        for (int i = 0; i < childCount(); ++i)
            if (QAccessibleInterface* cell = child(i); cell && cell->rect().contains(x, y))
                return cell;
        return nullptr;
    }

    // A row answers with the model's read-out as its Name and with keyRole under
    // kAccessibleKeyText. A cell is named "B" plus its index (the third byte is "B2"), gives its
    // hex text as Value and gives its element key. value(_byte) returns an empty string if the
    // list is shorter than expected.
    QString text(QAccessible::Text t) const override {
        if (!isValid())
            return {};
        const QModelIndex index = model()->index(_row);
        if (_byte < 0) {
            if (t == QAccessible::Name)
                return model()->data(index, Qt::AccessibleTextRole).toString();
            if (t == kAccessibleKeyText)
                return model()->data(index, CanFrameListModel::keyRole).toString();
            return {};
        }
        if (t == QAccessible::Name)
            return QStringLiteral("B%1").arg(_byte);
        if (t == QAccessible::Value)
            return model()->data(index, CanFrameListModel::byteTextsRole).toStringList().value(_byte);
        if (t == kAccessibleKeyText)
            return model()->data(index, CanFrameListModel::byteKeysRole).toStringList().value(_byte);
        return {};
    }
    void setText(QAccessible::Text, const QString&) override {}

    // visualRect is in viewport coordinates, so the viewport maps it to global. Cells reuse
    // canRowByteRects with the same compact flag the delegate paints with, so the rect matches the
    // painted box.
    QRect rect() const override {
        if (!isValid())
            return {};
        const QRect row = _view->visualRect(model()->index(_row));
        QRect area = row;
        if (_byte >= 0) {
            const auto cells = canRowByteRects(frame(), model()->listData().compact, row);
            area = _byte < static_cast<int>(cells.size()) ? cells[static_cast<size_t>(_byte)] : QRect();
        }
        return QRect(_view->viewport()->mapToGlobal(area.topLeft()), area.size());
    }
    QAccessible::Role role() const override { return _byte < 0 ? QAccessible::ListItem : QAccessible::Cell; }
    // A node is offscreen when the view is hidden or its row misses the viewport. Only rows are
    // selectable, and a row is selected when its frame key equals the list data's selectedKey.
    QAccessible::State state() const override {
        QAccessible::State s;
        if (!isValid()) {
            s.invalid = true;
            return s;
        }
        const QRect row = _view->visualRect(model()->index(_row));
        s.offscreen = !_view->isVisible() || !row.intersects(_view->viewport()->rect());
        if (_byte < 0) {
            s.selectable = true;
            const auto& selected = model()->listData().selectedKey;
            s.selected = selected && *selected == canFrameKey(frame());
        }
        return s;
    }

    // Only rows expose the action interface; cells have no press.
    void* interface_cast(QAccessible::InterfaceType type) override {
        return type == QAccessible::ActionInterface && _byte < 0
                   ? static_cast<QAccessibleActionInterface*>(this)
                   : nullptr;
    }
    QStringList actionNames() const override { return {pressAction()}; }
    // A press emits the view's clicked signal for the row, so it takes the same path as a tap.
    void doAction(const QString& name) override {
        if (name == pressAction() && isValid())
            emit _view->clicked(model()->index(_row));
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

    int row() const { return _row; }
    int byte() const { return _byte; }

private:
    const CanFrameListModel* model() const {
        return _view ? qobject_cast<const CanFrameListModel*>(_view->model()) : nullptr;
    }
    // Indexes frames without a bounds check, so every caller checks isValid() first.
    const CanFrame& frame() const { return model()->listData().frames[static_cast<size_t>(_row)]; }
    ListAccessible* list() const;

    QPointer<QListView> _view;
    int _row;
    int _byte;
};

class ListAccessible : public QAccessibleWidget {
public:
    explicit ListAccessible(QListView* view) : QAccessibleWidget(view, QAccessible::List) {}
    // Unregisters and deletes every node this list created, so no node outlives the interface that
    // handed it out.
    ~ListAccessible() override {
        for (const auto& [place, id] : _ids)
            QAccessible::deleteAccessibleInterface(id);
    }

    int childCount() const override { return view()->model()->rowCount(); }
    QAccessibleInterface* child(int index) const override {
        return index >= 0 && index < childCount() ? node(index, -1) : nullptr;
    }
    // Searches only the cached row nodes, matched by their cache id. A row that is now past the
    // row count returns -1.
    int indexOfChild(const QAccessibleInterface* child) const override {
        for (const auto& [place, id] : _ids)
            if (place.second < 0 && QAccessible::accessibleInterface(id) == child)
                return place.first < childCount() ? place.first : -1;
        return -1;
    }
    QAccessibleInterface* childAt(int x, int y) const override {
        // The point arrives in global coordinates, while indexAt expects viewport coordinates.
        const QModelIndex index = view()->indexAt(view()->viewport()->mapFromGlobal(QPoint(x, y)));
        return index.isValid() ? child(index.row()) : nullptr;
    }

    // The node of a row (byte < 0) or of one of its byte cells, made once
    // and kept in the accessibility cache for the life of the view.
    QAccessibleInterface* node(int row, int byte) const {
        // operator[] inserts a fresh entry holding 0, which here means not registered yet; later
        // calls for the same pair return the cached node.
        auto& id = _ids[{row, byte}];
        if (!id)
            id = QAccessible::registerAccessibleInterface(new FrameNode(view(), row, byte));
        return QAccessible::accessibleInterface(id);
    }

private:
    QListView* view() const { return static_cast<QListView*>(widget()); }
    // mutable because node() is const but fills the cache on demand.
    mutable std::map<std::pair<int, int>, QAccessible::Id> _ids;
};

// The view's interface comes from frameListFactory, so it is a ListAccessible; the static_cast
// relies on that.
ListAccessible* FrameNode::list() const {
    return _view ? static_cast<ListAccessible*>(QAccessible::queryAccessibleInterface(_view.data()))
                 : nullptr;
}

QAccessibleInterface* FrameNode::parent() const {
    if (!_view)
        return nullptr;
    // A row's parent is the view's interface; a cell's parent is its row node.
    return _byte < 0 ? QAccessible::queryAccessibleInterface(_view.data()) : list()->node(_row, -1);
}

QAccessibleInterface* FrameNode::child(int index) const {
    return index >= 0 && index < childCount() ? list()->node(_row, index) : nullptr;
}

int FrameNode::indexOfChild(const QAccessibleInterface* child) const {
    const auto* cell = dynamic_cast<const FrameNode*>(child);
    // Only a row claims a cell, and only a cell of its own row whose byte is still in range.
    return cell && _byte < 0 && cell->row() == _row && cell->byte() < childCount() ? cell->byte() : -1;
}

// Returns null for any other object so Qt falls back to its stock interfaces.
QAccessibleInterface* frameListFactory(const QString&, QObject* object) {
    auto* view = qobject_cast<QListView*>(object);
    if (view && qobject_cast<CanFrameListModel*>(view->model()))
        return new ListAccessible(view);
    return nullptr;
}

} // namespace

void installCanFrameListAccessible(QListView* view) {
    // The static initializer runs once, so the factory is installed once however many views call
    // this.
    static const bool installed = [] {
        QAccessible::installFactory(frameListFactory);
        return true;
    }();
    (void)installed;
    // A node made for the view before it had its model (an assistive tool
    // asking early) is the stock one; it gives way to ours.
    if (QAccessible::isActive())
        if (QAccessibleInterface* node = QAccessible::queryAccessibleInterface(view);
            node && !dynamic_cast<ListAccessible*>(node))
            QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(node));
}

} // namespace zelvo
