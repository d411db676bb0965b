#pragma once

// Level frames from the simulated platform at the link's ceiling.

#include "sim/features/sound.h"
#include "sim/simulated_platform.h"

#include <atomic>
#include <chrono>
#include <memory>
#include <vector>

namespace zelvo::bench {

// One level frame a millisecond (the link's ceiling of 1,000 messages a
// second) on top of what the platform streams itself, while the object
// lives. Each tick sends what is due by then, so the rate holds although
// ticks come a little late now and then.
class CeilingLevelStream {
public:
    static constexpr std::chrono::milliseconds kPeriod{1};

    explicit CeilingLevelStream(sim::SimulatedPlatform& platform) : _platform(platform) {
        auto pushed = std::make_shared<std::atomic<int64_t>>(0);
        const auto start = std::chrono::steady_clock::now();
        platform.startStream(kKey, kPeriod, [pushed, start] {
            const int64_t due = (std::chrono::steady_clock::now() - start) / kPeriod;
            std::vector<sim::SimMessage> messages;
            for (int64_t n = pushed->load(); n < due; n = pushed->fetch_add(1) + 1)
                messages.push_back(sim::SimSound::levelFrame(static_cast<uint64_t>(n)));
            return messages;
        });
    }
    ~CeilingLevelStream() { _platform.stopStream(kKey); }
    CeilingLevelStream(const CeilingLevelStream&) = delete;
    CeilingLevelStream& operator=(const CeilingLevelStream&) = delete;

private:
    static constexpr const char* kKey = "bench-ceiling-levels";
    sim::SimulatedPlatform& _platform;
};

} // namespace zelvo::bench
