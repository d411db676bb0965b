#pragma once

#include "app/pages/fm_radio/backend/radio_model.h"
#include "app/pages/fm_radio/backend/scan_model.h"
#include "app/pages/fm_radio/view/fm_dashboard_rules.h"

#include <QWidget>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

class QBoxLayout;
class QLabel;
class QPushButton;
class QScrollArea;
class QSlider;
class QToolButton;

namespace zelvo {

class EncoderKnob;
class FitToBox;
class FmAudioMeters;
class FmFrequencyRuler;
class FmScanBackground;

namespace fm_detail {
class Badge;
class BigFrequency;
class FillingColumn;
class FrequencyDisplay;
class MetricBar;
class NoticeLabel;
class StationChip;
} // namespace fm_detail

// What the FM screen's controller gives the tuner dashboard on every change.
struct FmRadioDashboardInputs {
    FmRadioModel data;
    bool connected = false;
    std::optional<FmScanData> scanBackground; // the stored last scan
    std::function<void(double)> onFrequency;  // MHz
    std::function<void(int)> onStep;          // knob detents
    std::function<void()> onStepUp;
    std::function<void()> onStepDown;
    std::function<void()> onSeekUp;
    std::function<void()> onSeekDown;
    std::function<void(int)> onPreset; // slot 1..10
    std::function<void()> onSave;
    std::function<void()> onScanner; // none: the scanner button is disabled
};

// The tuner screen: frequency display over the stored scan, band ruler,
// slider, search buttons, knob, RDS, reception quality with the FM meters and
// the ten stored stations. It holds no tuner logic: every control calls an
// action of its inputs. Its panels are scaled as a whole to fit, or stretched
// into free height when there is room.
class FmRadioDashboard : public QWidget {
    Q_OBJECT
public:
    explicit FmRadioDashboard(QWidget* parent = nullptr);
    ~FmRadioDashboard() override;

    void setInputs(FmRadioDashboardInputs inputs);
    const FmRadioDashboardInputs& inputs() const { return _inputs; }
    const FmDashboardLayout& layoutClass() const { return _layout; }
    std::optional<double> dragFrequency() const { return _dragFrequency; }
    // The shown frequency: the dragged slider's, else the tuner's.
    double shownFrequency() const;

    // What the big display reads, and its visible badges with their state.
    QString frequencyText() const;
    // The size in pixels the big frequency is drawn at in its box.
    double frequencyPixels() const;
    std::vector<std::pair<QString, bool>> badges() const;

    // A control by its key, also inside the scaled panels.
    QWidget* control(const QString& key) const;
    template <class T> T* control(const QString& key) const { return qobject_cast<T*>(control(key)); }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void relayout();
    void rebuild();
    void apply();
    QWidget* tunerContent();
    QWidget* rdsContent();
    QWidget* qualityContent();
    QWidget* presetsPanel();
    QWidget* panel(const QString& key, QWidget* content);
    void onSliderMoved(int position);
    void onSliderReleased();
    // In the column layout: each panel at least as high as its content needs
    // unscaled; the dashboard scrolls instead.
    void holdNaturalHeights();

    struct FilledPanel {
        QWidget* frame;
        fm_detail::FillingColumn* column;
    };
    // Shows the dragged value over the slider's thumb, or hides it.
    void placeSliderValue();

    FmRadioDashboardInputs _inputs;
    FmDashboardLayout _layout;
    int _chipsPerRow = 0;
    bool _built = false;
    std::optional<double> _dragFrequency;
    QScrollArea* _scroll = nullptr;
    QWidget* _body = nullptr;
    std::vector<FilledPanel> _panels;

    fm_detail::NoticeLabel* _notice = nullptr;
    fm_detail::FillingColumn* _tunerColumn = nullptr;
    fm_detail::FrequencyDisplay* _display = nullptr;
    FmScanBackground* _background = nullptr;
    QLabel* _status = nullptr;
    QWidget* _topSpace = nullptr;
    fm_detail::BigFrequency* _frequency = nullptr;
    fm_detail::Badge* _badges[4] = {};
    FmFrequencyRuler* _ruler = nullptr;
    QSlider* _slider = nullptr;
    QLabel* _sliderValue = nullptr;
    QPushButton* _search[4] = {};
    QToolButton* _scannerButton = nullptr;
    QPushButton* _saveButton = nullptr;
    EncoderKnob* _knob = nullptr;
    QLabel* _spacing = nullptr;
    QLabel* _rdsState = nullptr;
    QWidget* _rdsDot = nullptr;
    QLabel* _stationName = nullptr;
    QWidget* _radioTextBox = nullptr;
    QLabel* _radioText = nullptr;
    QLabel* _metricValues[2] = {};
    fm_detail::MetricBar* _metricBars[2] = {};
    QLabel* _details[3] = {};
    FmAudioMeters* _meters = nullptr;
    fm_detail::StationChip* _chips[kFmPresetSlots] = {};
};

} // namespace zelvo
