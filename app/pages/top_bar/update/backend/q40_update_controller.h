#pragma once

#include "app/components/clock/ui_clock.h"
#include "app/components/state/provider.h"
#include "app/components/state/state_notifier.h"
#include "app/components/state/subscription.h"
#include "app/firmware/firmware_failure.h"
#include "app/firmware/firmware_files.h"
#include "app/firmware/firmware_model.h"
#include "app/firmware/q40_firmware_package.h"
#include "app/pages/top_bar/update/backend/q40_firmware_repository.h"
#include "app/pages/top_bar/update/backend/q40_update_client.h"

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace zelvo {

class PlatformAwayNotifier;

// Where an update of the newer model stands, as the update screen shows it.
// Replaced as a whole on every change.
struct Q40UpdateState {
    // Ready to install: picked from a file or downloaded and verified.
    std::optional<Q40FirmwarePackage> package;
    std::string fileName;
    // Empty when there is nothing to say.
    std::string message;
    double progress = 0;
    // An operation runs; only its progress is shown.
    bool busy = false;
    bool downloading = false;
    // The commit is reached: the platform installs and restarts, progress is
    // no longer measurable and nothing can be cancelled.
    bool committed = false;
    bool success = false;
    bool error = false;

    // The platform is off the link for the installation's own steps: while it
    // switches into its bootloader, and while it restarts after the commit.
    bool platformAway() const;

    // Packages compare by identity: a new pick is a new package.
    bool operator==(const Q40UpdateState& other) const;
};

// The texts the controller shows.
inline constexpr const char* kQ40NotConnected = "Подключите Q40 по USB HID.";
inline constexpr const char* kQ40ProgramOnly = "Файл проверен. Пакет содержит только STM32.";
inline constexpr const char* kQ40WithEeprom =
    "Файл проверен. Будут обновлены STM32 и полная EEPROM ADAU1452 (128 КБ).";
inline constexpr const char* kQ40Checking = "Проверяю загрузчик Q40...";
inline constexpr const char* kQ40Switching = "Переключаю Q40 в режим обновления...";
inline constexpr const char* kQ40Transferring = "Передаю прошивку в Q40...";
inline constexpr const char* kQ40Installing = "Устанавливаю прошивку. Ожидаю повторное подключение...";
inline constexpr const char* kQ40Downloading = "Скачиваю прошивку из интернета...";
inline constexpr const char* kQ40Downloaded = "Пакет проверен. Подготавливаю установку...";
inline constexpr const char* kQ40NoBootloader =
    "Загрузчик Q40 не подключился. Проверьте USB и установку загрузчика 6.00.";
inline constexpr const char* kQ40Cancelled = "Обновление отменено.";
inline constexpr const char* kQ40RolledBack =
    "Q40 вернулась к предыдущей прошивке. Новая версия не подтверждена.";
inline constexpr const char* kQ40NotConfirmed =
    "Не удалось подтвердить запуск новой прошивки. Подключите Q40 и проверьте её состояние.";

// The waits of an installation, all on the UI clock.
inline constexpr std::chrono::milliseconds kQ40BootloaderWait{45'000};
inline constexpr std::chrono::milliseconds kQ40ConfirmationWait{90'000};
inline constexpr std::chrono::milliseconds kQ40PollPeriod{1'000};
// A progress report closer than this to the one shown is not published.
inline constexpr double kQ40ProgressStep = 0.005;

// Runs an update of the newer model from the pick of a package to the
// confirmation that the new program runs, and publishes where it stands. A
// package with an EEPROM image is installed from the bootloader: the running
// program is switched into it first. After the commit the platform restarts;
// the update is done when it reports the package's program CRC, and a
// rollback is told as such.
//
// Everything runs on the UI thread; the waits and polls run on the UI clock.
// Operations never overlap: each starts only from a state that is not busy
// and ends in one that is not. Once disposed, nothing more is published and
// nothing more is sent.
class Q40UpdateController : public state::StateNotifier<Q40UpdateState> {
public:
    // Whether the platform's USB HID link is up.
    using ConnectionTest = std::function<bool()>;

    // `eeprom` gives the DSP image a picked bare program is packed with; none:
    // such a pick becomes a program-only package.
    Q40UpdateController(std::shared_ptr<FirmwareFiles> files, Q40ClientFactory clients,
                        ConnectionTest connected, std::shared_ptr<Q40FirmwareRepository> repository,
                        std::shared_ptr<clock::UiClock> clock, Q40EepromSupply eeprom = {});
    ~Q40UpdateController() override;

    // Asks for an update file and reads it as a package; a bare program is
    // packed with the DSP image `eeprom` gives at that moment. A damaged file,
    // or an image that is refused, is told, and the package picked before
    // stays.
    void select();
    // Installs the package; a failure ends in the state. `done` runs when the
    // installation has ended, or at once when none starts.
    void install(std::function<void()> done = {});
    // Downloads a catalog entry, verifies it and installs it.
    void installRemote(const FirmwareInfoModel& entry, std::function<void()> done = {});
    // Stops a download at once; an installation at its next safe point (the
    // bootloader's answer, the next chunk). Nothing once committed.
    void cancel();

    // Keeps `away` told whether the platform is off the link for the
    // update's own steps (`Q40UpdateState::platformAway`).
    void reportPlatformAway(std::shared_ptr<PlatformAwayNotifier> away);

    // Fires the download's cancellation and cancels the client; publishes
    // nothing from then on.
    void dispose();
    bool disposed() const { return _disposed; }
    // The cancellation of the download under way, if any.
    const std::shared_ptr<Q40DownloadCancellation>& cancellation() const { return _cancellation; }

    struct Show {
        bool busy = true;
        bool committed = false;
        bool downloading = false;
        bool error = false;
        std::optional<double> progress{}; // none: unchanged
        bool success = false;
    };
    // Publishes a state that keeps the package and the file name. A progress
    // report with the same message that moves less than kQ40ProgressStep is
    // dropped.
    void _show(const std::string& message, const Show& show);
    void _show(const std::string& message) { _show(message, Show{}); }

private:
    struct Installation;

    void waitForBootloader(const std::shared_ptr<Installation>& run);
    void bootloaderReady(const std::shared_ptr<Installation>& run);
    void upload(const std::shared_ptr<Installation>& run);
    void waitForConfirmation(const std::shared_ptr<Installation>& run);
    void confirmed(const std::shared_ptr<Installation>& run);
    void failed(const std::shared_ptr<Installation>& run, const FirmwareFailure& failure);
    // Whether a status reply ends the wait (having acted on it).
    using StatusStep =
        std::function<bool(const std::shared_ptr<Installation>&, const FirmwareResult<Q40UpdateReply>&)>;
    // Asks for the status once a poll period while the link is up, until
    // `step` ends the wait; fails with `expired` once the run's deadline has
    // passed.
    void pollStatus(const std::shared_ptr<Installation>& run, const char* expired, StatusStep step);
    bool current(const std::shared_ptr<Installation>& run) const;
    // Whether a start is refused: disposed, busy, not `ready`, or unplugged
    // (told in the state); `done` runs at once when it is.
    bool refusesToStart(bool ready, const std::function<void()>& done);

    std::shared_ptr<FirmwareFiles> _files;
    Q40ClientFactory _clients;
    ConnectionTest _connected;
    std::shared_ptr<Q40FirmwareRepository> _repository;
    std::shared_ptr<clock::UiClock> _clock;
    Q40EepromSupply _eeprom;

    bool _disposed = false;
    bool _cancelRequested = false;
    std::shared_ptr<Q40DownloadCancellation> _cancellation;
    std::shared_ptr<Q40UpdateClient> _client;
    std::shared_ptr<Installation> _installation;
    std::shared_ptr<PlatformAwayNotifier> _away;
    state::Subscription _awayReport;
    // Told false on disposal, so that late deliveries find nobody.
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

// The controller for the whole run, on the app's file channel, client factory,
// repository and DSP image setting; connected while the USB HID link is.
extern const state::Provider<Q40UpdateController> q40UpdateProvider;
// The file channel the controller picks update files with.
extern const state::Provider<FirmwareFiles> q40UpdateFilesProvider;

} // namespace zelvo
