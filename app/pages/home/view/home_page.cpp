/*
 * Connects the home page to the state providers. `HomeControls` rebuilds the dashboard data and a
 * fresh `HomeDashboardState` whenever volume, source, sound settings or connection change. That
 * state carries action callbacks only while connected, plus builders that create `PlatformMeters`.
 * Each `PlatformMeters` derives a key from its source and from whether levels are live. A new key
 * replaces its inner meter widget, while each level-detector publication only refreshes the
 * readings. `Home` puts the controls in a `PageFrame` and runs `initL` once, during construction.
 */
#include "app/pages/home/view/home_page.h"

#include "app/components/clock/ui_clock.h"
#include "app/components/controls/source_level_meters.h"
#include "app/components/navigation/page_activity.h"
#include "app/components/navigation/page_frame.h"
#include "app/components/state/bind.h"
#include "app/components/state/view/provider_scope.h"
#include "app/driver/connection_state.h"
#include "app/pages/audio/backend/audio_out_notifier.h"
#include "app/pages/audio/backend/dsp_source.h"
#include "app/pages/home/view/home_dashboard.h"
#include "app/pages/home/view/home_level_meters.h"

#include <QVBoxLayout>

namespace zelvo {

namespace {

// Only the exact connected status counts; every other `WorkState` is treated as disconnected.
bool isConnected(const ConnectionModel& model) {
    return model.generalStatus == WorkState::connected;
}

// Spelled out for the meters' key.
QString flag(bool on) {
    return on ? QStringLiteral("true") : QStringLiteral("false");
}

} // namespace

PlatformMeters::PlatformMeters(state::ProviderContainer& container, const QWidget* page, bool large,
                               bool compact, std::optional<int> source, QWidget* parent)
    : QWidget(parent), _container(container), _page(page), _large(large), _compact(compact), _source(source) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The selected value is ignored, because `rebuild` reads fresh state from the container
    // itself.
    auto rebuildOnChange = [this](const auto&) { rebuild(); };
    state::bind(this, container.read(connectionState), isConnected, rebuildOnChange);
    state::bind(
        this, container.read(soundSettingsPrdr),
        [](const SoundSettingsModel& m) { return m.levelDetectorOn(); }, rebuildOnChange);
    // A fixed source never looks at the device's current source, so it does not watch it.
    if (!source)
        state::bind(
            this, container.read(deviceSourcePrdr), [](const DspSourceModel& m) { return m.source; },
            rebuildOnChange);
    // Only the publication count is watched: the levels are read as the
    // meters rebuild, so a publication touches the meters alone.
    state::bind(
        this, container.read(levelDetectorPrdr), [](const LevelDetectorModel& m) { return m.sequence; },
        [this](int64_t) { refreshLevels(); });
    // Page activity feeds `_live`, so leaving or returning to the page rebuilds, and a key change
    // gives fresh meters.
    _activity = PageActivity::listen(page, [this](bool) { rebuild(); });
    // The first call always creates meters, since `_meters` starts null.
    rebuild();
}

void PlatformMeters::rebuild() {
    const int s = _source ? *_source : dspSourceCode(_container.read(deviceSourcePrdr).state().source);
    _live = PageActivity::of(_page) && isConnected(_container.read(connectionState).state()) &&
            _container.read(soundSettingsPrdr).state().levelDetectorOn();
    // For example, following the current source with code 2 while live gives "meters-2-true", and
    // fixed source 2 while not live gives "source-meters-2-false".
    const QString key = (_source ? QStringLiteral("source-meters-") : QStringLiteral("meters-")) +
                        QString::number(s) + '-' + flag(_live);
    if (key != _key || !_meters) {
        // A new identity: fresh meters, no peak carried over.
        delete _meters;
        if (_source)
            _meters = new HomeSourceLevelMeters(
                QString::fromLatin1(dspSourceLabel(static_cast<DspSource>(s)).data()), this);
        else
            _meters = new HomeLevelMeters(_large, _compact, this);
        _meters->setObjectName(key);
        // The old widget is deleted first, so the layout holds one meter widget at a time.
        layout()->addWidget(_meters);
        _key = key;
        // `refreshLevels` reads the levels for this remembered source instead of recomputing it.
        _shownSource = s;
    }
    // New meters show current levels at once rather than waiting for the next publication.
    refreshLevels();
}

void PlatformMeters::refreshLevels() {
    if (!_meters)
        return;
    auto [left, right] =
        _live ? homeSourceLevels(_container.read(levlDetectorData), _shownSource) : std::pair{0.0, 0.0};
    // The inner widget is one of two types, and the cast picks whose `setLevels` to call.
    if (auto* home = qobject_cast<HomeLevelMeters*>(_meters))
        home->setLevels(left, right);
    else if (auto* small = qobject_cast<HomeSourceLevelMeters*>(_meters))
        small->setLevels(left, right);
}

HomeControls::HomeControls(QWidget* parent)
    : QWidget(parent), _container(state::ProviderScope::containerOf(parent)), _actions(_container) {
    setObjectName(QStringLiteral("home-controls"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    _dashboard = new HomeDashboard(_container.read(clock::uiClockProvider), this);
    layout->addWidget(_dashboard);
    auto rebuildOnChange = [this](const auto&) { rebuild(); };
    // The volume map, not the whole output model: level publications and
    // filter edits never rebuild the dashboard.
    state::bind(
        this, _container.read(audioOutPdr), [](const AudioOutModel& m) { return m.volume; }, rebuildOnChange);
    state::bind(
        this, _container.read(deviceSourcePrdr), [](const DspSourceModel& m) { return m.source; },
        rebuildOnChange);
    state::bindRecord(this, _container.read(soundSettingsPrdr), rebuildOnChange);
    state::bind(this, _container.read(connectionState), isConnected, rebuildOnChange);
}

void HomeControls::rebuild() {
    const bool connected = isConnected(_container.read(connectionState).state());
    // `volume` is dereferenced, so the output model must hold a volume whenever this runs.
    _data = homeDashboardData(*_container.read(audioOutPdr).state().volume,
                              dspSourceCode(_container.read(deviceSourcePrdr).state().source),
                              _container.read(soundSettingsPrdr).state(), connected);
    // A whole new shared state each time, rather than an edit of the one the dashboard holds.
    auto next = std::make_shared<HomeDashboardState>();
    next->data = _data;
    HomeDashboardFunctions& f = next->functions;
    // While disconnected every action callback stays empty.
    if (connected) {
        // Each callback captures its own copy of the actions.
        const HomeActions actions = _actions;
        f.onVolume = [actions](HomeVolume v, int steps) { actions.changeVolume(v, steps); };
        f.onSource = [actions](int i) { actions.selectSource(i); };
        f.onLoudness = [actions] { actions.toggleLoudness(); };
        f.onLevel = [actions] { actions.toggleLevel(); };
        f.onPrevious = [actions] { actions.playback(HomeActions::kPrevious); };
        f.onPlayPause = [actions] { actions.playback(HomeActions::kPlayPause); };
        f.onNext = [actions] { actions.playback(HomeActions::kNext); };
    }
    state::ProviderContainer* container = &_container;
    const QWidget* page = this;
    // Meters get this widget as their page, so their liveness follows this page's activity.
    f.metersBuilder = [container, page](bool large, bool compact, QWidget* parent) -> QWidget* {
        return new PlatformMeters(*container, page, large, compact, std::nullopt, parent);
    };
    f.sourceMetersBuilder = [container, page](int source, QWidget* parent) -> QWidget* {
        // A fixed source always takes the source-meter branch, where the large and compact flags
        // go unused.
        return new PlatformMeters(*container, page, true, true, source, parent);
    };
    _dashboard->setDashboard(std::move(next));
}

Home::Home(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("home-page"));
    _frame = new PageFrame(this);
    _controls = new HomeControls(_frame);
    _frame->setContent(_controls);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(_frame);
    // Run with the container found from this page.
    initL(state::ProviderScope::containerOf(this));
}

void Home::initL(state::ProviderContainer& container) {
    readOutputVisibility(container);
}

} // namespace zelvo
