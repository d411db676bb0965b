#pragma once

#include <QAbstractButton>

namespace zelvo {

// The application's choice chip: rounded, an accent border and tint with a
// check mark while selected, dimmed while disabled. It keeps no selection of
// its own: a click reports the choice and the owner sets what is selected.
class Chip : public QAbstractButton {
    Q_OBJECT
public:
    explicit Chip(const QString& text, QWidget* parent = nullptr);
    void setSelected(bool selected) { setChecked(selected); }
    bool isSelected() const { return isChecked(); }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void nextCheckState() override {}
};

} // namespace zelvo
