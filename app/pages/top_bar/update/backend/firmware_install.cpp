/*
 * Runs the older-line firmware install. The call operator checks the device model and unlock code,
 * downloads the entry and passes the bytes to upload. upload starts an OlderUploadThread that
 * writes frames and the unlock command through the device command sender. Worker statuses return
 * through reported, which ignores earlier runs, stops the worker once the upload ends and, on
 * success, marks the platform away until the link reconnects or a timer fires. Callbacks hold weak
 * pointers, so results that arrive after the install is gone are dropped.
 */
#include "app/pages/top_bar/update/backend/firmware_install.h"

#include "app/components/preferences/preferences_provider.h"
#include "app/driver/connection_state.h"
#include "app/driver/platform_away.h"
#include "app/driver/transmitter.h"
#include "app/pages/top_bar/device_info/backend/version.h"
#include "app/pages/top_bar/update/backend/firmware_repository.h"
#include "app/pages/top_bar/update/backend/older_update_protocol.h"
#include "app/pages/top_bar/update/backend/older_upload_worker.h"
#include "app/pages/top_bar/update/backend/update_view.h"

#include <QString>

namespace zelvo {

namespace {

// Any model name containing "q40", in any letter case, counts as the newer line, which this
// install refuses.
bool newerModel(const std::string& model) {
    return QString::fromStdString(model).toLower().contains(QLatin1String("q40"));
}

// Statuses after which the worker has nothing more to do.
bool endsUpload(UpdateStatus status) {
    return status == UpdateStatus::uploadSucces || status == UpdateStatus::cancel || isFailureStatus(status);
}

} // namespace

FirmwareInstall::FirmwareInstall(state::ProviderContainer& container)
    : _container(container), _away(container.readShared(platformAwayProvider)),
      _clock(container.readShared(clock::uiClockProvider)) {}

// Ends a pending restart wait, so the away mark is cleared and the connection watcher, which
// captures `this`, is cancelled before the object goes.
FirmwareInstall::~FirmwareInstall() {
    restartOver();
}

void FirmwareInstall::operator()(const FirmwareInfoModel& entry) {
    auto& view = _container.read(frimwareUpdateViewPrdr);
    // Newer-line devices end here with uploadError, before any setting is read or any file
    // fetched.
    if (newerModel(_container.read(deviceVersionPrdr).state().model)) {
        view.update({.status = UpdateStatus::uploadError});
        return;
    }
    // Read before anything is fetched: a broken setting ends the install here.
    std::optional<std::string> code = readUnlockCode(_container.read(preferencesProvider));
    if (!code) {
        view.update({.status = UpdateStatus::appUnlockCodeBroken});
        return;
    }
    // Drops any earlier worker and restart wait before a new download, so only one install is
    // live.
    stopWorker();
    restartOver();
    view.update({.progress = 0.0, .status = UpdateStatus::appDownload});
    // The download ends later; the weak pointer finds this install only if something still owns
    // it.
    std::weak_ptr<FirmwareInstall> self = weak_from_this();
    downloadFirmware(_container, entry, [self, code = std::move(*code)](FirmwareDownload result) mutable {
        auto install = self.lock();
        if (!install)
            return;
        auto& view = install->_container.read(frimwareUpdateViewPrdr);
        if (const auto* status = std::get_if<UpdateStatus>(&result)) {
            view.update({.status = *status});
            return;
        }
        // A download button at this point means the user cancelled while the file was arriving, so
        // the bytes are not uploaded.
        if (view.state().btnAction == UpdateBtnAction::download) {
            view.update({.progress = 0.0, .status = UpdateStatus::cancel});
            return;
        }
        install->upload(std::move(std::get<std::vector<uint8_t>>(result)), std::move(code));
    });
}

void FirmwareInstall::upload(std::vector<uint8_t> file, std::string unlockCode) {
    stopWorker();
    // Each upload gets a fresh run number; reported ignores status reports tagged with an older
    // one.
    const uint64_t run = ++_run;
    std::weak_ptr<FirmwareInstall> self = weak_from_this();
    std::weak_ptr<UpdateViewNotifier> view = _container.readShared(frimwareUpdateViewPrdr);
    // The sender is copied into the callbacks, so the worker sends without reaching the container.
    const DeviceCommandSender send = _container.read(deviceCommandSenderProvider);
    OlderUploadThread::Callbacks callbacks{
        .status =
            [self, run](int status) {
                if (auto install = self.lock())
                    install->reported(run, status);
            },
        .progress =
            [view](double progress) {
                if (auto v = view.lock())
                    v->update({.progress = progress});
            },
        .frame =
            [send](std::vector<uint8_t> bytes) { return send(bytes, SendRecord::none()) == WorkState::ok; },
        .unlock =
            [send, unlockCode] {
                // The unlock command is sent with a record masked by olderUpdate::kUnlockMask,
                // while frames use SendRecord::none().
                return send(unlockCommand(unlockCode),
                            SendRecord::masked(std::string(olderUpdate::kUnlockMask))) == WorkState::ok;
            },
    };
    _worker = std::make_unique<OlderUploadThread>(std::move(file), _container.read(olderUploadClockProvider),
                                                  std::move(callbacks));
}

void FirmwareInstall::reported(uint64_t run, int number) {
    // Numbers that map to no status are dropped, as are reports from a worker of an earlier run.
    const std::optional<UpdateStatus> status = updateStatusFromNumber(number);
    if (run != _run || !status)
        return;
    auto& view = _container.read(frimwareUpdateViewPrdr);
    // On success the progress is reset and the restart wait starts before the status is shown.
    if (*status == UpdateStatus::uploadSucces) {
        view.update({.progress = 0.0});
        // Restarted by the upload's end, the platform leaves the link on purpose.
        awaitRestart();
    }
    // Success, cancel and every failure status stop the worker; other statuses leave it running.
    if (endsUpload(*status))
        stopWorker();
    view.update({.status = *status});
}

void FirmwareInstall::awaitRestart() {
    // A change of the general status to connected ends the wait; the callback captures `this`,
    // which restartOver cancels in time.
    _restartLink = _container.read(connectionState)
                       .select([](const ConnectionModel& model) { return model.generalStatus; },
                               [this](WorkState next, WorkState) {
                                   if (next == WorkState::connected)
                                       restartOver();
                               });
    // Caps the wait: when kRestartAwayLimit passes without a reconnect, the away mark is cleared
    // anyway.
    _restartLimit = _clock->singleShot(olderUpdate::kRestartAwayLimit, [this] { restartOver(); });
    _awaitingRestart = true;
    _away->setAway(true);
}

void FirmwareInstall::restartOver() {
    // Acts only while a wait is pending, so the link, the timer and setAway(false) are each
    // released once, whichever of reconnect, timeout, a new install or destruction comes first.
    if (!_awaitingRestart)
        return;
    _awaitingRestart = false;
    _restartLink.cancel();
    _restartLimit.cancel();
    _away->setAway(false);
}

void FirmwareInstall::post(int64_t code) {
    if (_worker)
        _worker->post(code);
}

void FirmwareInstall::stopWorker() {
    // Destroying the worker is how it is stopped; post then drops codes until a new upload starts.
    _worker.reset();
}

// Built with make_shared, which weak_from_this in the install's callbacks needs.
const state::Provider<FirmwareInstall>
    firmwareInstallProvider("firmwareInstallProvider",
                            [](state::ProviderContainer& c) { return std::make_shared<FirmwareInstall>(c); });

void downloadFirmwareIslyate(state::ProviderContainer& container, const FirmwareInfoModel& entry) {
    container.read(firmwareInstallProvider)(entry);
}

} // namespace zelvo
