#pragma once

#include "app/components/preferences/preferences_provider.h"
#include "app/firmware/crc32.h"
#include "app/pages/top_bar/update/backend/firmware_install.h"
#include "app/pages/top_bar/update/backend/firmware_server.h"
#include "app/pages/top_bar/update/backend/older_upload_worker.h"
#include "app/pages/top_bar/update/backend/update_view.h"
#include "sim/features/older_update.h"
#include "tests/app/driver/usb_link_fixture.h"
#include "tests/app/pages/top_bar/update/firmware_server_fixture.h"
#include "tests/app/pages/top_bar/update/older_update_files.h"
#include "tests/support/sent_commands.h"

#include <mutex>
#include <string_view>

namespace zelvo::testing {

// An older-line platform (product 6) on the app's link, a local firmware
// server that serves an update file, and the upload worker's time on a manual
// clock of its own that the test moves on the worker's thread. The pages'
// sender is the link's, but refuses what `refuse` picks.
class OlderInstallFixture : public UsbLinkFixture {
protected:
    void SetUp() override {
        ASSERT_TRUE(server.listen());
        sim::SimulatedBackendOptions options;
        sim::SimulatedPlatformSetup olderLine;
        olderLine.productId = 6;
        options.platforms = {olderLine};
        options.logPath = logPath();
        backend = std::make_shared<sim::SimulatedBackend>(std::move(options));
        UsbLinkFixture::SetUp();
    }

    std::vector<state::Override> overrides() override {
        auto all = UsbLinkFixture::overrides();
        all.push_back(state::overrideWithValue<PreferencesStore>(preferencesProvider, preferences));
        all.push_back(senderOverride(
            DeviceCommandSender([this, link = DeviceCommandSender::link()](std::span<const uint8_t> message,
                                                                           const SendRecord& record) {
                const std::string_view text(reinterpret_cast<const char*>(message.data()), message.size());
                if (refuse && refuse(text))
                    return WorkState::error;
                return link(message, record);
            })));
        all.push_back(state::overrideWithValue(
            firmwareServerProvider,
            std::make_shared<FirmwareServer>(server.authority(),
                                             QList<QSslCertificate>{testAuthority().certificate()})));
        all.push_back(
            state::overrideWithValue(olderUploadClockProvider, std::make_shared<OlderUploadClock>([this] {
                                         auto made = std::make_shared<clock::ManualClock>();
                                         std::lock_guard lock(_workerClockMutex);
                                         _workerClock = made;
                                         return made;
                                     })));
        return all;
    }

    // Serves `file` and gives the catalog entry that names it.
    FirmwareInfoModel serveFile(const std::vector<uint8_t>& file, const std::string& version = "1.000") {
        server.serve("/f/a.zfw", QByteArray(reinterpret_cast<const char*>(file.data()),
                                            static_cast<qsizetype>(file.size())));
        return FirmwareInfoModel{version,
                                 "01.02.2024",
                                 std::to_string(crc32Ieee(file)),
                                 std::to_string(file.size()),
                                 "Solstice",
                                 server.url("/f/a.zfw").toString().toStdString(),
                                 ""};
    }

    // As the screen's confirmation starts it.
    void install(const FirmwareInfoModel& entry) {
        updateState().update({.btnAction = UpdateBtnAction::cancellation});
        appRef.read(firmwareInstallProvider)(entry);
    }

    UpdateViewNotifier& updateState() { return appRef.read(frimwareUpdateViewPrdr); }
    UpdateStatus status() { return updateState().state().status; }
    bool reaches(UpdateStatus s) {
        return waitFor([&] { return status() == s; });
    }

    // Moves the worker's clock on, on the worker's thread.
    void advanceWorker(clock::Duration step) {
        OlderUploadThread* worker = appRef.read(firmwareInstallProvider).worker();
        ASSERT_TRUE(worker) << "no upload runs";
        std::shared_ptr<clock::ManualClock> time;
        {
            std::lock_guard lock(_workerClockMutex);
            time = _workerClock;
        }
        ASSERT_TRUE(time);
        worker->worker().runOnWorker([time, step] { time->advance(step); });
    }

    void onPlatform(const std::function<void(sim::SimOlderUpdate&)>& use) {
        platform().inspect<sim::SimOlderUpdate>(use);
    }

    // Picks the messages the sender refuses, as a writer that is gone or whose
    // queue is full does: nothing is sent and the answer is `error`.
    std::function<bool(std::string_view message)> refuse;
    std::shared_ptr<MemoryPreferencesStore> preferences = std::make_shared<MemoryPreferencesStore>();
    sim::FirmwareWebServer server{testAuthority().issueLocalServer()};

private:
    std::mutex _workerClockMutex;
    std::shared_ptr<clock::ManualClock> _workerClock;
};

} // namespace zelvo::testing
