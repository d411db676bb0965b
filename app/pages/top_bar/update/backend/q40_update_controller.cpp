/*
 * Runs one Q40 firmware installation for the UI and publishes its progress as Q40UpdateState.
 * select reads a picked file into a package, and installRemote downloads one and then hands it to
 * install. install takes a new client from the factory. A package with EEPROM first switches the
 * platform into its bootloader and polls status until no application runs. The upload follows, and
 * then status polls until the running program's CRC matches the package. Asynchronous results are
 * dropped once _alive has expired or their Installation is no longer current. confirmed and failed
 * end the run, drop the client and installation, and call done.
 */
#include "app/pages/top_bar/update/backend/q40_update_controller.h"

#include "app/driver/interface_connection.h"
#include "app/driver/platform_away.h"
#include "app/firmware/firmware_failure_text.h"
#include "app/firmware/q40_eeprom_setting.h"

#include <QUrl>

#include <cmath>
#include <exception>

namespace zelvo {

namespace {

std::string confirmationText(const Q40FirmwarePackage& package) {
    return "Прошивка " + package.versionText() + " установлена. Запуск Q40 подтверждён.";
}

// Two empty packages are equal. Filled ones are compared by the address bytes() returns, not by
// the contents.
bool samePackage(const std::optional<Q40FirmwarePackage>& a, const std::optional<Q40FirmwarePackage>& b) {
    if (a.has_value() != b.has_value())
        return false;
    return !a || &a->bytes() == &b->bytes();
}

} // namespace

// The platform counts as away while it switches into its bootloader and after the commit, but not
// during a download.
bool Q40UpdateState::platformAway() const {
    return busy && !downloading && (committed || message == kQ40Switching);
}

bool Q40UpdateState::operator==(const Q40UpdateState& other) const {
    return samePackage(package, other.package) && fileName == other.fileName && message == other.message &&
           progress == other.progress && busy == other.busy && downloading == other.downloading &&
           committed == other.committed && success == other.success && error == other.error;
}

// One installation: its package, the wait under way and who waits for its end.
struct Q40UpdateController::Installation {
    // deadline is an absolute time on the UI clock, set before each wait. poll is the pending
    // timer of the next status request.
    Q40FirmwarePackage package;
    clock::Duration deadline{};
    clock::Timer poll;
    std::function<void()> done;
};

Q40UpdateController::Q40UpdateController(std::shared_ptr<FirmwareFiles> files, Q40ClientFactory clients,
                                         ConnectionTest connected,
                                         std::shared_ptr<Q40FirmwareRepository> repository,
                                         std::shared_ptr<clock::UiClock> clock, Q40EepromSupply eeprom)
    : StateNotifier(Q40UpdateState{}), _files(std::move(files)), _clients(std::move(clients)),
      _connected(std::move(connected)), _repository(std::move(repository)), _clock(std::move(clock)),
      _eeprom(std::move(eeprom)) {}

// Callbacks that lock the weak pointer see false, not only an expired one.
Q40UpdateController::~Q40UpdateController() {
    dispose();
    *_alive = false;
}

void Q40UpdateController::reportPlatformAway(std::shared_ptr<PlatformAwayNotifier> away) {
    _away = std::move(away);
    _awayReport =
        listen([away = _away](const Q40UpdateState& now) { away->setAway(now.platformAway()); }, true);
}

// Runs once. It clears the away report and asks the download and the client to stop; the client
// may still send an abort at its next chunk.
void Q40UpdateController::dispose() {
    if (_disposed)
        return;
    _disposed = true;
    _awayReport.cancel();
    if (_away)
        _away->setAway(false);
    if (_cancellation)
        _cancellation->cancel();
    if (_client)
        _client->cancel();
    // No further polls; the client may still abort its transfer at the next chunk.
    if (_installation)
        _installation->poll.cancel();
}

void Q40UpdateController::_show(const std::string& message, const Show& show) {
    if (_disposed)
        return;
    const Q40UpdateState& now = state();
    // A progress step is dropped when the message and flags stay the same and progress moved less
    // than kQ40ProgressStep. A change of message, or a committed or error state, always goes out.
    if (show.progress && show.busy && !show.committed && !show.error && message == now.message &&
        std::abs(*show.progress - now.progress) < kQ40ProgressStep)
        return;
    Q40UpdateState next;
    next.package = now.package;
    next.fileName = now.fileName;
    next.message = message;
    // Without a new progress value, the previous one is kept.
    next.progress = show.progress.value_or(now.progress);
    next.busy = show.busy;
    next.downloading = show.downloading;
    next.committed = show.committed;
    next.success = show.success;
    next.error = show.error;
    setState(std::move(next));
}

void Q40UpdateController::select() {
    if (_disposed || state().busy)
        return;
    std::weak_ptr<bool> alive = _alive;
    _files->openUpdate([this, alive](const FirmwareFilesOutcome<FirmwareSource>& picked) {
        const auto living = alive.lock();
        // A result that comes back while another operation runs would end it
        // on screen while it goes on; it is dropped like a cancelled dialog.
        if (!living || !*living || _disposed || state().busy)
            return;
        if (picked.error) {
            _show(firmwareFailureText(*picked.error).toStdString(), {.busy = false, .error = true});
            return;
        }
        // Nothing picked: the state stays as it is.
        if (!picked.value)
            return;
        try {
            Q40UpdateState next;
            next.package = Q40FirmwarePackage::read(picked.value->bytes, _eeprom);
            next.fileName = picked.value->name.toStdString();
            // The message tells whether the package carries EEPROM data.
            next.message = next.package->eepromSize() == 0 ? kQ40ProgramOnly : kQ40WithEeprom;
            setState(std::move(next));
        } catch (const FirmwareFailure& failure) {
            _show(q40FailureText(failure), {.busy = false, .error = true});
        }
    });
}

bool Q40UpdateController::current(const std::shared_ptr<Installation>& run) const {
    return !_disposed && run && _installation == run;
}

bool Q40UpdateController::refusesToStart(bool ready, const std::function<void()>& done) {
    // Silent refusals still call done, so a caller waiting on it is never left hanging.
    if (_disposed || state().busy || !ready) {
        if (done)
            done();
        return true;
    }
    if (!_connected()) {
        _show(kQ40NotConnected, {.busy = false, .error = true});
        if (done)
            done();
        return true;
    }
    return false;
}

void Q40UpdateController::install(std::function<void()> done) {
    if (refusesToStart(state().package.has_value(), done))
        return;
    _show(kQ40Checking, {.progress = 0.0});
    _cancelRequested = false;
    // The package is copied into the run, so a later selection can't change what is being
    // installed.
    auto run = std::make_shared<Installation>(Installation{*state().package, {}, {}, std::move(done)});
    _installation = run;
    try {
        // The factory may throw, for instance when the client can't draw its run id; the run then
        // fails like any other.
        _client = _clients();
    } catch (const std::exception& e) {
        failed(run, stateFailure(e.what()));
        return;
    }
    // A program-only package needs no bootloader switch.
    if (run->package.eepromSize() == 0) {
        upload(run);
        return;
    }
    _show(kQ40Switching);
    std::weak_ptr<bool> alive = _alive;
    _client->enterBootloader([this, alive, run](const FirmwareResult<Q40UpdateReply>& entered) {
        if (alive.expired() || !current(run))
            return;
        if (!entered.ok()) {
            failed(run, entered.failure());
            return;
        }
        // The bootloader wait is counted from the moment the switch is answered.
        run->deadline = _clock->now() + kQ40BootloaderWait;
        waitForBootloader(run);
    });
}

void Q40UpdateController::pollStatus(const std::shared_ptr<Installation>& run, const char* expired,
                                     StatusStep step) {
    // The deadline is checked before each poll is scheduled. Polls with the link down, or with
    // failed answers, still count against it.
    if (_clock->now() >= run->deadline) {
        failed(run, stateFailure(expired));
        return;
    }
    std::weak_ptr<Installation> weakRun = run;
    run->poll = _clock->singleShot(kQ40PollPeriod, [this, weakRun, expired, step] {
        const auto run = weakRun.lock();
        if (!current(run))
            return;
        if (!_connected()) {
            pollStatus(run, expired, step);
            return;
        }
        std::weak_ptr<bool> alive = _alive;
        _client->status([this, alive, run, expired, step](const FirmwareResult<Q40UpdateReply>& status) {
            if (alive.expired() || !current(run))
                return;
            // step returns true once it has ended the run; otherwise another poll follows.
            if (!step(run, status))
                pollStatus(run, expired, step);
        });
    });
}

// The switched platform comes back as its bootloader, which reports no
// application program; until then every status poll may fail or find the
// link down.
void Q40UpdateController::waitForBootloader(const std::shared_ptr<Installation>& run) {
    pollStatus(
        run, kQ40NoBootloader,
        [this](const std::shared_ptr<Installation>& run, const FirmwareResult<Q40UpdateReply>& status) {
            // applicationCrc 0 means no application runs, which marks the bootloader.
            if (!status.ok() || status.value().applicationCrc != 0)
                return false;
            bootloaderReady(run);
            return true;
        });
}

void Q40UpdateController::bootloaderReady(const std::shared_ptr<Installation>& run) {
    // A cancel during the switch returns the platform to its application. Whatever that answer is,
    // the run then fails as cancelled.
    if (!_cancelRequested) {
        upload(run);
        return;
    }
    std::weak_ptr<bool> alive = _alive;
    _client->returnToApplication([this, alive, run](const FirmwareResult<Q40UpdateReply>&) {
        if (!alive.expired() && current(run))
            failed(run, stateFailure(kQ40Cancelled));
    });
}

void Q40UpdateController::upload(const std::shared_ptr<Installation>& run) {
    std::weak_ptr<bool> alive = _alive;
    _client->upload(
        run->package,
        [this, alive](double share) {
            if (!alive.expired())
                _show(kQ40Transferring, {.progress = share});
        },
        [this, alive] {
            if (!alive.expired())
                _show(kQ40Installing, {.committed = true});
        },
        [this, alive, run](const FirmwareOutcome& outcome) {
            if (alive.expired() || !current(run))
                return;
            // After the commit the platform restarts and may never answer it.
            if (outcome && !_client->committed()) {
                failed(run, *outcome);
                return;
            }
            // A failure after the commit still goes on to confirmation, because the platform may
            // restart before it answers.
            _show(kQ40Installing, {.committed = true});
            run->deadline = _clock->now() + kQ40ConfirmationWait;
            waitForConfirmation(run);
        });
}

// The platform restarts into the program it has accepted; it may be away for
// a while, answer nothing, or still be busy (pending) before it tells which
// program it runs.
void Q40UpdateController::waitForConfirmation(const std::shared_ptr<Installation>& run) {
    pollStatus(
        run, kQ40NotConfirmed,
        [this](const std::shared_ptr<Installation>& run, const FirmwareResult<Q40UpdateReply>& status) {
            // A failed or pending poll keeps waiting. A matching CRC confirms the update, 0 means
            // the bootloader still runs, and any other CRC means the platform rolled back.
            if (!status.ok() || status.value().pending != 0)
                return false;
            const uint32_t program = status.value().applicationCrc;
            if (program == run->package.mcuCrc()) {
                confirmed(run);
                return true;
            }
            if (program == 0)
                return false;
            failed(run, stateFailure(kQ40RolledBack));
            return true;
        });
}

void Q40UpdateController::confirmed(const std::shared_ptr<Installation>& run) {
    _show(confirmationText(run->package), {.busy = false, .success = true});
    _client.reset();
    _installation.reset();
    if (run->done)
        run->done();
}

void Q40UpdateController::failed(const std::shared_ptr<Installation>& run, const FirmwareFailure& failure) {
    // Read before the client is dropped, so the error state can still show that the commit went
    // out.
    const bool committed = _client && _client->committed();
    _show(q40FailureText(failure), {.busy = false, .committed = committed, .error = true});
    _client.reset();
    _installation.reset();
    run->poll.cancel();
    if (run->done)
        run->done();
}

void Q40UpdateController::installRemote(const FirmwareInfoModel& entry, std::function<void()> done) {
    if (refusesToStart(true, done))
        return;
    _cancelRequested = false;
    // Each download gets its own cancellation. forget clears _cancellation only if it still
    // belongs to this download.
    auto cancellation = std::make_shared<Q40DownloadCancellation>();
    _cancellation = cancellation;
    Q40UpdateState next;
    next.fileName = QUrl(QString::fromStdString(entry.url)).fileName().toStdString();
    next.message = kQ40Downloading;
    next.busy = true;
    next.downloading = true;
    setState(std::move(next));

    std::weak_ptr<bool> alive = _alive;
    auto forget = [this, cancellation] {
        if (_cancellation == cancellation)
            _cancellation.reset();
    };
    _repository->download(
        entry, cancellation,
        [this, alive](double share) {
            if (!alive.expired())
                _show(kQ40Downloading, {.downloading = true, .progress = share});
        },
        [this, alive, forget, done = std::move(done)](FirmwareResult<Q40FirmwarePackage> result) {
            if (alive.expired())
                return;
            if (_disposed) {
                forget();
                return;
            }
            // A cancel that arrives after the download completed still turns it into a cancelled
            // result.
            if (result.ok() && _cancelRequested)
                result = FirmwareResult<Q40FirmwarePackage>(Q40DownloadCancelled());
            if (!result.ok()) {
                // A cancelled download is shown without the error flag.
                const bool cancelled = result.failure().kind() == FirmwareFailure::Kind::cancelled;
                _show(q40FailureText(result.failure()), {.busy = false, .error = !cancelled});
                forget();
                if (done)
                    done();
                return;
            }
            Q40UpdateState verified;
            verified.package = std::move(result.value());
            verified.fileName = state().fileName;
            verified.message = kQ40Downloaded;
            setState(std::move(verified));
            // install may still refuse, for instance when the link dropped meanwhile. It calls
            // done either way, so forget and the caller's done always run.
            install([alive, forget, done] {
                if (!alive.expired())
                    forget();
                if (done)
                    done();
            });
        });
}

void Q40UpdateController::cancel() {
    // Read by bootloaderReady and by the completion of the download; the cancel calls reach
    // whatever is running now.
    _cancelRequested = true;
    if (_cancellation)
        _cancellation->cancel();
    if (_client)
        _client->cancel();
}

const state::Provider<FirmwareFiles>
    q40UpdateFilesProvider("q40UpdateFilesProvider", [](state::ProviderContainer& container) {
        return container.readShared(firmwareFilesProvider);
    });

const state::Provider<Q40UpdateController>
    q40UpdateProvider("q40UpdateProvider", [](state::ProviderContainer& container) {
        auto controller = std::make_shared<Q40UpdateController>(
            container.readShared(q40UpdateFilesProvider), container.read(q40ClientFactoryProvider),
            [&container] { return container.read(usbHidProvider).state().status == WorkState::connected; },
            container.readShared(q40RepositoryProvider), container.readShared(clock::uiClockProvider),
            [&container] { return container.read(q40EepromSourceProvider).image(); });
        controller->reportPlatformAway(container.readShared(platformAwayProvider));
        return controller;
    });

} // namespace zelvo
