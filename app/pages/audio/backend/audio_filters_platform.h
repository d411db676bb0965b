#pragma once

#include "app/components/clock/ui_clock.h"
#include "app/components/state/provider.h"
#include "app/components/state/subscription.h"
#include "app/pages/audio/backend/audio_out_notifier.h"
#include "app/pages/audio/backend/dsp_filter.h"
#include "app/pages/audio/backend/filter_preview_model.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace zelvo {

// Commands under keys, in the order each key was first stored; storing under
// a present key replaces its text in place.
class OrderedCommands {
public:
    void put(const std::string& key, std::string text);
    // The oldest command, removed; none when empty.
    std::optional<std::string> take();
    bool empty() const { return _entries.empty(); }
    void clear() { _entries.clear(); }
    const std::vector<std::pair<std::string, std::string>>& entries() const { return _entries; }

private:
    std::vector<std::pair<std::string, std::string>> _entries;
};

// Carries the filter page's edits to the platform as keyed, paced writes and
// reads every written value back, for the edited output and its group; reads
// the whole filter state of outputs when the link, the groups, the usable
// outputs or the metadata change. UI thread only.
class AudioFiltersPlatform {
public:
    static constexpr clock::milliseconds kFirstWriteDelay{40};
    static constexpr clock::milliseconds kWriteInterval{12};
    static constexpr clock::milliseconds kReadBackDelay{250};
    static constexpr clock::milliseconds kReadBackWait{80};
    static constexpr clock::milliseconds kReadInterval{12};
    static constexpr clock::milliseconds kRefreshInterval{60};
    static constexpr clock::milliseconds kBarrierPoll{12};

    explicit AudioFiltersPlatform(state::ProviderContainer& container);
    ~AudioFiltersPlatform();
    AudioFiltersPlatform(const AudioFiltersPlatform&) = delete;
    AudioFiltersPlatform& operator=(const AudioFiltersPlatform&) = delete;

    // One edit of `output`; does nothing unless connected, the metadata is
    // ready and the output is usable.
    void apply(int output, const PreviewChannel& preview, bool resetCrossovers = false, bool resetEq = false);
    // Reads the filter state of the outputs (all usable ones when none given).
    void refresh(std::optional<std::vector<int>> channels = std::nullopt);
    void cancel();
    std::vector<int> members(int output) const;
    bool connected() const;
    // Nothing while no write is pending; otherwise an operation that ends
    // once the writes are out, the link is down or this object is gone.
    std::optional<PendingOperation> beforeGroupWrite();
    void dispose();

    // Asks the platform for preset 1..3; false, with nothing sent or
    // changed, when not connected, while a snapshot is received or while a
    // preset load is pending. The load is done when the next snapshot, which
    // has to start within 10 s, passes its check.
    bool selectPreset(int preset);
    // Saves the platform's present state as preset 1..3 once the queued
    // writes are out: `beforeSave` runs right before "4 11=n" leaves, and
    // `done` hears whether it was sent. Refused as a select is, and also
    // when the queue was cancelled during the wait.
    void savePreset(int preset, std::function<void()> beforeSave, std::function<void(bool)> done);

    uint64_t generation() const { return _generation; }
    const OrderedCommands& pendingWrites() const { return _pendingWrites; }
    const OrderedCommands& pendingReads() const { return _pendingReads; }

private:
    void queue(const std::string& key, const std::string& write, const std::string& read);
    void drain();
    void readBack();
    void send(const std::string& text);
    void listen();
    // Neither a snapshot nor a preset load is under way.
    bool presetsFree() const;

    state::ProviderContainer& _container;
    clock::UiClock& _clock;
    clock::Timer _writeTimer;
    clock::Timer _readTimer;
    clock::Timer _refreshTimer;
    bool _disposed = false;
    uint64_t _generation = 0;
    OrderedCommands _pendingWrites;
    OrderedCommands _pendingReads;
    int _barrierId = 0;
    std::vector<state::Subscription> _subscriptions;
    // Running barrier polls; each ends itself when its writes are out.
    std::vector<std::shared_ptr<clock::Timer>> _pollers;
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

extern const state::Provider<AudioFiltersPlatform> audioFiltersPlatformProvider;

// The editor's records of an output's filter model; nothing is clamped.
PreviewChannelRef platformFilterChannel(const DspFilterModel& model);
PreviewCrossoverRef _previewCrossover(const DspFilter& filter);

} // namespace zelvo
