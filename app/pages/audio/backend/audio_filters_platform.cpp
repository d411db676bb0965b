/*
 * Mirrors edits of an output channel's EQ bands, crossovers, gain and EQ switch to the DSP
 * platform as text commands, and keeps every grouped output's filter notifier in step. apply turns
 * a preview channel into keyed writes and reads in OrderedCommands. drain sends one write per
 * tick, and readBack sends the matching reads, grouped peers included, once all writes are out.
 * listen cancels and refreshes on connection, grouping, availability, metadata and snapshot
 * changes. The generation counter and write-queue barrier let savePreset and group writes wait
 * safely.
 */
#include "app/pages/audio/backend/audio_filters_platform.h"

#include "app/driver/connection_state.h"
#include "app/driver/decimal_words.h"
#include "app/driver/transmitter.h"
#include "app/pages/audio/backend/available_outputs.h"
#include "app/pages/audio/backend/dsp_snapshot.h"
#include "app/pages/audio/backend/sound_settings.h"

#include <algorithm>
#include <cmath>

namespace zelvo {

namespace {

// A crossover's slope in dB is its order times 6: order 4 shows as 24, and slope 24 is written
// back as order 4.
constexpr int kDbPerOrder = 6;
constexpr int kFirstPreset = 1;
constexpr int kLastPreset = 3;
// EQ bands are always written with this order, which is why band comparisons in apply ignore
// order.
constexpr int kBandOrder = 2;

// Two decimals from formatDecimal, or the text "NaN" when it gives none; apply refuses non-finite
// values before this is reached.
std::string decimal(double value) {
    return formatDecimal(value, 2).value_or("NaN");
}

// Fields in order: channel, band index, enabled as 1 or 0, type code, gain, whole-hertz frequency,
// q.
std::string bandWrite(int ch, int band, const DspFilter& f) {
    return "4 18=" + std::to_string(ch) + " " + std::to_string(band) + " " + (f.enabled ? "1" : "0") + " " +
           std::to_string(dspFilterTypeCode(f.type)) + " " + decimal(f.gain) + " " +
           std::to_string(f.frequency) + " " + decimal(f.q);
}

// Frequency and order take the places of gain and frequency in the band write; side 0 is the high
// pass and 1 the low pass, as apply uses them.
std::string crossoverWrite(int ch, int side, const DspFilter& f) {
    return "4 20=" + std::to_string(ch) + " " + std::to_string(side) + " " + (f.enabled ? "1" : "0") + " " +
           std::to_string(dspFilterTypeCode(f.type)) + " " + std::to_string(f.frequency) + " " +
           std::to_string(f.order) + " " + decimal(f.q);
}

// Same stage; a NaN never equals anything.
bool sameFilter(const DspFilter& a, const DspFilter& b, bool compareOrder = true) {
    // compareOrder is false for EQ bands, so a stored order other than kBandOrder alone does not
    // queue a write.
    return a.frequency == b.frequency && a.q == b.q && a.gain == b.gain && a.type == b.type &&
           (!compareOrder || a.order == b.order) && a.enabled == b.enabled;
}

// apply refuses any edit that changes or resets a stage of these two types.
bool isBandGuarded(DspFilterType type) {
    return type == DspFilterType::bandPass || type == DspFilterType::bandStop;
}

bool sameBand(const PreviewBand& a, const PreviewBand& b) {
    return a.type == b.type && a.frequency == b.frequency && a.gain == b.gain && a.q == b.q &&
           a.enabled == b.enabled;
}

bool sameCrossover(const PreviewCrossover& a, const PreviewCrossover& b) {
    return a.type == b.type && a.frequency == b.frequency && a.q == b.q && a.slope == b.slope &&
           a.enabled == b.enabled;
}

// Everything the edit would write is a finite number.
bool writable(const PreviewChannel& p) {
    // Checks every band's frequency, gain and q, both crossovers' frequency and q, and the channel
    // gain; type, enabled and slope are not checked.
    auto finite = [](std::initializer_list<double> values) {
        return std::all_of(values.begin(), values.end(), [](double v) { return std::isfinite(v); });
    };
    for (const auto& band : p.bands())
        if (!finite({band->frequency, band->gain, band->q}))
            return false;
    return finite(
        {p.highPass()->frequency, p.highPass()->q, p.lowPass()->frequency, p.lowPass()->q, p.gain()});
}

// A crossover gets gain 0, the side's Butterworth type when the preview has none, and order =
// slope / 6, e.g. slope 24 gives order 4.
DspFilter crossoverFilter(const PreviewCrossover& c, DspFilterType sideType) {
    return DspFilter{wholeHertz(c.frequency), c.q,      0.0, c.type.value_or(sideType),
                     c.slope / kDbPerOrder,   c.enabled};
}

} // namespace

// A key already queued keeps its place and takes the newer text: put a, put b, put a again, and
// take yields a's latest text, then b.
void OrderedCommands::put(const std::string& key, std::string text) {
    for (auto& entry : _entries)
        if (entry.first == key) {
            entry.second = std::move(text);
            return;
        }
    _entries.emplace_back(key, std::move(text));
}

std::optional<std::string> OrderedCommands::take() {
    if (_entries.empty())
        return std::nullopt;
    std::string text = std::move(_entries.front().second);
    _entries.erase(_entries.begin());
    return text;
}

PreviewCrossoverRef _previewCrossover(const DspFilter& filter) {
    return std::make_shared<const PreviewCrossover>(PreviewCrossover{double(filter.frequency),
                                                                     filter.order * kDbPerOrder, filter.type,
                                                                     filter.q, filter.order, filter.enabled});
}

// One preview band per stored EQ stage in stored order, so preview band j lines up with
// model.eq[j].
PreviewChannelRef platformFilterChannel(const DspFilterModel& model) {
    std::vector<PreviewBandRef> bands;
    bands.reserve(model.eq.size());
    for (const auto& f : model.eq)
        bands.push_back(std::make_shared<const PreviewBand>(
            PreviewBand{double(f.frequency), f.gain, f.q, f.type, f.enabled}));
    return std::make_shared<const PreviewChannel>(std::move(bands), _previewCrossover(model.hiPass),
                                                  _previewCrossover(model.lowPass), model.bypass, model.gain);
}

AudioFiltersPlatform::AudioFiltersPlatform(state::ProviderContainer& container)
    : _container(container), _clock(container.read(clock::uiClockProvider)) {
    // The barrier holds only a weak copy of _alive and answers nullopt once it has expired, rather
    // than reach this.
    std::weak_ptr<bool> alive = _alive;
    _barrierId = container.read(audioGroupWriteBarriersProvider)
                     .add([this, alive]() -> std::optional<PendingOperation> {
                         if (alive.expired())
                             return std::nullopt;
                         return beforeGroupWrite();
                     });
    listen();
}

AudioFiltersPlatform::~AudioFiltersPlatform() {
    dispose();
    *_alive = false;
    // The barrier is removed only while the container still holds the barrier list.
    if (_container.exists(audioGroupWriteBarriersProvider))
        _container.read(audioGroupWriteBarriersProvider).remove(_barrierId);
}

void AudioFiltersPlatform::listen() {
    auto& connection = _container.read(connectionState);
    auto& outputs = _container.read(audioOutPdr);
    auto& available = _container.read(availableOutputChannelsProvider);
    auto& snapshot = _container.read(dspSnapshotStatusProvider);

    _subscriptions.push_back(connection.select([](const ConnectionModel& m) { return m.generalStatus; },
                                               [this](WorkState next, WorkState) {
                                                   if (next == WorkState::connected)
                                                       refresh();
                                                   else
                                                       cancel();
                                               }));
    _subscriptions.push_back(snapshot.listen([this](const DspSnapshotStatus& status) {
        if (status == DspSnapshotStatus::receiving || status == DspSnapshotStatus::failed)
            cancel();
    }));
    _subscriptions.push_back(outputs.select(
        [](const AudioOutModel& m) {
            return std::vector<int>(m.group.begin(), m.group.begin() + kOutputCount);
        },
        [this](const std::vector<int>& next, const std::vector<int>& previous) {
            // Only outputs whose group number changed are re-read: groups [0,0,1,1] becoming
            // [0,2,1,1] refresh output 1 alone, after queued work is dropped.
            std::vector<int> changed;
            for (int o = 0; o < kOutputCount; ++o)
                if (next[static_cast<size_t>(o)] != previous[static_cast<size_t>(o)])
                    changed.push_back(o);
            cancel();
            refresh(changed);
        }));
    _subscriptions.push_back(available.listen([this](const std::vector<int>&) {
        cancel();
        refresh();
    }));
    _subscriptions.push_back(outputs.select([](const AudioOutModel& m) { return m.metadataReady; },
                                            [this](bool ready, bool) {
                                                if (!ready)
                                                    return;
                                                cancel();
                                                refresh();
                                            }));
    // The present state counts as a change from nothing.
    if (connection.state().generalStatus == WorkState::connected)
        refresh();
    // When both hold, the first refresh sends its first read, this cancel stops its timer, and the
    // second refresh starts the sequence over.
    if (outputs.state().metadataReady) {
        cancel();
        refresh();
    }
}

bool AudioFiltersPlatform::connected() const {
    return !_disposed && _container.read(connectionState).state().generalStatus == WorkState::connected;
}

void AudioFiltersPlatform::send(const std::string& text) {
    if (!connected())
        return;
    _container.read(deviceCommandSenderProvider)(text);
}

std::vector<int> AudioFiltersPlatform::members(int output) const {
    const auto& groups = _container.read(audioOutPdr).state().group;
    // An output outside 0 to kOutputCount-1, or in group 0, stands alone; otherwise all outputs
    // with its group number, itself included, in ascending order, e.g. groups [2,0,2,...] give
    // members(2) = {0,2}.
    if (output < 0 || output >= kOutputCount)
        return {output};
    const int group = groups[static_cast<size_t>(output)];
    if (group == 0)
        return {output};
    std::vector<int> list;
    for (int o = 0; o < kOutputCount; ++o)
        if (groups[static_cast<size_t>(o)] == group)
            list.push_back(o);
    return list;
}

void AudioFiltersPlatform::apply(int ch, const PreviewChannel& p, bool resetCrossovers, bool resetEq) {
    // Edits are dropped unless connected, metadata is ready and ch is an available filter output;
    // the preview must also have exactly kEqBands bands, since bands are written and compared by
    // index.
    if (!connected() || !_container.read(audioOutPdr).state().metadataReady ||
        !_container.read(availableOutputChannelsProvider).contains(ch) || ch < 0 || ch >= kFilterOutputs)
        return;
    // A value that is not a finite number is never written.
    if (!writable(p) || p.bands().size() != static_cast<size_t>(kEqBands))
        return;
    const std::vector<int> group = members(ch);

    // Band-pass and band-stop stages are not edited from here.
    for (int m : group) {
        // Every group member's stored state is checked, not only ch's: one guarded stage changed
        // or reset anywhere abandons the whole edit before anything is queued or replaced.
        const auto current =
            platformFilterChannel(_container.read(soundEqProvider[static_cast<size_t>(m)]).state());
        for (size_t j = 0; j < p.bands().size(); ++j)
            if (isBandGuarded(p.bands()[j]->type) &&
                (resetEq || !sameBand(*p.bands()[j], *current->bands()[j])))
                return;
        // A crossover without a type is judged as the side's Butterworth type, which is never
        // guarded.
        if (isBandGuarded(p.highPass()->type.value_or(DspFilterType::butterworthHighPass)) &&
            (resetCrossovers || !sameCrossover(*p.highPass(), *current->highPass())))
            return;
        if (isBandGuarded(p.lowPass()->type.value_or(DspFilterType::butterworthLowPass)) &&
            (resetCrossovers || !sameCrossover(*p.lowPass(), *current->lowPass())))
            return;
    }

    std::vector<DspFilter> bands;
    for (const auto& band : p.bands())
        bands.push_back(DspFilter{wholeHertz(band->frequency), band->q, band->gain, band->type, kBandOrder,
                                  band->enabled});
    const DspFilter highPass = crossoverFilter(*p.highPass(), DspFilterType::butterworthHighPass);
    const DspFilter lowPass = crossoverFilter(*p.lowPass(), DspFilterType::butterworthLowPass);
    const std::string c = std::to_string(ch);

    for (int m : group) {
        auto& notifier = _container.read(soundEqProvider[static_cast<size_t>(m)]);
        const DspFilterModel model = notifier.state();
        // Commands are queued only for ch; peers take the same values locally, and queue adds
        // their read-backs.
        if (m == ch) {
            // resetEq forces all kEqBands band writes; otherwise only bands that differ from ch's
            // stored stage are written. Keys like "eq:3:5" let a later edit of that band replace
            // this unsent write and read.
            for (int k = 0; k < kEqBands; ++k)
                if (resetEq ||
                    !sameFilter(bands[static_cast<size_t>(k)], model.eq[static_cast<size_t>(k)], false))
                    queue("eq:" + c + ":" + std::to_string(k),
                          bandWrite(ch, k, bands[static_cast<size_t>(k)]),
                          "4 18 " + c + " " + std::to_string(k));
            if (resetCrossovers || !sameFilter(highPass, model.hiPass))
                queue("cross:" + c + ":0", crossoverWrite(ch, 0, highPass), "4 20 " + c + " 0");
            if (resetCrossovers || !sameFilter(lowPass, model.lowPass))
                queue("cross:" + c + ":1", crossoverWrite(ch, 1, lowPass), "4 20 " + c + " 1");
            if (resetEq || p.gain() != model.gain)
                queue("gain:" + c, "4 13=" + c + " " + decimal(p.gain()), "4 13 " + c);
            // The written flag is "0" when eqEnabled is true and "1" otherwise.
            if (resetEq || p.eqEnabled() != model.bypass)
                queue("eq-enabled:" + c, "4 19=" + c + " " + (p.eqEnabled() ? "0" : "1"), "4 19 " + c);
        }
        // Every member, ch included, takes the edit locally at once, before any command goes out.
        notifier.replace(model.copyWith({.eq = bands,
                                         .hiPass = highPass,
                                         .lowPass = lowPass,
                                         .bypass = p.eqEnabled(),
                                         .gain = p.gain()}));
    }
}

void AudioFiltersPlatform::queue(const std::string& key, const std::string& write, const std::string& read) {
    // Any queued edit sets the active preset to 0, outside the 1 to 3 range that selectPreset and
    // savePreset accept.
    _container.read(soundSettingsPrdr).setActivePreset(0);
    _pendingWrites.put(key, write);
    _pendingReads.put(key, read);
    // The third word of a read is the output; each other member gets a copy with its own number,
    // e.g. "4 18 3 5" with group {1,3} adds "4 18 1 5" under "eq:3:5:peer:1".
    std::vector<std::string> words = splitWords(read);
    if (words.size() >= 3) {
        if (auto output = readInteger(words[2])) {
            for (int peer : members(static_cast<int>(*output))) {
                if (peer == *output)
                    continue;
                words[2] = std::to_string(peer);
                std::string text;
                for (size_t i = 0; i < words.size(); ++i)
                    text += (i ? " " : "") + words[i];
                _pendingReads.put(key + ":peer:" + std::to_string(peer), text);
            }
        }
    }
    // Started only when idle: the first write waits kFirstWriteDelay, then, if more remain, one
    // goes every kWriteInterval until drain finds the queue empty.
    if (!_writeTimer.active())
        _writeTimer = _clock.singleShot(kFirstWriteDelay, [this] {
            drain();
            if (!_pendingWrites.empty())
                _writeTimer = _clock.periodic(kWriteInterval, [this] { drain(); });
        });
    // Restarted by each queued edit, so reads begin kReadBackDelay after the last one.
    _readTimer = _clock.singleShot(kReadBackDelay, [this] { readBack(); });
}

void AudioFiltersPlatform::drain() {
    // A write taken while disconnected is lost, since send drops it.
    if (auto text = _pendingWrites.take())
        send(*text);
    if (_pendingWrites.empty())
        _writeTimer.cancel();
}

void AudioFiltersPlatform::readBack() {
    // Reads never interleave with writes: while any write is queued, this checks again every
    // kReadBackWait, then sends one read per kReadInterval.
    if (!_pendingWrites.empty()) {
        _readTimer = _clock.singleShot(kReadBackWait, [this] { readBack(); });
        return;
    }
    auto text = _pendingReads.take();
    if (!text)
        return;
    send(*text);
    _readTimer = _clock.singleShot(kReadInterval, [this] { readBack(); });
}

void AudioFiltersPlatform::refresh(std::optional<std::vector<int>> channels) {
    // A new refresh replaces one in progress; while a snapshot is being received nothing is read
    // and all queued work is dropped.
    _refreshTimer.cancel();
    if (_container.read(dspSnapshotStatusProvider).state() == DspSnapshotStatus::receiving) {
        cancel();
        return;
    }
    const auto& available = _container.read(availableOutputChannelsProvider);
    std::vector<int> outputs;
    // channels narrows the refresh, e.g. to outputs whose group changed; outputs no longer
    // available are skipped.
    for (int o : channels.value_or(available.state()))
        if (available.contains(o))
            outputs.push_back(o);
    auto commands = std::make_shared<std::vector<std::string>>();
    for (int o : outputs) {
        const std::string c = std::to_string(o);
        // Four reads per output, so two outputs give eight commands: the first goes now, the rest
        // one per kRefreshInterval, the last seven intervals later.
        commands->insert(commands->end(), {"4 18*" + c, "4 20*" + c, "4 13 " + c, "4 19 " + c});
    }
    if (!connected() || commands->empty())
        return;
    send(commands->front());
    auto next = std::make_shared<size_t>(1);
    _refreshTimer = _clock.periodic(kRefreshInterval, [this, commands, next] {
        if (!connected() || *next >= commands->size()) {
            _refreshTimer.cancel();
            return;
        }
        send((*commands)[(*next)++]);
    });
}

void AudioFiltersPlatform::cancel() {
    // Raising the generation makes a savePreset still waiting on writes report false; unsent
    // writes and reads are discarded, not flushed.
    ++_generation;
    _refreshTimer.cancel();
    _writeTimer.cancel();
    _readTimer.cancel();
    _pendingWrites.clear();
    _pendingReads.clear();
}

std::optional<PendingOperation> AudioFiltersPlatform::beforeGroupWrite() {
    if (_pendingWrites.empty())
        return std::nullopt;
    std::weak_ptr<bool> alive = _alive;
    return PendingOperation([this, alive](std::function<void()> done) {
        // Finished once the platform is gone, disconnected, or its write queue has drained.
        auto finished = [this, alive] { return alive.expired() || !connected() || _pendingWrites.empty(); };
        if (finished()) {
            done();
            return;
        }
        // The timer's callback holds its own holder only weakly, so it can cancel itself when
        // finished without a reference cycle.
        auto poll = std::make_shared<clock::Timer>();
        *poll = _clock.periodic(kBarrierPoll, [finished, done, weakPoll = std::weak_ptr<clock::Timer>(poll)] {
            if (!finished())
                return;
            if (auto p = weakPoll.lock())
                p->cancel();
            done();
        });
        // _pollers keeps the poll timers alive; stopped ones are pruned each time a new one is
        // added.
        std::erase_if(_pollers, [](const auto& timer) { return !timer->active(); });
        _pollers.push_back(std::move(poll));
    });
}

bool AudioFiltersPlatform::presetsFree() const {
    return _container.read(dspSnapshotStatusProvider).state() != DspSnapshotStatus::receiving &&
           !_container.read(dspPresetLoadProvider).pending();
}

bool AudioFiltersPlatform::selectPreset(int preset) {
    if (!connected() || preset < kFirstPreset || preset > kLastPreset || !presetsFree())
        return false;
    // Queued edits are dropped, the snapshot expects this preset's reply, filters and output
    // channels go to preset defaults and the active preset is set, all before "4 9=" is sent.
    cancel();
    _container.read(dspSnapshotProvider).expectPresetReply(preset);
    resetFiltersForSnapshot(_container);
    _container.read(audioOutPdr).resetChannelPresetDefaults();
    _container.read(soundSettingsPrdr).setActivePreset(preset);
    send("4 9=" + std::to_string(preset));
    return true;
}

void AudioFiltersPlatform::savePreset(int preset, std::function<void()> beforeSave,
                                      std::function<void(bool)> done) {
    if (!connected() || preset < kFirstPreset || preset > kLastPreset || !presetsFree()) {
        done(false);
        return;
    }
    // save may run later, after the write barrier; the generation and alive copies let it see a
    // cancel or destruction in between and report false.
    const uint64_t generation = _generation;
    std::weak_ptr<bool> alive = _alive;
    auto save = [this, alive, generation, preset, beforeSave = std::move(beforeSave), done] {
        if (alive.expired() || !connected() || _generation != generation || !presetsFree()) {
            done(false);
            return;
        }
        // true means "4 11=" was handed to send, not that the platform confirmed the save.
        if (beforeSave)
            beforeSave();
        send("4 11=" + std::to_string(preset));
        done(true);
    };
    // Pending reads are not waited for: the platform has the written values.
    if (auto writes = beforeGroupWrite())
        (*writes)(std::move(save));
    else
        save();
}

void AudioFiltersPlatform::dispose() {
    cancel();
    _disposed = true;
}

const state::Provider<AudioFiltersPlatform>
    audioFiltersPlatformProvider("audioFiltersPlatformProvider", [](state::ProviderContainer& c) {
        return std::make_shared<AudioFiltersPlatform>(c);
    });

} // namespace zelvo
