#pragma once

#include <QAbstractButton>

namespace zelvo {

// An on/off switch that keeps no value of its own: a click or the space key
// reports the value asked for, and the owner shows the value it settled on
// with setChecked. Disabled, it reports nothing.
class ToggleSwitch : public QAbstractButton {
    Q_OBJECT
public:
    explicit ToggleSwitch(QWidget* parent = nullptr);
    QSize sizeHint() const override;

signals:
    void changeRequested(bool on);

protected:
    void paintEvent(QPaintEvent* event) override;
    void nextCheckState() override;
};

} // namespace zelvo
