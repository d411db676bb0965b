#pragma once

#include "app/components/state/provider.h"
#include "app/engine/binary_messenger.h"
#include "app/engine/method_channel.h"
#include "app/firmware/firmware_catalog.h"
#include "app/firmware/firmware_release.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace zelvo {

// A file the user picked: its name with the extension, without the folder.
struct FirmwareSource {
    QString name;
    std::vector<uint8_t> bytes;
};

// The full paths a publication wrote.
struct FirmwareReleaseResult {
    QString firmware;
    QString catalog;
    QString backup;
};

// Why a file operation failed.
struct FirmwareFilesError {
    enum class Kind {
        // The program's error reply, as it came: its code ("firmware_file",
        // "firmware_release", or the channel's own when nobody serves it) and
        // its English message. Callers translate it for display.
        platform,
        // The program does not serve the method.
        notImplemented,
        // A catalog that does not read, or a publication without a result: a
        // Russian message to show as it stands.
        format,
        // A reply whose values have other types than the method's.
        type,
    };
    Kind kind = Kind::platform;
    std::string code;
    QString message;
};

// The result of one operation: a value, an error, or neither when the user
// cancelled the dialog.
template <class T> struct FirmwareFilesOutcome {
    std::optional<T> value;
    std::optional<FirmwareFilesError> error;
};

template <class T> using FirmwareFilesCallback = std::function<void(const FirmwareFilesOutcome<T>&)>;

// The firmware tools' file dialogs, saving, revealing and the publication of
// a release, all done by the program on the native firmware file channel.
// Every operation is one call there; its callback runs once, on the UI
// thread, when the program has replied. Holds no state between calls.
class FirmwareFiles {
public:
    // On the engine's messenger; start-up provides this one.
    explicit FirmwareFiles(engine::BinaryMessenger* messenger);
    // On a messenger of its own that nobody serves: every call fails.
    FirmwareFiles();

    // A program image (*.bin, *.binary).
    void openBin(FirmwareFilesCallback<FirmwareSource> done);
    // A program image or an update file.
    void openUpdate(FirmwareFilesCallback<FirmwareSource> done);
    // A catalog, read by FirmwareCatalog::read (its format errors come back
    // as `format`).
    void openCatalog(FirmwareFilesCallback<FirmwareCatalog> done);
    // Saves an update file under a name the user confirms; gives its path.
    void save(const QString& name, const std::vector<uint8_t>& bytes, FirmwareFilesCallback<QString> done);
    // A folder for a release; the picker starts in the catalog's folder.
    void selectReleaseFolder(const QString& catalogLocation, FirmwareFilesCallback<QString> done);
    // Writes the plan's update file into the folder and replaces the catalog,
    // keeping a backup. Never cancelled: no result is an error.
    void publishRelease(const FirmwareReleasePlan& plan, const QString& folder,
                        FirmwareFilesCallback<FirmwareReleaseResult> done);
    // Shows the file selected in the file browser; the callback gets the
    // failure, if any.
    void reveal(const QString& path, std::function<void(const std::optional<FirmwareFilesError>&)> done);

private:
    void open(const engine::EncodableValue& arguments, FirmwareFilesCallback<FirmwareSource> done);

    std::unique_ptr<engine::LocalBinaryMessenger> _ownMessenger;
    engine::MethodChannel _channel;
};

extern const state::Provider<FirmwareFiles> firmwareFilesProvider;

} // namespace zelvo
