#pragma once

#include "app/components/clock/ui_clock.h"
#include "app/components/state/broadcast_stream.h"
#include "app/components/state/provider.h"
#include "app/components/state/subscription.h"
#include "app/driver/command_msg.h"
#include "app/firmware/firmware_failure.h"
#include "app/firmware/q40_firmware_package.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace zelvo {

// The commands of the newer model's update protocol: the byte at offset 5 of
// a request frame.
enum class Q40Command : uint8_t {
    status = 0,
    begin = 1,
    data = 2,
    finish = 3,
    commit = 4,
    abort = 5,
    enterBootloader = 6,
    returnToApplication = 7,
};

// A request frame: "0 20 " (section 0, command 20), the command, the run id,
// the payload's offset in the package and its length (little-endian), then
// the payload, zero-padded to one output report.
inline constexpr size_t kQ40FrameSize = 64;
inline constexpr size_t kQ40MaxPayload = 49;
inline constexpr size_t kQ40CommandAt = 5;
inline constexpr size_t kQ40RunIdAt = 6;
inline constexpr size_t kQ40OffsetAt = 10;
inline constexpr size_t kQ40PayloadLengthAt = 14;
inline constexpr size_t kQ40PayloadAt = 15;
// Run ids are drawn from 1 to this.
inline constexpr uint32_t kQ40MaxRunId = 0x7FFF'FFFE;

// Tries and the time limit of each try, by command.
inline constexpr int kQ40RetriedTries = 3;
inline constexpr std::chrono::milliseconds kQ40QuickLimit{2'000};  // status, abort
inline constexpr std::chrono::milliseconds kQ40BeginLimit{60'000}; // begin erases the update bank
inline constexpr std::chrono::milliseconds kQ40StageLimit{20'000}; // every other command
int q40Tries(Q40Command command);
std::chrono::milliseconds q40TimeLimit(Q40Command command);

// The frame of one request of update run `runId`. Throws
// std::invalid_argument for a payload over 49 bytes.
std::vector<uint8_t> q40RequestFrame(Q40Command command, uint32_t runId, uint32_t offset,
                                     std::span<const uint8_t> payload = {});

// A status reply with this backup state, status 8 and nothing pending means
// that the bootloader keeps no backup yet may be updated.
inline constexpr uint32_t kQ40NoBackup = 0xFFFF'FFFF;
inline constexpr uint32_t kQ40NoBackupStatus = 8;

// The platform's answer to a request: "0 20 1" and seven unsigned 32-bit
// numbers.
struct Q40UpdateReply {
    uint32_t command = 0;
    uint32_t status = 0; // 0: done; anything else is the platform's error code
    uint32_t runId = 0;
    uint32_t accepted = 0;       // data: package bytes the platform holds
    uint32_t pending = 0;        // not 0 while the platform is still busy
    uint32_t backupState = 0;    // 0 or 1: an upload may start
    uint32_t applicationCrc = 0; // CRC-32 of the program it runs; 0: none runs

    // Nothing unless the trimmed text has exactly ten words separated by white
    // space: "0", "20", "1", then seven decimal numbers from 0 to 4294967295.
    static std::optional<Q40UpdateReply> parse(std::string_view text);
    bool operator==(const Q40UpdateReply&) const = default;
};

// Whether a command's exchange ends as soon as the link drops. The platform
// leaves the bus by itself in answer to a switch (enter bootloader, return to
// application) and to the commit, and may do so before its answer is read:
// those keep their time limits. Every other answer can no longer come.
bool q40EndsWithTheLink(Q40Command command);

// Speaks the update protocol of the newer model for one installation. Every
// request is one raw frame; the replies come on the stream of received
// messages and are taken only when they carry this client's run id. Runs on
// the UI thread; its time limits run on the UI clock. Results are delivered
// on a later turn of the event loop, never inside the call that asked; once
// the client is gone nothing more is delivered.
class Q40UpdateClient : public std::enable_shared_from_this<Q40UpdateClient> {
public:
    using Messages = state::BroadcastStream<CommandMsgRef>;
    // Writes one frame; nothing when it went out, else why it did not.
    using Send = std::function<FirmwareOutcome(const std::vector<uint8_t>& frame)>;
    using ReplyDone = std::function<void(const FirmwareResult<Q40UpdateReply>&)>;
    using Done = std::function<void(const FirmwareOutcome&)>;
    // Registers `lost`, to be called whenever the link to the platform drops,
    // for as long as the subscription lives.
    using LinkWatch = std::function<state::Subscription(std::function<void()> lost)>;

    // Draws the run id from the system's secure random source. With a link
    // watch, an exchange that waits for an answer ends with
    // "USB-соединение потеряно." the moment the link drops (see
    // q40EndsWithTheLink) instead of waiting out its time limit.
    static std::shared_ptr<Q40UpdateClient> create(Messages& messages, Send send, clock::UiClock& clock,
                                                   const LinkWatch& watchLink = {});
    ~Q40UpdateClient();
    Q40UpdateClient(const Q40UpdateClient&) = delete;
    Q40UpdateClient& operator=(const Q40UpdateClient&) = delete;

    uint32_t runId() const { return _runId; }
    bool busy() const { return _busy; }
    bool cancelled() const { return _cancelled; }
    // The current upload has reached its commit: it can no longer be cancelled,
    // and the platform may restart before it answers.
    bool committed() const { return _committed; }

    void status(ReplyDone done);
    void enterBootloader(ReplyDone done);
    void returnToApplication(ReplyDone done);

    // Transfers the package: status check, begin, data in chunks of 49 bytes,
    // finish, commit. `onProgress` gets the share sent (0 to 1) after every
    // chunk; `onCommitted` is called once, just before the commit goes out.
    // `done` gets nothing once the commit is answered, else the failure; a
    // failure after begin and before the commit sends one abort first.
    void upload(Q40FirmwarePackage package, std::function<void(double)> onProgress,
                std::function<void()> onCommitted, Done done);
    // Asks the running upload to stop at its next chunk; ignored once committed.
    void cancel();

    // The frame of one request. Throws std::invalid_argument for a payload
    // over 49 bytes.
    std::vector<uint8_t> request(Q40Command command, uint32_t offset, std::span<const uint8_t> payload) const;
    // One command with its tries and time limits. With `accepted`, a
    // successful reply must also report that many bytes held.
    void _exchange(Q40Command command, uint32_t offset, std::vector<uint8_t> payload,
                   std::optional<uint32_t> accepted, ReplyDone done);

private:
    struct Passkey {};
    struct Exchange;
    struct Upload;

public:
    Q40UpdateClient(Passkey, Messages& messages, Send send, clock::UiClock& clock);

private:
    void attempt(const std::shared_ptr<Exchange>& exchange);
    void take(const std::shared_ptr<Exchange>& exchange, const CommandMsg& message);
    void timedOut(const std::shared_ptr<Exchange>& exchange);
    // Ends an exchange: no more listening, no more tries.
    void detach(const std::shared_ptr<Exchange>& exchange);
    // The link dropped: the exchanges whose answer can no longer come fail.
    void linkLost();
    void later(std::function<void(Q40UpdateClient&)> step);

    void checkedStatus(const std::shared_ptr<Upload>& upload, const Q40UpdateReply& reply);
    void sendChunk(const std::shared_ptr<Upload>& upload, size_t offset);
    void finishTransfer(const std::shared_ptr<Upload>& upload);
    void commitTransfer(const std::shared_ptr<Upload>& upload);
    void stopCancelled(const std::shared_ptr<Upload>& upload);
    // Ends the upload with `outcome`; a failure of a started, uncommitted
    // transfer sends an abort first.
    void endUpload(const std::shared_ptr<Upload>& upload, const FirmwareOutcome& outcome);
    void completeUpload(const std::shared_ptr<Upload>& upload, const FirmwareOutcome& outcome);
    // The next step of an upload, once `result` came: on to `next`, or end it.
    ReplyDone then(const std::shared_ptr<Upload>& upload,
                   std::function<void(Q40UpdateClient&, const Q40UpdateReply&)> next);

    Messages& _messages;
    Send _send;
    clock::UiClock& _clock;
    const uint32_t _runId;
    bool _busy = false;
    bool _cancelled = false;
    bool _committed = false;
    std::vector<std::shared_ptr<Exchange>> _exchanges;
    state::Subscription _linkWatch;
};

// Makes the client of one installation, on the app-wide stream of received
// messages, writing its frames unrecorded through the sender of
// `deviceCommandSenderProvider` while the USB HID link is up and watching that
// link.
using Q40ClientFactory = std::function<std::shared_ptr<Q40UpdateClient>()>;
extern const state::Provider<Q40ClientFactory> q40ClientFactoryProvider;

// The text of a failed send: the link has no writer.
inline constexpr const char* kQ40LinkLost = "USB-соединение потеряно.";

} // namespace zelvo
