#pragma once

#include "app/components/state/state_notifier.h"
#include "app/dataBase/device_constants.h"
#include "app/protocol/can_wire.h"

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

namespace zelvo {

using CanMicroseconds = std::chrono::microseconds;
// Wall-clock time with microsecond resolution: what is shown and saved.
using CanTimePoint = std::chrono::sys_time<std::chrono::microseconds>;

// One received (or imported) CAN frame. `count` is the number of frames of
// the same identifier that came before it; `period` the time since the one
// before, on the monotonic clock, never negative.
struct CanFrame {
    CanIdType type = CanIdType::standard;
    uint32_t id = 0;
    int dlc = 0;
    CanMicroseconds period{0};
    int64_t count = 0;
    std::vector<uint8_t> data;
    CanTimePoint receivedAt{};

    bool operator==(const CanFrame&) const = default;
};

// The change signal of the frame store: it carries no frames, only a counter
// that grows by one for every frame stored. Views sample the store on their
// own timer when it changes.
struct CanModel {
    int64_t counter = 0;

    CanModel copyWith(int64_t next) const { return CanModel{next}; }
    bool operator==(const CanModel&) const = default;
};

class CanModelNotifier : public state::StateNotifier<CanModel> {
public:
    CanModelNotifier() : StateNotifier(CanModel{}) {}
};

enum class ViewMode : uint8_t { monitor };

// The platform's CAN interface as last reported, and the vehicle profile.
// Indexes are stored as they come; screens cope with values outside the tables.
struct CanStateModel {
    WorkState status = WorkState::disconnected;
    int64_t framesInPacked = 6;
    int64_t speed = 3;
    bool txPermision = false;
    bool autoConnect = false;
    bool dataOutPermision = false;
    ViewMode viewMode = ViewMode::monitor;
    int64_t manufacturer = 0;
    int64_t model = 0;
    int64_t generation = 0;

    bool operator==(const CanStateModel&) const = default;
};

// The frame key of the monitor's per-frame data: type index, ":", decimal id.
std::string canFrameKey(const CanFrame& frame);

} // namespace zelvo
