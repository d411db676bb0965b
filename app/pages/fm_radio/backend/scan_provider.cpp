/*
 * Runs the platform's band scanner over section 7 text commands. Bare 14 asks for state, 14=1
 * starts, 14=0 stops and 14=2 keeps a running scan alive. Replies are dispatched by command and
 * value count. A state reply (14) sets id, range and pass, and starts new lists when the scan or
 * pass changes. A point reply (15) fills the current pass, raises the maxima and, on the last
 * channel, adds the pass to the history. A finished pass goes once to the result callback, which
 * the provider wires to the background store.
 */
#include "app/pages/fm_radio/backend/scan_provider.h"

#include "app/driver/connection_state.h"
#include "app/pages/fm_radio/backend/rds_decoder.h"
#include "app/pages/fm_radio/backend/scan_cache.h"

#include <algorithm>
#include <utility>

namespace zelvo {

namespace {

// Exact counts of integers after the command word for a state, point and refusal reply; any other
// count drops the reply.
constexpr size_t kStateValues = 10;
constexpr size_t kPointValues = 9;
constexpr size_t kRefusalValues = 2;
constexpr int64_t kMaxScanId = 65535;
constexpr int64_t kMaxPass = 4294967295;
constexpr int64_t kMaxCode = 255;

// Scanning and restoring are the states that get keep-alives, that stop answers with a stop
// command, and that accept points.
bool running(int status) {
    return status == fmScanScanning || status == fmScanRestoring;
}

} // namespace

FmScanNotifier::FmScanNotifier(bool connected, ResultCallback onResult, DeviceCommandSender sender,
                               clock::UiClock& clock)
    : StateNotifier(FmScanData{}), _clock(clock), _onResult(std::move(onResult)), _sender(std::move(sender)),
      _connected(connected) {}

// Ends the timers only. A destructor runs at teardown too, when the sender may
// fail; the page stops the scan when it is left, and a platform whose scanner
// hears no keep-alive stops the scan by itself.
FmScanNotifier::~FmScanNotifier() {
    _keepAlive.cancel();
    _startWatchdog.cancel();
}

void FmScanNotifier::send(const std::string& command) {
    _sender(command);
}

// Repeated opens do nothing. The state request gets a reply that marks the scanner supported. The
// keep-alive then ticks for as long as the scanner is open, but sends only while a scan runs.
void FmScanNotifier::open() {
    if (_open)
        return;
    _open = true;
    if (_connected)
        send("7 14");
    _keepAlive = _clock.periodic(kKeepAlivePeriod, [this] {
        if (_connected && running(state().status))
            send("7 14=2");
    });
}

void FmScanNotifier::close() {
    stop();
    _open = false;
    _keepAlive.cancel();
}

void FmScanNotifier::start(int first, int last, int step, bool repeat) {
    // A start is dropped while disconnected, while a scan runs or a start is pending, or when the
    // range check fails.
    if (!_connected || state().busy() || !fmScanRangeValid(first, last, step))
        return;
    // Pending is set before the command is sent, so busy() refuses a second start until a reply or
    // the watchdog clears it.
    setState(state().copy({.pending = true, .error = std::string()}));
    send("7 14=1 " + std::to_string(first) + " " + std::to_string(last) + " " + std::to_string(step) +
         (repeat ? " 1" : " 0"));
    // If neither a state reply nor a refusal has cleared pending within 3 s, the platform is told
    // to stop in case the start arrives late, and the no-answer text is shown.
    _startWatchdog = _clock.singleShot(kStartWatchdog, [this] {
        if (!state().pending)
            return;
        if (_connected)
            send("7 14=0");
        setState(state().copy({.pending = false, .error = std::string(kNoAnswerText)}));
    });
}

void FmScanNotifier::stop() {
    const FmScanData& now = state();
    // A pending start also gets the stop command, so a scan that begins after this call is ended
    // too.
    if (_connected && (running(now.status) || now.pending))
        send("7 14=0");
    // A pending start keeps its flag: its reply or the start watchdog settles it.
    if (running(now.status) && !now.pending)
        setState(now.copy({.status = fmScanRestoring}));
}

// A change either way discards the scan id, the history guard and the whole record, supported flag
// included. An open scanner then asks for state again.
void FmScanNotifier::setConnected(bool connected) {
    if (connected == _connected)
        return;
    _connected = connected;
    _startWatchdog.cancel();
    _scanId.reset();
    _historyPass = 0;
    setState(FmScanData{});
    if (_connected && _open)
        send("7 14");
}

// Replies are ignored while disconnected. A reply needs at least three words and section 7, and
// every word after the command must parse as an integer, or the whole reply is dropped.
void FmScanNotifier::receive(std::string_view text) {
    if (!_connected)
        return;
    const std::vector<std::string> words = fmReplyWords(text);
    if (words.size() < 3 || words[0] != "7")
        return;
    std::vector<int64_t> values;
    for (size_t i = 2; i < words.size(); ++i) {
        const auto value = readInteger(words[i]);
        if (!value)
            return;
        values.push_back(*value);
    }
    if (words[1] == "14" && values.size() == kStateValues)
        takeState(values);
    else if (words[1] == "15" && values.size() == kPointValues)
        takePoint(values);
    else if (words[1] == "16" && values.size() == kRefusalValues)
        takeRefusal(values);
}

// A refusal settles a pending start: the watchdog stops and the error carries the platform's code
// from the second value.
void FmScanNotifier::takeRefusal(const std::vector<int64_t>& v) {
    _startWatchdog.cancel();
    setState(state().copy({
        .pending = false,
        .error = "Сканер недоступен или радиоприёмник занят (код " + std::to_string(v[1]) + ").",
    }));
}

void FmScanNotifier::takeState(const std::vector<int64_t>& v) {
    const int64_t id = v[0], status = v[1], first = v[2], last = v[3], step = v[4], repeat = v[5],
                  pass = v[6], count = v[7], total = v[8], code = v[9];
    // Out-of-range id, status, repeat, pass or code drops the reply before any state changes.
    if (!fmWithin(id, 0, kMaxScanId) || !fmWithin(status, fmScanIdle, fmScanError) ||
        !fmWithin(repeat, 0, 1) || !fmWithin(pass, 0, kMaxPass) || !fmWithin(code, 0, kMaxCode))
        return;
    // An idle reply with id 0 and no channels only marks the scanner supported; the lists and the
    // scan id are kept.
    if (status == 0 && id == 0 && total == 0) {
        setState(state().copy({.supported = true}));
        return;
    }
    // The channel count must match the range. For example, first 100, last 200, step 20 needs
    // total (200 - 100) / 20 + 1 = 6. A pass of 0 is refused as well.
    if (!fmScanRangeValid(first, last, step) || total != (last - first) / step + 1 ||
        !fmWithin(count, 0, total) || pass < 1)
        return;
    // Any valid reply with a range settles a pending start, so the watchdog is no longer needed.
    _startWatchdog.cancel();

    const FmScanData& now = state();
    // Lists are per channel of one range: a range reported anew under the
    // same scan and pass starts them over, so that no index of the old range
    // lands in a list of the new one.
    const bool rangeChanged =
        now.first != first || now.last != last || now.step != step || now.total != total;
    // No id yet, another id or a moved range counts as a new scan. A new pass number alone only
    // renews the points.
    const bool newScan = !_scanId || *_scanId != id || rangeChanged;
    const bool newPass = newScan || now.pass != pass;
    const auto size = static_cast<size_t>(total);
    FmScanChange change{
        .id = static_cast<int>(id),
        .status = static_cast<int>(status),
        .first = static_cast<int>(first),
        .last = static_cast<int>(last),
        .step = static_cast<int>(step),
        .pass = pass,
        .count = static_cast<int>(count),
        .total = static_cast<int>(total),
        .repeat = repeat == 1,
        .supported = true,
        .pending = false,
        .error = std::string(),
    };
    // A new scan gets maxima of `total` empty entries and an empty history. Resetting the history
    // guard lets its first finished pass be recorded.
    if (newScan) {
        _scanId = static_cast<int>(id);
        _historyPass = 0;
        change.maxima = std::make_shared<const std::vector<std::optional<int>>>(size);
        change.history = FmScanData::emptyHistory();
    }
    // Each new pass starts from `total` empty entries; in the same pass the old list is kept.
    if (newPass)
        change.points = std::make_shared<const std::vector<std::optional<FmScanPoint>>>(size);
    // Only an error status, or a stop with a non-zero code, puts a message in place of the cleared
    // error.
    if (status == fmScanError)
        change.error = "Ошибка сканирования/восстановления (код " + std::to_string(code) + ").";
    else if (status == fmScanStopped && code != 0)
        change.error = "Сканирование остановлено: потеря связи с приложением.";
    setState(now.copy(change));
    // A complete or stopped status publishes the pass. The published-list check keeps it from
    // going out twice when the last point already did.
    if (status == fmScanComplete || status == fmScanStopped)
        _publishResult();
}

void FmScanNotifier::takePoint(const std::vector<int64_t>& v) {
    const int64_t id = v[0], pass = v[1], index = v[2], frequency = v[3], rssi = v[4], snr = v[5],
                  multipath = v[6], offset = v[7], flags = v[8];
    const FmScanData& now = state();
    // A point counts only for the scan and pass the lists were made for, while the scan runs. Its
    // frequency must match its index: first 100, step 20, index 3 needs 160.
    if (!_scanId || id != *_scanId || id != now.id || pass != now.pass || !running(now.status) ||
        !fmWithin(index, 0, now.total - 1) || frequency != now.first + now.step * index ||
        !fmWithin(rssi, 0, 127) || !fmWithin(snr, 0, 127) || !fmWithin(multipath, 0, 100) ||
        !fmWithin(offset, -128, 127) || !fmWithin(flags, 0, 3))
        return;
    const auto at = static_cast<size_t>(index);
    // The lists were made for this range; a list that is not is never written past its end.
    if (at >= now.points->size() || at >= now.maxima->size())
        return;
    // Lists are never changed in place. The copy gets a new pointer, and that pointer is what
    // marks the pass as changed for listeners and for _publishResult.
    auto points = std::make_shared<std::vector<std::optional<FmScanPoint>>>(*now.points);
    (*points)[at] =
        FmScanPoint{static_cast<int>(frequency), static_cast<int>(rssi),   static_cast<int>(snr),
                    static_cast<int>(multipath), static_cast<int>(offset), static_cast<int>(flags)};
    const FmScanPoints pointList = std::move(points);
    const bool lastPoint = index == now.total - 1;
    // The count never falls when points arrive out of order: with count 5, index 2 gives clamp(3,
    // 5, total) = 5.
    FmScanChange change{
        .count = std::clamp(static_cast<int>(index) + 1, now.count, now.total),
        .points = pointList,
    };
    // The maxima keep their list while no channel rises: once a few passes
    // have run, most points leave them as they are.
    const auto& highest = (*now.maxima)[at];
    // A new maxima list is made only when this channel's rssi beats its best so far, or the
    // channel has none yet.
    if (!highest || *highest < rssi) {
        auto maxima = std::make_shared<std::vector<std::optional<int>>>(*now.maxima);
        (*maxima)[at] = static_cast<int>(rssi);
        change.maxima = FmScanMaxima(std::move(maxima));
    }
    // The last channel ends a pass. The guard records each pass number once, even if that point is
    // sent again.
    if (lastPoint && _historyPass != pass) {
        _historyPass = pass;
        auto history = std::make_shared<std::vector<FmScanPoints>>();
        const auto& old = *now.history;
        // The history holds at most 32 passes: with 32 already kept, the newest 31 stay and the
        // new pass is appended, dropping the oldest.
        const size_t keep = std::min(old.size(), kHistoryPasses - 1);
        history->assign(old.end() - static_cast<std::ptrdiff_t>(keep), old.end());
        history->push_back(pointList);
        change.history = FmScanHistory(std::move(history));
    }
    setState(now.copy(change));
    if (lastPoint)
        _publishResult();
}

void FmScanNotifier::_publishResult() {
    const FmScanData& now = state();
    // A pass with no points, or the very list last sent, is not published again.
    if (now.received() == 0 || now.points == _lastPublished)
        return;
    _lastPublished = now.points;
    if (_onResult)
        _onResult(now);
}

// The notifier starts from the current connection state and saves each published result to the
// background store. It keeps the subscription that feeds it later connection changes.
const state::Provider<FmScanNotifier> fmScanProvider("fmScanProvider", [](state::ProviderContainer& c) {
    ConnectionNotifier& connection = c.read(connectionState);
    FmScanBackgroundNotifier& background = c.read(fmScanBackgroundProvider);
    auto notifier = std::make_shared<FmScanNotifier>(
        connection.state().generalStatus == WorkState::connected,
        [&background](const FmScanData& scan) { background.save(scan); }, c.read(deviceCommandSenderProvider),
        c.read(clock::uiClockProvider));
    FmScanNotifier* scan = notifier.get();
    notifier->keep(connection.select(
        [](const ConnectionModel& m) { return m.generalStatus; },
        [scan](WorkState status, WorkState) { scan->setConnected(status == WorkState::connected); }));
    return notifier;
});

} // namespace zelvo
