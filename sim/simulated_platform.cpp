/*
 * Simulates one platform's device side: a time-ordered queue of input reports, routing of written
 * commands to feature handlers, periodic streams, restarts, re-enumeration and injected faults.
 * One mutex guards all state, and the condition variable _changed wakes blocked reads and writes
 * whenever the queue, faults, streams or link change. takeOutputReport paces a write, strips its
 * padding, logs it and dispatches it to a frame or command handler, whose Context replies by
 * enqueueing framed reports. giveInputReport runs due streams and hands out the earliest due
 * report on a slot grid. Each link drop bumps the session so older handles fail; a timed comeback
 * is applied lazily by catchUp.
 */
#include "sim/simulated_platform.h"

#include "app/brimlet/transfer_log_mask.h"
#include "app/driver/hid_report.h"
#include "sim/features/default_features.h"
#include "sim/input_framing.h"
#include "sim/sim_descriptors.h"

#include <algorithm>
#include <cstdio>
#include <exception>

namespace zelvo::sim {

// The handlers' view of the platform, valid while the platform is locked.
class SimulatedPlatform::Context : public SimContext {
public:
    // now is the moment the command crossed the bus, so every reply and stream a handler starts is
    // timed from it, not from when the handler ran.
    Context(SimulatedPlatform& platform, Clock::time_point now) : _platform(platform), _now(now) {}

    using SimContext::reply;
    void reply(SimMessage message, std::chrono::milliseconds delay) override {
        // With a reply delay of 20 ms and a delay of 5 ms, the reply falls due 25 ms after the
        // command crossed.
        _platform.enqueue(message, _now + _platform._replyDelay + delay, true);
    }
    void startStream(const std::string& key, std::chrono::milliseconds period,
                     SimStreamSource source) override {
        // The first period falls one period after the start; replacing a stream of the same key
        // restarts its timing.
        _platform._streams[key] = Stream{period, _now + period, std::move(source)};
        // Wakes a blocked read so it adds this stream to its wake time.
        _platform._changed.notify_all();
    }
    void stopStream(const std::string& key) override { _platform._streams.erase(key); }
    int productId() const override { return _platform._productId; }
    // The queue is lost at once; the platform is plugged again only when catchUp sees _backAt has
    // passed.
    void restart(std::chrono::milliseconds downtime) override {
        _platform.dropLink();
        _platform._backAt = _now + downtime;
    }
    void reenumerate(int productId, std::chrono::milliseconds downtime) override {
        if (_platform._queue.empty()) {
            _platform.switchProduct(productId, _now + downtime);
            return;
        }
        // lastReply is the sequence of the last report queued so far; switchWhenAnswered waits
        // until no queued report has a sequence up to it, so replies queued later are not waited
        // for.
        _platform._pendingSwitch = PendingSwitch{productId, downtime, _platform._sequence - 1};
    }
    std::chrono::milliseconds uptime() const override {
        return std::chrono::duration_cast<std::chrono::milliseconds>(_now - _platform._poweredOn);
    }

protected:
    const std::vector<std::unique_ptr<SimFeature>>& features() const override { return _platform._features; }

private:
    SimulatedPlatform& _platform;
    Clock::time_point _now;
};

// remaining 0 means no fault, a positive value counts the failures left, and a negative one fails
// every call until cleared.
bool SimulatedPlatform::Fault::take() {
    if (remaining == 0)
        return false;
    if (remaining > 0)
        --remaining;
    return true;
}

SimulatedPlatform::SimulatedPlatform(SimulatedPlatformSetup setup, std::shared_ptr<SimExchangeLog> log)
    : _setup(std::move(setup)), _log(std::move(log)), _productId(_setup.productId),
      _configuration(_setup.configuration.value_or(standardConfiguration(_productId))) {
    installDefaultFeatures(*this);
}

int SimulatedPlatform::productId() const {
    std::lock_guard lock(_mutex);
    return _productId;
}

UsbConfiguration SimulatedPlatform::configuration() const {
    std::lock_guard lock(_mutex);
    return _configuration;
}

SimulatedPlatform::~SimulatedPlatform() = default;

void SimulatedPlatform::addFeature(std::unique_ptr<SimFeature> feature) {
    std::lock_guard lock(_mutex);
    // Every key is checked before any route is added, so a refused feature leaves the routes
    // unchanged.
    const auto refuseTaken = [](const auto& routes, const auto& handlers) {
        for (const auto& [key, handler] : handlers) {
            if (routes.contains(key))
                throw std::logic_error("command " + std::to_string(key.first) + " " +
                                       std::to_string(key.second) +
                                       " of the simulated platform already has a handler");
        }
    };
    refuseTaken(_routes, feature->handlers());
    refuseTaken(_frameRoutes, feature->frameHandlers());
    for (const auto& [key, handler] : feature->handlers())
        _routes[key] = &handler;
    for (const auto& [key, handler] : feature->frameHandlers())
        _frameRoutes[key] = &handler;
    _features.push_back(std::move(feature));
}

void SimulatedPlatform::push(std::string_view text, std::chrono::milliseconds delay) {
    push(simText(text), delay);
}

void SimulatedPlatform::push(SimMessage message, std::chrono::milliseconds delay) {
    std::lock_guard lock(_mutex);
    // Goes through enqueue, so a silent or unplugged platform or an oversized message sends
    // nothing.
    enqueue(message, Clock::now() + delay, true);
}

void SimulatedPlatform::startStream(const std::string& key, std::chrono::milliseconds period,
                                    SimStreamSource source) {
    std::lock_guard lock(_mutex);
    Context(*this, Clock::now()).startStream(key, period, std::move(source));
}

void SimulatedPlatform::stopStream(const std::string& key) {
    std::lock_guard lock(_mutex);
    _streams.erase(key);
}

// Bumping the session makes every open handle's session stale; waiters are woken so they return
// noDevice. _backAt is left for the caller to set.
void SimulatedPlatform::dropLink() {
    _plugged = false;
    ++_session;
    _queue.clear();
    _claims.clear();
    _changed.notify_all();
}

void SimulatedPlatform::switchProduct(int productId, Clock::time_point backAt) {
    _pendingSwitch.reset();
    dropLink();
    _backAt = backAt;
    _productId = productId;
    // The configuration follows the new product unless the setup fixed one.
    _configuration = _setup.configuration.value_or(standardConfiguration(productId));
}

void SimulatedPlatform::switchWhenAnswered(Clock::time_point now) {
    if (!_pendingSwitch)
        return;
    const uint64_t last = _pendingSwitch->lastReply;
    // entry.first.second is the report's sequence number.
    if (std::ranges::any_of(_queue, [last](const auto& entry) { return entry.first.second <= last; }))
        return;
    switchProduct(_pendingSwitch->productId, now + _pendingSwitch->downtime);
}

// Const but changes mutable state: a comeback is applied when someone next looks. _poweredOn takes
// the planned comeback time, not the time it was noticed, so uptime counts from there.
void SimulatedPlatform::catchUp(Clock::time_point now) const {
    if (_backAt && now >= *_backAt) {
        _poweredOn = *_backAt;
        _backAt.reset();
        _plugged = true;
    }
}

// Cancels any timed comeback and pending switch; the platform stays off until replug.
void SimulatedPlatform::unplug() {
    std::lock_guard lock(_mutex);
    _backAt.reset();
    _pendingSwitch.reset();
    dropLink();
}

void SimulatedPlatform::replug() {
    std::lock_guard lock(_mutex);
    _backAt.reset();
    _plugged = true;
}

bool SimulatedPlatform::isPlugged() const {
    std::lock_guard lock(_mutex);
    catchUp(Clock::now());
    return _plugged;
}

void SimulatedPlatform::failReads(UsbError error, int count) {
    std::lock_guard lock(_mutex);
    // Wakes a blocked read so the fault hits it at once; a write checks its fault only on entry,
    // so failWrites wakes no one.
    _readFault = {usbCode(error), count};
    _changed.notify_all();
}

void SimulatedPlatform::failWrites(UsbError error, int count) {
    std::lock_guard lock(_mutex);
    _writeFault = {usbCode(error), count};
}

void SimulatedPlatform::setSilent(bool silent) {
    std::lock_guard lock(_mutex);
    _silent = silent;
}

void SimulatedPlatform::setReplyDelay(std::chrono::milliseconds delay) {
    std::lock_guard lock(_mutex);
    _replyDelay = delay;
}

void SimulatedPlatform::stallWrites(bool stalled) {
    std::lock_guard lock(_mutex);
    _writesStalled = stalled;
    _changed.notify_all();
}

void SimulatedPlatform::setWriteDelay(std::chrono::milliseconds delay) {
    std::lock_guard lock(_mutex);
    _writeDelay = delay;
}

void SimulatedPlatform::clearFaults() {
    std::lock_guard lock(_mutex);
    _readFault = {};
    _writeFault = {};
    _silent = false;
    _writesStalled = false;
    _replyDelay = {};
    _writeDelay = {};
    _changed.notify_all();
}

void SimulatedPlatform::injectInputReport(std::vector<uint8_t> report) {
    std::lock_guard lock(_mutex);
    enqueueReport(std::move(report), Clock::now(), std::nullopt);
}

void SimulatedPlatform::injectOversizedMessage(size_t length) {
    SimMessage message(length);
    // Repeating digits "0123…9" make the content easy to recognise; enqueueing unchecked bypasses
    // the message size limit.
    for (size_t i = 0; i < length; ++i)
        message[i] = static_cast<uint8_t>('0' + i % 10);
    std::lock_guard lock(_mutex);
    enqueue(message, Clock::now(), false);
}

uint64_t SimulatedPlatform::session() const {
    std::lock_guard lock(_mutex);
    catchUp(Clock::now());
    return _session;
}

bool SimulatedPlatform::alive(uint64_t session) const {
    // Reads shared state, so the caller must hold the mutex.
    return _plugged && session == _session;
}

SimulatedPlatform::Clock::time_point SimulatedPlatform::slotAfter(Clock::time_point earliest,
                                                                  Clock::time_point now) const {
    // The slot that follows `now` on the grid; with a zero gap there is no pacing.
    const Clock::duration gap = reportGap();
    if (gap == Clock::duration::zero())
        return now;
    // The report takes the slot `now` falls in, counted on the grid from the
    // first free one, so the slots that follow never move with it.
    return earliest + std::max((now - earliest) / gap, Clock::rep{0}) * gap + gap;
}

int SimulatedPlatform::claim(uint64_t session, const void* owner, int interfaceNumber) {
    std::lock_guard lock(_mutex);
    catchUp(Clock::now());
    if (!alive(session))
        return usbCode(UsbError::noDevice);
    if (std::ranges::none_of(_configuration.interfaces,
                             [&](const UsbInterface& i) { return i.id == interfaceNumber; }))
        return usbCode(UsbError::notFound);
    // As on a real system: one handle holds an interface, a second is refused.
    auto [it, inserted] = _claims.try_emplace(interfaceNumber, owner);
    return inserted || it->second == owner ? 0 : usbCode(UsbError::busy);
}

void SimulatedPlatform::releaseClaims(const void* owner) {
    std::lock_guard lock(_mutex);
    std::erase_if(_claims, [&](const auto& claim) { return claim.second == owner; });
}

void SimulatedPlatform::enqueue(std::span<const uint8_t> message, Clock::time_point due, bool checked,
                                size_t limit) {
    // A silent platform's replies vanish without counting as dropped.
    if (_silent || message.empty() || !_plugged)
        return;
    // Only injectOversizedMessage passes checked false to skip this limit.
    if (checked && message.size() > kHidMaxMessage) {
        std::fprintf(stderr, "simulated platform: a message of %zu bytes is not sent\n", message.size());
        return;
    }
    const std::vector<HidReport> reports = frameInputReports(message);
    // All or nothing: if any report of the message would not fit under `limit`, the whole message
    // is dropped and counted once; streams pass kSimStreamReports here.
    if (_queue.size() + reports.size() > limit) {
        ++_droppedMessages;
        return;
    }
    SimMessage whole(message.begin(), message.end());
    bool first = true;
    for (const HidReport& report : reports) {
        // Only the first report carries the whole message, so the RX log gets one line per
        // message, written when that report is read.
        enqueueReport({report.begin(), report.end()}, due, first ? std::optional(whole) : std::nullopt);
        first = false;
    }
}

void SimulatedPlatform::enqueueReport(std::vector<uint8_t> report, Clock::time_point due,
                                      std::optional<SimMessage> logged) {
    if (!_plugged)
        return;
    // The hard cap on queued reports; injected reports skip enqueue's limit but not this one.
    if (_queue.size() >= kSimQueueReports) {
        ++_droppedMessages;
        return;
    }
    // The sequence keeps the packets of one message together and in order.
    _queue.emplace(std::pair(due, _sequence++), Queued{std::move(report), std::move(logged)});
    _changed.notify_all();
}

void SimulatedPlatform::runDueStreams(Clock::time_point now) {
    for (auto& [key, stream] : _streams) {
        if (stream.next > now)
            continue;
        // A reader that fell behind gets the latest period, not a backlog.
        stream.next = now + stream.period;
        for (const SimMessage& message : stream.source())
            enqueue(message, now, true, kSimStreamReports);
    }
}

int SimulatedPlatform::takeOutputReport(uint64_t session, std::span<const uint8_t> report,
                                        std::chrono::milliseconds timeout) {
    std::unique_lock lock(_mutex);
    // Counted before any check, so failed writes count too.
    ++_writeAttempts;
    if (!alive(session))
        return usbCode(UsbError::noDevice);
    if (_writeFault.take())
        return _writeFault.error;
    // A stall holds the write for its whole time-out; a write delay holds it
    // that long, or until the time-out when that comes first; so does a FIFO
    // without room for the replies, until the tool has read enough of it.
    const Clock::time_point called = Clock::now();
    // A time-out of zero or less waits without end.
    const bool endless = timeout.count() <= 0;
    const Clock::time_point deadline = called + timeout;
    // The earliest time the report may cross: after the write delay and not before the next output
    // slot.
    const Clock::time_point taken = std::max(called + _writeDelay, _nextOutputAt);
    const auto ready = [&](Clock::time_point now) {
        return !_writesStalled && now >= taken && roomForReplies();
    };
    bool heldOff = false;
    ++_waitingWrites;
    for (;;) {
        const Clock::time_point now = Clock::now();
        if (!alive(session) || ready(now) || (!endless && now >= deadline))
            break;
        // Only a read or a change of the faults makes room or lifts a stall.
        const bool waitForChange = _writesStalled || now >= taken;
        // Records that the write waited on a stall or for room, not just for its slot.
        heldOff = heldOff || waitForChange;
        if (waitForChange && endless)
            _changed.wait(lock);
        else
            _changed.wait_until(lock,
                                waitForChange ? deadline : (endless ? taken : std::min(taken, deadline)));
    }
    --_waitingWrites;
    if (!alive(session))
        return usbCode(UsbError::noDevice);
    const Clock::time_point now = Clock::now();
    // Still stalled, delayed or without room at the deadline, so the write times out.
    if (!ready(now))
        return usbCode(UsbError::timeout);
    // The report crossed the bus in the slot it was offered for, however late
    // the writing thread woke; one that was held off went when it was let go.
    const Clock::time_point crossed = heldOff ? now : taken;
    _nextOutputAt = slotAfter(_nextOutputAt, crossed);
    // A report with another id still takes its slot but is ignored.
    if (report.empty() || report[0] != kHidOutputReportId)
        return 0;
    // The message ends where the zero padding begins.
    std::span<const uint8_t> body = report.subspan(1, std::min(report.size() - 1, kHidMaxOutputMessage));
    auto end = std::find_if(body.rbegin(), body.rend(), [](uint8_t b) { return b != 0; });
    std::span<const uint8_t> message = body.first(static_cast<size_t>(body.rend() - end));
    // A secret the tool masks stays out of the log; the device side still gets it.
    const std::string* mask = TransferLogMask::current();
    if (_log)
        _log->write(SimExchangeLog::Direction::tx,
                    mask ? std::span(reinterpret_cast<const uint8_t*>(mask->data()), mask->size()) : message);
    dispatch(message, body, crossed);
    return 0;
}

namespace {

// The section and command of a frame's text head "<section> <command> ".
std::optional<SimFeature::Key> frameHead(std::span<const uint8_t> frame) {
    // Reads up to four digits that must be followed by a blank: "12 5 …" gives (12, 5), while
    // "12345 " fails because its fifth character is not a blank.
    const auto number = [&](size_t& at) -> std::optional<int64_t> {
        const size_t start = at;
        int64_t value = 0;
        while (at < frame.size() && at - start < 4 && frame[at] >= '0' && frame[at] <= '9')
            value = value * 10 + (frame[at++] - '0');
        if (at == start || at >= frame.size() || frame[at] != ' ')
            return std::nullopt;
        ++at;
        return value;
    };
    size_t at = 0;
    const auto section = number(at);
    const auto command = section ? number(at) : std::nullopt;
    if (!command)
        return std::nullopt;
    return SimFeature::Key{*section, *command};
}

} // namespace

void SimulatedPlatform::dispatch(std::span<const uint8_t> message, std::span<const uint8_t> frame,
                                 Clock::time_point now) {
    // Frame routes come first: a frame whose head matches one never reaches the text handlers.
    if (const auto head = frameHead(frame)) {
        auto route = _frameRoutes.find(*head);
        if (route != _frameRoutes.end()) {
            Context context(*this, now);
            try {
                (*route->second)(frame, context);
            } catch (const std::exception& e) {
                std::fprintf(stderr, "simulated platform: a frame of %lld %lld failed: %s\n",
                             static_cast<long long>(head->first), static_cast<long long>(head->second),
                             e.what());
            }
            return;
        }
    }
    // Text with control characters or invalid UTF-8 reaches no text handler.
    if (!isCleanText(message))
        return;
    auto cmd =
        SimCommand::parse(std::string_view(reinterpret_cast<const char*>(message.data()), message.size()));
    if (!cmd)
        return;
    auto route = _routes.find({cmd->section, cmd->command});
    if (route == _routes.end())
        return;
    Context context(*this, now);
    try {
        (*route->second)(*cmd, context);
    } catch (const std::exception& e) {
        const std::string* mask = TransferLogMask::current();
        // With a mask set, the mask is printed instead of the command.
        std::fprintf(stderr, "simulated platform: \"%s\" failed: %s\n", (mask ? *mask : cmd->text).c_str(),
                     e.what());
    }
}

int SimulatedPlatform::giveInputReport(uint64_t session, uint8_t* data, int length, int& transferred,
                                       std::chrono::milliseconds timeout) {
    transferred = 0;
    std::unique_lock lock(_mutex);
    const Clock::time_point called = Clock::now();
    const bool endless = timeout.count() <= 0;
    const Clock::time_point deadline = called + timeout;
    // Records the longest time-out any read asked for; a read without end counts as the maximum.
    _longestReadWait = std::max(_longestReadWait, endless ? std::chrono::milliseconds::max() : timeout);
    for (;;) {
        if (!alive(session))
            return usbCode(UsbError::noDevice);
        // Checked on every pass, so a fault set while the read waits hits it as soon as it wakes.
        if (_readFault.take())
            return _readFault.error;
        Clock::time_point now = Clock::now();
        // A silent platform runs no streams.
        if (!_silent)
            runDueStreams(now);
        // A report goes only once it is due and the next input slot has come.
        if (!_queue.empty() && _queue.begin()->first.first <= now && now >= _nextInputAt) {
            // The report crossed the bus once it was due and this read was
            // asking, however late the reading thread woke.
            _nextInputAt = slotAfter(_nextInputAt, std::max(_queue.begin()->first.first, called));
            Queued item = std::move(_queue.begin()->second);
            _queue.erase(_queue.begin());
            // A write held off for room may go now.
            if (_queue.size() + kSimReplyRoom == kSimQueueReports)
                _changed.notify_all();
            // The report has already left the queue, so a buffer too small for it loses it.
            if (item.report.size() > static_cast<size_t>(length))
                return usbCode(UsbError::overflow);
            std::ranges::copy(item.report, data);
            transferred = static_cast<int>(item.report.size());
            if (_log && item.logged)
                _log->write(SimExchangeLog::Direction::rx, *item.logged);
            // A pending re-enumeration fires once the last reply it waits for has been read.
            switchWhenAnswered(now);
            return 0;
        }
        if (!endless && now >= deadline) {
            ++_readTimeouts;
            return usbCode(UsbError::timeout);
        }
        // Wakes at the earliest of the deadline, the first queued report's due time or slot, and
        // each stream's next period; with none of these it waits for a notify.
        std::optional<Clock::time_point> wake;
        if (!endless)
            wake = deadline;
        auto sooner = [&](Clock::time_point t) { wake = wake ? std::min(*wake, t) : t; };
        if (!_queue.empty())
            sooner(std::max(_queue.begin()->first.first, _nextInputAt));
        if (!_silent) {
            for (const auto& [key, stream] : _streams)
                sooner(stream.next);
        }
        // Counted while blocked, so waitingReads shows a read in progress.
        ++_waitingReads;
        if (wake)
            _changed.wait_until(lock, *wake);
        else
            _changed.wait(lock);
        --_waitingReads;
    }
}

size_t SimulatedPlatform::queuedReports() const {
    std::lock_guard lock(_mutex);
    return _queue.size();
}

size_t SimulatedPlatform::droppedMessages() const {
    std::lock_guard lock(_mutex);
    return _droppedMessages;
}

size_t SimulatedPlatform::waitingReads() const {
    std::lock_guard lock(_mutex);
    return _waitingReads;
}

size_t SimulatedPlatform::waitingWrites() const {
    std::lock_guard lock(_mutex);
    return _waitingWrites;
}

size_t SimulatedPlatform::writeAttempts() const {
    std::lock_guard lock(_mutex);
    return _writeAttempts;
}

size_t SimulatedPlatform::readTimeouts() const {
    std::lock_guard lock(_mutex);
    return _readTimeouts;
}

std::chrono::milliseconds SimulatedPlatform::longestReadWait() const {
    std::lock_guard lock(_mutex);
    return _longestReadWait;
}

size_t SimulatedPlatform::claimCount() const {
    std::lock_guard lock(_mutex);
    return _claims.size();
}

} // namespace zelvo::sim
