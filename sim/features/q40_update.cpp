/*
 * Simulates the platform side of the Q40 update, where every command arrives as a frame on "0 20"
 * and is answered with a fixed-layout status reply. handle records each frame, applies any
 * injected faults, runs perform to change the transfer state, replies with the state as it is
 * after the command, and then re-enumerates the device when a switch or commit succeeded. A
 * transfer goes begin, data frames at increasing offsets into `received`, finish (length, CRC and
 * package check), and commit, which installs the program's CRC and version. Fault setters add to
 * lists that last until clearFaults.
 */
#include "sim/features/q40_update.h"

#include "app/driver/device_filter.h"
#include "app/firmware/crc32.h"
#include "app/firmware/q40_firmware_package.h"
#include "sim/features/device_information.h"

#include <QtEndian>

#include <algorithm>
#include <string>

namespace zelvo::sim {

namespace {

constexpr int64_t kQ40UpdateSection = 0;
constexpr int64_t kUpdateCommand = 20;
constexpr int kApplicationProduct = 9;
constexpr int kBootloaderProduct = 8;

// The command codes and the frame's layout are the tool's own.
constexpr size_t kLengthAt = kQ40PayloadLengthAt;
constexpr size_t kBeginPayload = 8;
// Largest declared update length that begin accepts, in bytes.
constexpr size_t kUpdateBank = 262'144;
// The program starts after a 256-byte package header, and the header's word at offset 20 gives its
// length.
constexpr size_t kPackageHeader = 256;
constexpr size_t kProgramLengthWord = 20;
// The platform's code for a chunk it could not write.
constexpr uint32_t kDemoStageError = 5;

uint32_t word(std::span<const uint8_t> bytes, size_t at) {
    return qFromLittleEndian<uint32_t>(bytes.data() + at);
}

// A product id the device filter does not know counts as not a bootloader.
bool isBootloader(int productId) {
    const auto info = DeviceFilter::identify(kZelvoVendorId, productId);
    return info && info->isBootloader;
}

} // namespace

SimQ40Update::SimQ40Update() {
    onFrame(kQ40UpdateSection, kUpdateCommand,
            [this](std::span<const uint8_t> frame, SimContext& context) { handle(frame, context); });
}

// Keeps the recorded frames of one command in arrival order.
std::vector<SimQ40Update::Frame> SimQ40Update::framesOf(Q40Command command) const {
    std::vector<Frame> found;
    std::ranges::copy_if(frames, std::back_inserter(found),
                         [command](const Frame& f) { return f.command == static_cast<uint8_t>(command); });
    return found;
}

// Entries accumulate; when several match a command, the earliest added wins.
void SimQ40Update::answerWithStatus(Stage stage, uint32_t status) {
    _forcedStatus.emplace_back(stage, status);
}

void SimQ40Update::dropReplies(Stage stage) {
    _silent.push_back(stage);
}

void SimQ40Update::staleRunId(Stage stage) {
    _stale.push_back(stage);
}

void SimQ40Update::misreportAccepted(bool on) {
    _misreportAccepted = on;
}

void SimQ40Update::rollBackTo(uint32_t crc) {
    _rollBackTo = crc;
}

void SimQ40Update::clearFaults() {
    _forcedStatus.clear();
    _silent.clear();
    _stale.clear();
    _misreportAccepted = false;
    _rollBackTo.reset();
}

// An empty stage matches every command.
bool SimQ40Update::hits(const std::vector<Stage>& stages, uint8_t command) {
    return std::ranges::any_of(
        stages, [command](const Stage& stage) { return !stage || static_cast<uint8_t>(*stage) == command; });
}

void SimQ40Update::handle(std::span<const uint8_t> bytes, SimContext& context) {
    // A frame too short to hold the header is dropped without being recorded or answered.
    if (bytes.size() < kQ40PayloadAt)
        return;
    // The payload length byte is clamped to the bytes the frame actually holds.
    const size_t length = std::min<size_t>(bytes[kLengthAt], bytes.size() - kQ40PayloadAt);
    Frame frame{bytes[kQ40CommandAt], word(bytes, kQ40RunIdAt), word(bytes, kQ40OffsetAt),
                std::vector<uint8_t>(bytes.begin() + kQ40PayloadAt, bytes.begin() + kQ40PayloadAt + length)};
    // Frames are recorded before the silence fault is applied, so silenced frames still show up in
    // framesOf.
    frames.push_back(frame);
    if (hits(_silent, frame.command))
        return;

    // What the platform runs while it answers: a command that installs or
    // switches takes effect after the answer.
    const auto command = static_cast<Q40Command>(frame.command);
    const bool bootloader = isBootloader(context.productId());
    // Taken before perform runs, so a commit's reply still reports the CRC of the program that was
    // running.
    const uint32_t runningCrc = bootloader ? 0 : applicationCrc;
    uint32_t result;
    const auto forced = std::ranges::find_if(
        _forcedStatus, [&](const auto& fault) { return hits({fault.first}, frame.command); });
    // A forced status replaces perform entirely, so the command changes no state.
    if (forced != _forcedStatus.end())
        result = forced->second;
    else if (bytes[kLengthAt] > kQ40MaxPayload)
        result = kBadLength;
    else
        result = perform(frame, context);

    // Counted after perform, so a data frame's reply includes its own bytes.
    uint32_t accepted = static_cast<uint32_t>(received.size());
    if (_misreportAccepted && command == Q40Command::data && result == 0 && accepted > 0)
        --accepted;
    // A stale run id is the next one in the wrapping sequence, so an id of 5 comes back as 6, and
    // kQ40MaxRunId comes back as 1.
    const uint32_t runId = hits(_stale, frame.command) ? frame.runId % kQ40MaxRunId + 1 : frame.runId;
    context.reply("0 20 " +
                  simWords({1, frame.command, result, runId, accepted, pending, backupState, runningCrc}));

    // Only a successful command switches or reinstalls; a commit always comes back as the
    // application.
    if (result != 0)
        return;
    if (command == Q40Command::enterBootloader && !bootloader)
        context.reenumerate(kBootloaderProduct, kSwitchDowntime);
    else if (command == Q40Command::returnToApplication && bootloader)
        context.reenumerate(kApplicationProduct, kSwitchDowntime);
    else if (command == Q40Command::commit)
        context.reenumerate(kApplicationProduct, kInstallDowntime);
}

uint32_t SimQ40Update::perform(const Frame& frame, SimContext& context) {
    switch (static_cast<Q40Command>(frame.command)) {
    case Q40Command::status:
        return 0;
    case Q40Command::begin: {
        // A begin payload must be exactly 8 bytes: the length word, then the CRC word.
        if (frame.payload.size() != kBeginPayload)
            return kBadLength;
        const uint32_t length = word(frame.payload, 0);
        if (length == 0 || length > kUpdateBank)
            return kBadLength;
        // A new begin replaces any earlier transfer and discards everything received.
        _transfer = Transfer{length, word(frame.payload, 4), false, 0, {}};
        received.clear();
        return 0;
    }
    case Q40Command::data:
        if (!_transfer || _transfer->finished)
            return kNoTransfer;
        // A frame may restart from any earlier offset: with 100 bytes received, 50 bytes at offset
        // 60 cut the data back to 60 and grow it to 110.
        if (frame.offset > received.size())
            return kBadOffset;
        // Summed in 64 bits, so a huge offset cannot wrap past the length check.
        if (uint64_t{frame.offset} + frame.payload.size() > _transfer->length)
            return kBadLength;
        received.resize(frame.offset);
        received.insert(received.end(), frame.payload.begin(), frame.payload.end());
        return 0;
    case Q40Command::finish: {
        if (!_transfer)
            return kNoTransfer;
        // Finish is also accepted again after a successful finish, and then repeats the checks.
        if (received.size() != _transfer->length || crc32Ieee(received) != _transfer->crc)
            return kBadChecksum;
        try {
            _transfer->versionText = Q40FirmwarePackage::read(received).versionText();
        } catch (const FirmwareFailure&) {
            return kBadPackage;
        }
        const size_t programLength = word(received, kProgramLengthWord);
        // The program CRC covers only the program bytes after the header.
        _transfer->programCrc = crc32Ieee(std::span(received).subspan(kPackageHeader, programLength));
        _transfer->finished = true;
        return 0;
    }
    case Q40Command::commit:
        if (!_transfer || !_transfer->finished)
            return kNoTransfer;
        // The roll-back fault applies to one commit only: it installs the given CRC and leaves the
        // reported firmware version unchanged.
        if (_rollBackTo) {
            applicationCrc = *_rollBackTo;
            _rollBackTo.reset();
        } else {
            applicationCrc = _transfer->programCrc;
            if (auto* information = context.feature<SimDeviceInformation>())
                information->versions.firmware = _transfer->versionText;
        }
        _transfer.reset();
        received.clear();
        return 0;
    case Q40Command::abort:
        _transfer.reset();
        received.clear();
        return 0;
    case Q40Command::enterBootloader:
    // Switching between application and bootloader drops any transfer in progress.
    case Q40Command::returnToApplication:
        _transfer.reset();
        received.clear();
        return 0;
    default:
        return kUnknownCommand;
    }
}

// Returns false for an unknown name and leaves the faults as they were.
bool switchQ40DemoFault(SimQ40Update& update, std::string_view name) {
    if (name == "rollback") {
        update.rollBackTo(SimQ40Update::kFactoryProgramCrc);
        return true;
    }
    if (name == "stage-error") {
        update.answerWithStatus(Q40Command::data, kDemoStageError);
        return true;
    }
    return false;
}

} // namespace zelvo::sim
