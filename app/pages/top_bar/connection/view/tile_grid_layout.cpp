/*
 * Implements a QLayout that places its items in equal-width columns, line by line. A callback
 * picks the column count for each width. Measuring and placing share one arrange pass:
 * heightForWidth and sizeHint run it without moving anything, while setGeometry runs it to set
 * geometries and records the column count that columns() reports. The layout owns the items added
 * to it until takeAt hands one back.
 */
#include "app/pages/top_bar/connection/view/tile_grid_layout.h"

#include <QWidget>

#include <algorithm>

namespace zelvo {

TileGridLayout::TileGridLayout(Columns columns, int gap, int minItemHeight, QWidget* parent)
    : QLayout(parent), _columns(std::move(columns)), _gap(gap), _minItemHeight(minItemHeight) {
    setContentsMargins(0, 0, 0, 0);
}

TileGridLayout::~TileGridLayout() {
    // The layout owns its items and deletes the ones still held when it is destroyed.
    for (QLayoutItem* item : _items)
        delete item;
}

void TileGridLayout::addItem(QLayoutItem* item) {
    _items.push_back(item);
}

int TileGridLayout::count() const {
    return static_cast<int>(_items.size());
}

QLayoutItem* TileGridLayout::itemAt(int index) const {
    return index >= 0 && index < count() ? _items[static_cast<size_t>(index)] : nullptr;
}

QLayoutItem* TileGridLayout::takeAt(int index) {
    if (index < 0 || index >= count())
        return nullptr;
    QLayoutItem* item = _items[static_cast<size_t>(index)];
    // The removed item is no longer deleted by the layout; the caller takes ownership.
    _items.erase(_items.begin() + index);
    return item;
}

QSize TileGridLayout::sizeHint() const {
    int width = 0;
    for (QLayoutItem* item : _items)
        width = std::max(width, item->sizeHint().width());
    // The width is the widest item's hint, and the height is whatever arrange gives at that width.
    return {width, heightForWidth(width)};
}

QSize TileGridLayout::minimumSize() const {
    int width = 0;
    for (QLayoutItem* item : _items)
        width = std::max(width, item->minimumSize().width());
    // The minimum height is 0 because the real height comes from heightForWidth.
    return {width, 0};
}

int TileGridLayout::heightForWidth(int width) const {
    // A dry run with apply false only measures: no item moves and _columnsShown stays unchanged.
    return arrange(QRect(0, 0, width, 0), false);
}

void TileGridLayout::setGeometry(const QRect& rect) {
    QLayout::setGeometry(rect);
    arrange(rect, true);
}

int TileGridLayout::arrange(const QRect& rect, bool apply) const {
    // Clamped to at least one column, so a callback returning 0 or less cannot divide by zero
    // below.
    const int columns = std::max(1, _columns(rect.width()));
    if (apply)
        _columnsShown = columns;
    // Hidden items take no tile.
    std::vector<QLayoutItem*> shown;
    for (QLayoutItem* item : _items)
        if (!item->isEmpty())
            shown.push_back(item);
    // Example: width 500, 3 columns, gap 8 gives a tile of (500 − 16) / 3 ≈ 161.33.
    const double tile = std::max(0.0, (rect.width() - (columns - 1) * _gap) / static_cast<double>(columns));
    int y = rect.y();
    for (size_t first = 0; first < shown.size(); first += static_cast<size_t>(columns)) {
        const size_t last = std::min(shown.size(), first + static_cast<size_t>(columns));
        int line = _minItemHeight;
        for (size_t i = first; i < last; ++i) {
            QLayoutItem* item = shown[i];
            const int h = item->hasHeightForWidth() ? item->heightForWidth(static_cast<int>(tile))
                                                    : item->sizeHint().height();
            line = std::max(line, h);
        }
        if (apply) {
            for (size_t i = first; i < last; ++i) {
                const int column = static_cast<int>(i - first);
                // Each edge is rounded from its exact position, so rounding does not accumulate
                // across columns. Column 1 of the example: x0 = 169 (from 169.33) and x1 = 330
                // (from 330.67), giving a width of 161.
                const int x0 = rect.x() + static_cast<int>(column * (tile + _gap));
                const int x1 = rect.x() + static_cast<int>(column * (tile + _gap) + tile);
                shown[i]->setGeometry(QRect(x0, y, x1 - x0, line));
            }
        }
        y += line + _gap;
    }
    // The gap after the last line is removed. Two lines of 24 with gap 8 leave y at 64, so the
    // height is 56. With no shown items, the height is 0.
    return shown.empty() ? 0 : y - _gap - rect.y();
}

} // namespace zelvo
