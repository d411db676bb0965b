/*
 * Drives a firmware update of the platform through raw request frames whose replies come back as
 * text on a shared stream of received messages. Each command becomes an Exchange held in
 * _exchanges. attempt listens on the stream, sends the frame and arms a timer. take keeps only a
 * reply with this client's run id and command, timedOut resends the same frame until the tries run
 * out, and detach ends both the listener and the timer. upload chains exchanges through then:
 * status, begin, data chunks, finish and commit, with an abort on cancellation or on a failure
 * after begin. The flags _busy, _cancelled and _committed are shared by these steps; callbacks
 * hold weak pointers, so nothing runs on a destroyed client.
 */
#include "app/pages/top_bar/update/backend/q40_update_client.h"

#include "app/driver/distributor.h"
#include "app/driver/interface_connection.h"
#include "app/driver/transmitter.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QtEndian>

#include <openssl/rand.h>

#include <algorithm>
#include <array>
#include <stdexcept>
#include <string>

namespace zelvo {

namespace {

constexpr const char* kAlreadyRunning = "Обновление Q40 уже выполняется.";
constexpr const char* kNoBackupYet = "Загрузчик Q40 ещё не подготовил резервную копию.";
constexpr const char* kCancelledText = "Обновление отменено.";

// The five bytes at offsets 0 to 4 of every frame, copied without a terminator, so the command
// byte lands at kQ40CommandAt (5).
constexpr std::string_view kFrameHead = "0 20 ";
// The words a reply must start with before its seven numbers.
constexpr std::array<std::string_view, 3> kReplyHead = {"0", "20", "1"};
// Three head words plus seven numbers.
constexpr size_t kReplyWords = 10;
// Backup states in which the bootloader keeps the running program safe.
constexpr uint32_t kBackupReady = 0;
constexpr uint32_t kBackupDone = 1;
// Keeps the low 31 bits, giving 0 to 0x7FFFFFFF; only 0 and 0x7FFFFFFF fall outside 1 to
// kQ40MaxRunId.
constexpr uint32_t kRunIdMask = 0x7FFF'FFFF;

uint32_t code(Q40Command command) {
    return static_cast<uint32_t>(command);
}

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// Accepts only plain decimal digits: no sign, no blanks, no prefix. Overflow is checked after
// every digit, so "4294967295" passes and "4294967296" fails on its last digit. The 64-bit sum
// can't wrap, because before the check it is at most UINT32_MAX * 10 + 9.
std::optional<uint32_t> readUnsigned32(std::string_view word) {
    if (word.empty())
        return std::nullopt;
    uint64_t value = 0;
    for (char c : word) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + static_cast<uint64_t>(c - '0');
        if (value > UINT32_MAX)
            return std::nullopt;
    }
    return static_cast<uint32_t>(value);
}

// Uniform over 1 .. kQ40MaxRunId: 31 random bits, the two values outside
// drawn again.
uint32_t drawRunId() {
    for (;;) {
        std::array<unsigned char, 4> bytes{};
        // RAND_bytes returns 1 on success. Otherwise this throws, and the throw passes out of the
        // constructor and so out of create.
        if (RAND_bytes(bytes.data(), static_cast<int>(bytes.size())) != 1)
            throw std::runtime_error("the system's secure random source failed");
        // The byte order doesn't change the distribution; little-endian only fixes the result
        // across platforms.
        const uint32_t value = qFromLittleEndian<uint32_t>(bytes.data()) & kRunIdMask;
        if (value >= 1 && value <= kQ40MaxRunId)
            return value;
    }
}

// A status of 3 on a data exchange gives a text that carries 3 and the command code 2.
std::string errorText(uint32_t status, Q40Command command) {
    return "Q40: ошибка " + std::to_string(status) + ", этап " + std::to_string(code(command)) + ".";
}

std::string timeoutText(Q40Command command) {
    // For begin, 60000 ms becomes 60 in the text.
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(q40TimeLimit(command)).count();
    return "Q40: нет ответа за " + std::to_string(seconds) + " с, этап " + std::to_string(code(command)) +
           ".";
}

// A status reply from a bootloader that keeps no backup yet may be updated.
bool noBackupButReady(const Q40UpdateReply& reply) {
    // All three conditions must hold; a status of 8 with anything pending still counts as an
    // error.
    return reply.status == kQ40NoBackupStatus && reply.pending == 0 && reply.backupState == kQ40NoBackup;
}

} // namespace

// Status, commit and abort are sent once. Every other command is resent up to kQ40RetriedTries
// times in all, with byte-identical frames, so a resent data frame repeats the same offset.
int q40Tries(Q40Command command) {
    switch (command) {
    case Q40Command::status:
    case Q40Command::commit:
    case Q40Command::abort:
        return 1;
    default:
        return kQ40RetriedTries;
    }
}

// This is the limit of one try. A data exchange can wait up to 3 × 20 s = 60 s before it fails.
std::chrono::milliseconds q40TimeLimit(Q40Command command) {
    switch (command) {
    case Q40Command::status:
    case Q40Command::abort:
        return kQ40QuickLimit;
    case Q40Command::begin:
        return kQ40BeginLimit;
    default:
        return kQ40StageLimit;
    }
}

// Read by linkLost. Commands that return false here keep waiting on their timers after the link
// drops.
bool q40EndsWithTheLink(Q40Command command) {
    switch (command) {
    case Q40Command::enterBootloader:
    case Q40Command::returnToApplication:
    case Q40Command::commit:
        return false;
    default:
        return true;
    }
}

// Splits at blanks, so leading, trailing and repeated white space are ignored. The numbers map in
// struct order: "0 20 1 2 0 77 98 0 0 123" gives command 2, status 0, runId 77, accepted 98,
// pending 0, backupState 0 and applicationCrc 123.
std::optional<Q40UpdateReply> Q40UpdateReply::parse(std::string_view text) {
    std::vector<std::string_view> words;
    size_t at = 0;
    while (at < text.size()) {
        while (at < text.size() && isBlank(text[at]))
            ++at;
        const size_t start = at;
        while (at < text.size() && !isBlank(text[at]))
            ++at;
        if (at > start)
            words.push_back(text.substr(start, at - start));
        // Gives up as soon as an eleventh word appears, without splitting the rest of a long text.
        if (words.size() > kReplyWords)
            return std::nullopt;
    }
    if (words.size() != kReplyWords || !std::equal(kReplyHead.begin(), kReplyHead.end(), words.begin()))
        return std::nullopt;
    std::array<uint32_t, kReplyWords - kReplyHead.size()> numbers{};
    for (size_t i = 0; i < numbers.size(); ++i) {
        const auto number = readUnsigned32(words[kReplyHead.size() + i]);
        if (!number)
            return std::nullopt;
        numbers[i] = *number;
    }
    // The brace order must follow the field order of Q40UpdateReply.
    return Q40UpdateReply{numbers[0], numbers[1], numbers[2], numbers[3], numbers[4], numbers[5], numbers[6]};
}

// One command in flight. The frame is kept so a retry sends the same bytes. accepted holds the
// byte count a data reply must report, and triesLeft counts down in timedOut. subscription and
// limit belong to the current try and are replaced by each attempt.
struct Q40UpdateClient::Exchange {
    Q40Command command;
    std::vector<uint8_t> frame;
    std::optional<uint32_t> accepted;
    int triesLeft;
    ReplyDone done;
    state::Subscription subscription;
    clock::Timer limit;
};

// Shared by the callbacks of every step of one upload, which keeps it alive from the first status
// request to done.
struct Q40UpdateClient::Upload {
    Q40FirmwarePackage package;
    std::function<void(double)> onProgress;
    std::function<void()> onCommitted;
    Done done;
    // Begin has gone out: a failure from here to the commit aborts.
    bool started = false;
};

// The Passkey keeps construction inside create, so the client is always owned by a shared_ptr and
// weak_from_this works in attempt and later. The link callback holds only a weak pointer, because
// the client itself owns the watch subscription.
std::shared_ptr<Q40UpdateClient> Q40UpdateClient::create(Messages& messages, Send send, clock::UiClock& clock,
                                                         const LinkWatch& watchLink) {
    auto client = std::make_shared<Q40UpdateClient>(Passkey{}, messages, std::move(send), clock);
    if (watchLink)
        client->_linkWatch = watchLink([weakClient = std::weak_ptr<Q40UpdateClient>(client)] {
            if (const auto self = weakClient.lock())
                self->linkLost();
        });
    return client;
}

Q40UpdateClient::Q40UpdateClient(Passkey, Messages& messages, Send send, clock::UiClock& clock)
    : _messages(messages), _send(std::move(send)), _clock(clock), _runId(drawRunId()) {}

Q40UpdateClient::~Q40UpdateClient() = default;

// A data request at offset 98 with 49 bytes gets byte 5 = 2, bytes 10 to 13 = 98 little-endian,
// byte 14 = 49, and the payload in bytes 15 to 63. That payload fills the 64-byte frame exactly.
std::vector<uint8_t> q40RequestFrame(Q40Command command, uint32_t runId, uint32_t offset,
                                     std::span<const uint8_t> payload) {
    if (payload.size() > kQ40MaxPayload)
        throw std::invalid_argument("Q40 payload exceeds 49 bytes");
    std::vector<uint8_t> frame(kQ40FrameSize, 0);
    std::ranges::copy(kFrameHead, frame.begin());
    frame[kQ40CommandAt] = static_cast<uint8_t>(command);
    qToLittleEndian<uint32_t>(runId, frame.data() + kQ40RunIdAt);
    qToLittleEndian<uint32_t>(offset, frame.data() + kQ40OffsetAt);
    frame[kQ40PayloadLengthAt] = static_cast<uint8_t>(payload.size());
    std::ranges::copy(payload, frame.begin() + kQ40PayloadAt);
    return frame;
}

std::vector<uint8_t> Q40UpdateClient::request(Q40Command command, uint32_t offset,
                                              std::span<const uint8_t> payload) const {
    return q40RequestFrame(command, _runId, offset, payload);
}

void Q40UpdateClient::status(ReplyDone done) {
    _exchange(Q40Command::status, 0, {}, std::nullopt, std::move(done));
}

void Q40UpdateClient::enterBootloader(ReplyDone done) {
    _exchange(Q40Command::enterBootloader, 0, {}, std::nullopt, std::move(done));
}

void Q40UpdateClient::returnToApplication(ReplyDone done) {
    _exchange(Q40Command::returnToApplication, 0, {}, std::nullopt, std::move(done));
}

// _exchanges is the only owning reference. The listener and the timer hold weak pointers, so once
// detach removes the exchange, a late reply or timer finds nothing.
void Q40UpdateClient::_exchange(Q40Command command, uint32_t offset, std::vector<uint8_t> payload,
                                std::optional<uint32_t> accepted, ReplyDone done) {
    auto exchange = std::make_shared<Exchange>(Exchange{
        command, request(command, offset, payload), accepted, q40Tries(command), std::move(done), {}, {}});
    _exchanges.push_back(exchange);
    attempt(exchange);
}

void Q40UpdateClient::attempt(const std::shared_ptr<Exchange>& exchange) {
    const std::weak_ptr<Q40UpdateClient> weakSelf = weak_from_this();
    const std::weak_ptr<Exchange> weakExchange = exchange;
    // Listening starts before the frame goes out, so that no reply is missed.
    exchange->subscription = _messages.listen([weakSelf, weakExchange](const CommandMsgRef& message) {
        const auto self = weakSelf.lock();
        const auto exchange = weakExchange.lock();
        if (self && exchange && message)
            self->take(exchange, *message);
    });
    // A failed send ends the exchange at once. The result is deferred through later, so the caller
    // never gets it inside its own call.
    if (FirmwareOutcome failure = _send(exchange->frame)) {
        detach(exchange);
        later([done = exchange->done, failure = *failure](Q40UpdateClient&) { done(failure); });
        return;
    }
    exchange->limit = _clock.singleShot(q40TimeLimit(exchange->command), [weakSelf, weakExchange]() {
        const auto self = weakSelf.lock();
        const auto exchange = weakExchange.lock();
        if (self && exchange)
            self->timedOut(exchange);
    });
}

void Q40UpdateClient::take(const std::shared_ptr<Exchange>& exchange, const CommandMsg& message) {
    const std::optional<Q40UpdateReply> reply = Q40UpdateReply::parse(message.text);
    // Stray, malformed or foreign-run messages are skipped, and the exchange keeps waiting.
    if (!reply || reply->runId != _runId || reply->command != code(exchange->command))
        return;
    // A data reply that holds another count answers another chunk.
    if (exchange->accepted && reply->status == 0 && reply->accepted != *exchange->accepted)
        return;
    detach(exchange);
    // For a status request, the no-backup reply counts as an answer even though its status is not
    // 0.
    const bool succeeded =
        reply->status == 0 || (exchange->command == Q40Command::status && noBackupButReady(*reply));
    if (succeeded)
        exchange->done(*reply);
    else
        exchange->done(stateFailure(errorText(reply->status, exchange->command)));
}

void Q40UpdateClient::timedOut(const std::shared_ptr<Exchange>& exchange) {
    exchange->subscription.cancel();
    // With 3 tries, triesLeft goes 3 → 2 → 1 → 0, so the frame goes out three times before the
    // timeout failure.
    if (--exchange->triesLeft > 0) {
        attempt(exchange); // the very same frame again
        return;
    }
    detach(exchange);
    exchange->done(timeoutFailure(timeoutText(exchange->command)));
}

// Safe to call from inside the exchange's own callbacks; callers hold their own shared_ptr while
// it leaves the list.
void Q40UpdateClient::detach(const std::shared_ptr<Exchange>& exchange) {
    exchange->subscription.cancel();
    exchange->limit.cancel();
    std::erase(_exchanges, exchange);
}

void Q40UpdateClient::linkLost() {
    // Ending an exchange takes it off the list.
    const std::vector<std::shared_ptr<Exchange>> waiting = _exchanges;
    for (const std::shared_ptr<Exchange>& exchange : waiting) {
        // Exchanges skipped here keep their listener and timer and end by reply or timeout.
        if (!q40EndsWithTheLink(exchange->command))
            continue;
        detach(exchange);
        // Told on the next turn: the link is still busy telling everyone it dropped.
        later([done = exchange->done](Q40UpdateClient&) { done(stateFailure(kQ40LinkLost)); });
    }
}

// Queued on the application object, so step runs on a later turn of the event loop. If the client
// is gone by then, step is dropped.
void Q40UpdateClient::later(std::function<void(Q40UpdateClient&)> step) {
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [weakSelf = weak_from_this(), step = std::move(step)]() {
            if (const auto self = weakSelf.lock())
                step(*self);
        },
        Qt::QueuedConnection);
}

// Only sets a flag. sendChunk, finishTransfer and the finish reply check it, so an exchange
// already sent still finishes first.
void Q40UpdateClient::cancel() {
    if (!_committed)
        _cancelled = true;
}

void Q40UpdateClient::upload(Q40FirmwarePackage package, std::function<void(double)> onProgress,
                             std::function<void()> onCommitted, Done done) {
    // The refusal is deferred like every other result, and it leaves the running upload untouched.
    if (_busy) {
        later([done = std::move(done)](Q40UpdateClient&) { done(stateFailure(kAlreadyRunning)); });
        return;
    }
    // The flags are reset per upload, so a cancel from an earlier run doesn't stop this one.
    _busy = true;
    _cancelled = false;
    _committed = false;
    auto upload = std::make_shared<Upload>(
        Upload{std::move(package), std::move(onProgress), std::move(onCommitted), std::move(done)});
    _exchange(Q40Command::status, 0, {}, std::nullopt,
              then(upload, [upload](Q40UpdateClient& self, const Q40UpdateReply& reply) {
                  self.checkedStatus(upload, reply);
              }));
}

// Wraps a step: on success it runs next, and on any failure it routes to endUpload, which decides
// whether an abort is needed.
Q40UpdateClient::ReplyDone
Q40UpdateClient::then(const std::shared_ptr<Upload>& upload,
                      std::function<void(Q40UpdateClient&, const Q40UpdateReply&)> next) {
    return [weakSelf = weak_from_this(), upload,
            next = std::move(next)](const FirmwareResult<Q40UpdateReply>& result) {
        const auto self = weakSelf.lock();
        if (!self)
            return;
        if (result.ok())
            next(*self, result.value());
        else
            self->endUpload(upload, result.failure());
    };
}

void Q40UpdateClient::checkedStatus(const std::shared_ptr<Upload>& upload, const Q40UpdateReply& reply) {
    // An upload may start with backup state 0 or 1, or when the bootloader keeps no backup but is
    // ready.
    if (reply.backupState != kBackupReady && reply.backupState != kBackupDone && !noBackupButReady(reply)) {
        endUpload(upload, stateFailure(kNoBackupYet));
        return;
    }
    // Set before begin goes out, so a failed or timed-out begin also sends an abort.
    upload->started = true;
    const std::vector<uint8_t>& bytes = upload->package.bytes();
    // The payload of begin is the package size, then its CRC, both 32-bit little-endian.
    std::vector<uint8_t> payload(8);
    qToLittleEndian<uint32_t>(static_cast<uint32_t>(bytes.size()), payload.data());
    qToLittleEndian<uint32_t>(q40Crc(bytes), payload.data() + 4);
    _exchange(
        Q40Command::begin, 0, std::move(payload), std::nullopt,
        then(upload, [upload](Q40UpdateClient& self, const Q40UpdateReply&) { self.sendChunk(upload, 0); }));
}

// With 100 bytes, the chunks are 0–49, 49–98 and 98–100. They expect accepted counts of 49, 98 and
// 100 and report progress 0.49, 0.98 and 1.0. The call at offset 100 moves on to finish.
void Q40UpdateClient::sendChunk(const std::shared_ptr<Upload>& upload, size_t offset) {
    const std::vector<uint8_t>& bytes = upload->package.bytes();
    if (offset >= bytes.size()) {
        finishTransfer(upload);
        return;
    }
    // Cancellation is checked only between chunks, never inside an exchange.
    if (_cancelled) {
        stopCancelled(upload);
        return;
    }
    const size_t length = std::min(kQ40MaxPayload, bytes.size() - offset);
    const size_t next = offset + length;
    _exchange(Q40Command::data, static_cast<uint32_t>(offset),
              std::vector<uint8_t>(bytes.begin() + offset, bytes.begin() + next), static_cast<uint32_t>(next),
              then(upload, [upload, next](Q40UpdateClient& self, const Q40UpdateReply&) {
                  if (upload->onProgress)
                      upload->onProgress(static_cast<double>(next) / upload->package.bytes().size());
                  self.sendChunk(upload, next);
              }));
}

void Q40UpdateClient::finishTransfer(const std::shared_ptr<Upload>& upload) {
    if (_cancelled) {
        stopCancelled(upload);
        return;
    }
    _exchange(Q40Command::finish, 0, {}, std::nullopt,
              then(upload, [upload](Q40UpdateClient& self, const Q40UpdateReply&) {
                  // A cancel that arrives while finish is in flight still stops before the commit.
                  if (self._cancelled)
                      self.stopCancelled(upload);
                  else
                      self.commitTransfer(upload);
              }));
}

void Q40UpdateClient::commitTransfer(const std::shared_ptr<Upload>& upload) {
    // Set before the commit goes out. From here, cancel is ignored and endUpload sends no abort.
    _committed = true;
    if (upload->onCommitted)
        upload->onCommitted();
    _exchange(Q40Command::commit, 0, {}, std::nullopt,
              [weakSelf = weak_from_this(), upload](const FirmwareResult<Q40UpdateReply>& result) {
                  if (const auto self = weakSelf.lock())
                      self->endUpload(upload, result.ok() ? FirmwareOutcome() : result.failure());
              });
}

void Q40UpdateClient::stopCancelled(const std::shared_ptr<Upload>& upload) {
    // The answer to the abort is ignored. The upload always ends with the cancelled failure,
    // handled by endUpload like any other failure.
    _exchange(Q40Command::abort, 0, {}, std::nullopt,
              [weakSelf = weak_from_this(), upload](const FirmwareResult<Q40UpdateReply>&) {
                  if (const auto self = weakSelf.lock())
                      self->endUpload(upload, stateFailure(kCancelledText));
              });
}

void Q40UpdateClient::endUpload(const std::shared_ptr<Upload>& upload, const FirmwareOutcome& outcome) {
    // Only a failure between begin and commit sends the abort. Its answer, or lack of one, never
    // changes the outcome handed on.
    if (outcome && upload->started && !_committed) {
        // The platform drops what it holds; whether it answers does not matter.
        _exchange(Q40Command::abort, 0, {}, std::nullopt,
                  [weakSelf = weak_from_this(), upload, outcome](const FirmwareResult<Q40UpdateReply>&) {
                      if (const auto self = weakSelf.lock())
                          self->completeUpload(upload, outcome);
                  });
        return;
    }
    completeUpload(upload, outcome);
}

void Q40UpdateClient::completeUpload(const std::shared_ptr<Upload>& upload, const FirmwareOutcome& outcome) {
    // Cleared before done runs, so done may start another upload right away.
    _busy = false;
    upload->done(outcome);
}

const state::Provider<Q40ClientFactory>
    q40ClientFactoryProvider("q40ClientFactoryProvider", [](state::ProviderContainer& container) {
        // Each call builds a new client with a new run id, on the same stream and link.
        return std::make_shared<Q40ClientFactory>(
            [&container, link = container.read(deviceCommandSenderProvider)]() {
                InterfaceConnectionNotifier& hid = container.read(usbHidProvider);
                // A writer that is winding down still takes frames, which go nowhere.
                const auto send = [&hid, link](const std::vector<uint8_t>& frame) -> FirmwareOutcome {
                    // The HID state is checked first; while the link isn't connected, link is not
                    // called.
                    if (hid.state().status != WorkState::connected ||
                        link(frame, SendRecord::none()) != WorkState::ok)
                        return stateFailure(kQ40LinkLost);
                    return std::nullopt;
                };
                const auto watchLink = [&hid](std::function<void()> lost) {
                    return hid.select([](const InterfaceConnectionModel& m) { return m.status; },
                                      [lost = std::move(lost)](WorkState now, WorkState before) {
                                          // Fires only on a change from connected to another
                                          // state, not while the link stays down.
                                          if (before == WorkState::connected && now != WorkState::connected)
                                              lost();
                                      });
                };
                return Q40UpdateClient::create(container.read(distributorProvider).rxController().stream(),
                                               send, container.read(clock::uiClockProvider), watchLink);
            });
    });

} // namespace zelvo
