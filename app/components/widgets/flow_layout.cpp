/*
 * Lays out items left to right in lines and wraps to a new line when the next item does not fit.
 * One routine, `arrange`, both measures (for `heightForWidth`) and places items (for
 * `setGeometry`), so the height reported for a width is the height the placement takes. `sizeHint`
 * is everything on one line, `minimumSize` the largest item minimum. The layout owns its items and
 * deletes them.
 */
#include "app/components/widgets/flow_layout.h"

#include <QWidget>

#include <algorithm>

namespace zelvo {

FlowLayout::FlowLayout(QWidget* parent, int horizontalGap, int verticalGap)
    : QLayout(parent), _hGap(horizontalGap), _vGap(verticalGap) {
    setContentsMargins(0, 0, 0, 0);
}

FlowLayout::~FlowLayout() {
    // Empties the list through `takeAt` until it returns null and deletes each layout item;
    // deleting a widget's layout item leaves the widget itself alive.
    while (QLayoutItem* item = takeAt(0))
        delete item;
}

void FlowLayout::addItem(QLayoutItem* item) {
    _items.append(item);
}

QLayoutItem* FlowLayout::itemAt(int index) const {
    return index >= 0 && index < _items.size() ? _items.at(index) : nullptr;
}

QLayoutItem* FlowLayout::takeAt(int index) {
    return index >= 0 && index < _items.size() ? _items.takeAt(index) : nullptr;
}

int FlowLayout::heightForWidth(int width) const {
    return arrange(QRect(0, 0, width, 0), false);
}

QSize FlowLayout::sizeHint() const {
    // One line of everything, as wide as it would be.
    int width = 0, height = 0;
    for (const QLayoutItem* item : _items) {
        if (item->isEmpty())
            continue;
        // The gap goes only between items: hints 40, 50 and 60 with gap 8 give 40+8+50+8+60 = 166.
        width += item->sizeHint().width() + (width ? _hGap : 0);
        height = std::max(height, item->sizeHint().height());
    }
    const QMargins m = contentsMargins();
    return QSize(width, height) + QSize(m.left() + m.right(), m.top() + m.bottom());
}

QSize FlowLayout::minimumSize() const {
    QSize size;
    for (const QLayoutItem* item : _items)
        size = size.expandedTo(item->minimumSize());
    const QMargins m = contentsMargins();
    return size + QSize(m.left() + m.right(), m.top() + m.bottom());
}

void FlowLayout::setGeometry(const QRect& rect) {
    QLayout::setGeometry(rect);
    arrange(rect, true);
}

int FlowLayout::arrange(const QRect& rect, bool apply) const {
    const QRect area = rect.marginsRemoved(contentsMargins());
    int x = area.x();
    int y = area.y();
    int lineHeight = 0;
    for (QLayoutItem* item : _items) {
        if (item->isEmpty())
            continue;
        // An item wider than the area is narrowed to it; `max(1, …)` keeps a zero-width area from
        // giving a negative or empty size.
        const QSize size = item->sizeHint().boundedTo(QSize(std::max(1, area.width()), QWIDGETSIZE_MAX));
        // Wraps only after the first item of a line, so an over-wide item still gets a line of its
        // own. `right() + 1` is the first column past the area: at x 0, width 100, an item of 50
        // at x 60 ends at 110 > 100 and wraps.
        if (x > area.x() && x + size.width() > area.right() + 1) {
            x = area.x();
            y += lineHeight + _vGap;
            lineHeight = 0;
        }
        if (apply)
            item->setGeometry(QRect(QPoint(x, y), size));
        x += size.width() + _hGap;
        lineHeight = std::max(lineHeight, size.height());
    }
    // Height from the top of `rect`: top margin, every line and gap, and the bottom margin; with
    // no visible items it is just the two margins.
    return y + lineHeight - rect.y() + contentsMargins().bottom();
}

} // namespace zelvo
