/*
 * Drives the firmware packaging screen: opening a binary, building the update file off the UI
 * thread, saving and showing it, picking a catalog and publishing a release. Every change goes
 * into FirmwareMakerState through modify, with related changes grouped in batch, while the text
 * fields (file name, release URL and name) live in _form. A non-empty busy label marks an
 * operation in progress, and the entry points return while it is set. Each asynchronous callback
 * carries a copy of _alive, which the destructor clears, so a reply arriving after the controller
 * is gone is dropped.
 */
#include "app/pages/firmware_maker/backend/firmware_maker_controller.h"

#include "app/firmware/firmware_failure_text.h"
#include "app/firmware/q40_eeprom_setting.h"
#include "app/pages/firmware_maker/backend/firmware_keys.h"
#include "app/pages/firmware_maker/backend/firmware_maker_form.h"

#include <QFutureWatcher>

namespace zelvo {

FirmwareMakerController::FirmwareMakerController(FirmwareFiles& files, FirmwareBuilder& builder,
                                                 PreferencesStore& preferences, Q40EepromSource& eeprom)
    : StateNotifier(FirmwareMakerState{}), _files(files), _builder(builder), _preferences(preferences),
      _eeprom(eeprom) {}

// Callbacks still pending hold copies of _alive and see false, so they return without touching
// this object.
FirmwareMakerController::~FirmwareMakerController() {
    *_alive = false;
}

QString FirmwareMakerController::q40EepromNote() const {
    return QString::fromStdString(zelvo::q40EepromNote(_eeprom).text);
}

// Drops everything built from the current inputs; the source, the catalog and the busy label stay.
void FirmwareMakerController::invalidate() {
    modify([](FirmwareMakerState& s) {
        s.package.reset();
        s.failure.reset();
        s.savedPath.reset();
        s.releaseResult.reset();
    });
}

void FirmwareMakerController::fail(const FirmwareFilesError& error) {
    modify([&](FirmwareMakerState& s) { s.failure = firmwareFailureText(error); });
}

void FirmwareMakerController::fail(const std::exception_ptr& error) {
    modify([&](FirmwareMakerState& s) { s.failure = firmwareFailureText(error); });
}

// Of the callers here, only chooseCatalog keeps the saved path and release result; every other
// operation clears them when it starts.
void FirmwareMakerController::start(const char* busy, bool keepSaved) {
    modify([&](FirmwareMakerState& s) {
        s.failure.reset();
        if (!keepSaved) {
            s.savedPath.reset();
            s.releaseResult.reset();
        }
        s.busy = QString::fromUtf8(busy);
    });
}

void FirmwareMakerController::endBusy() {
    modify([](FirmwareMakerState& s) { s.busy.reset(); });
}

void FirmwareMakerController::open() {
    // Refuses a second operation while one is still running.
    if (state().busy)
        return;
    start(kOpening);
    _files.openBin([this, alive = _alive](const FirmwareFilesOutcome<FirmwareSource>& picked) {
        if (!*alive)
            return;
        batch([&] {
            // An error becomes the failure, a picked file becomes the source, and a cancelled
            // dialog with neither only clears the busy label.
            if (picked.error) {
                fail(*picked.error);
            } else if (picked.value) {
                try {
                    // A source that fails its check leaves the previous source in place and
                    // records the failure; on success the suggested file name is cleared and the
                    // old package dropped.
                    checkFirmwareSource(*picked.value);
                    _form.fileName.clear();
                    modify([&](FirmwareMakerState& s) {
                        s.source = *picked.value;
                        s.package.reset();
                    });
                } catch (...) {
                    fail(std::current_exception());
                }
            }
            // Runs on every branch, so the busy label never outlives the dialog.
            endBusy();
        });
    });
}

void FirmwareMakerController::build(const std::function<FirmwarePackageOptions()>& options) {
    if (!canBuild())
        return;
    batch([&] {
        // The old package goes first, so a build that fails leaves none to save.
        modify([](FirmwareMakerState& s) { s.package.reset(); });
        start(kBuilding);
    });
    FirmwarePackageRequest request;
    try {
        // The options, their check against the source size, the key read and the EEPROM image can
        // each throw; any throw records the failure and clears busy, and no build starts.
        const FirmwarePackageOptions chosen = options();
        chosen.validate(state().source->bytes.size());
        request = firmwarePackageRequest(state().source->bytes, chosen, _preferences);
        // The DSP image as its file is now, checked again, whatever the hint showed before.
        if (chosen.target == FirmwareTarget::zelvoQ40)
            request.eeprom = _eeprom.image();
    } catch (...) {
        batch([&] {
            fail(std::current_exception());
            endBusy();
        });
        return;
    }
    // The watcher outlives a controller that has gone: it deletes itself once
    // the build is over, and the outcome is dropped.
    auto* watcher = new QFutureWatcher<FirmwareBuildOutcome>;
    // The watcher is the connection's context, so the slot runs on its thread; deleteLater is
    // queued before the result is read.
    QObject::connect(watcher, &QFutureWatcher<FirmwareBuildOutcome>::finished, watcher,
                     [this, alive = _alive, watcher] {
                         watcher->deleteLater();
                         if (*alive)
                             built(watcher->result());
                     });
    // The request is moved into the build, and the controller keeps no copy.
    watcher->setFuture(_builder(std::move(request)));
}

void FirmwareMakerController::built(const FirmwareBuildOutcome& outcome) {
    batch([&] {
        if (outcome.package) {
            // A fresh build replaces any file name the user typed with one made from the source
            // name, version and date.
            _form.fileName = suggestedFirmwareFileName(state().source->name, outcome.package->options.version,
                                                       outcome.package->options.date);
            modify([&](FirmwareMakerState& s) { s.package = outcome.package; });
        } else {
            fail(outcome.error);
        }
        endBusy();
    });
}

void FirmwareMakerController::save() {
    // Saving needs an idle controller and a built package.
    if (state().busy || !state().package)
        return;
    QString name;
    try {
        // A bad name records the failure before busy is set, so no save starts.
        name = firmwareFilename(_form.fileName);
    } catch (...) {
        fail(std::current_exception());
        return;
    }
    start(kSaving);
    _files.save(name, state().package->bytes,
                [this, alive = _alive](const FirmwareFilesOutcome<QString>& saved) {
                    if (!*alive)
                        return;
                    batch([&] {
                        // A cancelled save leaves the saved path cleared by start, so "reveal"
                        // stays off.
                        if (saved.error)
                            fail(*saved.error);
                        else if (saved.value)
                            modify([&](FirmwareMakerState& s) { s.savedPath = *saved.value; });
                        endBusy();
                    });
                });
}

void FirmwareMakerController::reveal() {
    // Reveal sets no busy label, and only an error from it changes the state.
    if (state().busy || !state().savedPath)
        return;
    _files.reveal(*state().savedPath, [this, alive = _alive](const std::optional<FirmwareFilesError>& error) {
        if (*alive && error)
            fail(*error);
    });
}

void FirmwareMakerController::chooseCatalog() {
    if (state().busy)
        return;
    start(kChoosingCatalog, true);
    _files.openCatalog([this, alive = _alive](const FirmwareFilesOutcome<FirmwareCatalog>& chosen) {
        if (!*alive)
            return;
        batch([&] {
            if (chosen.error) {
                fail(*chosen.error);
            } else if (chosen.value) {
                // The catalog's suggestions replace the release URL and name fields on every pick.
                _form.releaseUrl = chosen.value->suggestedBaseUrl();
                _form.releaseName = chosen.value->suggestedName();
                modify([&](FirmwareMakerState& s) {
                    s.catalog = *chosen.value;
                    s.releaseResult.reset();
                });
            }
            endBusy();
        });
    });
}

void FirmwareMakerController::publish(Told told) {
    if (!canPublish())
        return;
    // Busy is set before the plan is made, so a plan that is refused goes through
    // publicationFailed, which clears it.
    start(kPublishing);
    std::optional<FirmwareReleasePlan> plan;
    try {
        plan = prepareFirmwareRelease(_form.releaseUrl, *state().catalog, _form.releaseDescription,
                                      _form.fileName, _form.releaseName, *state().package);
    } catch (...) {
        publicationFailed(std::current_exception(), told);
        return;
    }
    // The plan is copied into the callback, and from there into the inner one, so it outlives this
    // call.
    _files.selectReleaseFolder(state().catalog->location(), [this, alive = _alive, plan = *plan, told](
                                                                const FirmwareFilesOutcome<QString>& folder) {
        if (!*alive)
            return;
        if (folder.error) {
            publicationFailed(*folder.error, told);
        } else if (!folder.value) {
            // Nothing was written: the user may pick again.
            endBusy();
        } else {
            // A result publishes, an error fails, and a reply with neither only clears busy.
            _files.publishRelease(
                plan, *folder.value,
                [this, alive, plan, told](const FirmwareFilesOutcome<FirmwareReleaseResult>& done) {
                    if (!*alive)
                        return;
                    if (done.value)
                        published(plan, *done.value, told);
                    else if (done.error)
                        publicationFailed(*done.error, told);
                    else
                        endBusy();
                });
        }
    });
}

void FirmwareMakerController::published(const FirmwareReleasePlan& plan, const FirmwareReleaseResult& result,
                                        const Told& told) {
    std::optional<FirmwareCatalog> catalog;
    try {
        // A further release is checked against the catalog as it now stands.
        catalog = FirmwareCatalog::read(result.catalog, plan.updated);
    } catch (...) {
        // What was written stands: the result and the file to show stay.
        modify([&](FirmwareMakerState& s) {
            // Set before reporting, so the published file can still be shown even though the
            // catalog could not be read back.
            s.releaseResult = result;
            s.savedPath = result.firmware;
        });
        publicationFailed(std::current_exception(), told);
        return;
    }
    // One modify sets the result, the path and the catalog and clears busy before the user is
    // told.
    modify([&](FirmwareMakerState& s) {
        s.releaseResult = result;
        // "Показать в папке" shows the published file.
        s.savedPath = result.firmware;
        s.catalog = std::move(catalog);
        s.busy.reset();
    });
    // The message gives the version and the three written paths; the last field is false here and
    // true in publicationFailed.
    told({QStringLiteral("Новая прошивка выпущена"),
          QStringLiteral("Версия ") + state().package->options.version +
              QStringLiteral(" добавлена в выбранный JSON.\n\nПрошивка: ") + result.firmware +
              QStringLiteral("\n\nКаталог: ") + result.catalog +
              QStringLiteral("\n\nРезервная копия JSON: ") + result.backup,
          false});
}

// Serves both FirmwareFilesError and exception_ptr through the matching firmwareFailureText; the
// failure text is stored and busy cleared before the same text is passed to `told`.
template <class Error> void FirmwareMakerController::publicationFailed(const Error& error, const Told& told) {
    modify([&](FirmwareMakerState& s) {
        s.failure = firmwareFailureText(error);
        s.busy.reset();
    });
    told({QStringLiteral("Прошивка не выпущена"), *state().failure, true});
}

} // namespace zelvo
