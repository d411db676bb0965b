/*
 * Routes CAN bus section messages to three handlers. Frame batches go into the frame map and
 * advance the frame counter. State and vehicle replies become copyWith changes on the CAN state
 * notifier. Each handler reads its objects from appRef on every call. A message whose word count
 * or numbers do not read is dropped, and the state is left untouched.
 */
#include "app/pages/can_bus/backend/can_receiver.h"

#include "app/components/state/app_ref.h"
#include "app/pages/can_bus/backend/can_provider.h"
#include "app/protocol/can_wire.h"

#include <algorithm>

namespace zelvo {

namespace {

constexpr int64_t kFrames = 0;
constexpr int64_t kFrameBatch = 0;
constexpr int64_t kState = 3;
constexpr int64_t kVehicle = 6;
constexpr size_t kStateWords = 8;
constexpr size_t kVehicleWords = 5;

bool flag(const std::string& word) {
    return word == "1";
}

} // namespace

void CanBus::receiver(const CommandMsg& msg) {
    switch (msg.command) {
    case kFrames:
        // Command 0 carries frames only with value 0; any other value is ignored.
        if (msg.value == kFrameBatch)
            canFrameParce(msg);
        break;
    case kState:
        canState(msg);
        break;
    case kVehicle:
        canCar(msg);
        break;
    default:
        break;
    }
}

void CanBus::canFrameParce(const CommandMsg& msg) {
    CanMessageMap& store = appRef.read(canMessageMapProvider);
    CanModelNotifier& counter = appRef.read(canFramePrdr);
    const clock::UiClock& monotonic = appRef.read(clock::uiClockProvider);
    // All frames of one message advance the counter inside a single batch call.
    counter.batch([&] {
        forEachCanBatchFrame(msg.buffer, [&](const CanWireFrame& frame) {
            // Malformed frames are skipped one at a time; the rest of the batch is still stored.
            if (!canFrameWellFormed(frame.type, frame.id, frame.dlc))
                return;
            const auto wallNow =
                std::chrono::time_point_cast<CanMicroseconds>(std::chrono::system_clock::now());
            store.store(frame.type, frame.id, frame.data, monotonic.now(), wallNow);
            // The counter goes up by one for each stored frame, whether its identifier is new or a
            // repeat.
            counter.setState(counter.state().copyWith(counter.state().counter + 1));
        });
    });
}

void CanBus::canState(const CommandMsg& msg) {
    if (msg.split.size() < kStateWords)
        return;
    const auto frames = msg.intAt(3);
    const auto statusIndex = msg.intAt(2);
    const auto speed = msg.intAt(4);
    // If any of the three numbers is missing, or the status index maps to no work state, the whole
    // reply is dropped.
    if (!frames || !statusIndex || !speed)
        return;
    const auto status = workStateFromIndex(*statusIndex);
    if (!status)
        return;
    // A reply frame count of 0 or 1 gives index 0, and 4 gives 3. A flag is on only for the exact
    // word "1".
    appRef.read(canStatePrdr)
        .copyWith({.status = status,
                   .framesInPacked = std::max<int64_t>(*frames - 1, 0),
                   .speed = speed,
                   .txPermision = flag(msg.split[5]),
                   .autoConnect = flag(msg.split[6]),
                   .dataOutPermision = flag(msg.split[7])});
}

void CanBus::canCar(const CommandMsg& msg) {
    if (msg.split.size() < kVehicleWords)
        return;
    const auto manufacturer = msg.intAt(2), model = msg.intAt(3), generation = msg.intAt(4);
    if (!manufacturer || !model || !generation)
        return;
    appRef.read(canStatePrdr)
        .copyWith({.manufacturer = manufacturer, .model = model, .generation = generation});
}

} // namespace zelvo
