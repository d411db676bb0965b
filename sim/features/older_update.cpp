#include "sim/features/older_update.h"

#include "app/pages/top_bar/update/backend/crc32.h"
#include "sim/features/device_information.h"

#include <QtEndian>

#include <algorithm>

namespace zelvo::sim {

namespace {

constexpr int64_t kUpdateSection = 0;
constexpr int64_t kLock = 4;
constexpr int64_t kData = 7;
constexpr int64_t kPrepare = 8;
constexpr int64_t kRestart = 9;
constexpr int64_t kCheck = 10;
constexpr int64_t kBootloader = 12;

constexpr size_t kPayloadAt = 4;
constexpr size_t kPayload = 58;
constexpr size_t kPreparationSize = 26;

std::string notice(int code) {
    return "0 1 " + std::to_string(code);
}

uint32_t word(std::span<const uint8_t> bytes, size_t at) {
    return qFromLittleEndian<uint32_t>(bytes.data() + at);
}

} // namespace

SimOlderUpdate::SimOlderUpdate(std::string unlockCode) : _unlockCode(std::move(unlockCode)) {
    on(kUpdateSection, kLock, [this](const SimCommand& cmd, SimContext& context) {
        if (cmd.args.empty() || cmd.args.front() == "0") {
            unlocked = false;
            return;
        }
        unlocked = !refuseUnlock && cmd.args.front() == _unlockCode;
        context.reply(notice(unlocked ? 9 : 10));
    });
    onFrame(kUpdateSection, kPrepare, [this](std::span<const uint8_t> frame, SimContext& context) {
        preparationFrame(frame, context);
    });
    onFrame(kUpdateSection, kData,
            [this](std::span<const uint8_t> frame, SimContext& context) { dataFrame(frame, context); });
    on(kUpdateSection, kCheck, [this](const SimCommand&, SimContext& context) { check(context); });
    on(kUpdateSection, kRestart, [this](const SimCommand&, SimContext& context) { restart(context); });
    on(kUpdateSection, kBootloader, [this](const SimCommand&, SimContext& context) { bootloader(context); });
}

void SimOlderUpdate::clearFaults() {
    refuseUnlock = false;
    refusePreparationWith.reset();
    loseAcknowledgementOf.reset();
    deliveryFailureAt.reset();
    failCheck = false;
    failBootloader = false;
}

void SimOlderUpdate::preparationFrame(std::span<const uint8_t> frame, SimContext& context) {
    if (!unlocked || frame.size() < kPreparationSize) {
        context.reply(notice(15));
        return;
    }
    if (refusePreparationWith) {
        context.reply(notice(*refusePreparationWith));
        return;
    }
    preparation = Preparation{word(frame, 4),  word(frame, 8), word(frame, 12), word(frame, 16),
                              word(frame, 20), frame[24],      frame[25]};
    body.clear();
    dataFrames.clear();
    checked = false;
    context.reply(notice(0));
}

void SimOlderUpdate::dataFrame(std::span<const uint8_t> frame, SimContext& context) {
    const size_t index = dataFrames.size();
    dataFrames.emplace_back(frame.begin(), frame.end());
    if (!preparation || frame.size() < kPayloadAt + kPayload) {
        context.reply(notice(20));
        return;
    }
    // The platform takes no more than the body's length: a short last frame's
    // other bytes are left over from the frame before.
    const size_t remaining =
        preparation->bodyLength > body.size() ? preparation->bodyLength - body.size() : 0;
    const size_t take = std::min(kPayload, remaining);
    body.insert(body.end(), frame.begin() + kPayloadAt,
                frame.begin() + static_cast<std::ptrdiff_t>(kPayloadAt + take));
    if (deliveryFailureAt == index)
        context.reply(notice(20));
    else if (loseAcknowledgementOf != index)
        context.reply(notice(16));
}

void SimOlderUpdate::check(SimContext& context) {
    checked = !failCheck && preparation && body.size() == preparation->bodyLength &&
              crc32Ieee(body) == preparation->bodyCrc;
    context.reply(notice(checked ? 1 : 2));
}

void SimOlderUpdate::restart(SimContext& context) {
    if (!checked)
        return;
    ++restarts;
    unlocked = false;
    checked = false;
    preparation.reset();
    if (!installedVersion.empty()) {
        if (auto* information = context.feature<SimDeviceInformation>())
            information->versions.firmware = installedVersion;
    }
    context.restart(kRestartDowntime);
}

void SimOlderUpdate::bootloader(SimContext& context) {
    if (!unlocked) {
        context.reply(notice(15));
        return;
    }
    if (failBootloader) {
        context.reply(notice(13));
        return;
    }
    auto* information = context.feature<SimDeviceInformation>();
    if (!information || information->versions.bootloader == information->offeredBootloader) {
        context.reply(notice(11));
        return;
    }
    information->versions.bootloader = information->offeredBootloader;
    context.reply(notice(12));
}

} // namespace zelvo::sim
