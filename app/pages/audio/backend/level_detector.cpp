/*
 * Copies each level message into a shared buffer and turns it into meter models, published at most
 * once per timer period. getLevelDetector takes a copy of the buffer and folds it into running
 * byte-wise peaks. If no timer runs, it publishes at once and starts one; otherwise timerEnded
 * publishes what arrived in the meantime and starts the timer again, stopping once no message is
 * pending. The buffer and the notifier both come from the app container, so the notifier reads the
 * same buffer the sound receiver writes.
 */
#include "app/pages/audio/backend/level_detector.h"

#include <algorithm>

namespace zelvo {

void LevelDetectorBuffer::copyFrom(std::span<const uint8_t> message) {
    // Copies the smaller of the two sizes: a 60-byte message writes 50 bytes, while a 10-byte
    // message writes the first 10 and leaves the other 40 as they were.
    std::copy_n(message.begin(), std::min(message.size(), bytes.size()), bytes.begin());
}

const state::Provider<LevelDetectorBuffer>
    levlDetectorData("levlDetectorData",
                     [](state::ProviderContainer&) { return std::make_shared<LevelDetectorBuffer>(); });

int LevelDetectorModel::peakAt(int64_t index) const {
    // When peaks is shorter than the index, as in the initial model where it is empty, the level
    // stands in for the peak; a negative or out-of-range index gives 0.
    if (index >= 0 && static_cast<size_t>(index) < peaks.size())
        return peaks[static_cast<size_t>(index)];
    if (index >= 0 && static_cast<size_t>(index) < levels.size())
        return levels[static_cast<size_t>(index)];
    return 0;
}

namespace {
LevelDetectorModel initialModel(const LevelDetectorBuffer& buffer) {
    LevelDetectorModel model;
    model.levels = buffer.bytes;
    return model;
}
} // namespace

LevelDetectorModelNotifier::LevelDetectorModelNotifier(std::shared_ptr<LevelDetectorBuffer> buffer,
                                                       clock::UiClock& clock)
    : StateNotifier(initialModel(*buffer)), _buffer(std::move(buffer)), _clock(clock) {}

void LevelDetectorModelNotifier::getLevelDetector() {
    // The copy and the peak fold happen before the timer check, so a message that arrives while
    // the timer runs is still counted in the next publication.
    _pendingLevels = _buffer->bytes;
    _pending = true;
    for (size_t i = 0; i < kLevelBytes; ++i)
        _runningPeaks[i] = std::max(_runningPeaks[i], _pendingLevels[i]);
    if (_timer.active())
        return;
    publish();
    _timer = _clock.singleShot(kLevelPublishPeriod, [this] { timerEnded(); });
}

void LevelDetectorModelNotifier::publish() {
    LevelDetectorModel next;
    next.sequence = state().sequence + 1;
    next.levels = _pendingLevels;
    next.peaks.assign(_runningPeaks.begin(), _runningPeaks.end());
    _pending = false;
    // Clearing the peaks makes each publication's peaks cover only the messages since the previous
    // one.
    _runningPeaks.fill(0);
    setState(std::move(next));
}

void LevelDetectorModelNotifier::timerEnded() {
    // Returning without starting the timer leaves it inactive, so getLevelDetector publishes the
    // next message at once.
    if (!_pending)
        return; // idle: the next message is published at once
    publish();
    _timer = _clock.singleShot(kLevelPublishPeriod, [this] { timerEnded(); });
}

const state::Provider<LevelDetectorModelNotifier>
    levelDetectorPrdr("levelDetectorPrdr", [](state::ProviderContainer& c) {
        return std::make_shared<LevelDetectorModelNotifier>(c.readShared(levlDetectorData),
                                                            c.read(clock::uiClockProvider));
    });

} // namespace zelvo
