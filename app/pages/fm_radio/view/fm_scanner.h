#pragma once

#include "app/pages/fm_radio/backend/scan_model.h"

#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QToolButton;
class QVBoxLayout;

namespace zelvo {

class FmScanChart;
class ToggleSwitch;

inline constexpr double kFmScannerWideWidth = 900;
inline constexpr const char* kFmRangeMessage = "Укажите диапазон от 87,50 до 108,00 МГц.";

// A checked scan range: channels in 10 kHz units on the step grid from first.
struct FmScanRange {
    int first = 0;
    int last = 0;
    int step = 10;
    bool operator==(const FmScanRange&) const = default;
};
// The range of the two fields (a comma counts as a decimal point): the start
// snapped to 50 kHz, the end moved down onto the step grid; none when either
// is not a number, out of the band or the ends are swapped.
std::optional<FmScanRange> fmScannerRange(const QString& from, const QString& to, int step);
// The status line of the scanner, first match wins.
QString fmScannerStatus(const FmScanData& data, bool available);
// The entry the details show: the selected one (maybe empty), else the
// strongest measured point.
std::optional<FmScanPoint> fmScannerShownPoint(const FmScanData& data, std::optional<int> selected);

// What the FM page gives the band scanner on every change.
struct FmScannerInputs {
    FmScanData data;
    bool available = false; // connected, and the module scans (SI4741)
    std::function<void(int, int, int, bool)> onStart;
    std::function<void()> onStop;
    std::function<void()> onBack;
    std::function<void(double)> onListen;  // MHz
    std::function<void(double)> onPreview; // MHz
    std::optional<double> listenFrequency;
    bool tuning = false;
};

// The band scanner screen: range, step and repeat, start and stop, status and
// progress, the signal chart with its selected channel and the details of
// that channel. It sends nothing itself: every request goes to its inputs.
class FmScanner : public QWidget {
    Q_OBJECT
public:
    explicit FmScanner(QWidget* parent = nullptr);

    void setInputs(FmScannerInputs inputs);
    const FmScannerInputs& inputs() const { return _inputs; }
    std::optional<int> selected() const { return _selected; }
    bool wide() const { return _wide; }
    // How many times the host has passed in new inputs: each redraws the screen.
    int updates() const { return _updates; }

    // The chart's pointer rules, reachable for tests and accessibility.
    void select(double x, double width);
    void preview();
    void start();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void rebuild();
    void apply();
    bool busy() const;
    QWidget* signalPanel();
    QWidget* detailsPanel();
    QWidget* scanPanel();

    FmScannerInputs _inputs;
    std::optional<int> _selected;
    QString _error;
    QString _from = QStringLiteral("87.50");
    QString _to = QStringLiteral("108.00");
    int _step = 10;
    bool _repeat = false;
    bool _wide = false;
    bool _built = false;
    int _updates = 0;

    QWidget* _body = nullptr;
    QToolButton* _playIcon = nullptr;
    QToolButton* _stopIcon = nullptr;
    QLabel* _headerStatus = nullptr;
    QLabel* _listening = nullptr;
    FmScanChart* _chart = nullptr;
    QLabel* _hint = nullptr;
    QLabel* _detailFrequency = nullptr;
    QLabel* _detailLines[3] = {};
    QPushButton* _listen = nullptr;
    QLineEdit* _fromField = nullptr;
    QLineEdit* _toField = nullptr;
    QComboBox* _stepBox = nullptr;
    ToggleSwitch* _repeatSwitch = nullptr;
    QPushButton* _start = nullptr;
    QPushButton* _stop = nullptr;
    QLabel* _status = nullptr;
    QProgressBar* _progress = nullptr;
    QLabel* _errorLabel = nullptr;
};

} // namespace zelvo
