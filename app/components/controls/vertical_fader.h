#pragma once

#include "app/components/clock/long_press.h"
#include "app/components/controls/cached_layer.h"
#include "app/components/controls/metal_fader_painter.h"
#include "app/components/controls/stepped_control_accessible.h"

#include <QColor>
#include <QMarginsF>
#include <QWidget>
#include <functional>

namespace zelvo {

// The vertical gain fader. It keeps no value: every new value, snapped to the
// step grid and clamped, goes to `onChanged` (also when it equals the current
// one), and the owner rebuilds the fader with it. The track runs from the top
// inset (max) to the bottom inset (min) so that it can line up with a plot.
class VerticalFader : public QWidget, public SteppedControl {
    Q_OBJECT
public:
    // A press held this long without dragging is a long press.
    static constexpr clock::Duration kLongPress = std::chrono::milliseconds(500);

    struct Params {
        double value = 0;
        double min = -12;
        double max = 12;
        double step = 0.1;
        QColor color = QColor::fromRgba(0xFF86E3E9);
        std::function<void()> onLongPress; // also a secondary click
        QMarginsF insets;                  // only top and bottom are used
        QString label;
        std::function<void(double)> onChanged;
    };

    explicit VerticalFader(Params params, QWidget* parent = nullptr);

    void setParams(Params params);
    const Params& params() const { return _params; }

    // Snaps and clamps a candidate and reports it.
    void change(double candidate);
    double valueAt(double y) const;
    QString valueText() const;
    int layerPaintCount() const { return _layer.paintCount(); }

    QSize sizeHint() const override { return {28, 200}; }
    QSize minimumSizeHint() const override { return {28, 24}; }

    QString accessibleLabel() const override { return _params.label; }
    QString accessibleValue() const override { return valueText(); }
    QString accessibleIncreasedValue() const override;
    QString accessibleDecreasedValue() const override;
    bool accessibleActive() const override { return true; }
    void accessibleIncrease() override { change(_params.value + _params.step); }
    void accessibleDecrease() override { change(_params.value - _params.step); }
    QAccessible::Role accessibleRole() const override { return QAccessible::Slider; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void longPress();
    MetalFaderPainter painter() const;

    Params _params;
    clock::LongPress _longPress;
    QPointF _pressAt;
    bool _pressed = false;
    bool _dragging = false;
    CachedLayer<MetalFaderPainter> _layer;
};

} // namespace zelvo
