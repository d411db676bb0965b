#pragma once

#include "app/components/glyphs/app_glyphs.h"
#include "app/components/widgets/framed_panel.h"
#include "app/pages/my_car/view/vehicle_drawing.h"

#include <QWidget>
#include <optional>

class QLabel;

namespace zelvo {

// A framed panel: the content `inset` pixels in from every side, on the
// surface colour, with rounded corners and a faint outline.
class VehiclePanel : public FramedPanel {
    Q_OBJECT
public:
    static constexpr double kCornerRadius = 18;

    explicit VehiclePanel(int inset, QWidget* parent = nullptr);
    int inset() const { return _inset; }

protected:
    // The area inside the inset.
    QRectF contentRect() const;

private:
    int _inset;
};

struct VehicleMetricFields {
    AppGlyph icon;
    QString label;
    QString value;
    QString unit;
    QString caption;
    std::optional<double> progress; // 0..1; no bar when none
};

// One measured value: icon and label, the large value with its unit (shrunk,
// never enlarged, to fit), an optional fill bar and a caption.
class VehicleMetric : public VehiclePanel {
    Q_OBJECT
public:
    static constexpr int kInset = 14;

    explicit VehicleMetric(VehicleMetricFields fields, QWidget* parent = nullptr);
    const VehicleMetricFields& fields() const { return _fields; }
    // The font size of the value line after shrinking it to `width`.
    double valuePixelsFor(double width) const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    VehicleMetricFields _fields;
};

struct VehicleStateFields {
    AppGlyph icon;
    QString label;
    QString value;
    bool warning = false;
};

// One on/off state: an icon (amber when it warns), the label and the state.
class VehicleStateTile : public VehiclePanel {
    Q_OBJECT
public:
    static constexpr int kInset = 12;
    static constexpr int kIconSize = 22;

    explicit VehicleStateTile(VehicleStateFields fields, QWidget* parent = nullptr);
    const VehicleStateFields& fields() const { return _fields; }
    QColor iconColor() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    VehicleStateFields _fields;
};

struct VehicleOverviewFields {
    bool lighting = false;
    bool lightsOn = false;
    double footwell = 0;
    double cabin = 0;
    double instruments = 0;
};

// The vehicle seen from above: in the lighting form the lit zones, else the
// parked vehicle, with a title, a status line and a caption.
class VehicleOverview : public VehiclePanel {
    Q_OBJECT
public:
    static constexpr int kInset = 16;

    explicit VehicleOverview(VehicleOverviewFields fields, QWidget* parent = nullptr);
    void setFields(const VehicleOverviewFields& fields);
    const VehicleOverviewFields& fields() const { return _fields; }
    // What the drawing is painted from under the current theme.
    VehiclePainterFields painterFields() const;
    QString title() const;
    QString status() const;
    QString caption() const;
    // Where the caption is drawn: under the status line, as many lines high
    // as the caption needs at the panel's width, so it is never cut.
    QRectF captionBox() const;
    // The drawing, announced as "Схема автомобиля сверху".
    QWidget* drawing() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void announceTexts();
    class Drawing;
    VehicleOverviewFields _fields;
    Drawing* _drawing;
};

} // namespace zelvo
