#pragma once

#include "app/components/clock/ui_clock.h"
#include "app/components/state/provider.h"
#include "app/components/state/state_notifier.h"
#include "app/driver/command_msg.h"
#include "app/driver/transmitter.h"
#include "app/pages/audio/backend/audio_out_model.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace zelvo {

// An operation still running that a group write must wait for: called with a
// function to run once it has finished (at once when it already has).
using PendingOperation = std::function<void(std::function<void()> done)>;
// Answers the operation a group write must wait for now, or nothing.
using GroupWriteBarrier = std::function<std::optional<PendingOperation>()>;

// The barriers a group assignment waits for before it is written, so that an
// output's pending filter writes reach the platform before it changes group.
class GroupWriteBarriers {
public:
    // The barrier stays until `remove` with the answered id.
    int add(GroupWriteBarrier barrier);
    void remove(int id);
    // The operations running now.
    std::vector<PendingOperation> running() const;

private:
    std::map<int, GroupWriteBarrier> _barriers;
    int _next = 0;
};

// Waits for every operation the barriers report, then runs the write.
using BarrierWait = std::function<void(std::function<void()> write)>;

class AudioOutModelNotifier : public state::StateNotifier<AudioOutModel> {
public:
    struct Services {
        DeviceCommandSender send;
        BarrierWait barrierWait;
        // Clears the active preset: a delay or phase edit leaves the preset.
        std::function<void()> presetReset;
        clock::UiClock* clock = nullptr;
    };

    explicit AudioOutModelNotifier(Services services);
    ~AudioOutModelNotifier() override;

    // User changes; each sends its command.
    void setVolumeOnDevice(int reg, int volume, bool isMute = false);
    void toggleMute(int reg);
    void adjustOutputVolumes(int output, int step);
    // Moves the output's delay, and its group members' by the same amount.
    void setDelayOnDevice(int output, double milliseconds);
    void setPhase(int channel);

    // Asks the platform to move the output into the group; false when refused.
    bool assignOutputGroup(int output, int group);
    // Changes the model only.
    void loadGroup(int output, int group);
    bool canEditMetadata() const;

    // Replies of the platform.
    void getVolumeFromDevice(const CommandMsg& msg);
    void getDelayFromDevice(const CommandMsg& msg);
    void getPhaseFromDevice(const CommandMsg& msg);
    void receiveMetadata(const CommandMsg& msg);

    // Snapshot hooks.
    void beginDspSnapshot(bool pairedGroups, bool keepLayout, bool keepOutputVolumes);
    bool finishDspSnapshot(bool success);
    void resetChannelPresetDefaults();

    void setDefault();

    // A new connection state: forgets the metadata and, when connected, reads
    // the group list and the names anew.
    void metadataConnection(bool connected);
    bool linked() const { return _linked; }

    // Rename requests: sent while linked with the metadata ready (the model
    // follows the platform's reply), stored at once while not linked, refused
    // otherwise.
    void renameOutputGroup(int group, const std::string& name);
    void renameOutputChannel(int output, const std::string& name);
    // Trimmed; empty when it holds a control character; cut to at most 47
    // UTF-8 bytes at a character boundary.
    static std::string _metadataName(std::string_view text);

private:
    void storeVolume(int reg, AudioOutParam param);
    int volumeIndex(int reg) const;
    bool groupAvailable(int output, int group, const std::vector<int>& groups) const;
    std::vector<int> groupMembers(int output) const;
    void receiveGroupList(int64_t a, int64_t b);
    void receiveName(const CommandMsg& msg);
    void rename(const char* head, int index, int limit, const std::string& name,
                const std::function<void(AudioOutModel&, std::string)>& store);

    Services _services;
    uint64_t _generation = 0;
    bool _linked = false;
    clock::Timer _requestTimer;
    // The open group list and its state.
    std::optional<std::vector<int>> _pendingList;
    bool _listPrefilled = false;
    bool _listError = false;
    std::set<int> _seenOutputs;
    bool _snapshotActive = false;
    bool _snapshotGroupsValid = false;
    bool _snapshotPaired = true;
    bool _snapshotKeepsLayout = false;
    // Dropped with the notifier, so that a late barrier callback finds it gone.
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

extern const state::Provider<AudioOutModelNotifier> audioOutPdr;
extern const state::Provider<GroupWriteBarriers> audioGroupWriteBarriersProvider;

} // namespace zelvo
