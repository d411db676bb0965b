#pragma once

#include "app/pages/my_car/view/vehicle_cards.h"

#include <QWidget>
#include <array>

class QLabel;
class QPushButton;
class QScrollArea;
class QSlider;
class QStackedWidget;
class QTabBar;

namespace zelvo {

class ToggleSwitch;

// The interior lighting preview: held by the view while it is open.
struct VehicleLightingPreview {
    bool on = true;
    double footwell = 40; // percent
    double cabin = 60;
    double instruments = 75;
};

enum class VehicleLightingPreset { soft, normal, bright };
// A quick preset sets the three levels and switches the lighting on.
VehicleLightingPreview applyLightingPreset(VehicleLightingPreview preview, VehicleLightingPreset preset);

// The demonstration vehicle: a header, and the tabs "Параметры" (nine values
// and six states) and "Освещение" (a local lighting preview). Nothing is read
// from the platform or sent to it; everything lives as long as the view.
class VehicleParametersView : public QWidget {
    Q_OBJECT
public:
    static constexpr int kMargin = 16;

    explicit VehicleParametersView(QWidget* parent = nullptr);

    int tabIndex() const;
    void setTabIndex(int index);
    const VehicleLightingPreview& lighting() const { return _lighting; }
    void setLighting(const VehicleLightingPreview& lighting);
    // Whether the tab shown now is in its wide form.
    bool isWide() const;

    QTabBar* tabs() const { return _tabs; }

protected:
    void changeEvent(QEvent* event) override;

private:
    class ParametersTab;
    class LightingTab;
    void refreshColors();

    QLabel* _subtitle = nullptr;
    QLabel* _badge = nullptr;
    VehicleLightingPreview _lighting;
    QTabBar* _tabs;
    QStackedWidget* _stack;
    ParametersTab* _parameters;
    LightingTab* _lightingTab;
};

} // namespace zelvo
