#pragma once

#include "app/components/clock/ui_clock.h"
#include "app/driver/hid_writer_port.h"
#include "sim/simulated_platform.h"
#include "tests/support/event_loop.h"
#include "tests/support/exchange_log.h"
#include "tests/support/sent_commands.h"

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace zelvo::testing {

// The UI's link to a simulated platform that logs what crosses it, as a test
// sees it: so that it can wait for the exact replies instead of for time.
struct SettledLink {
    // A message the platform leaves unanswered.
    static constexpr const char* kSentinel = "9 99";

    std::function<sim::SimulatedPlatform&()> platform;
    std::string logPath;
    // Messages the UI has taken from the link so far.
    std::function<int64_t()> delivered;

    // Writes the sentinel and waits until the platform has it: the link
    // writes in order, so whatever was written before has arrived by then.
    // The sentinel counts as one more successful write.
    bool passSentinel() const {
        const size_t before = platformReceivedIn(logPath).size();
        if (sendAsPage(kSentinel) != WorkState::ok)
            return false;
        return waitFor([&] {
            const auto received = platformReceivedIn(logPath);
            return std::find(received.begin() +
                                 static_cast<std::ptrdiff_t>(std::min(before, received.size())),
                             received.end(), kSentinel) != received.end();
        });
    }

    // Waits until every reply to what the tool wrote before has been handled
    // on the UI thread, so that no late reply (an echo of an earlier set, the
    // answer to a read made on connect) overtakes what the test does next. The
    // platform queues its replies as it takes each command, so once it has
    // the sentinel and its queue is empty they have all been handed out; the
    // UI has handled them when it has taken as many messages as were handed
    // out, and once they have reached the listeners. With no writer running
    // nothing can be under way. Not for tests that inject messages the reader
    // drops.
    bool settle() const {
        if (!hidWriterPortAttached())
            return true;
        if (!passSentinel())
            return !hidWriterPortAttached();
        if (!waitFor([this] {
                if (platform().queuedReports() != 0)
                    return false;
                return delivered() >= static_cast<int64_t>(platformSentIn(logPath).size());
            }))
            return false;
        // The link counts a message as taken before its listeners have it:
        // the stream of received messages hands it out on a later turn of the
        // event loop, which the wait above need not have reached. Without this
        // a reply counted here could still be queued when the clock moves on,
        // and a time-out fired by that step would overtake it.
        drainPostedEvents();
        return true;
    }

    // Moves `clock` on in steps until `condition` holds, checking it before
    // each step, with the link settled before each step: a time-out of the UI
    // never runs ahead of a platform that has not had its turn, however busy
    // the machine. While no writer runs the clock stays and this waits for
    // the condition or a writer. False when the condition does not hold
    // within `limit` of the clock's time.
    bool advanceUntil(clock::ManualClock& clock, const std::function<bool()>& condition,
                      clock::Duration step = std::chrono::milliseconds(20),
                      clock::Duration limit = std::chrono::seconds(60)) const {
        for (clock::Duration moved{0};;) {
            if (!hidWriterPortAttached() && !waitFor([&] { return condition() || hidWriterPortAttached(); }))
                return false;
            if (!settle())
                return false;
            if (condition())
                return true;
            if (!hidWriterPortAttached())
                continue;
            if (moved >= limit)
                return false;
            clock.advance(step);
            moved += step;
        }
    }
};

} // namespace zelvo::testing
