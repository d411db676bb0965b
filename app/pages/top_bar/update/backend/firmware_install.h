#pragma once

#include "app/components/clock/ui_clock.h"
#include "app/components/state/provider.h"
#include "app/components/state/subscription.h"
#include "app/firmware/firmware_model.h"

#include <cstdint>
#include <memory>
#include <string>

namespace zelvo {

class OlderUploadThread;
class PlatformAwayNotifier;

// The install of older-line firmware: downloads a catalog entry's update file
// and hands it to an upload worker, whose frames it writes to the platform
// and whose statuses and progress it shows in the update state. One worker
// runs at a time; it is stopped when it reports the end of its upload. From
// the restart that ends an upload until the platform is back on the link, or
// `olderUpdate::kRestartAwayLimit` has passed, the platform counts as away on
// the update's step (`platformAwayProvider`).
class FirmwareInstall : public std::enable_shared_from_this<FirmwareInstall> {
public:
    explicit FirmwareInstall(state::ProviderContainer& container);
    ~FirmwareInstall();

    // Starts the install of `entry` and returns at once.
    void operator()(const FirmwareInfoModel& entry);
    // Hands a notice code (or the user's cancel, 8) to the running worker;
    // dropped when none runs.
    void post(int64_t code);
    bool uploading() const { return _worker != nullptr; }
    // The running worker, for tests.
    OlderUploadThread* worker() { return _worker.get(); }

private:
    void upload(std::vector<uint8_t> file, std::string unlockCode);
    void reported(uint64_t run, int status);
    void stopWorker();
    void awaitRestart();
    void restartOver();

    state::ProviderContainer& _container;
    std::shared_ptr<PlatformAwayNotifier> _away;
    std::shared_ptr<clock::UiClock> _clock;
    state::Subscription _restartLink;
    clock::Timer _restartLimit;
    bool _awaitingRestart = false;
    std::unique_ptr<OlderUploadThread> _worker;
    uint64_t _run = 0;
};

extern const state::Provider<FirmwareInstall> firmwareInstallProvider;

// The install of one catalog entry, through `firmwareInstallProvider`.
void downloadFirmwareIslyate(state::ProviderContainer& container, const FirmwareInfoModel& entry);

} // namespace zelvo
