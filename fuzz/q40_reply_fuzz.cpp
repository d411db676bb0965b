// The newer model's bootloader replies, as the link hands them over, to a
// client that uploads a small package while the UI clock moves on, the user
// cancels and the link fails to write. Every reply text reads as a reply or as
// nothing; the upload ends exactly once, and its frames keep the protocol's
// order: status, begin, data in ascending offsets (each the package's bytes),
// finish, commit, with an abort anywhere after begin but never after commit,
// and nothing once it has ended.
//
// Input: a sequence of records.
//   0x01 t      the UI clock moves on by t × 100 ms (due time limits fire)
//   0x02        the user cancels
//   0x03        writing to the link fails from now on, or works again
//   0x04 s      the platform answers the last frame with this client's run id
//               and the count it holds; s gives the status (bit 4 set: the
//               low four bits, else 0) and the backup state (bits 5 and 6:
//               0, 1, none, 2)
//   0x05 n ...  one message of the next n bytes, whatever they are
//   otherwise   one message of the bytes up to the next line feed
// A message is cut to the length the link reassembles at most. Once the input
// ends the clock runs until the upload has ended and nothing is due.

#include "app/components/clock/ui_clock.h"
#include "app/components/state/broadcast_stream.h"
#include "app/driver/command_msg.h"
#include "app/driver/hid_report.h"
#include "app/pages/top_bar/update/backend/q40_update_client.h"
#include "fuzz/fuzz_input.h"
#include "tests/app/pages/top_bar/update/q40_test_packages.h"

#include <QCoreApplication>
#include <QtEndian>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace {

using namespace zelvo;
using zelvo::fuzz::require;

constexpr uint8_t kAdvanceClock = 0x01;
constexpr uint8_t kCancel = 0x02;
constexpr uint8_t kToggleLink = 0x03;
constexpr uint8_t kAnswer = 0x04;
constexpr uint8_t kRawMessage = 0x05;
constexpr std::chrono::milliseconds kReplyClockStep{100};
constexpr uint8_t kStatusGiven = 0x10;
constexpr uint8_t kStatusBits = 0x0F;
constexpr int kBackupShift = 5;
constexpr uint32_t kBackupStates[] = {0, 1, kQ40NoBackup, 2};
// Enough for every try of every exchange of the upload to run out.
constexpr int kDrainSteps = 10'000;

// The package: a program-only one, so that a few answers carry it through.
const Q40FirmwarePackage& uploadedPackage() {
    static const Q40FirmwarePackage package = Q40FirmwarePackage::read(
        zelvo::testing::q40ProgramOnlyPackage(zelvo::testing::q40Bin(kQ40MinProgramSize)));
    return package;
}

// A reply read, written again and read once more is the same reply.
void checkReplyText(const std::string& text) {
    const std::optional<Q40UpdateReply> reply = Q40UpdateReply::parse(text);
    if (!reply)
        return;
    const std::string written = "0 20 1 " + std::to_string(reply->command) + " " +
                                std::to_string(reply->status) + " " + std::to_string(reply->runId) + " " +
                                std::to_string(reply->accepted) + " " + std::to_string(reply->pending) + " " +
                                std::to_string(reply->backupState) + " " +
                                std::to_string(reply->applicationCrc);
    require(Q40UpdateReply::parse(written) == reply, "a reply written again reads the same");
}

class ReplyRun {
public:
    ReplyRun() {
        _client = Q40UpdateClient::create(
            _messages, [this](const std::vector<uint8_t>& frame) { return send(frame); }, *_clock);
        _client->upload(
            uploadedPackage(),
            [this](double share) {
                require(share >= _progress && share <= 1.0, "progress only grows, up to the whole");
                _progress = share;
            },
            [this] { ++_commitsAnnounced; },
            [this](const FirmwareOutcome& outcome) {
                ++_ends;
                _failed = outcome.has_value();
            });
        settle();
    }

    void feed(std::span<const uint8_t> input) {
        using zelvo::fuzz::takeByte;
        while (!input.empty()) {
            const uint8_t head = input.front();
            if (head == kAdvanceClock) {
                takeByte(input);
                _clock->advance(kReplyClockStep * takeByte(input));
            } else if (head == kCancel) {
                takeByte(input);
                _client->cancel();
            } else if (head == kToggleLink) {
                takeByte(input);
                _linkFails = !_linkFails;
            } else if (head == kAnswer) {
                takeByte(input);
                answer(takeByte(input));
            } else if (head == kRawMessage) {
                takeByte(input);
                const uint8_t length = takeByte(input);
                deliver(zelvo::fuzz::takeBytes(input, length));
            } else {
                deliver(zelvo::fuzz::takeLineBytes(input));
            }
            settle();
        }
    }

    // Lets every step of the upload run, the clock moving on to each time
    // limit in turn, until it has ended and nothing is due; then checks how it
    // ended.
    void finish() {
        for (int step = 0; step < kDrainSteps; ++step) {
            settle();
            if (const auto due = _clock->nextDue())
                _clock->advance(*due);
            else if (_ends > 0)
                break;
        }
        require(_ends == 1, "the upload ends, exactly once");
        require(!_client->busy(), "an ended upload leaves the client free");
        require(_failed || _commitSent, "an upload succeeds only through its commit");
        require(_commitsAnnounced == (_commitSent ? 1 : 0),
                "the commit is announced once, before it goes out");
    }

private:
    FirmwareOutcome send(const std::vector<uint8_t>& frame) {
        require(_ends == 0, "nothing is sent once the upload has ended");
        require(frame.size() == kQ40FrameSize, "a request is one frame");
        checkOrder(frame);
        _lastFrame = frame;
        if (_linkFails)
            return stateFailure(kQ40LinkLost);
        return std::nullopt;
    }

    void checkOrder(const std::vector<uint8_t>& frame) {
        const auto command = static_cast<Q40Command>(frame[kQ40CommandAt]);
        const uint32_t offset = qFromLittleEndian<uint32_t>(frame.data() + kQ40OffsetAt);
        const size_t length = frame[kQ40PayloadLengthAt];
        require(qFromLittleEndian<uint32_t>(frame.data() + kQ40RunIdAt) == _client->runId(),
                "every frame carries the run id");
        require(!_commitSent || command == Q40Command::commit,
                "nothing follows the commit but its own tries");
        switch (command) {
        case Q40Command::status:
            require(!_beginSent, "status comes first");
            break;
        case Q40Command::begin:
            _beginSent = true;
            break;
        case Q40Command::data: {
            require(_beginSent && !_finishSent, "data goes between begin and finish");
            require(offset >= _dataOffset, "data goes in ascending offsets");
            const std::vector<uint8_t>& bytes = uploadedPackage().bytes();
            require(offset + length <= bytes.size() &&
                        std::equal(frame.begin() + kQ40PayloadAt, frame.begin() + kQ40PayloadAt + length,
                                   bytes.begin() + offset),
                    "a data frame carries the package's bytes at its offset");
            _dataOffset = offset;
            break;
        }
        case Q40Command::finish:
            _finishSent = true;
            break;
        case Q40Command::commit:
            require(_finishSent, "the commit follows finish");
            _commitSent = true;
            break;
        case Q40Command::abort:
            require(_beginSent, "an abort follows begin");
            break;
        default:
            require(false, "an upload sends only its own commands");
        }
    }

    void answer(uint8_t how) {
        if (_lastFrame.empty())
            return;
        const uint32_t status = (how & kStatusGiven) ? (how & kStatusBits) : 0;
        const uint32_t backup = kBackupStates[(how >> kBackupShift) & 3];
        const uint32_t accepted =
            qFromLittleEndian<uint32_t>(_lastFrame.data() + kQ40OffsetAt) + _lastFrame[kQ40PayloadLengthAt];
        const std::string text = "0 20 1 " + std::to_string(_lastFrame[kQ40CommandAt]) + " " +
                                 std::to_string(status) + " " + std::to_string(_client->runId()) + " " +
                                 std::to_string(accepted) + " 0 " + std::to_string(backup) + " 0";
        deliver(std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
    }

    void deliver(std::span<const uint8_t> message) {
        const size_t length = std::min(message.size(), kHidMaxMessage);
        const auto received = std::make_shared<const CommandMsg>(
            byteToCommandMsg(length, message.data(), ExchangeInterface::usbHid));
        checkReplyText(received->text);
        _messages.add(received);
    }

    static void settle() { QCoreApplication::sendPostedEvents(); }

    state::BroadcastStream<CommandMsgRef> _messages;
    std::shared_ptr<clock::ManualClock> _clock = std::make_shared<clock::ManualClock>();
    std::shared_ptr<Q40UpdateClient> _client;
    std::vector<uint8_t> _lastFrame;
    bool _linkFails = false;
    bool _beginSent = false;
    bool _finishSent = false;
    bool _commitSent = false;
    uint32_t _dataOffset = 0;
    double _progress = 0;
    int _commitsAnnounced = 0;
    int _ends = 0;
    bool _failed = false;
};

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char*** argv) {
    zelvo::fuzz::startCoreApplication((*argv)[0]);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ReplyRun run;
    run.feed(std::span<const uint8_t>(data, size));
    run.finish();
    return 0;
}
