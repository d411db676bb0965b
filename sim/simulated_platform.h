#pragma once

#include "app/brimlet/usb_backend.h"
#include "app/driver/device_filter.h"
#include "sim/sim_exchange_log.h"
#include "sim/sim_feature.h"

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

namespace zelvo::sim {

// A full-speed interrupt endpoint moves one report per 1 ms frame: the
// platform hands out and takes no more reports than this a second, each way,
// one report in each slot of a fixed grid.
inline constexpr int kSimReportsPerSecond = 1000;

// The platform's outgoing FIFO, in input reports. A message that does not fit
// whole is dropped and counted, as on the platform.
inline constexpr size_t kSimQueueReports = 2048;
// What the streams may fill of it: a stream asked for more than the link
// carries keeps the FIFO this full and loses the rest, so a reply waits at
// most this many slots behind it.
inline constexpr size_t kSimStreamReports = 256;
// A command is taken only while this much of the FIFO is free for its
// replies; until then the output endpoint holds the write off, as the
// platform's does while it is busy.
inline constexpr size_t kSimReplyRoom = 1024;

struct SimulatedPlatformSetup {
    int vendorId = kZelvoVendorId;
    int productId = 9;
    // None: the product's usual layout (see standardConfiguration).
    std::optional<UsbConfiguration> configuration;
    // {0, 0}: the backend gives the next free address on bus 1.
    UsbDeviceLocation location;
    // The link's ceiling in reports a second each way; 0: none (a benchmark
    // of the tool's own cost).
    int reportsPerSecond = kSimReportsPerSecond;
};

// The device side of one simulated platform: its descriptors, its features
// with their state, the reports it queues for the tool, and the faults a test
// can inject. Safe from any thread: the reader and the writer of the link
// call it at once. It keeps its own time: a reply due later is handed out by
// the read that is waiting when it falls due, so nothing here needs an event
// loop.
class SimulatedPlatform {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr int kUntilCleared = -1;

    // With the default features installed.
    explicit SimulatedPlatform(SimulatedPlatformSetup setup, std::shared_ptr<SimExchangeLog> log = nullptr);
    ~SimulatedPlatform();
    SimulatedPlatform(const SimulatedPlatform&) = delete;
    SimulatedPlatform& operator=(const SimulatedPlatform&) = delete;

    const SimulatedPlatformSetup& setup() const { return _setup; }
    // The product it shows now: the setup's, until it re-enumerates as another.
    int productId() const;
    UsbConfiguration configuration() const;

    // Throws std::logic_error when a command of the feature already has a handler.
    void addFeature(std::unique_ptr<SimFeature> feature);
    // Runs `use` on the feature of type T, with the platform locked; throws
    // std::logic_error when there is none.
    template <class T> void inspect(const std::function<void(T&)>& use);

    // Messages the platform sends by itself.
    void push(std::string_view text, std::chrono::milliseconds delay = {});
    void push(SimMessage message, std::chrono::milliseconds delay = {});
    void startStream(const std::string& key, std::chrono::milliseconds period, SimStreamSource source);
    void stopStream(const std::string& key);

    // Faults. Unplugging ends every open handle (their transfers fail with
    // "no device") and drops what was queued; after replugging the device is
    // listed again and must be opened anew.
    void unplug();
    void replug();
    bool isPlugged() const;
    // The next `count` reads or writes fail with `error`.
    void failReads(UsbError error = UsbError::io, int count = kUntilCleared);
    void failWrites(UsbError error = UsbError::io, int count = kUntilCleared);
    // Silent: commands are taken but nothing is sent back.
    void setSilent(bool silent);
    // Every reply goes out this much later.
    void setReplyDelay(std::chrono::milliseconds delay);
    // Stalled: no output report is taken; each write waits out its time-out
    // and fails with a time-out, as on a platform that stopped reading.
    void stallWrites(bool stalled);
    // A slow platform: each output report takes this long to be taken.
    void setWriteDelay(std::chrono::milliseconds delay);
    void clearFaults();
    // Queues one raw input report as it is, malformed or not.
    void injectInputReport(std::vector<uint8_t> report);
    // Queues a well-framed message of `length` bytes, longer than the link takes.
    void injectOversizedMessage(size_t length);

    // The device side of the transfers. A handle belongs to the plug session
    // in which it was opened; a session ends when the device is unplugged.
    uint64_t session() const;
    int claim(uint64_t session, const void* owner, int interfaceNumber);
    void releaseClaims(const void* owner);
    int takeOutputReport(uint64_t session, std::span<const uint8_t> report,
                         std::chrono::milliseconds timeout);
    int giveInputReport(uint64_t session, uint8_t* data, int length, int& transferred,
                        std::chrono::milliseconds timeout);
    // How many reports are waiting, due or not, and interfaces claimed.
    size_t queuedReports() const;
    // Messages dropped so far because the FIFO had no room for them.
    size_t droppedMessages() const;
    size_t claimCount() const;
    // Reads waiting for a report right now.
    size_t waitingReads() const;
    // Writes held up by a stall or a write delay right now, and every write
    // offered so far (taken or not).
    size_t waitingWrites() const;
    size_t writeAttempts() const;
    // Reads that ended in a time-out so far, and the longest wait a read has
    // asked for (an endless wait counts as the longest there is).
    size_t readTimeouts() const;
    std::chrono::milliseconds longestReadWait() const;

private:
    class Context;
    struct Queued {
        std::vector<uint8_t> report;
        std::optional<SimMessage> logged; // the whole message, on its first packet
    };
    struct Stream {
        std::chrono::milliseconds period;
        Clock::time_point next;
        SimStreamSource source;
    };
    struct Fault {
        int error = 0;
        int remaining = 0; // kUntilCleared or a count
        bool take();
    };

    bool alive(uint64_t session) const;
    // The length of one slot; zero without a ceiling.
    Clock::duration reportGap() const {
        return _setup.reportsPerSecond > 0
                   ? Clock::duration(std::chrono::seconds(1)) / _setup.reportsPerSecond
                   : Clock::duration::zero();
    }
    // Where the next free slot begins once a report crossed the bus at `now`,
    // the first free one beginning at `earliest`.
    Clock::time_point slotAfter(Clock::time_point earliest, Clock::time_point now) const;
    bool roomForReplies() const { return _queue.size() + kSimReplyRoom <= kSimQueueReports; }
    // Brings a restarting platform back once its downtime is over.
    void catchUp(Clock::time_point now) const;
    void dropLink();
    // Leaves the bus as one product and comes back as another.
    void switchProduct(int productId, Clock::time_point backAt);
    // Performs a re-enumeration that waited for its replies to be read.
    void switchWhenAnswered(Clock::time_point now);
    // Queues the message whole while the FIFO holds no more than `limit`
    // reports with it, else drops it.
    void enqueue(std::span<const uint8_t> message, Clock::time_point due, bool checked,
                 size_t limit = kSimQueueReports);
    void enqueueReport(std::vector<uint8_t> report, Clock::time_point due, std::optional<SimMessage> logged);
    void runDueStreams(Clock::time_point now);
    // `message` is the report's message without its zero padding, `frame`
    // the whole of it.
    void dispatch(std::span<const uint8_t> message, std::span<const uint8_t> frame, Clock::time_point now);

    struct PendingSwitch {
        int productId;
        std::chrono::milliseconds downtime;
        uint64_t lastReply; // the sequence of the last report to go out first
    };

    const SimulatedPlatformSetup _setup;
    const std::shared_ptr<SimExchangeLog> _log;

    mutable std::mutex _mutex;
    std::condition_variable _changed;
    int _productId;
    UsbConfiguration _configuration;
    std::optional<PendingSwitch> _pendingSwitch;
    std::vector<std::unique_ptr<SimFeature>> _features;
    std::map<SimFeature::Key, const SimFeature::Handler*> _routes;
    std::map<SimFeature::Key, const SimFeature::FrameHandler*> _frameRoutes;
    std::map<std::pair<Clock::time_point, uint64_t>, Queued> _queue;
    uint64_t _sequence = 0;
    std::map<std::string, Stream> _streams;
    std::map<int, const void*> _claims;
    mutable bool _plugged = true;
    // While restarting: when the device is back.
    mutable std::optional<Clock::time_point> _backAt;
    mutable Clock::time_point _poweredOn = Clock::now();
    uint64_t _session = 1;
    Fault _readFault, _writeFault;
    size_t _waitingReads = 0;
    size_t _waitingWrites = 0;
    size_t _writeAttempts = 0;
    size_t _readTimeouts = 0;
    size_t _droppedMessages = 0;
    // Where the next free slot begins for a report to the tool, and for one
    // from it, under the link's ceiling.
    Clock::time_point _nextInputAt{};
    Clock::time_point _nextOutputAt{};
    std::chrono::milliseconds _longestReadWait{0};
    bool _silent = false;
    bool _writesStalled = false;
    std::chrono::milliseconds _replyDelay{0};
    std::chrono::milliseconds _writeDelay{0};
};

template <class T> void SimulatedPlatform::inspect(const std::function<void(T&)>& use) {
    std::lock_guard lock(_mutex);
    for (const auto& f : _features) {
        if (auto* found = dynamic_cast<T*>(f.get())) {
            use(*found);
            return;
        }
    }
    throw std::logic_error("the simulated platform has no such feature");
}

} // namespace zelvo::sim
