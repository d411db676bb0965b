#pragma once

#include "app/components/clock/ui_clock.h"
#include "app/components/state/provider.h"
#include "app/driver/transmitter.h"
#include "app/pages/can_bus/backend/can_model.h"

#include <cstdint>
#include <optional>
#include <span>
#include <unordered_map>
#include <vector>

namespace zelvo {

// The last frame of every identifier ever seen, keyed by (id type, id): a
// standard and an extended frame with one number are two entries. Iteration
// follows first arrival; entries are never removed, nothing clears the store
// (not a disconnect, not the dispatcher's reset). Only the CAN receiver
// writes it; readers take copies. UI thread only.
class CanMessageMap {
public:
    // Stores a frame parsed at `monotonicNow` (for its period) and `wallNow`
    // (its reception time) and returns it. Count and period continue from the
    // entry of the same type and id.
    const CanFrame& store(CanIdType type, uint32_t id, std::span<const uint8_t> data,
                          clock::Duration monotonicNow, CanTimePoint wallNow);

    size_t size() const { return _entries.size(); }
    bool empty() const { return _entries.empty(); }
    const CanFrame* find(CanIdType type, uint32_t id) const;
    // Copies of every frame, in the order of first arrival.
    std::vector<CanFrame> frames() const;

private:
    struct Entry {
        CanFrame frame;
        clock::Duration arrived;
    };
    static uint64_t key(CanIdType type, uint32_t id) {
        return (uint64_t{static_cast<uint8_t>(type)} << 32) | id;
    }

    std::vector<Entry> _entries;
    std::unordered_map<uint64_t, size_t> _index;
};

extern const state::Provider<CanMessageMap> canMessageMapProvider;
extern const state::Provider<CanModelNotifier> canFramePrdr;

// The CAN interface's state and vehicle profile, and every command that
// changes them. Toggles and choices change the local state at once and send;
// the platform's next reply overwrites them with what it really holds.
class CanStateModelNotifier : public state::StateNotifier<CanStateModel> {
public:
    explicit CanStateModelNotifier(DeviceCommandSender sender);

    struct Change {
        std::optional<WorkState> status{};
        std::optional<int64_t> framesInPacked{}, speed{};
        std::optional<bool> txPermision{}, autoConnect{}, dataOutPermision{};
        std::optional<int64_t> manufacturer{}, model{}, generation{};
    };
    // Replaces the state with the given fields; sends nothing (receivers only).
    void copyWith(const Change& change);

    void setSpeed(int64_t index);
    void setFramesInPacked(int64_t index);
    void setTxPermision();
    void setAutoConnect();
    void setDataOutPermision();
    // Asks the platform to disconnect CAN when it is connected, else to
    // connect; the state changes with the platform's reply.
    void connecting();
    void setCarManufacturer(int64_t index);
    void setCarModel(int64_t index);
    void setCarGeneration(int64_t index);

private:
    void send(const std::string& text) const;
    void sendFlag(const char* command, bool on) const;
    void sendVehicle() const;

    DeviceCommandSender _sender;
};

extern const state::Provider<CanStateModelNotifier> canStatePrdr;

} // namespace zelvo
