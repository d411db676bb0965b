/*
 * Keeps the latest frame for each CAN identifier and the CAN interface's state, and turns user
 * choices into text commands for the platform. The frame map holds entries in a vector, with a
 * hash index from a packed (type, id) key to each entry's slot, so lookups go by key and iteration
 * goes by first arrival. The state notifier changes its model through modify and then sends a
 * command through the injected sender. Receivers feed replies back through copyWith, which sends
 * nothing. Three providers supply the map, the frame counter notifier and the state notifier; the
 * state notifier is given the device command sender read from its container.
 */
#include "app/pages/can_bus/backend/can_provider.h"

#include <algorithm>

namespace zelvo {

const CanFrame& CanMessageMap::store(CanIdType type, uint32_t id, std::span<const uint8_t> data,
                                     clock::Duration monotonicNow, CanTimePoint wallNow) {
    const int dlc = static_cast<int>(data.size());
    // The new entry's position is put in the index before the push_back below, so the stored index
    // equals the entry's slot. An identifier already present keeps its old slot.
    auto [it, fresh] = _index.try_emplace(key(type, id), _entries.size());
    if (fresh) {
        // A first arrival starts with count 0 and period 0, so count holds repeats, not arrivals.
        _entries.push_back(
            {CanFrame{type, id, dlc, CanMicroseconds{0}, 0, {data.begin(), data.end()}, wallNow},
             monotonicNow});
        return _entries.back().frame;
    }
    Entry& entry = _entries[it->second];
    // Period is the monotonic time since this key's previous arrival, clamped at zero. For
    // example, an arrival at 100 ms followed by one at 150 ms gives 50000 µs, and count goes from
    // 0 to 1.
    const auto gap = std::max(clock::Duration{0}, monotonicNow - entry.arrived);
    CanFrame& frame = entry.frame;
    frame.dlc = dlc;
    frame.period = std::chrono::duration_cast<CanMicroseconds>(gap);
    frame.count += 1;
    frame.data.assign(data.begin(), data.end());
    frame.receivedAt = wallNow;
    entry.arrived = monotonicNow;
    return frame;
}

const CanFrame* CanMessageMap::find(CanIdType type, uint32_t id) const {
    auto it = _index.find(key(type, id));
    // The pointer points into the vector, so a later store of a new identifier may invalidate it.
    return it == _index.end() ? nullptr : &_entries[it->second].frame;
}

std::vector<CanFrame> CanMessageMap::frames() const {
    std::vector<CanFrame> copies;
    copies.reserve(_entries.size());
    for (const Entry& entry : _entries)
        copies.push_back(entry.frame);
    return copies;
}

const state::Provider<CanMessageMap> canMessageMapProvider("canMessageMap", [](state::ProviderContainer&) {
    return std::make_shared<CanMessageMap>();
});

const state::Provider<CanModelNotifier> canFramePrdr("canFramePrdr", [](state::ProviderContainer&) {
    return std::make_shared<CanModelNotifier>();
});

CanStateModelNotifier::CanStateModelNotifier(DeviceCommandSender sender)
    : StateNotifier(CanStateModel{}), _sender(std::move(sender)) {}

void CanStateModelNotifier::copyWith(const Change& c) {
    modify([&](CanStateModel& m) {
        m.status = c.status.value_or(m.status);
        m.framesInPacked = c.framesInPacked.value_or(m.framesInPacked);
        m.speed = c.speed.value_or(m.speed);
        m.txPermision = c.txPermision.value_or(m.txPermision);
        m.autoConnect = c.autoConnect.value_or(m.autoConnect);
        m.dataOutPermision = c.dataOutPermision.value_or(m.dataOutPermision);
        // Every copyWith sets the view mode back to monitor, even one that carries only vehicle
        // fields.
        m.viewMode = ViewMode::monitor;
        m.manufacturer = c.manufacturer.value_or(m.manufacturer);
        m.model = c.model.value_or(m.model);
        m.generation = c.generation.value_or(m.generation);
    });
}

void CanStateModelNotifier::send(const std::string& text) const {
    _sender(text);
}

void CanStateModelNotifier::sendFlag(const char* command, bool on) const {
    // The flag becomes a trailing digit: "3 2=2 " with on gives "3 2=2 1".
    send(std::string(command) + (on ? "1" : "0"));
}

void CanStateModelNotifier::sendVehicle() const {
    const CanStateModel& m = state();
    // The three vehicle numbers are always followed by four zeros. Manufacturer 5, model 0 and
    // generation 0 give "3 6=5 0 0 0 0 0 0".
    send("3 6=" + std::to_string(m.manufacturer) + " " + std::to_string(m.model) + " " +
         std::to_string(m.generation) + " 0 0 0 0");
}

void CanStateModelNotifier::setSpeed(int64_t index) {
    modify([&](CanStateModel& m) { m.speed = index; });
    send("3 4=" + std::to_string(index));
}

void CanStateModelNotifier::setFramesInPacked(int64_t index) {
    modify([&](CanStateModel& m) { m.framesInPacked = index; });
    // canState stores the reply's frame word minus one, clamped at zero, in this same field.
    send("3 2=0 " + std::to_string(index));
}

void CanStateModelNotifier::setTxPermision() {
    // The flag is flipped first and then read back from state(), so the command carries the new
    // value.
    modify([](CanStateModel& m) { m.txPermision = !m.txPermision; });
    sendFlag("3 2=2 ", state().txPermision);
}

void CanStateModelNotifier::setAutoConnect() {
    modify([](CanStateModel& m) { m.autoConnect = !m.autoConnect; });
    sendFlag("3 2=3 ", state().autoConnect);
}

void CanStateModelNotifier::setDataOutPermision() {
    modify([](CanStateModel& m) { m.dataOutPermision = !m.dataOutPermision; });
    sendFlag("3 2=4 ", state().dataOutPermision);
}

void CanStateModelNotifier::connecting() {
    send(state().status == WorkState::connected ? "3 3=4" : "3 3=2");
}

void CanStateModelNotifier::setCarManufacturer(int64_t index) {
    // A new manufacturer resets model and generation to zero, and a new model resets generation,
    // before the profile is sent.
    modify([&](CanStateModel& m) {
        m.manufacturer = index;
        m.model = 0;
        m.generation = 0;
    });
    sendVehicle();
}

void CanStateModelNotifier::setCarModel(int64_t index) {
    modify([&](CanStateModel& m) {
        m.model = index;
        m.generation = 0;
    });
    sendVehicle();
}

void CanStateModelNotifier::setCarGeneration(int64_t index) {
    modify([&](CanStateModel& m) { m.generation = index; });
    sendVehicle();
}

const state::Provider<CanStateModelNotifier> canStatePrdr("canStatePrdr", [](state::ProviderContainer& c) {
    return std::make_shared<CanStateModelNotifier>(c.read(deviceCommandSenderProvider));
});

} // namespace zelvo
