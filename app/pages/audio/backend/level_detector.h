#pragma once

#include "app/components/clock/ui_clock.h"
#include "app/components/state/provider.h"
#include "app/components/state/state_notifier.h"

#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace zelvo {

inline constexpr size_t kLevelBytes = 50;
// The meters are rebuilt at most once per this period while levels stream.
inline constexpr clock::milliseconds kLevelPublishPeriod{33};

// The app-wide level buffer that command-0 messages are copied into, text head
// included: source s at bytes 2s + 8 and 2s + 9, output c at byte 20 + c. Made
// once and never replaced; the meters read it between publications.
struct LevelDetectorBuffer {
    std::array<uint8_t, kLevelBytes> bytes{};

    // Copies the message from its first byte; a longer message is cut at the
    // buffer's end and the bytes past a shorter one keep their values.
    void copyFrom(std::span<const uint8_t> message);

    static constexpr size_t sourceLeft(int source) { return static_cast<size_t>(2 * source + 8); }
    static constexpr size_t sourceRight(int source) { return static_cast<size_t>(2 * source + 9); }
    static constexpr size_t output(int output) { return static_cast<size_t>(20 + output); }
};

extern const state::Provider<LevelDetectorBuffer> levlDetectorData;

struct LevelDetectorModel {
    // Counts publications; meters rebuild on every one.
    int64_t sequence = 0;
    // The buffer as it was at the latest message.
    std::array<uint8_t, kLevelBytes> levels{};
    // Byte-wise maxima over the messages folded into this publication; empty
    // in the initial model.
    std::vector<uint8_t> peaks;

    int peakAt(int64_t index) const;
    bool operator==(const LevelDetectorModel&) const = default;
};

// Publishes a level message at once, then at most once per 33 ms while
// messages keep coming, folding the messages in between into byte-wise peaks.
class LevelDetectorModelNotifier : public state::StateNotifier<LevelDetectorModel> {
public:
    LevelDetectorModelNotifier(std::shared_ptr<LevelDetectorBuffer> buffer, clock::UiClock& clock);

    // Called after every command-0 message has been copied into the buffer.
    void getLevelDetector();
    bool publishing() const { return _timer.active(); }

private:
    void publish();
    void timerEnded();

    std::shared_ptr<LevelDetectorBuffer> _buffer;
    clock::UiClock& _clock;
    bool _pending = false;
    std::array<uint8_t, kLevelBytes> _pendingLevels{};
    std::array<uint8_t, kLevelBytes> _runningPeaks{};
    clock::Timer _timer;
};

extern const state::Provider<LevelDetectorModelNotifier> levelDetectorPrdr;

} // namespace zelvo
