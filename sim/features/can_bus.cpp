/*
 * Simulates the platform's CAN section. Handlers registered in the constructor answer the state,
 * settings, speed and vehicle commands with the text built by stateReply and vehicleReply. A
 * change of connection state or of an accepted setting passes through follow, which starts the
 * "can-frames" stream while connected with data output on and stops it otherwise. While the stream
 * runs, tick turns framesPerSecond into whole batches from nextBatch. The fractional frame credit
 * in _owed, the turn counter _next and the per-sender counters in _sequence carry over from one
 * tick to the next.
 */
#include "sim/features/can_bus.h"

#include <algorithm>
#include <array>

namespace zelvo::sim {

namespace {

constexpr int64_t kCanSection = 3;
constexpr int64_t kSettings = 2;
constexpr int64_t kState = 3;
constexpr int64_t kSpeed = 4;
constexpr int64_t kVehicle = 6;
constexpr int kConnected = 1;
constexpr int kDisconnected = 3;
constexpr int kConnectCommand = 2;    // WorkState connecting
constexpr int kDisconnectCommand = 4; // WorkState disconnecting
constexpr int kFramesSetting = 0;
constexpr int kTxSetting = 2;
constexpr int kAutoConnectSetting = 3;
constexpr int kDataOutSetting = 4;
constexpr size_t kVehicleArguments = 7;
constexpr const char* kStreamKey = "can-frames";
constexpr std::array<int, 4> kDataLengths = {8, 4, 8, 2};
constexpr std::array<uint8_t, 6> kBatchHead = {'3', ' ', '0', ' ', '0', ' '};

// Only 0 or 1 is accepted at that index. On a missing or other value the flag keeps its value and
// false is returned, so the caller sends no reply.
bool flagWord(const SimCommand& cmd, size_t index, bool& flag) {
    const auto value = cmd.intArg(index);
    if (!value || (*value != 0 && *value != 1))
        return false;
    flag = *value == 1;
    return true;
}

} // namespace

SimCanBus::SimCanBus() {
    // A query (op 0) only replies. A set to connect or disconnect changes the status, follows it
    // and replies. Any other action or operator is dropped without a reply.
    on(kCanSection, kState, [this](const SimCommand& cmd, SimContext& context) {
        if (cmd.op == '=') {
            const auto action = cmd.intArg(0);
            if (action == kConnectCommand)
                status = kConnected;
            else if (action == kDisconnectCommand)
                status = kDisconnected;
            else
                return;
            follow(context);
        } else if (cmd.op != 0) {
            return;
        }
        context.reply(stateReply());
    });
    on(kCanSection, kSettings, [this](const SimCommand& cmd, SimContext& context) {
        if (cmd.op != '=' || cmd.args.size() < 2)
            return;
        const auto setting = cmd.intArg(0);
        bool done = false;
        if (setting == kFramesSetting) {
            const auto index = cmd.intArg(1);
            // The wire carries a zero-based index from 0 to 6, which is stored as a count from 1
            // to 7: index 6 gives seven frames per packet.
            done = index && *index >= 0 && *index < 7;
            if (done)
                framesPerPacket = static_cast<int>(*index) + 1;
        } else if (setting == kTxSetting) {
            done = flagWord(cmd, 1, txPermission);
        } else if (setting == kAutoConnectSetting) {
            done = flagWord(cmd, 1, autoConnect);
        } else if (setting == kDataOutSetting) {
            done = flagWord(cmd, 1, dataOut);
        }
        // Unknown setting numbers and rejected values get no reply.
        if (!done)
            return;
        follow(context);
        context.reply(stateReply());
    });
    on(kCanSection, kSpeed, [this](const SimCommand& cmd, SimContext& context) {
        const auto index = cmd.intArg(0);
        // The speed index runs from 0 to 9. It does not affect streaming, so there is no follow
        // here.
        if (cmd.op != '=' || !index || *index < 0 || *index > 9)
            return;
        speed = static_cast<int>(*index);
        context.reply(stateReply());
    });
    on(kCanSection, kVehicle, [this](const SimCommand& cmd, SimContext& context) {
        if (cmd.op == '=') {
            // A set must carry exactly seven arguments, but only the first three are stored.
            if (cmd.args.size() != kVehicleArguments)
                return;
            const auto m = cmd.intArg(0), mo = cmd.intArg(1), g = cmd.intArg(2);
            if (!m || !mo || !g)
                return;
            manufacturer = static_cast<int>(*m);
            model = static_cast<int>(*mo);
            generation = static_cast<int>(*g);
        } else if (cmd.op != 0) {
            return;
        }
        context.reply(vehicleReply());
    });
}

std::string SimCanBus::stateReply() const {
    return "3 3 " + std::to_string(status) + " " + std::to_string(framesPerPacket) + " " +
           std::to_string(speed) + (txPermission ? " 1" : " 0") + (autoConnect ? " 1" : " 0") +
           (dataOut ? " 1" : " 0");
}

std::string SimCanBus::vehicleReply() const {
    return "3 6 " + std::to_string(manufacturer) + " " + std::to_string(model) + " " +
           std::to_string(generation);
}

bool SimCanBus::streaming() const {
    return status == kConnected && dataOut;
}

void SimCanBus::follow(SimContext& context) {
    if (streaming())
        context.startStream(kStreamKey, kStreamTick, [this] { return tick(); });
    else
        context.stopStream(kStreamKey);
}

std::vector<SimMessage> SimCanBus::tick() {
    std::vector<SimMessage> batches;
    if (!streaming())
        return batches;
    // Fractional frames accrue here: at 200 frames per second and a 10 ms tick, each tick owes 2.0
    // frames.
    _owed += framesPerSecond * std::chrono::duration<double>(kStreamTick).count();
    const auto now = std::chrono::steady_clock::now();
    // The clamp holds even if the public field holds any other value. A zero would keep the loop
    // below from ever ending.
    const int perBatch = std::clamp(framesPerPacket, 1, 7);
    // Each batch pays off a whole packet, so the credit can go negative and carry over. Owing 2
    // with seven per batch sends one batch and leaves -5. The next batch comes three ticks later,
    // which works out to about seven frames every 35 ms.
    while (_owed >= 1) {
        batches.push_back(nextBatch(now));
        _owed -= perBatch;
    }
    return batches;
}

SimMessage SimCanBus::nextBatch(std::chrono::steady_clock::time_point now) {
    const int senders = std::max(identifiers, 1);
    const int perBatch = std::clamp(framesPerPacket, 1, 7);
    // The per-sender counters go back to zero whenever the sender count changes.
    if (_sequence.size() != static_cast<size_t>(senders))
        _sequence.assign(static_cast<size_t>(senders), 0);
    // Odd rhythm periods since construction are high. A rhythm under 1 ms counts as 1 ms, which
    // keeps the divisor non-zero. With the default 1000 ms, 1.5 s after start lies in period 1, so
    // the byte is high.
    const bool high = ((now - _start) / std::max(rhythm, std::chrono::milliseconds(1))) % 2 == 1;
    // Each batch starts with the text head "3 0 0 ", and the binary frames follow it.
    SimMessage message(kBatchHead.begin(), kBatchHead.end());
    for (int k = 0; k < perBatch; ++k) {
        const int n = _next;
        _next = (_next + 1) % senders;
        // Senders 2, 5, 8 and 11 use extended identifiers.
        const bool extended = n % 3 == 2;
        // The last sender sends empty frames.
        const int dlc =
            n == senders - 1 && senders > 1 ? 0 : kDataLengths[static_cast<size_t>(n) % kDataLengths.size()];
        // Extended identifiers are 0x18DA0000 plus the sender number. Standard ones step by 0x10
        // from 0x100, so sender 3 gets 0x130.
        const uint32_t id =
            extended ? 0x18DA0000u + static_cast<uint32_t>(n) : 0x100u + static_cast<uint32_t>(n) * 0x10u;
        // Bit 0 holds the extended flag and bits 1 to 4 hold the DLC. The first frame also carries
        // the batch's frame count from bit 5 up, and the clamp to 7 keeps that count within three
        // bits.
        uint8_t header = static_cast<uint8_t>((extended ? 1 : 0) | (dlc << 1));
        if (k == 0)
            header |= static_cast<uint8_t>(perBatch << 5);
        message.push_back(header);
        // The identifier goes out least significant byte first: two bytes for standard frames and
        // four for extended ones.
        for (int b = 0; b < (extended ? 4 : 2); ++b)
            message.push_back(static_cast<uint8_t>(id >> (8 * b)));
        for (int b = 0; b < dlc; ++b) {
            // The per-sender counter is a byte, so it wraps from 255 to 0.
            if (b == 0)
                message.push_back(_sequence[static_cast<size_t>(n)]++);
            else if (b == 1)
                message.push_back(high ? 0xFF : 0x00);
            else
                message.push_back(static_cast<uint8_t>(0x10 * b + n));
        }
    }
    return message;
}

} // namespace zelvo::sim
