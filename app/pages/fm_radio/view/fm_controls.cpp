/*
 * FM page controls. The audio meters show levels only while the page is current, the device is
 * connected and the level detector is on. FmRadioControls switches between the dashboard and the
 * scanner view, and keeps radio monitoring and the scan apart. Opening the scanner or starting a
 * scan stops monitoring. A preview or leaving the scanner first stops the scan, then waits until
 * the scan is idle before tuning, on a queued call from onScanState. Saving opens a dialog of
 * preset slots, and a slot is stored only if the station has not changed meanwhile. FmRadioPage
 * hosts the controls in a page frame.
 */
#include "app/pages/fm_radio/view/fm_controls.h"

#include "app/components/clock/ui_clock.h"
#include "app/components/controls/source_level_meters.h"
#include "app/components/navigation/modal_dialog.h"
#include "app/components/navigation/page_activity.h"
#include "app/components/navigation/page_frame.h"
#include "app/components/state/bind.h"
#include "app/components/state/view/provider_scope.h"
#include "app/components/widgets/tone_label.h"
#include "app/driver/connection_state.h"
#include "app/pages/audio/backend/dsp_source.h"
#include "app/pages/audio/backend/level_detector.h"
#include "app/pages/audio/backend/sound_settings.h"
#include "app/pages/fm_radio/backend/radio_provider.h"
#include "app/pages/fm_radio/backend/scan_cache.h"
#include "app/pages/fm_radio/backend/scan_provider.h"
#include "app/pages/fm_radio/view/fm_dashboard.h"
#include "app/pages/fm_radio/view/fm_scanner.h"

#include <QPushButton>
#include <QVBoxLayout>

namespace zelvo {

namespace {
// Raw detector levels are divided by this to give the meters a 0..1 fraction.
constexpr double kLevelFullScale = 255;
} // namespace

FmAudioMeters::FmAudioMeters(QWidget* context, QWidget* parent) : QWidget(parent), _context(context) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    _meters = new HomeSourceLevelMeters(QStringLiteral("FM"), this);
    // The object name carries whether the meters are on; refresh sets it again on every change.
    _meters->setObjectName(QStringLiteral("fm-audio-meters-false"));
    column->addWidget(_meters);
    _off = new ToneLabel(QStringLiteral("Индикаторы уровня выключены"), TextTone::secondary, 11,
                         QFont::Normal, this);
    column->addWidget(_off);

    state::ProviderContainer& c = state::ProviderScope::containerOf(context);
    // Each binding records its input and calls refresh. A new detector sequence redraws the
    // levels, and refresh drops it unless the meters are active.
    state::bind(
        this, c.read(connectionState),
        [](const ConnectionModel& m) { return m.generalStatus == WorkState::connected; },
        [this](bool connected) {
            _connected = connected;
            refresh();
        });
    state::bind(
        this, c.read(soundSettingsPrdr), [](const SoundSettingsModel& m) { return m.levelDetectorOn(); },
        [this](bool on) {
            _metersOn = on;
            refresh();
        });
    state::bind(
        this, c.read(levelDetectorPrdr), [](const LevelDetectorModel& m) { return m.sequence; },
        [this](int64_t) { refresh(); });
    // The current flag is read once here, and the listener keeps it up to date.
    _current = PageActivity::of(context);
    _activity = PageActivity::listen(context, [this](bool current) {
        _current = current;
        refresh();
    });
    refresh();
}

void FmAudioMeters::refresh() {
    // The off label appears only while connected with the detector off. Whenever the meters are
    // not active they are set to zero rather than left at their last reading.
    _active = _current && _connected && _metersOn;
    _meters->setObjectName(_connected && _metersOn ? QStringLiteral("fm-audio-meters-true")
                                                   : QStringLiteral("fm-audio-meters-false"));
    _off->setVisible(_connected && !_metersOn);
    if (!_active) {
        _meters->setLevels(0, 0);
        return;
    }
    const auto& levels = state::ProviderScope::containerOf(_context).read(levelDetectorPrdr).state().levels;
    const int fm = dspSourceCode(DspSource::fmRadio);
    // The FM source's left and right entries are picked out of the detector's shared level buffer.
    _meters->setLevels(levels[LevelDetectorBuffer::sourceLeft(fm)] / kLevelFullScale,
                       levels[LevelDetectorBuffer::sourceRight(fm)] / kLevelFullScale);
}

QString fmSaveTitle(const FmRadioModel& pressed) {
    QString title = QStringLiteral("Сохранить ");
    // The RDS name is added only when RDS is synced and the name is not empty.
    if (pressed.rds.synced && !pressed.rds.ps.empty())
        title += QString::fromStdString(pressed.rds.ps) + QStringLiteral(" · ");
    return title + fmFrequencyText(pressed.freqency) + QStringLiteral(" МГц");
}

QString fmSaveSlotText(int slot, const FmPreset& preset) {
    // An unnamed preset shows its slot number. An in-band frequency shows what would be replaced,
    // and anything else shows the slot as free.
    const QString name =
        preset.name.empty() ? QStringLiteral("Ячейка %1").arg(slot) : QString::fromStdString(preset.name);
    const QString state = fmFrequencyInBand(preset.frequency)
                              ? QStringLiteral("заменить %1 МГц").arg(fmFrequencyText(preset.frequency))
                              : QStringLiteral("свободно");
    return name + QStringLiteral(" · ") + state;
}

// The container comes from the parent when there is one. The scan refresher calls refresh on the
// UI clock at kScannerRefreshInterval, so point-by-point changes need not redraw the scanner each
// time.
FmRadioControls::FmRadioControls(QWidget* parent)
    : QWidget(parent), _container(state::ProviderScope::containerOf(parent ? parent : this)),
      _radio(_container.read(fmRadioPrdr)), _scan(_container.read(fmScanProvider)),
      _scanRefresh(_container.read(clock::uiClockProvider), kScannerRefreshInterval, [this] { refresh(); }) {
    setObjectName(QStringLiteral("fm-controls"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    _dashboard = new FmRadioDashboard(this);
    column->addWidget(_dashboard);

    state::bindRecord(this, _radio, [this](const FmRadioModel&) { refresh(); });
    // Only the dashboard shows the stored scan; a scan running in the scanner
    // saves one with every pass, and closing the scanner refreshes anyway.
    state::bindRecord(this, _container.read(fmScanBackgroundProvider),
                      [this](const std::optional<FmScanData>&) {
                          if (!_scanner)
                              refresh();
                      });
    state::bind(
        this, _container.read(connectionState),
        [](const ConnectionModel& m) { return m.generalStatus == WorkState::connected; },
        [this](bool) { refresh(); });
    // Every scan change both updates the scanner view and may complete a waiting preview or exit.
    state::bindRecord(this, _scan, [this](const FmScanData&) {
        followScan();
        onScanState();
    });
    // Monitoring starts once the page has been drawn.
    QMetaObject::invokeMethod(
        this, [this] { _radio.startMonitoring(); }, Qt::QueuedConnection);
    // Leaving the page closes the scanner's scan, if the scanner is shown, and stops monitoring.
    _left = PageActivity::listenLeft(this, [this] { leavePage(); });
}

FmRadioControls::~FmRadioControls() {
    if (_saveDialog)
        _saveDialog->dismiss();
    _radio.stopMonitoring();
}

void FmRadioControls::leavePage() {
    if (_scanner)
        _scan.close();
    _radio.stopMonitoring();
}

bool FmRadioControls::connected() const {
    return _container.read(connectionState).state().generalStatus == WorkState::connected;
}

bool FmRadioControls::scanIdle() const {
    return !_scan.state().busy();
}

void FmRadioControls::followScan() {
    // Only the scanner shows the scan state.
    if (!_scanner || !_scannerView)
        return;
    const FmScanData& s = _scan.state();
    // A change of id, status, pass, pending or error redraws at once. Other changes, such as new
    // points or maxima, are only marked for the scan refresher.
    if (std::tie(s.id, s.status, s.pass, s.pending, s.error) != _shownPhase)
        refresh();
    else
        _scanRefresh.changed();
}

void FmRadioControls::refresh() {
    const FmRadioModel& data = _radio.state();
    const bool busyTuner = data.tuning || data.seeking;
    if (_scanner && _scannerView) {
        _scanRefresh.refreshed();
        FmScannerInputs in;
        in.data = _scan.state();
        // The phase shown is recorded here so that followScan can tell a phase change from a data
        // change.
        _shownPhase = {in.data.id, in.data.status, in.data.pass, in.data.pending, in.data.error};
        in.available = connected() && data.module == kFmModuleMax;
        // A start is refused while the tuner tunes or seeks. Monitoring stops and any preview ends
        // before the scan is asked to start.
        in.onStart = [this](int first, int last, int step, bool repeat) {
            const FmRadioModel& now = _radio.state();
            if (now.tuning || now.seeking)
                return;
            _radio.stopMonitoring();
            _previewing = false;
            _scan.start(first, last, step, repeat);
            refresh();
        };
        in.onStop = [this] { _scan.stop(); };
        in.onBack = [this] { leaveScanner(std::nullopt); };
        in.onListen = [this](double mhz) { leaveScanner(mhz); };
        in.onPreview = [this](double mhz) { preview(mhz); };
        // A listen frequency is passed only while a preview is playing.
        if (_previewing)
            in.listenFrequency = fmDisplayedFrequency(data);
        in.tuning = busyTuner;
        _scannerView->setInputs(std::move(in));
        return;
    }
    FmRadioDashboardInputs in;
    in.data = data;
    in.connected = connected();
    in.scanBackground = _container.read(fmScanBackgroundProvider).state();
    in.onFrequency = [this](double mhz) { _radio.setFreqency(mhz); };
    in.onStep = [this](int n) { _radio.stepFrequency(n); };
    in.onStepUp = [this] { _radio.radioManualSearchUp(); };
    in.onStepDown = [this] { _radio.radioManualSearchDown(); };
    in.onSeekUp = [this] { _radio.radioAutoSearchUp(); };
    in.onSeekDown = [this] { _radio.radioAutoSearchDown(); };
    in.onPreset = [this](int slot) { _radio.selectPreset(slot); };
    // The radio record is captured as it was at this refresh, so store later compares against the
    // station on screen when Save was pressed.
    in.onSave = [this, data] { save(data); };
    // Without onScanner the dashboard gets no way in while the tuner is busy.
    if (!busyTuner)
        in.onScanner = [this] { openScanner(); };
    _dashboard->setInputs(std::move(in));
}

// Monitoring stops before the scanner opens. The view must exist before refresh, since refresh
// fills the scanner only when there is a view.
void FmRadioControls::openScanner() {
    _radio.stopMonitoring();
    _scan.open();
    _previewing = false;
    _scanner = true;
    _scannerView = new FmScanner(this);
    layout()->addWidget(_scannerView);
    _dashboard->hide();
    refresh();
    _scannerView->show();
}

void FmRadioControls::onScanState() {
    // Hand-overs happen only once the scan is neither running, restoring nor pending.
    if (!scanIdle())
        return;
    // The hand-over waits for the next turn of the event loop, and for a
    // request that is still standing then.
    if (_pendingPreview)
        QMetaObject::invokeMethod(
            this,
            [this] {
                // Checked again because a later leaveScanner may have dropped the request before
                // this queued call runs.
                if (_pendingPreview)
                    applyPreview();
            },
            Qt::QueuedConnection);
    if (_leaving)
        QMetaObject::invokeMethod(
            this,
            [this] {
                // Checked again because a direct finishScanner may already have completed the
                // exit.
                if (_leaving)
                    finishScanner();
            },
            Qt::QueuedConnection);
}

// A newer preview replaces an older request. If the stop leaves the scan idle at once the preview
// applies now; otherwise onScanState applies it later.
void FmRadioControls::preview(double mhz) {
    if (_leaving || !connected())
        return;
    _pendingPreview = mhz;
    _scan.stop();
    if (scanIdle())
        applyPreview();
}

void FmRadioControls::applyPreview() {
    const std::optional<double> mhz = std::exchange(_pendingPreview, std::nullopt);
    // The request is consumed even when dropped: it is dropped on a scan error or a lost
    // connection.
    if (!mhz || !connected() || _scan.state().status == fmScanError)
        return;
    // Monitoring starts and the FM source is selected before the radio is tuned.
    _radio.startMonitoring();
    selectFmSource();
    _radio.setFreqency(*mhz);
    _previewing = true;
    refresh();
}

void FmRadioControls::leaveScanner(std::optional<double> mhz) {
    // Leaving cancels any waiting preview, and the leaving flag makes later previews return at
    // once.
    _pendingPreview.reset();
    _leaveFrequency = mhz;
    _leaving = true;
    _scan.stop();
    if (scanIdle())
        finishScanner();
}

void FmRadioControls::finishScanner() {
    // The frequency and status are taken before close. The flags are cleared before close so that
    // a scan state change during it queues no second exit.
    const std::optional<double> mhz = _leaveFrequency;
    const int status = _scan.state().status;
    _leaveFrequency.reset();
    _leaving = false;
    _scan.close();
    _scanner = false;
    _scanRefresh.cancel();
    if (_scannerView) {
        _scannerView->hide();
        // Deletion is deferred because this can run inside the scanner's own back or listen
        // callback.
        _scannerView->deleteLater();
        _scannerView = nullptr;
    }
    _dashboard->show();
    refresh();
    _radio.startMonitoring();
    // The chosen station is tuned only when one was chosen, the scan did not end in error, and the
    // device is connected.
    if (mhz && status != fmScanError && connected()) {
        selectFmSource();
        _radio.setFreqency(*mhz);
    }
}

void FmRadioControls::selectFmSource() {
    _container.read(deviceSourcePrdr).updateUi(DspSource::fmRadio);
}

// Builds one button per preset slot; slot n shows preset list entry n - 1.
void FmRadioControls::save(const FmRadioModel& pressed) {
    auto* body = new QWidget;
    body->setObjectName(QStringLiteral("fm-save-dialog"));
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(20, 18, 20, 18);
    column->setSpacing(6);
    auto* title = new ToneLabel(fmSaveTitle(pressed), TextTone::primary, 17, QFont::Medium, body);
    title->setObjectName(QStringLiteral("fm-save-title"));
    title->setWordWrap(true);
    column->addWidget(title);
    std::vector<QPushButton*> options;
    for (int n = 1; n <= kFmPresetSlots; ++n) {
        auto* option =
            new QPushButton(fmSaveSlotText(n, pressed.presetList[static_cast<size_t>(n - 1)]), body);
        option->setObjectName(QStringLiteral("fm-save-slot-%1").arg(n));
        option->setFlat(true);
        option->setStyleSheet(QStringLiteral("text-align: left; padding: 8px 10px;"));
        column->addWidget(option);
        options.push_back(option);
    }
    ModalDialog::Placement placement;
    placement.maxWidth = 420;
    ModalDialog* dialog = ModalDialog::show(this, body, placement);
    // When no dialog could be shown, the body has no owner and is deleted here.
    if (!dialog) {
        delete body;
        return;
    }
    _saveDialog = dialog;
    QPointer<FmRadioControls> self(this);
    // Connections made with the dialog as context end with it. The guarded pointer skips the store
    // when the controls are already gone.
    for (int n = 1; n <= kFmPresetSlots; ++n)
        connect(options[static_cast<size_t>(n - 1)], &QPushButton::clicked, dialog,
                [self, dialog, n, pressed] {
                    dialog->dismiss();
                    if (self)
                        self->store(n, pressed);
                });
}

void FmRadioControls::store(int slot, const FmRadioModel& pressed) {
    const FmRadioModel& now = _radio.state();
    // Nothing is stored when the station changed while the dialog was open.
    if (!connected() || now.tuning || now.seeking ||
        !FmRadioModelNotifier::checkEquality(now.freqency, pressed.freqency))
        return;
    _radio.savePreset(slot);
}

FmRadioPage::FmRadioPage(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("fm-radio-page"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // The controls take their provider container from the frame they are created in.
    auto* frame = new PageFrame(this, MenuFields{});
    _controls = new FmRadioControls(frame);
    frame->setContent(_controls);
    layout->addWidget(frame);
}

} // namespace zelvo
