/*
 * Keeps the FM tuner model in step with the platform over section-7 text commands: user actions
 * and timers send "7 N" or "7 N=value" through the sender, and receive parses each reply into a
 * fresh model through copyWith and setState. A frequency change runs as an operation: _begin marks
 * tuning or seeking and clears the old quality, error and RDS, then the command goes out (after a
 * debounce for setFreqency), _watchCompletion arms a watchdog, and a matching frequency reply in
 * getFreqency ends it. While an operation runs, quality and RDS replies are dropped. fmRadioPrdr
 * passes connection changes to setConnected, which resets the model.
 */
#include "app/pages/fm_radio/backend/radio_provider.h"

#include "app/driver/connection_state.h"
#include "app/driver/decimal_words.h"
#include "app/pages/fm_radio/backend/rds_decoder.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace zelvo {

namespace {

// Words of a reply before its values: "7" and the command.
constexpr size_t kHeadWords = 2;
// First value of a quality reply: 0 is followed by six measurements, while a lone 1 says none are
// available (see takeQuality).
constexpr int64_t kQualityMeasured = 0;
constexpr int64_t kQualityUnavailable = 1;
// Exact or minimum counts of values after the head for the quality, settings and module replies.
constexpr size_t kQualityValues = 7;
constexpr size_t kSettingsValues = 7;
constexpr size_t kModuleValues = 2;

// Both ends are included; NaN and infinities are rejected before the comparisons.
bool inBand(double mhz) {
    return std::isfinite(mhz) && mhz >= kFmMinFrequency && mhz <= kFmMaxFrequency;
}

// Every word after the command as an integer, or nothing when one is not.
std::optional<std::vector<int64_t>> integerValues(const std::vector<std::string>& words) {
    std::vector<int64_t> values;
    // Starts after the head, so "7 6 1 3" gives {1, 3}; a reply with only the head gives an empty
    // vector, not nothing.
    for (size_t i = kHeadWords; i < words.size(); ++i) {
        const auto value = readInteger(words[i]);
        if (!value)
            return std::nullopt;
        values.push_back(*value);
    }
    return values;
}

// The frequency of a station reply: 0 (none) or within the band.
std::optional<double> stationFrequency(const std::string& word) {
    const auto mhz = readDecimal(word);
    // 0 is accepted and marks an empty slot; any other value must lie in the band.
    if (!mhz || !std::isfinite(*mhz) || (*mhz != 0.0 && !inBand(*mhz)))
        return std::nullopt;
    return mhz;
}

} // namespace

// The model starts empty. The clock is held by reference, so it must outlive the notifier.
FmRadioModelNotifier::FmRadioModelNotifier(bool connected, DeviceCommandSender sender, clock::UiClock& clock)
    : StateNotifier(_empty()), _clock(clock), _sender(std::move(sender)), _connected(connected) {}

FmRadioModelNotifier::~FmRadioModelNotifier() {
    // All three timers are cancelled because each callback captures this.
    stopMonitoring();
    _watchdog.cancel();
    _debounce.cancel();
}

FmRadioModel FmRadioModelNotifier::_empty() {
    return FmRadioModel{};
}

bool FmRadioModelNotifier::_available() const {
    // Refused only when disconnected or when the platform reported no module.
    return _connected && state().module != kFmModuleNone;
}

bool FmRadioModelNotifier::idle() const {
    return !state().tuning && !state().seeking;
}

void FmRadioModelNotifier::send(const std::string& command) {
    _sender(command);
}

void FmRadioModelNotifier::startMonitoring() {
    // Repeated calls do nothing, so a second call neither re-sends the refresh nor creates a
    // second poll.
    if (_monitoring)
        return;
    _monitoring = true;
    refresh();
    _poll = _clock.periodic(kPollPeriod, [this] {
        // Once a module or "none" is reported, the module value is at least kFmModuleNone, so the
        // poll stays armed but sends nothing.
        if (_connected && state().module < kFmModuleNone)
            send("7 6");
    });
}

void FmRadioModelNotifier::stopMonitoring() {
    // Leaves the model and the tuning timers as they are.
    _monitoring = false;
    _poll.cancel();
}

void FmRadioModelNotifier::refresh() {
    if (!_connected)
        return;
    send("7 6");
    send("7 2");
    send("7 4");
    // While seeking, the requested frequency is 0, so getFreqency would take any frequency reply
    // as the end of the seek; frequency and station are therefore asked only when idle.
    if (idle()) {
        send("7 5");
        send("7 3");
    }
}

void FmRadioModelNotifier::setConnected(bool connected) {
    // Repeating the same state does nothing. Either change clears the model, and only a new
    // connection with monitoring on asks for fresh data.
    if (connected == _connected)
        return;
    _connected = connected;
    reset();
    if (_connected && _monitoring)
        refresh();
}

void FmRadioModelNotifier::reset() {
    // The poll is left running, and monitoring stays as it was.
    _watchdog.cancel();
    _debounce.cancel();
    setState(_empty());
}

bool FmRadioModelNotifier::checkEquality(double a, double b) {
    // Compares in hundredths of a MHz: 98.104 and 98.096 both give 9810 and are equal, while 98.10
    // and 98.11 give 9810 and 9811.
    return std::round(a * 100) == std::round(b * 100);
}

void FmRadioModelNotifier::_begin(bool seek, double target) {
    // Cancelling the debounce means only the last of several quick requests is sent. Quality,
    // error and RDS are cleared because they belong to the old frequency.
    _watchdog.cancel();
    _debounce.cancel();
    setState(state().copyWith({
        .requestedFrequency = target,
        .qualityKnown = false,
        .tuning = !seek,
        .seeking = seek,
        .error = std::string(),
        .rds = FmRds{},
    }));
}

void FmRadioModelNotifier::_watchCompletion(bool seek) {
    // On expiry with the operation still under way, the operation is abandoned and reported. The
    // refresh then runs with the model idle, so it also asks for frequency and station.
    _watchdog = _clock.singleShot(seek ? kSeekWatchdog : kTuneWatchdog, [this] {
        if (idle())
            return;
        setState(state().copyWith({
            .requestedFrequency = 0.0,
            .tuning = false,
            .seeking = false,
            .error = std::string(kNoConfirmationText),
        }));
        refresh();
    });
}

void FmRadioModelNotifier::setFreqency(double mhz) {
    // Refused when the tuner is unavailable or the frequency is out of band.
    if (!_available() || !inBand(mhz))
        return;
    // Snaps to the 0.05 MHz grid: 98.53 × 20 = 1970.6, which rounds to 1971, giving 98.55.
    const double snapped = std::round(mhz * 20) / 20;
    const FmRadioModel& now = state();
    // Compared with the pending target while tuning, otherwise with the reported frequency. A
    // request for the same frequency does nothing, but during a seek every request starts a tune
    // and replaces the seek.
    if (!now.seeking) {
        const double current =
            now.tuning && now.requestedFrequency > 0 ? now.requestedFrequency : now.freqency;
        if (now.frequencyKnown && checkEquality(snapped, current))
            return;
    }
    _begin(false, snapped);
    // Each call restarts the debounce, so only the last value is sent. The availability check runs
    // again because the link may drop in the meantime. The watchdog is armed only once the command
    // has actually gone out.
    _debounce = _clock.singleShot(kTuneDebounce, [this, snapped] {
        if (!_available())
            return;
        send("7 5=" + *formatDecimal(snapped, 2));
        _watchCompletion();
    });
}

void FmRadioModelNotifier::stepFrequency(int steps) {
    const FmRadioModel& now = state();
    // Steps from the frequency being tuned to, so quick steps add up: from 100.00, three calls of
    // +1 before a reply give 100.05, 100.10 and 100.15. The result is clamped to the band.
    const double base = now.tuning && now.requestedFrequency > 0 ? now.requestedFrequency : now.freqency;
    setFreqency(std::clamp(base + steps * kFrequencyStep, kFmMinFrequency, kFmMaxFrequency));
}

void FmRadioModelNotifier::_search(bool up, bool automatic) {
    // Refused while any tune or seek is under way.
    if (!_available() || !idle())
        return;
    // An automatic search becomes seeking and a manual one becomes tuning. Both use target 0, so
    // getFreqency accepts the first in-band frequency the platform reports as the result.
    _begin(automatic);
    // "7 7=" starts the automatic search and "7 8=" the manual one; 1 means up and 0 down, e.g. "7
    // 7=1".
    send(std::string(automatic ? "7 7=" : "7 8=") + (up ? "1" : "0"));
    _watchCompletion(automatic);
}

void FmRadioModelNotifier::radioAutoSearchUp() {
    _search(true, true);
}

void FmRadioModelNotifier::radioAutoSearchDown() {
    _search(false, true);
}

void FmRadioModelNotifier::radioManualSearchUp() {
    _search(true, false);
}

void FmRadioModelNotifier::radioManualSearchDown() {
    _search(false, false);
}

void FmRadioModelNotifier::selectPreset(int slot) {
    // Slots are numbered from 1.
    if (!_available() || !idle() || slot < 1 || slot > kFmPresetSlots)
        return;
    const double target = state().presetList[static_cast<size_t>(slot - 1)].frequency;
    // An empty slot stores 0, which is out of band, so selecting it does nothing.
    if (!inBand(target))
        return;
    // The preset's frequency becomes the target, so only a reply matching it ends the tune.
    _begin(false, target);
    send("7 3=" + std::to_string(slot));
    _watchCompletion();
}

void FmRadioModelNotifier::savePreset(int slot) {
    // The model is not changed here; only the later station-list replies update presetList.
    if (!_available() || !idle() || !state().frequencyKnown || slot < 1 || slot > kFmPresetSlots)
        return;
    send("7 9=" + std::to_string(slot));
}

void FmRadioModelNotifier::getFreqency(double mhz) {
    if (!inBand(mhz))
        return;
    const FmRadioModel& now = state();
    // While tuning to a target, any other frequency is ignored and the tune waits for the target
    // or the watchdog: with 98.55 requested, a reply of 98.50 is dropped and 98.55 is taken.
    if (now.tuning && now.requestedFrequency > 0 && !checkEquality(mhz, now.requestedFrequency))
        return;
    const bool changed = !checkEquality(mhz, now.freqency);
    // Quality and RDS are kept on the first report, when no frequency was known before, and
    // cleared when a known frequency moves.
    const bool clear = changed && now.frequencyKnown;
    _watchdog.cancel();
    FmRadioChange change{
        .freqency = mhz,
        .requestedFrequency = 0.0,
        .frequencyKnown = true,
        .tuning = false,
        .seeking = false,
    };
    // Any move away from the reported frequency means the station no longer matches a preset.
    if (changed)
        change.preset = 0;
    if (clear) {
        change.qualityKnown = false;
        change.rds = FmRds{};
    }
    setState(now.copyWith(change));
}

void FmRadioModelNotifier::receive(const CommandMsg& msg) {
    if (!_connected)
        return;
    const std::vector<std::string> words = fmReplyWords(msg.text);
    // Every reply used here has at least the head and one value.
    if (words.size() < 3 || words[0] != "7")
        return;
    const auto command = readInteger(words[1]);
    if (!command)
        return;
    switch (*command) {
    case fmRdsData:
        // Frames that fail to decode are ignored, and so are snapshots that arrive during an
        // operation.
        if (auto snapshot = decodeRdsSnapshot(msg.buffer); snapshot && idle())
            setState(state().copyWith({.rds = std::move(*snapshot)}));
        return;
    case fmFrequency:
        if (const auto mhz = readDecimal(words[2]))
            getFreqency(*mhz);
        return;
    case fmCurrentStation: {
        const auto slot = readInteger(words[2]);
        // Takes exactly "7 cmd slot frequency". Slot 0 is allowed and means no preset.
        if (words.size() != 4 || !slot || !fmWithin(*slot, 0, kFmPresetSlots))
            return;
        const auto mhz = stationFrequency(words[3]);
        if (!mhz || *mhz == 0.0)
            return;
        getFreqency(*mhz);
        // getFreqency may have dropped the frequency because it differs from a pending target; the
        // model is then still tuning, so the preset is not applied either.
        if (idle())
            setState(state().copyWith({.preset = static_cast<int>(*slot)}));
        return;
    }
    case fmStationList:
        takePreset(words, msg);
        return;
    default:
        break;
    }
    // The remaining commands are used only when every value is an integer.
    const auto values = integerValues(words);
    if (!values)
        return;
    switch (*command) {
    case fmQuality:
        takeQuality(*values);
        break;
    case fmSettings: {
        // The spacing is the second value of a full settings reply; a shorter reply gives 0 and is
        // ignored, as is any value other than 5, 10 or 20.
        const int64_t spacing = values->size() >= kSettingsValues ? (*values)[1] : 0;
        if (spacing == 5 || spacing == 10 || spacing == 20)
            setState(state().copyWith({.spacing = static_cast<int>(spacing)}));
        break;
    }
    case fmModule: {
        // Needs exactly two values, with the first in the module range.
        if (values->size() != kModuleValues || !fmWithin(values->front(), kFmModuleNone, kFmModuleMax))
            return;
        const int module = static_cast<int>(values->front());
        if (module == kFmModuleNone) {
            // No radio: every tuner operation is refused until the next reset.
            _watchdog.cancel();
            _debounce.cancel();
            // Empties the whole model apart from module, so _available() refuses every operation.
            setState(_empty().copyWith({.module = kFmModuleNone}));
        } else {
            setState(state().copyWith({.module = module}));
        }
        break;
    }
    case fmStationDeleted:
        // Asks for the station list again.
        send("7 4");
        break;
    default:
        break; // 1, 7 to 10 and 12 carry nothing the tool uses
    }
}

void FmRadioModelNotifier::takeQuality(const std::vector<int64_t>& v) {
    // A lone 1 marks the quality as unknown and keeps the old numbers.
    if (v.size() == 1 && v[0] == kQualityUnavailable) {
        setState(state().copyWith({.qualityKnown = false}));
        return;
    }
    // All six measurements must lie in range and the model must be idle; otherwise the whole reply
    // is dropped, e.g. "0 40 20 5 1 80 -3" passes.
    if (v.size() != kQualityValues || v[0] != kQualityMeasured || !fmWithin(v[1], 0, 255) ||
        !fmWithin(v[2], 0, 127) || !fmWithin(v[3], 0, 100) || !fmWithin(v[4], 0, 1) ||
        !fmWithin(v[5], 0, 100) || !fmWithin(v[6], -128, 127) || !idle())
        return;
    setState(state().copyWith({
        .rssi = static_cast<int>(v[1]),
        .snr = static_cast<int>(v[2]),
        .mult = static_cast<int>(v[3]),
        .stereo = static_cast<int>(v[4]),
        .stereoBlend = static_cast<int>(v[5]),
        .freqOff = static_cast<int>(v[6]),
        .qualityKnown = true,
    }));
}

void FmRadioModelNotifier::takePreset(const std::vector<std::string>& words, const CommandMsg& msg) {
    // Needs at least "7 cmd slot frequency".
    if (words.size() < 4)
        return;
    std::optional<std::string> carried;
    // A fifth word means a length token and name follow, so the name is read from the raw bytes.
    // If that fails, the whole reply is dropped.
    if (words.size() > 4) {
        carried = decodePresetName(msg.buffer);
        if (!carried)
            return;
    }
    const auto slot = readInteger(words[2]);
    const auto mhz = stationFrequency(words[3]);
    if (!slot || !fmWithin(*slot, 1, kFmPresetSlots) || !mhz)
        return;
    // The list is copied and the whole list replaced, so the current model is never changed in
    // place.
    FmPresetList list = state().presetList;
    FmPreset& entry = list[static_cast<size_t>(*slot - 1)];
    std::string name;
    // An empty slot never keeps a name. A reply without a name keeps the old one only when the
    // frequency is unchanged: slot 3 holding 101.2 keeps its name on "101.2" but loses it on
    // "99.0".
    if (*mhz != 0.0) {
        if (carried)
            name = std::move(*carried);
        else if (checkEquality(entry.frequency, *mhz))
            name = entry.name;
    }
    entry = FmPreset{*mhz, std::move(name)};
    setState(state().copyWith({.presetList = std::move(list)}));
}

const state::Provider<FmRadioModelNotifier> fmRadioPrdr("fmRadioPrdr", [](state::ProviderContainer& c) {
    ConnectionNotifier& connection = c.read(connectionState);
    // The initial link state is read once here, and later changes arrive through the subscription.
    auto notifier = std::make_shared<FmRadioModelNotifier>(
        connection.state().generalStatus == WorkState::connected, c.read(deviceCommandSenderProvider),
        c.read(clock::uiClockProvider));
    // A raw pointer is captured instead of the shared pointer, so the subscription stored in the
    // notifier by keep does not hold the notifier in a cycle.
    FmRadioModelNotifier* tuner = notifier.get();
    notifier->keep(connection.select(
        [](const ConnectionModel& m) { return m.generalStatus; },
        [tuner](WorkState status, WorkState) { tuner->setConnected(status == WorkState::connected); }));
    return notifier;
});

} // namespace zelvo
