// Unplugs and restarts a simulated platform at random moments of the USB
// link's life, and after each checks that the next connect brings the link up
// and that a command then gets its answer:
//
//   link_restarts [--product 6|9] [--clock real|manual] [--runs N] [--seed S] [--verbose]
//
// One link lives through the whole campaign, as in the program. Each run
// brings it up, then drives it into one moment — writes queued faster than
// the platform takes them, replies streaming back, the second between the
// user's disconnect and the stop, a connect whose workers are starting, an
// update (the older line's unlock and data frames, or the newer model's
// switch into its bootloader, product 8, and back) — and there the platform
// leaves the bus: unplugged and plugged back in, restarted by its own command,
// fallen silent first, or re-enumerated. Connects come at random moments
// meanwhile. Once the platform is back, one connect must bring both workers
// up. A run where it does not counts as a failure; one whose link was left
// with one worker up without the other, after the run or after that connect,
// counts as a half-up link. After a failure the link is made anew, as a
// restart of the program would. With `--clock manual` the link's timers run
// on a manual clock that the tool moves, as the test suite's do.
//
// Exits 1 when any run failed.
#include "app/components/clock/ui_clock.h"
#include "app/components/state/app_ref.h"
#include "app/dataBase/device_constants.h"
#include "app/driver/connection_state.h"
#include "app/driver/interface_connection.h"
#include "app/driver/transmitter.h"
#include "app/driver/usb_custom_hid.h"
#include "app/pages/top_bar/update/backend/older_update_protocol.h"
#include "app/pages/top_bar/update/backend/q40_update_client.h"
#include "sim/simulated_backend.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <chrono>
#include <cstdio>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

using namespace zelvo;
using namespace std::chrono_literals;

namespace {

// How long one connect may take to bring the link up, on the real clock.
constexpr auto kUpLimit = 5s;
// How long the platform may take to come back after any fault.
constexpr auto kBackLimit = 5s;
// Each step of the manual clock while the tool waits.
constexpr auto kManualStep = 20ms;
// Ample time for the workers to open the platform and report.
constexpr auto kReportTime = 300ms;

enum class Moment { midWrite, midRead, stopDelay, duringConnect, duringUpdate, count };
enum class Fault { unplug, restartCommand, silentThenUnplug, count };

const char* name(Moment m) {
    constexpr const char* names[] = {"mid-write", "mid-read", "stop delay", "during a connect",
                                     "during an update"};
    return names[static_cast<int>(m)];
}
const char* name(Fault f) {
    constexpr const char* names[] = {"unplug", "restart command", "silence, then unplug"};
    return names[static_cast<int>(f)];
}

struct Options {
    int product = 9;
    bool manualClock = false;
    int runs = 300;
    unsigned seed = std::random_device{}();
    bool verbose = false;
};

class Campaign {
public:
    explicit Campaign(const Options& options) : _options(options), _random(options.seed) {
        sim::SimulatedBackendOptions setup;
        sim::SimulatedPlatformSetup platform;
        platform.productId = options.product;
        setup.platforms = {platform};
        _backend = std::make_shared<sim::SimulatedBackend>(std::move(setup));
        makeLink();
    }
    ~Campaign() { dropLink(); }

    int run() {
        for (int run = 1; run <= _options.runs; ++run) {
            const Moment moment = pick(Moment::count);
            const Fault fault = pick(Fault::count);
            if (!bringUp()) {
                failed(run, "the link did not come up before the run");
                continue;
            }
            drive(moment, fault);
            // Where the faults and connects of the run left the link, once it
            // has reported; or the connect comes while it may still wind down.
            bool settled = coin();
            if (settled)
                pump(kReportTime);
            const bool leftHalfUp = settled && halfUp();
            if (leftHalfUp) {
                std::printf("run %d: %s, %s: left HALF UP (reader %s, writer %s)\n", run, name(moment),
                            name(fault), label(hid().statusIn).c_str(), label(hid().statusOut).c_str());
                ++_halfUp;
            }
            if (!platform().isPlugged() && !waitForPlatform()) {
                std::printf("run %d: the platform did not come back\n", run);
                ++_failures;
                continue;
            }
            bool up = connectOnce() && commandAnswered();
            // Left in its bootloader: the update's way back, checked alike.
            if (up && platform().productId() != _options.product)
                up = backToApplication() && connectOnce() && commandAnswered();
            if (_options.verbose || !up)
                std::printf("run %d: %s, %s: %s\n", run, name(moment), name(fault), up ? "up" : "NOT UP");
            if (!up)
                failed(run, "one connect did not bring the link up", leftHalfUp);
        }
        std::printf(
            "link_restarts: product %d, %s clock, seed %u: %d runs, %d restarts, %d failed, %d half-up "
            "links\n",
            _options.product, _options.manualClock ? "manual" : "real", _options.seed, _options.runs,
            _restarts, _failures, _halfUp);
        return _failures == 0 ? 0 : 1;
    }

private:
    template <class E> E pick(E count) {
        return static_cast<E>(std::uniform_int_distribution<int>(0, static_cast<int>(count) - 1)(_random));
    }
    std::chrono::microseconds randomSpan(std::chrono::microseconds most) {
        return std::chrono::microseconds(std::uniform_int_distribution<int64_t>(0, most.count())(_random));
    }
    bool coin() { return std::uniform_int_distribution<int>(0, 1)(_random) == 1; }

    sim::SimulatedPlatform& platform() { return _backend->platform(); }
    static const InterfaceConnectionModel& hid() { return appRef.read(usbHidProvider).state(); }
    static UsbCustomHid& link() { return usbHid(); }
    static WorkState send(std::string_view text) { return appRef.read(deviceCommandSenderProvider)(text); }

    void makeLink() {
        if (_options.manualClock)
            _clock = std::make_shared<clock::ManualClock>();
        else
            _clock = std::shared_ptr<clock::UiClock>(&clock::UiClock::system(), [](clock::UiClock*) {});
        _container = std::make_unique<state::ProviderContainer>(std::vector<state::Override>{
            state::overrideWith(usbCustomHidProvider,
                                [this](state::ProviderContainer&) {
                                    UsbLinkOptions options;
                                    options.backend = _backend;
                                    options.clock = _clock;
                                    return std::make_shared<UsbCustomHid>(options);
                                }),
            state::overrideWithValue(clock::uiClockProvider, _clock)});
        appRef.releaseForTests();
        appRef.set(_container.get());
        appRef.read(connectionState).copyWith({.autoConnectionHid = false});
    }
    void dropLink() {
        if (!_container)
            return;
        link().shutdown();
        _container.reset();
        appRef.releaseForTests();
    }

    // Runs the event loop for `span` of real time; the manual clock moves on
    // by as much.
    void pump(std::chrono::microseconds span) {
        QElapsedTimer timer;
        timer.start();
        do {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
            QCoreApplication::sendPostedEvents();
            if (span > 0us)
                std::this_thread::sleep_for(std::min<std::chrono::microseconds>(span, 500us));
        } while (timer.nsecsElapsed() / 1000 < span.count());
        if (auto* manual = dynamic_cast<clock::ManualClock*>(_clock.get()))
            manual->advance(std::chrono::duration_cast<clock::Duration>(span));
    }
    template <class Condition> bool pumpUntil(Condition condition, std::chrono::milliseconds limit) {
        QElapsedTimer timer;
        timer.start();
        while (!condition()) {
            if (timer.elapsed() >= limit.count())
                return false;
            pump(1ms);
            if (auto* manual = dynamic_cast<clock::ManualClock*>(_clock.get()))
                manual->advance(kManualStep - 1ms);
        }
        return true;
    }

    bool connected() const { return hid().status == WorkState::connected; }

    bool bringUp() {
        if (connected())
            return true;
        return waitForPlatform() && connectOnce();
    }

    // One connect once the platform is back: both workers up within the
    // limit. What the figures showed before the connect may be stale, so they
    // count only once the link has had time to report.
    bool connectOnce() {
        link().connectUsb();
        pump(kReportTime);
        return pumpUntil([this] { return connected(); }, kUpLimit);
    }

    // A command sent once the link is up gets its answer.
    bool commandAnswered() {
        // What the connect itself asked for is answered first.
        pumpUntil([this] { return platform().queuedReports() == 0; }, 2s);
        pump(20ms);
        const int64_t before = hid().succesIn;
        if (send("0 3") != WorkState::ok)
            return false;
        return pumpUntil([&] { return hid().succesIn > before; }, kUpLimit);
    }

    bool waitForPlatform() {
        return pumpUntil([this] { return platform().isPlugged(); }, kBackLimit);
    }

    bool backToApplication() {
        const std::vector<uint8_t> frame = q40RequestFrame(Q40Command::returnToApplication, 1, 0);
        appRef.read(deviceCommandSenderProvider)(std::span<const uint8_t>(frame), SendRecord::asSent());
        return pumpUntil(
            [this] { return platform().isPlugged() && platform().productId() == _options.product; },
            kBackLimit);
    }

    // One worker up without the other.
    static bool halfUp() {
        return (hid().statusIn == WorkState::connected) != (hid().statusOut == WorkState::connected);
    }

    void failed(int run, const char* what, bool countedHalfUp = false) {
        const InterfaceConnectionModel& state = hid();
        std::printf("run %d: %s (status %s, reader %s, writer %s)%s\n", run, what,
                    label(state.status).c_str(), label(state.statusIn).c_str(),
                    label(state.statusOut).c_str(), halfUp() ? ": HALF UP" : "");
        ++_failures;
        _halfUp += halfUp() && !countedHalfUp ? 1 : 0;
        // As a restart of the program would.
        dropLink();
        makeLink();
    }

    static std::string label(WorkState state) { return std::string(workStateLabel(state)); }

    // The platform leaves the bus now; connects may come meanwhile.
    void leave(Fault fault) {
        ++_restarts;
        if (fault == Fault::silentThenUnplug) {
            platform().setSilent(true);
            send("1 4");
            pump(randomSpan(30ms));
            platform().setSilent(false);
        }
        switch (fault) {
        case Fault::restartCommand:
            // Taken by the platform once the writer gets to it; a writer
            // already stopping may never get to it.
            send("0 6");
            if (pumpUntil([this] { return !platform().isPlugged(); }, 1s))
                break;
            [[fallthrough]];
        case Fault::unplug:
        case Fault::silentThenUnplug:
        case Fault::count:
            platform().unplug();
            if (!coin()) {
                _replugAt = std::chrono::steady_clock::now() + randomSpan(600ms);
                break;
            }
            // A blip: back at once, before the UI has heard of it. The
            // check's connect may come next, before the UI has.
            platform().replug();
            if (coin()) {
                awaitTheReadersNotice();
                return;
            }
            break;
        }
        // A connect on the first turn that shows the link down, as a user or
        // a test waiting for that would make it: the writer may still be on
        // its way out.
        if (coin()) {
            const auto limit = std::chrono::steady_clock::now() + 2s;
            while (hid().status == WorkState::connected && std::chrono::steady_clock::now() < limit) {
                QCoreApplication::processEvents();
                replugWhenDue();
            }
            link().connectUsb();
        }
        // Connects while the link goes down, and while the platform is away.
        for (int i = 0, n = std::uniform_int_distribution<int>(0, 3)(_random); i < n; ++i) {
            if (coin())
                pump(randomSpan(40ms));
            else
                std::this_thread::sleep_for(randomSpan(10ms));
            replugWhenDue();
            link().connectUsb();
        }
        while (_replugAt) {
            pump(1ms);
            replugWhenDue();
        }
        // A busy UI thread: the workers' ends may still wait for it when the
        // check's connect comes.
        std::this_thread::sleep_for(randomSpan(20ms));
    }
    // The reader's read under way has seen the platform go, whether or not
    // the UI has taken its report yet: a connect before that would come
    // before the link could know.
    void awaitTheReadersNotice() {
        const auto limit = std::chrono::steady_clock::now() + 1s;
        while (platform().waitingReads() > 0 && std::chrono::steady_clock::now() < limit)
            std::this_thread::sleep_for(100us);
        std::this_thread::sleep_for(randomSpan(5ms));
    }

    void replugWhenDue() {
        if (_replugAt && std::chrono::steady_clock::now() >= *_replugAt) {
            platform().replug();
            _replugAt.reset();
        }
    }

    void drive(Moment moment, Fault fault) {
        switch (moment) {
        case Moment::midWrite:
            platform().setWriteDelay(
                std::chrono::milliseconds(std::uniform_int_distribution<int>(0, 3)(_random)));
            for (int i = 0; i < 80; ++i)
                send("1 4");
            pump(randomSpan(30ms));
            leave(fault);
            platform().setWriteDelay(0ms);
            break;
        case Moment::midRead:
            for (int i = 0; i < 4; ++i)
                send("1 4");
            pump(randomSpan(60ms));
            leave(fault);
            break;
        case Moment::stopDelay:
            link().disconnectUsb();
            pump(randomSpan(kStopDelay + 200ms));
            leave(fault);
            break;
        case Moment::duringConnect:
            if (coin()) {
                link().stopUsb();
                pump(randomSpan(5ms));
            }
            link().connectUsb();
            // The workers start on their own threads while the UI thread waits.
            std::this_thread::sleep_for(randomSpan(3ms));
            leave(fault);
            break;
        case Moment::duringUpdate:
            update(fault);
            break;
        case Moment::count:
            break;
        }
    }

    void update(Fault fault) {
        const DeviceCommandSender& sender = appRef.read(deviceCommandSenderProvider);
        if (_options.product == 9) {
            // Into the bootloader and back, the link dropping each time; a
            // fault may strike on the way.
            for (Q40Command command : {Q40Command::enterBootloader, Q40Command::returnToApplication}) {
                const std::vector<uint8_t> frame = q40RequestFrame(command, 1, 0);
                sender(std::span<const uint8_t>(frame), SendRecord::asSent());
                ++_restarts;
                pump(randomSpan(400ms));
                if (coin()) {
                    // The platform's own restart would leave a switch it
                    // promised for the next connect.
                    leave(fault == Fault::restartCommand ? Fault::unplug : fault);
                    return;
                }
                const int expected = command == Q40Command::enterBootloader ? 8 : 9;
                pumpUntil([&] { return platform().isPlugged() && platform().productId() == expected; },
                          kBackLimit);
                if (!connectOnce())
                    return;
            }
            return;
        }
        send(std::string("0 4 ") + kDefaultUnlockCode);
        for (int i = 0; i < 30; ++i)
            send("0 7 0 1 2 3 4 5 6 7 8 9");
        pump(randomSpan(40ms));
        leave(fault);
    }

    Options _options;
    std::mt19937 _random;
    std::shared_ptr<sim::SimulatedBackend> _backend;
    std::shared_ptr<clock::UiClock> _clock;
    std::unique_ptr<state::ProviderContainer> _container;
    std::optional<std::chrono::steady_clock::time_point> _replugAt;
    int _restarts = 0;
    int _failures = 0;
    int _halfUp = 0;
};

bool parse(int argc, char** argv, Options& options) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--product" && hasValue)
            options.product = std::stoi(argv[++i]);
        else if (arg == "--clock" && hasValue)
            options.manualClock = std::string(argv[++i]) == "manual";
        else if (arg == "--runs" && hasValue)
            options.runs = std::stoi(argv[++i]);
        else if (arg == "--seed" && hasValue)
            options.seed = static_cast<unsigned>(std::stoul(argv[++i]));
        else if (arg == "--verbose")
            options.verbose = true;
        else
            return false;
    }
    return options.product == 6 || options.product == 9;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    // Each run's line as it ends, whatever the output goes to.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    Options options;
    if (!parse(argc, argv, options)) {
        std::fprintf(
            stderr,
            "usage: link_restarts [--product 6|9] [--clock real|manual] [--runs N] [--seed S] [--verbose]\n");
        return 2;
    }
    return Campaign(options).run();
}
