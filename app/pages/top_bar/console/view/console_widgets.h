#pragma once

#include <QWidget>

namespace zelvo {

// The column heads of the console's table layout, at the columns of its rows.
class ConsoleTableHeader : public QWidget {
    Q_OBJECT
public:
    explicit ConsoleTableHeader(QWidget* parent = nullptr);
    // Width taken from the right of the rows (the list's scroll bar).
    void setRightInset(int inset);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int _rightInset = 0;
};

} // namespace zelvo
