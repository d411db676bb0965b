#pragma once

#include "app/components/clock/capped_refresh.h"
#include "app/components/navigation/modal_dialog.h"
#include "app/components/state/provider.h"
#include "app/components/state/subscription.h"
#include "app/pages/fm_radio/backend/radio_model.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <chrono>
#include <optional>
#include <string>
#include <tuple>

class QLabel;

namespace zelvo {

class FmRadioDashboard;
class FmRadioModelNotifier;
class FmScanNotifier;
class FmScanner;
class HomeSourceLevelMeters;

// The FM source's level meters. They show the platform's levels only while
// the page is the current route, the link is connected and the level
// detector (sound setting 32) is on; otherwise they stand at zero. `context`
// is the page the meters belong to (they may be drawn in a scaled panel that
// lies outside the page's widget tree).
class FmAudioMeters : public QWidget {
    Q_OBJECT
public:
    FmAudioMeters(QWidget* context, QWidget* parent = nullptr);

    bool active() const { return _active; }
    HomeSourceLevelMeters* meters() const { return _meters; }

private:
    void refresh();

    QWidget* _context;
    HomeSourceLevelMeters* _meters;
    QLabel* _off;
    bool _connected = false;
    bool _metersOn = false;
    bool _current = true;
    bool _active = false;
    state::Subscription _activity;
};

// Texts of the store-station dialog: its title from the tuner state at the
// press, and the option of a slot.
QString fmSaveTitle(const FmRadioModel& pressed);
QString fmSaveSlotText(int slot, const FmPreset& preset);

// The controller of the FM page: it ties the tuner, the band scan and the
// stored scan to the tuner dashboard and the band scanner, which share the
// page. It monitors the tuner while the dashboard is shown (and after a
// listen from the scanner), and hands over between scanner and tuner only
// once the platform reports the scan stopped.
//
// The platform may stream hundreds of scan points a second: the scanner
// follows the points on a capped refresh, at most once per
// `kScannerRefreshInterval`, whatever the rate; a change of the scan's phase
// (its id, status, pass, a pending start or an error) shows at once.
class FmRadioControls : public QWidget {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kScannerRefreshInterval{50};

    explicit FmRadioControls(QWidget* parent = nullptr);
    ~FmRadioControls() override;

    bool scannerMode() const { return _scanner; }
    bool leaving() const { return _leaving; }
    bool previewing() const { return _previewing; }
    std::optional<double> pendingPreview() const { return _pendingPreview; }
    FmRadioDashboard* dashboard() const { return _dashboard; }
    FmScanner* scanner() const { return _scannerView; }
    // The open store-station dialog, if any.
    ModalDialog* saveDialog() const { return _saveDialog; }

private:
    bool connected() const;
    bool scanIdle() const;
    void refresh();
    void openScanner();
    void save(const FmRadioModel& pressed);
    void store(int slot, const FmRadioModel& pressed);
    void preview(double mhz);
    void applyPreview();
    void leaveScanner(std::optional<double> mhz);
    void finishScanner();
    void selectFmSource();
    void onScanState();
    void followScan();
    // The route was taken off the stack: monitoring ends and an open scanner
    // closes (which stops a running scan).
    void leavePage();

    state::ProviderContainer& _container;
    FmRadioModelNotifier& _radio;
    FmScanNotifier& _scan;
    bool _scanner = false;
    bool _leaving = false;
    std::optional<double> _leaveFrequency;
    std::optional<double> _pendingPreview;
    bool _previewing = false;
    FmRadioDashboard* _dashboard;
    FmScanner* _scannerView = nullptr;
    CappedRefresh _scanRefresh;
    // The phase of the scan the scanner shows: id, status, pass, pending, error.
    std::tuple<int, int, int64_t, bool, std::string> _shownPhase;
    QPointer<ModalDialog> _saveDialog;
    state::Subscription _left;
};

// The page of the route "/fmRadio": the page frame around the controller.
class FmRadioPage : public QWidget {
    Q_OBJECT
public:
    explicit FmRadioPage(QWidget* parent = nullptr);
    FmRadioControls* controls() const { return _controls; }

private:
    FmRadioControls* _controls;
};

} // namespace zelvo
