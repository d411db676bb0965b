#pragma once

#include "app/components/state/state_notifier.h"
#include "app/firmware/firmware_catalog.h"
#include "app/firmware/firmware_files.h"
#include "app/firmware/firmware_package.h"
#include "app/firmware/firmware_release.h"
#include "app/pages/firmware_maker/backend/firmware_builder.h"

#include <QString>

#include <exception>
#include <functional>
#include <memory>
#include <optional>

namespace zelvo {

class PreferencesStore;
class Q40EepromSource;

// Where the packaging stands: the picked program, the built file, the chosen
// catalog and what the last operation ended in. Replaced as a whole on every change.
struct FirmwareMakerState {
    std::optional<FirmwareSource> source;
    std::optional<FirmwarePackage> package;
    std::optional<FirmwareCatalog> catalog;
    std::optional<FirmwareReleaseResult> releaseResult;
    // Set while an operation runs, to what it does; no other may start meanwhile.
    std::optional<QString> busy;
    std::optional<QString> failure;
    std::optional<QString> savedPath;
};

// The texts of the fields the operations fill in or read. The screen hands
// every edit over as it is made, and shows them again once an operation has
// filled them in; an edit alone changes no state and tells nobody.
struct FirmwareMakerForm {
    // The update file's name.
    QString fileName;
    QString releaseName;
    // The address of the release's folder.
    QString releaseUrl;
    QString releaseDescription;
};

// How a publication ended, for the screen to tell in a dialog of its own.
struct FirmwareMakerNotice {
    QString title;
    QString text;
    bool error = false;
};

// The packaging tool's operations: picks a program, builds an update file
// from it off the UI thread, saves it, and publishes it as a new release of a
// catalog, all through the program's firmware file channel. Every operation
// starts only when none runs and ends with `busy` cleared; a failure ends in
// `failure` (in Russian). Made for one screen and gone with it (the state is
// not kept between visits): whatever replies after that (a dialog, the
// channel, a build) finds nobody. UI thread only.
class FirmwareMakerController : public state::StateNotifier<FirmwareMakerState> {
public:
    // The texts of the operations under way.
    static constexpr const char* kOpening = "Выбор BIN…";
    static constexpr const char* kBuilding = "Подготовка и шифрование…";
    static constexpr const char* kSaving = "Сохранение файла…";
    static constexpr const char* kChoosingCatalog = "Выбор JSON…";
    static constexpr const char* kPublishing = "Выпуск прошивки…";

    FirmwareMakerController(FirmwareFiles& files, FirmwareBuilder& builder, PreferencesStore& preferences,
                            Q40EepromSource& eeprom);
    ~FirmwareMakerController() override;

    // What the newer model's package would get as its DSP image, as the
    // parameters' hint tells it; read from the image's file anew each time.
    QString q40EepromNote() const;

    const FirmwareMakerForm& form() const { return _form; }
    // The fields' edits.
    void setFileName(const QString& text) { _form.fileName = text; }
    void setReleaseName(const QString& text) { _form.releaseName = text; }
    void setReleaseUrl(const QString& text) { _form.releaseUrl = text; }
    void setReleaseDescription(const QString& text) { _form.releaseDescription = text; }
    // A parameter changed: the built file, and what the last operation ended
    // in, no longer stand.
    void invalidate();

    // Asks for a program; one that is no program image, or is empty or too
    // large, is refused and the one before stays. A new program clears the
    // built file and its name.
    void open();
    // Whether `build` and `publish` would start now: nothing runs, and there
    // is a program to build from, or a built file and a catalog to publish.
    bool canBuild() const { return !state().busy && state().source; }
    bool canPublish() const { return !state().busy && state().package && state().catalog; }
    // Builds the update file from the program with the options `options`
    // gives; a throw is the build's failure. The DSP image of the newer
    // model is read from its file now, whatever the hint showed before. A
    // build names the file as `suggestedFirmwareFileName` does.
    void build(const std::function<FirmwarePackageOptions()>& options);
    // Saves the built file under the file name, which the user confirms.
    void save();
    // Shows the saved (or published) file in the file browser.
    void reveal();
    // Asks for a catalog and fills in the release's address and name from it.
    void chooseCatalog();
    using Told = std::function<void(const FirmwareMakerNotice&)>;
    // Checks the release against the catalog, asks for a folder and
    // publishes there. `told` gets how it ended (not when the folder picker
    // was cancelled: nothing was written, the user may pick again) once the
    // state no longer shows it busy.
    void publish(Told told);

private:
    // Sets the failure an error reads as.
    void fail(const FirmwareFilesError& error);
    void fail(const std::exception_ptr& error);
    // Clears what the last operation ended in and sets the busy text.
    void start(const char* busy, bool keepSaved = false);
    void endBusy();
    void built(const FirmwareBuildOutcome& outcome);
    void published(const FirmwareReleasePlan& plan, const FirmwareReleaseResult& result, const Told& told);
    // Ends the publication with the failure `error` reads as.
    template <class Error> void publicationFailed(const Error& error, const Told& told);

    FirmwareFiles& _files;
    FirmwareBuilder& _builder;
    PreferencesStore& _preferences;
    Q40EepromSource& _eeprom;
    FirmwareMakerForm _form;
    // Told false when the controller goes, so that late replies find nobody.
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

} // namespace zelvo
