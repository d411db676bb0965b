/*
 * Keeps the audio output model in step with the platform. User edits of volume, delay, phase,
 * groups and names update the model and send "4 n=..." commands through the injected sender, while
 * device replies update the model without sending. Group assignments wait on the registered group
 * write barriers, so they follow any pending filter writes. A connection change bumps a generation
 * counter, resets the metadata and schedules the group and name reads. A DSP snapshot, framed by
 * `beginDspSnapshot` and `finishDspSnapshot`, rebuilds the model from register defaults and
 * decides `metadataReady` by whether a valid group list arrived during it.
 */
#include "app/pages/audio/backend/audio_out_notifier.h"

#include "app/components/state/app_ref.h"
#include "app/driver/decimal_words.h"
#include "app/pages/audio/backend/audio_out_preferences.h"
#include "app/pages/audio/backend/channel_labels.h"
#include "app/pages/audio/backend/sound_settings.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace zelvo {

namespace {

// A group-list reply "4 44 255 b" frames a list: b = 1 opens a strict list, 2 opens a prefilled
// one and 0 closes it.
constexpr int64_t kListMarker = 255;
constexpr int64_t kListClose = 0;
constexpr int64_t kListStrict = 1;
constexpr int64_t kListPrefilled = 2;
constexpr size_t kGroupWords = 4;
constexpr size_t kReplyMinWords = 4;
// The platform stores delays as whole hundredths of a millisecond.
constexpr double kHundredths = 100.0;
// The metadata reads go out this long after a connect, then one per step.
constexpr clock::milliseconds kMetadataReadDelay{600};
constexpr clock::milliseconds kMetadataReadStep{120};
// Names are stored by the platform in at most this many UTF-8 bytes.
constexpr size_t kMaxNameBytes = 47;
// Registers whose value a snapshot starts from 0, unlike their default.
constexpr int kSnapshotSilentRegisters[] = {218, 233};

// Hundredths of a millisecond, halves away from zero. Values far beyond the
// delay range are held back first; the result is clamped to it anyway.
int64_t toHundredths(double milliseconds) {
    // E.g. 0.125 ms becomes 12.5, which rounds to 13 hundredths.
    return std::llround(std::clamp(milliseconds, -1.0e6, 1.0e6) * kHundredths);
}

// Callers pass 0..3000, e.g. 1205 gives "12.05" and 7 gives "0.07".
std::string hundredthsText(int64_t hundredths) {
    const int64_t whole = hundredths / 100;
    const int64_t part = hundredths % 100;
    return std::to_string(whole) + "." + (part < 10 ? "0" : "") + std::to_string(part);
}

} // namespace

// Each add takes the id after the last one handed out, so a removed id is not given out again.
int GroupWriteBarriers::add(GroupWriteBarrier barrier) {
    _barriers[++_next] = std::move(barrier);
    return _next;
}

void GroupWriteBarriers::remove(int id) {
    _barriers.erase(id);
}

// Every barrier is asked for an operation; a barrier with nothing pending returns none and is left
// out.
std::vector<PendingOperation> GroupWriteBarriers::running() const {
    std::vector<PendingOperation> operations;
    for (const auto& [id, barrier] : _barriers)
        if (auto operation = barrier())
            operations.push_back(std::move(*operation));
    return operations;
}

// Missing services get defaults: an immediate barrier wait, a preset reset that does nothing and
// the system clock.
AudioOutModelNotifier::AudioOutModelNotifier(Services services)
    : StateNotifier(AudioOutModel{}), _services(std::move(services)) {
    if (!_services.barrierWait)
        _services.barrierWait = [](std::function<void()> write) { write(); };
    if (!_services.presetReset)
        _services.presetReset = [] {};
    if (!_services.clock)
        _services.clock = &clock::UiClock::system();
}

AudioOutModelNotifier::~AudioOutModelNotifier() {
    ++_generation;
    *_alive = false;
}

// An existing entry keeps its index. A new register takes its output number, or else the register
// number itself: 33 gives 2, 100 gives 100.
int AudioOutModelNotifier::volumeIndex(int reg) const {
    if (const AudioOutParam* existing = state().entry(reg))
        return existing->index;
    return outputOfRegister(reg).value_or(reg);
}

// Copies the shared map so older records keep theirs, then stores the copy in a new record.
void AudioOutModelNotifier::storeVolume(int reg, AudioOutParam param) {
    auto next = std::make_shared<VolumeMap>(*state().volume);
    (*next)[reg] = param;
    setState(state().copyWith({.volume = std::shared_ptr<const VolumeMap>(std::move(next))}));
}

// A mute or a negative volume sends 0; other volumes are capped at 60. The level to restore on
// unmute comes from the current entry (its saved level if it is already muted), or from the
// register default when muting an unknown register. E.g. muting output 0 at 45 stores volume 0
// with 45 saved and sends "4 3=30 0".
void AudioOutModelNotifier::setVolumeOnDevice(int reg, int volume, bool isMute) {
    if (reg < 0 || reg >= kRegisterCount)
        return;
    const int next = (isMute || volume < 0) ? 0 : std::min(volume, kVolumeMax);
    const AudioOutParam* existing = state().entry(reg);
    int saved = 0;
    if (existing)
        saved = existing->isMute ? existing->savedVolume : existing->volume;
    else if (isMute)
        saved = registerDefault(reg);
    storeVolume(reg, AudioOutParam{volumeIndex(reg), next, saved, isMute});
    _services.send("4 3=" + std::to_string(reg) + " " + std::to_string(next));
}

// Unmuting restores the saved level, and muting keeps the present one as saved. An unknown
// register is left alone.
void AudioOutModelNotifier::toggleMute(int reg) {
    const AudioOutParam* existing = state().entry(reg);
    if (!existing)
        return;
    if (existing->isMute)
        setVolumeOnDevice(reg, existing->savedVolume);
    else
        setVolumeOnDevice(reg, 0, true);
}

// The output itself plus every output sharing its nonzero group; group 0 means it stands alone.
// E.g. with paired defaults, output 3 gives {2, 3}.
std::vector<int> AudioOutModelNotifier::groupMembers(int output) const {
    const auto& groups = state().group;
    const int group = groups[static_cast<size_t>(output)];
    std::vector<int> members;
    for (int o = 0; o < kOutputCount; ++o)
        if (o == output || (group != 0 && groups[static_cast<size_t>(o)] == group))
            members.push_back(o);
    return members;
}

// Each member steps from its own level, clamped to 0..60, so members keep their offsets until one
// reaches a limit. A muted member only has its saved level raised, and nothing is sent for it.
void AudioOutModelNotifier::adjustOutputVolumes(int output, int step) {
    if (output < 0 || output >= kOutputCount || step == 0)
        return;
    for (int member : groupMembers(output)) {
        const int reg = kOutputRegisters[static_cast<size_t>(member)];
        const AudioOutParam* existing = state().entry(reg);
        const AudioOutParam current = existing ? *existing : AudioOutParam{member, 0, 0, false};
        const int level = current.isMute ? current.savedVolume : current.volume;
        const int next = std::clamp(level + step, 0, kVolumeMax);
        if (next == level)
            continue;
        if (current.isMute)
            storeVolume(reg, AudioOutParam{current.index, 0, next, true});
        else
            setVolumeOnDevice(reg, next);
    }
}

// Every group member moves by the edited output's offset, counted in hundredths. E.g. the output
// is at 1.00, its partner at 2.50, and the output is set to 1.50: the offset is +50, so the
// partner becomes 3.00. Each result is clamped to 0..30 ms. The list is stored even when nothing
// moved, but the preset reset and the commands happen only for changed members.
void AudioOutModelNotifier::setDelayOnDevice(int output, double milliseconds) {
    if (output < 0 || output >= kOutputCount || output >= static_cast<int>(state().delay.size()) ||
        !std::isfinite(milliseconds))
        return;
    std::vector<double> delay = state().delay;
    const int64_t target = toHundredths(milliseconds);
    const int64_t old = toHundredths(delay[static_cast<size_t>(output)]);
    std::vector<std::string> commands;
    for (int member : groupMembers(output)) {
        auto& value = delay[static_cast<size_t>(member)];
        const int64_t before = toHundredths(value);
        const int64_t after = std::clamp<int64_t>(before + target - old, 0, kMaxDelayHundredths);
        if (after == before)
            continue;
        value = static_cast<double>(after) / kHundredths;
        commands.push_back("4 21=" + std::to_string(member) + " " + hundredthsText(after));
    }
    setState(state().copyWith({.delay = std::move(delay)}));
    if (commands.empty())
        return;
    _services.presetReset();
    for (const auto& command : commands)
        _services.send(command);
}

// Flips a channel in 0..25, marks the preset as reset and sends the new state, e.g. "4 24=5 1".
void AudioOutModelNotifier::setPhase(int channel) {
    if (channel < 0 || channel >= kPhaseChannels || channel >= static_cast<int>(state().phase.size()))
        return;
    std::vector<bool> phase = state().phase;
    const bool inverted = !phase[static_cast<size_t>(channel)];
    phase[static_cast<size_t>(channel)] = inverted;
    _services.presetReset();
    setState(state().copyWith({.phase = std::move(phase)}));
    _services.send("4 24=" + std::to_string(channel) + (inverted ? " 1" : " 0"));
}

// Besides the platform rule and a known group name, a nonzero group must already hold fewer than
// two other outputs, so a group holds at most two.
bool AudioOutModelNotifier::groupAvailable(int output, int group, const std::vector<int>& groups) const {
    if (!outputGroupSupportsChannel(output, group) || group >= static_cast<int>(state().groupNames.size()))
        return false;
    if (group == 0)
        return true;
    int others = 0;
    for (int o = 0; o < kOutputCount; ++o)
        if (o != output && groups[static_cast<size_t>(o)] == group)
            ++others;
    return others < kGroupCapacity;
}

// Offline everything is editable; while linked, edits wait until the group list is confirmed.
bool AudioOutModelNotifier::canEditMetadata() const {
    return _linked ? state().metadataReady : true;
}

// Offline the model changes at once. While linked, the model is not changed here: the command
// waits on the write barriers and is skipped if this object is gone or the connection changed
// meanwhile. The result is true once the command is queued.
bool AudioOutModelNotifier::assignOutputGroup(int output, int group) {
    if (output < 0 || output >= kOutputCount || !groupAvailable(output, group, state().group) ||
        !canEditMetadata())
        return false;
    if (!_linked) {
        loadGroup(output, group);
        return true;
    }
    const uint64_t generation = _generation;
    std::weak_ptr<bool> alive = _alive;
    _services.barrierWait([this, alive, generation, output, group] {
        if (alive.expired() || !_linked || _generation != generation)
            return; // the connection this write belonged to has ended
        _services.send("4 44=" + std::to_string(output) + " " + std::to_string(group));
    });
    return true;
}

// Applies a group without sending anything. An output that cannot take the group falls back to 0.
// Entries past the outputs are stored without the check.
void AudioOutModelNotifier::loadGroup(int output, int group) {
    if (output < 0 || output >= static_cast<int>(state().group.size()) || group < 0)
        return;
    std::vector<int> groups = state().group;
    if (output < kOutputCount && !groupAvailable(output, group, groups))
        group = 0;
    groups[static_cast<size_t>(output)] = group;
    setState(state().copyWith({.group = std::move(groups)}));
}

// Words 2 and 3 are the register and the volume; out-of-range values are ignored. A 0 for a muted
// register keeps the mute and its saved level, while any other value clears the mute.
void AudioOutModelNotifier::getVolumeFromDevice(const CommandMsg& msg) {
    if (msg.split.size() < kReplyMinWords)
        return;
    auto reg = msg.intAt(2);
    auto volume = msg.intAt(3);
    if (!reg || !volume || *reg < 0 || *reg >= kRegisterCount || *volume < 0 || *volume > kVolumeMax)
        return;
    const int r = static_cast<int>(*reg);
    const int v = static_cast<int>(*volume);
    const AudioOutParam* existing = state().entry(r);
    if (existing && existing->isMute && v == 0)
        storeVolume(r, AudioOutParam{existing->index, 0, existing->savedVolume, true});
    else
        storeVolume(r, AudioOutParam{volumeIndex(r), v, 0, false});
}

// Accepts 0..30 ms for outputs only and stores the value rounded to hundredths, e.g. 0.125 is
// stored as 0.13.
void AudioOutModelNotifier::getDelayFromDevice(const CommandMsg& msg) {
    if (msg.split.size() < kReplyMinWords)
        return;
    auto channel = msg.intAt(2);
    auto ms = readDecimal(msg.split[3]);
    if (!channel || *channel < 0 || *channel >= kOutputCount ||
        *channel >= static_cast<int64_t>(state().delay.size()) || !ms || !std::isfinite(*ms) || *ms < 0 ||
        *ms > kMaxDelayHundredths / kHundredths)
        return;
    std::vector<double> delay = state().delay;
    delay[static_cast<size_t>(*channel)] = static_cast<double>(toHundredths(*ms)) / kHundredths;
    setState(state().copyWith({.delay = std::move(delay)}));
}

void AudioOutModelNotifier::getPhaseFromDevice(const CommandMsg& msg) {
    if (msg.split.size() < kReplyMinWords)
        return;
    auto channel = msg.intAt(2);
    auto value = msg.intAt(3);
    if (!channel || *channel < 0 || *channel >= kPhaseChannels ||
        *channel >= static_cast<int64_t>(state().phase.size()) || !value || (*value != 0 && *value != 1))
        return;
    std::vector<bool> phase = state().phase;
    phase[static_cast<size_t>(*channel)] = *value == 1;
    setState(state().copyWith({.phase = std::move(phase)}));
}

// Commands 16 and 17 carry names and 44 carries group-list words. A non-numeric group word while a
// list is open spoils that list.
void AudioOutModelNotifier::receiveMetadata(const CommandMsg& msg) {
    if (msg.command == 16 || msg.command == 17) {
        receiveName(msg);
        return;
    }
    if (msg.command == 44) {
        if (msg.split.size() != kGroupWords)
            return;
        auto a = msg.intAt(2);
        auto b = msg.intAt(3);
        if (!a || !b) {
            if (_pendingList)
                _listError = true;
            return;
        }
        receiveGroupList(*a, *b);
    }
}

// A list is filled with (output, group) pairs between its open and close markers. A strict list
// starts every output at -1 and must name all 14 outputs. A prefilled list starts from the present
// groups during a keep-layout snapshot, otherwise from the defaults. At close, an invalid group, a
// group with more than two members, or an earlier duplicate or out-of-range pair rejects the whole
// list.
void AudioOutModelNotifier::receiveGroupList(int64_t a, int64_t b) {
    if (a == kListMarker) {
        if (b == kListStrict || b == kListPrefilled) {
            // Opening any list makes the snapshot's groups invalid until a list closes cleanly.
            _snapshotGroupsValid = false;
            _listPrefilled = b == kListPrefilled;
            _listError = false;
            _seenOutputs.clear();
            std::vector<int> start;
            if (!_listPrefilled)
                start.assign(kOutputCount, -1);
            else if (_snapshotActive && _snapshotKeepsLayout)
                start = state().group;
            else
                start = getDefaultGroup(_snapshotActive ? _snapshotPaired : true);
            start.resize(kOutputCount);
            _pendingList = std::move(start);
        } else if (b == kListClose && _pendingList) {
            std::vector<int> list = std::move(*_pendingList);
            _pendingList.reset();
            if (_listError || (!_listPrefilled && _seenOutputs.size() != static_cast<size_t>(kOutputCount)))
                return;
            int members[kGroupCount] = {};
            for (int o = 0; o < kOutputCount; ++o) {
                const int g = list[static_cast<size_t>(o)];
                if (g < 0 || (o < 12 && g > 6) || (o >= 12 && g != 0 && g != kDigitalGroup))
                    return;
                if (g > 0 && ++members[g] > kGroupCapacity)
                    return;
            }
            std::vector<int> groups = state().group;
            std::copy(list.begin(), list.end(), groups.begin());
            // During a snapshot, readiness waits for `finishDspSnapshot`, which checks
            // `_snapshotGroupsValid`.
            setState(state().copyWith({.group = std::move(groups), .metadataReady = !_snapshotActive}));
            _snapshotGroupsValid = true;
        }
        return;
    }
    if (!_pendingList)
        return;
    if (a < 0 || a >= kOutputCount || b < 0 || b >= kGroupCount) {
        _listError = true;
        return;
    }
    if (!_seenOutputs.insert(static_cast<int>(a)).second)
        _listError = true;
    (*_pendingList)[static_cast<size_t>(a)] = static_cast<int>(b);
}

// Trims ASCII whitespace and returns empty if any control byte is left. Then it cuts at a whole
// UTF-8 sequence so the result fits in 47 bytes.
std::string AudioOutModelNotifier::_metadataName(std::string_view text) {
    auto space = [](char c) {
        return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
    };
    while (!text.empty() && space(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && space(text.back()))
        text.remove_suffix(1);
    for (char c : text)
        if (static_cast<unsigned char>(c) < 32 || c == 127)
            return {};
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    size_t taken = 0;
    while (taken < text.size()) {
        const size_t length = readUtf8Sequence(bytes + taken, text.size() - taken).length;
        if (taken + length > kMaxNameBytes)
            break;
        taken += length;
    }
    return std::string(text.substr(0, taken));
}

// The reply is dropped unless it has the exact head, a decimal index and one space, and the name
// is already in stored form: no line breaks, no surrounding space, no control bytes and within the
// byte limit.
void AudioOutModelNotifier::receiveName(const CommandMsg& msg) {
    // "4 16 g name" / "4 17 ch name": the name runs to the end of the text.
    const std::string_view text = msg.text;
    const std::string_view head = msg.command == 16 ? "4 16 " : "4 17 ";
    if (text.substr(0, head.size()) != head)
        return;
    const std::string_view rest = text.substr(head.size());
    const size_t digits = rest.find_first_not_of("0123456789");
    if (digits == 0 || digits == std::string_view::npos || rest[digits] != ' ')
        return;
    const std::string_view name = rest.substr(digits + 1);
    if (name.find_first_of("\n\r") != std::string_view::npos || _metadataName(name) != name)
        return;
    auto index = readInteger(rest.substr(0, digits));
    if (!index)
        return;
    if (msg.command == 17) {
        if (*index < 0 || *index >= kOutputCount)
            return;
        auto names = state().channelNames;
        names[static_cast<size_t>(*index)] = std::string(name);
        setState(state().copyWith({.channelNames = std::move(names)}));
        return;
    }
    // Group replies number the tool's groups 1..7 as 0..6, so index 0 names "Group 1".
    if (*index < 0 || *index > 6)
        return;
    const int g = static_cast<int>(*index);
    // E.g. for g = 2, "3 Group" or "Группа 3" is stored as "Group 3".
    const std::string number = std::to_string(g + 1);
    std::string stored(name);
    // The platform's own default names become the tool's.
    if (name == number + " Group" || name == "Группа " + number ||
        (g == 6 && (name == "SPDIF OUT" || name == "Group 7")))
        stored = g == 6 ? "SPDIF" : "Group " + number;
    auto names = state().groupNames;
    names[static_cast<size_t>(g + 1)] = std::move(stored);
    setState(state().copyWith({.groupNames = std::move(names)}));
}

// A name that cleans to empty is dropped. Offline the cleaned name is stored at once. While linked
// it is only sent, and only when the metadata is ready; the model is not changed here.
void AudioOutModelNotifier::rename(const char* head, int index, int limit, const std::string& name,
                                   const std::function<void(AudioOutModel&, std::string)>& store) {
    const std::string cleaned = _metadataName(name);
    if (index < 0 || index >= limit || cleaned.empty())
        return;
    if (!_linked) {
        AudioOutModel next = state();
        store(next, cleaned);
        setState(std::move(next));
        return;
    }
    if (state().metadataReady)
        _services.send(head + std::to_string(index) + " " + cleaned);
}

// The tool's groups 1..7 go to the platform as 0..6, so renaming group 1 sends "4 16=0 name".
void AudioOutModelNotifier::renameOutputGroup(int group, const std::string& name) {
    if (group < 1)
        return;
    rename("4 16=", group - 1, static_cast<int>(state().groupNames.size()) - 1, name,
           [group](AudioOutModel& m, std::string n) {
               m.groupNames[static_cast<size_t>(group)] = std::move(n);
           });
}

void AudioOutModelNotifier::renameOutputChannel(int output, const std::string& name) {
    rename("4 17=", output, kOutputCount, name, [output](AudioOutModel& m, std::string n) {
        m.channelNames[static_cast<size_t>(output)] = std::move(n);
    });
}

// Stops the pending metadata reads and any open list. Every register then starts at its default,
// with 218 and 233 at 0, and delays and phases are cleared. keepOutputVolumes keeps the outputs'
// present volumes. keepLayout keeps groups and names and carries their earlier readiness as the
// snapshot's group validity; otherwise defaults load and a group list must arrive.
void AudioOutModelNotifier::beginDspSnapshot(bool pairedGroups, bool keepLayout, bool keepOutputVolumes) {
    _requestTimer.cancel();
    _pendingList.reset();
    _snapshotActive = true;
    _snapshotGroupsValid = keepLayout ? state().metadataReady : false;
    _snapshotKeepsLayout = keepLayout;
    _snapshotPaired = pairedGroups;

    auto volumes = std::make_shared<VolumeMap>(getDefaultVolume());
    for (int reg = 0; reg < kRegisterCount; ++reg)
        if (!volumes->count(reg))
            (*volumes)[reg] = AudioOutParam{reg, registerDefault(reg), 0, false};
    for (int reg : kSnapshotSilentRegisters)
        (*volumes)[reg].volume = 0;
    if (keepOutputVolumes)
        for (int reg : kOutputRegisters)
            if (const AudioOutParam* current = state().entry(reg))
                (*volumes)[reg] = *current;

    AudioOutModel next = state().copyWith({.volume = std::shared_ptr<const VolumeMap>(std::move(volumes)),
                                           .delay = getDefaultDelay(),
                                           .phase = getDefaultPhase(),
                                           .metadataReady = false});
    if (!keepLayout) {
        next.group = getDefaultGroup(pairedGroups);
        next.channelNames.clear();
        for (int o = 0; o < kOutputCount; ++o)
            next.channelNames.emplace_back(defaultOutputChannelName(o));
        next.groupNames = defaultGroupNames();
    }
    setState(std::move(next));
}

// `metadataReady` ends true only when the caller reports success during an active snapshot that
// holds a valid group list.
bool AudioOutModelNotifier::finishDspSnapshot(bool success) {
    _requestTimer.cancel();
    const bool result = success && _snapshotActive && _snapshotGroupsValid;
    _snapshotActive = false;
    _snapshotKeepsLayout = false;
    _pendingList.reset();
    setState(state().copyWith({.metadataReady = result}));
    return result;
}

// Only the outputs' delays and phases are cleared; the remaining list entries stay as they are.
void AudioOutModelNotifier::resetChannelPresetDefaults() {
    std::vector<double> delay = state().delay;
    std::vector<bool> phase = state().phase;
    for (int o = 0; o < kOutputCount; ++o) {
        delay[static_cast<size_t>(o)] = 0.0;
        phase[static_cast<size_t>(o)] = false;
    }
    setState(state().copyWith({.delay = std::move(delay), .phase = std::move(phase)}));
}

// Each connect or disconnect bumps the generation, so queued group writes are skipped, and clears
// any open list or snapshot. On a disconnect, outputs 12 and 13 go back to the digital group.
void AudioOutModelNotifier::metadataConnection(bool connected) {
    ++_generation;
    _requestTimer.cancel();
    _linked = connected;
    _pendingList.reset();
    _snapshotActive = false;
    _snapshotKeepsLayout = false;
    if (!connected) {
        std::vector<int> groups = state().group;
        groups[12] = groups[13] = kDigitalGroup;
        setState(state().copyWith({.group = std::move(groups), .metadataReady = false}));
        return;
    }
    setState(state().copyWith({.group = getDefaultGroup(),
                               .channelNames = std::vector<std::optional<std::string>>(kOutputCount),
                               .groupNames = defaultGroupNames(),
                               .metadataReady = false}));
    // 600 ms after a connect, "4 44*" is sent, then "4 16*" and "4 17*" one 120 ms step apart.
    // Replacing `_requestTimer` chains the reads, so cancelling it stops whichever read is still
    // to come.
    _requestTimer = _services.clock->singleShot(kMetadataReadDelay, [this] {
        _services.send("4 44*");
        auto ticks = std::make_shared<int>(0);
        _requestTimer = _services.clock->periodic(kMetadataReadStep, [this, ticks] {
            if (++*ticks == 1) {
                _services.send("4 16*");
                return;
            }
            _requestTimer.cancel();
            _services.send("4 17*");
        });
    });
}

void AudioOutModelNotifier::setDefault() {
    setState(state().copyWith({.volume = std::make_shared<const VolumeMap>(getDefaultVolume()),
                               .delay = getDefaultDelay(),
                               .phase = getDefaultPhase()}));
}

const state::Provider<GroupWriteBarriers>
    audioGroupWriteBarriersProvider("audioGroupWriteBarriersProvider", [](state::ProviderContainer&) {
        return std::make_shared<GroupWriteBarriers>();
    });

// Runs the write at once when no barrier has pending work. Otherwise it runs the write after every
// returned operation reports done, counting down a shared total so the write runs once.
const state::Provider<AudioOutModelNotifier> audioOutPdr("audioOutPdr", [](state::ProviderContainer& c) {
    c.readShared(audioOutPreferencesProvider);
    state::ProviderContainer* container = &c;
    BarrierWait barrierWait = [container](std::function<void()> write) {
        auto operations = container->read(audioGroupWriteBarriersProvider).running();
        if (operations.empty()) {
            write();
            return;
        }
        auto left = std::make_shared<size_t>(operations.size());
        auto shared = std::make_shared<std::function<void()>>(std::move(write));
        for (auto& operation : operations)
            operation([left, shared] {
                if (*left > 0 && --*left == 0)
                    (*shared)();
            });
    };
    AudioOutModelNotifier::Services services{
        .send = c.read(deviceCommandSenderProvider),
        .barrierWait = std::move(barrierWait),
        .presetReset = [container] { container->read(soundSettingsPrdr).setActivePreset(0); },
        .clock = &c.read(clock::uiClockProvider)};
    return std::make_shared<AudioOutModelNotifier>(std::move(services));
});

} // namespace zelvo
