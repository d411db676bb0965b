#pragma once

#include "app/components/controls/cached_layer.h"
#include "app/components/controls/knob_geometry.h"
#include "app/components/controls/knob_painter.h"
#include "app/components/controls/stepped_control_accessible.h"

#include <QColor>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

namespace zelvo {

// The design accent of the knobs: dark-theme cyan, mapped through the palette.
inline constexpr QRgb kKnobDefaultAccent = 0xFF86E3E9;

// The rotary knob: turns drags, wheel notches, arrow keys and accessibility
// actions into signed detent counts for its owner (positive = clockwise, up,
// right). It keeps no value: the owner adds the detents to its value, clamps
// and sends it, and gives the knob new parameters. Without `onStep` the knob
// is shown disabled and takes no input.
class RotaryKnob : public QWidget, public SteppedControl {
    Q_OBJECT
public:
    // Value text of a number; no text means "use the default".
    using Formatter = std::function<std::optional<QString>(double)>;

    struct Params {
        double size = 64; // edge of the drawing square, logical px
        QString caption;  // small text under the knob; none when empty
        QString label;    // accessible name
        double value = 0; // the owner's value, drawn clamped, shown as is
        double step = 1;  // value change of one detent, for the accessible texts
        double min = 0;
        double max = 1;
        int decimals = 0; // digits after the point of the default value text
        QColor color = QColor::fromRgba(kKnobDefaultAccent);
        Formatter formatter;
        bool showValue = true;     // value text under the knob
        QString gestureKey;        // the knob's objectName, so that it can be found
        bool rotateVisual = false; // endless mode: the pointer follows the hand
        int detentsPerTurn = kDefaultDetentsPerTurn;
        std::function<void(int)> onStep;
    };

    explicit RotaryKnob(Params params, QWidget* parent = nullptr);

    // The owner's rebuild. The visual angle stays.
    void setParams(Params params);
    const Params& params() const { return _params; }

    bool isActive() const { return static_cast<bool>(_params.onStep); }
    // The text shown under the knob: the value text, or "—" when disabled.
    QString valueText() const;
    // The value text of any number: the formatter's, else fixed-point.
    QString describe(double x) const;
    double visualAngle() const { return _turn.visualAngle(); }
    // The knob's drawing square inside the control.
    QRectF knobRect() const;
    int layerPaintCount() const { return _layer.paintCount(); }

    // Reports whole detents, as keys, the wheel and accessibility do.
    void stepBy(int detents);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

    QString accessibleLabel() const override { return _params.label; }
    QString accessibleValue() const override { return valueText(); }
    QString accessibleIncreasedValue() const override;
    QString accessibleDecreasedValue() const override;
    bool accessibleActive() const override { return isActive(); }
    void accessibleIncrease() override { stepBy(1); }
    void accessibleDecrease() override { stepBy(-1); }
    QAccessible::Role accessibleRole() const override { return QAccessible::Dial; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void report(int detents);
    void applyInteractivity();
    QFont captionFont() const;
    QFont valueFont() const;
    KnobPainter painter() const;

    Params _params;
    KnobTurn _turn;
    KnobWheel _wheel;
    bool _dragging = false;
    CachedLayer<KnobPainter> _layer;
};

// The endless knob: the pointer turns with the hand and a ring of ticks with
// one lit tick shows the angle.
class EncoderKnob : public RotaryKnob {
    Q_OBJECT
public:
    struct Params {
        double size = 64;
        double value = 0;
        double min = 0;
        double max = 1;
        double step = 1;
        QString caption;
        QString label;
        int decimals = 0;
        int detentsPerTurn = kDefaultDetentsPerTurn;
        QColor color = QColor::fromRgba(kKnobDefaultAccent);
        Formatter formatter;
        bool showValue = true;
        QString gestureKey;
        bool rotateVisual = true;
        std::function<void(int)> onStep;
    };
    static RotaryKnob::Params knobParams(const Params& p);

    explicit EncoderKnob(const Params& params, QWidget* parent = nullptr);
    void setParams(const Params& params) { RotaryKnob::setParams(knobParams(params)); }
};

// The knob for whole-number volumes 0..max with the arc display.
class VolumeKnob : public RotaryKnob {
    Q_OBJECT
public:
    struct Params {
        double size = 64;
        double value = 0;
        double max = 60;
        QString label;
        QColor color = QColor::fromRgba(kKnobDefaultAccent);
        Formatter formatter;
        bool showValue = true;
        QString gestureKey;
        std::function<void(int)> onStep;
    };
    static RotaryKnob::Params knobParams(const Params& p);

    explicit VolumeKnob(const Params& params, QWidget* parent = nullptr);
    void setParams(const Params& params) { RotaryKnob::setParams(knobParams(params)); }
};

} // namespace zelvo
