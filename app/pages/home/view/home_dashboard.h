#pragma once

#include "app/components/controls/cached_layer.h"
#include "app/components/controls/stepped_control_accessible.h"
#include "app/components/theme/app_palette.h"
#include "app/pages/home/view/home_dashboard_scope.h"
#include "app/pages/home/view/home_layout.h"
#include "app/pages/home/view/home_panel.h"

#include <QAbstractButton>
#include <QFont>
#include <QWidget>

#include <memory>
#include <optional>

namespace zelvo {

class FitToBox;
class VolumeKnob;

// One home volume: a knob cut below its arc, the 0 and 60 marks at the arc's
// ends and the value under it. It takes input only while connected with an
// `onVolume` action; it is then one accessible node that steps the volume.
class VolumePreview : public QWidget, public SteppedControl {
    Q_OBJECT
public:
    VolumePreview(DashboardScope* scope, HomeVolume volume, const QString& label, bool primary,
                  std::optional<double> valueTextSize = std::nullopt, QWidget* parent = nullptr);
    void setKnobSize(double size);
    double knobSize() const { return _size; }
    int value() const;
    VolumeKnob* knob() const { return _knob; }
    QSize sizeHint() const override { return size(); }

    QString accessibleLabel() const override { return _label; }
    QString accessibleValue() const override;
    QString accessibleIncreasedValue() const override;
    QString accessibleDecreasedValue() const override;
    bool accessibleActive() const override;
    void accessibleIncrease() override { step(1); }
    void accessibleDecrease() override { step(-1); }
    QAccessible::Role accessibleRole() const override { return QAccessible::Dial; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    void refresh();
    void step(int steps) const;
    QFont valueFont() const;

    DashboardScope* _scope;
    HomeVolume _volume;
    QString _label;
    bool _primary;
    std::optional<double> _valueTextSize;
    double _size = 0;
    QWidget* _box;
    QWidget* _marks;
    VolumeKnob* _knob;
};

// A sound source's tile: icon, name and, in the wide form, its own meters.
class SourceTile : public QAbstractButton {
    Q_OBJECT
public:
    SourceTile(DashboardScope* scope, int index, bool wide, QWidget* parent = nullptr);
    bool selected() const { return isChecked(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void nextCheckState() override {}

private:
    struct TileFace {
        bool selected;
        AppPalette palette;
        QFont font;
        double textScale;
        bool operator==(const TileFace&) const = default;
    };
    void refresh();
    void paintFace(QPainter& painter, const TileFace& look) const;
    DashboardScope* _scope;
    int _index;
    bool _wide;
    CachedLayer<TileFace> _face;
};

// The dashboard: the desktop layout at its design size, or the narrow layout,
// each scaled as a whole to fit, on the textured page background.
class HomeDashboard : public HomeBackdrop {
    Q_OBJECT
public:
    explicit HomeDashboard(clock::UiClock& clock, QWidget* parent = nullptr);
    void setDashboard(std::shared_ptr<const HomeDashboardState> dashboard);
    DashboardScope* scope() const { return _scope; }
    // The box of the layout shown now; none while nothing is shown.
    FitToBox* shownBox() const;
    home_layout::Choice choice() const { return _choice; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void backdropChanged() override;

private:
    FitToBox* box(QWidget* content, const char* name);
    // Builds the layout for the size shown, the first time it is needed: a
    // hidden dashboard builds nothing, so the sizes a window passes through
    // before it is shown cost no layout.
    void relayout();
    DashboardScope* _scope;
    FitToBox* _desktop = nullptr;
    FitToBox* _narrow = nullptr;
    home_layout::Choice _choice;
};

} // namespace zelvo
