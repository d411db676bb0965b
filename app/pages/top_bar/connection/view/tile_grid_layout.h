#pragma once

#include <QLayout>

#include <functional>
#include <vector>

namespace zelvo {

// Lays its items out in equal columns, line after line, with one gap between
// columns and lines. The number of columns follows the width it is given;
// each line is as high as its tallest item (at least a minimum). Hidden
// items take no tile.
class TileGridLayout : public QLayout {
public:
    using Columns = std::function<int(int width)>;

    TileGridLayout(Columns columns, int gap, int minItemHeight = 0, QWidget* parent = nullptr);
    ~TileGridLayout() override;

    void addItem(QLayoutItem* item) override;
    int count() const override;
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    void setGeometry(const QRect& rect) override;
    Qt::Orientations expandingDirections() const override { return {}; }

    // The columns at the width last laid out.
    int columns() const { return _columnsShown; }

private:
    int arrange(const QRect& rect, bool apply) const;

    Columns _columns;
    int _gap;
    int _minItemHeight;
    std::vector<QLayoutItem*> _items;
    mutable int _columnsShown = 0;
};

} // namespace zelvo
