#pragma once

#include "sim/sim_feature.h"

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

namespace zelvo::sim {

// The platform's CAN side: the interface state and settings, the vehicle
// profile, and the stream of frame batches it forwards while its CAN
// interface is connected and frame output is permitted.
//
// The traffic comes from `identifiers` simulated senders, standard and
// extended (every third one), with DLCs of 8, 4 and 2 and one empty frame:
// byte 0 counts the sender's frames, byte 1 flips between 0x00 and 0xFF every
// `rhythm`, the other bytes stay constant. Senders take turns, batches carry
// up to the configured frames per packet, and the rate is `framesPerSecond`.
class SimCanBus : public SimFeature {
public:
    // 1,000 input reports a second; a full batch of seven frames takes two.
    static constexpr int kLinkCeilingFramesPerSecond = 3500;
    static constexpr std::chrono::milliseconds kStreamTick{10};

    SimCanBus();

    // Interface state as the state reply carries it.
    int status = 3; // WorkState index: disconnected
    int framesPerPacket = 7;
    int speed = 6;
    bool txPermission = false;
    bool autoConnect = false;
    bool dataOut = false;
    int manufacturer = 0, model = 0, generation = 0;

    // The traffic; changes take effect on the next tick.
    int framesPerSecond = 200;
    int identifiers = 12;
    std::chrono::milliseconds rhythm{1000};

    std::string stateReply() const;
    std::string vehicleReply() const;
    bool streaming() const;
    // The next batch of up to `framesPerPacket` frames, as the platform sends it.
    SimMessage nextBatch(std::chrono::steady_clock::time_point now);

private:
    void follow(SimContext& context);
    std::vector<SimMessage> tick();

    int _next = 0;
    double _owed = 0;
    std::vector<uint8_t> _sequence;
    std::chrono::steady_clock::time_point _start = std::chrono::steady_clock::now();
};

} // namespace zelvo::sim
