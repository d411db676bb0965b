/*
 * Sets up app tests of the newer-model update. On top of the USB link fixture it starts a local
 * HTTPS server with the demo catalogs and registers the firmware-file channel with scripted
 * dialogs in a temporary folder. It then overrides the file, preferences and firmware-server
 * providers with the fixture's own objects, so a test can reach them directly. The helpers drive
 * the Q40 update controller read from the app container, read back the frames the simulated
 * platform received, and advance the manual clock. throughBootloaderToCommit chains these steps
 * and uses reconnectAs to remake the link after each platform restart.
 */
#pragma once

#include "app/components/preferences/preferences_provider.h"
#include "app/pages/top_bar/update/backend/firmware_server.h"
#include "app/pages/top_bar/update/backend/q40_update_controller.h"
#include "runner/platform/firmware_files_channel.h"
#include "sim/features/q40_update.h"
#include "sim/firmware_server/demo_firmware.h"
#include "tests/app/driver/usb_link_fixture.h"
#include "tests/app/pages/top_bar/update/firmware_server_fixture.h"
#include "tests/app/pages/top_bar/update/q40_test_packages.h"
#include "tests/runner/platform/file_test_support.h"
#include "tests/runner/platform/scripted_dialogs.h"

#include <QTemporaryDir>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace zelvo::testing {

using sim::SimQ40Update;

// The app's update controller on the simulated newer-model platform, its file
// channel with scripted dialogs in a temporary folder, and a local HTTPS server
// with the demo catalogs.
class Q40UpdateFixture : public UsbLinkFixture {
protected:
    // Each check runs before the base SetUp, so a folder or server that fails ends the test before
    // the link fixture starts; the channel and the served catalogs are in place by then too.
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(server.listen());
        sim::serveDemoFirmware(server);
        // The channel goes on the fixture's own messenger, the one the files object was built
        // with, and takes its answers from the scripted dialogs.
        runner::registerFirmwareFilesChannel(&messenger, nullptr, dialogs);
        UsbLinkFixture::SetUp();
    }

    std::vector<state::Override> overrides() override {
        auto all = UsbLinkFixture::overrides();
        // Keeps the base overrides and adds the fixture's objects: the files object, an in-memory
        // preferences store, and a firmware server at the local server's address that is given the
        // test authority's certificate.
        all.push_back(state::overrideWithValue<FirmwareFiles>(q40UpdateFilesProvider, files));
        all.push_back(state::overrideWithValue<PreferencesStore>(preferencesProvider, preferences));
        all.push_back(state::overrideWithValue(
            firmwareServerProvider,
            std::make_shared<FirmwareServer>(server.authority(),
                                             QList<QSslCertificate>{testAuthority().certificate()})));
        return all;
    }

    Q40UpdateController& controller() { return appRef.read(q40UpdateProvider); }
    const Q40UpdateState& now() { return controller().state(); }

    // Picks a file of these bytes through the open dialog.
    void pick(const std::vector<uint8_t>& bytes, const QString& name = QStringLiteral("q40.zfw")) {
        const QString path = dir.filePath(name);
        writeTestFile(path, q40FileBytes(bytes));
        dialogs->choose(path);
        // The message and the address of the current package's bytes are noted before select, so
        // the wait ends on either a new message or a new package object; comparing addresses
        // notices a reloaded package even when its bytes are equal.
        const std::string before = now().message;
        const std::vector<uint8_t>* package = now().package ? &now().package->bytes() : nullptr;
        controller().select();
        ASSERT_TRUE(waitFor([&] {
            return now().message != before || (now().package && &now().package->bytes() != package);
        }));
    }

    void onPlatform(const std::function<void(SimQ40Update&)>& use) { platform().inspect<SimQ40Update>(use); }
    std::vector<Q40Command> commands() {
        std::vector<Q40Command> found;
        onPlatform([&](SimQ40Update& p) {
            for (const auto& frame : p.frames)
                found.push_back(static_cast<Q40Command>(frame.command));
        });
        return found;
    }
    size_t sent(Q40Command command) {
        size_t count = 0;
        onPlatform([&](SimQ40Update& p) { count = p.framesOf(command).size(); });
        return count;
    }

    // The platform restarted or switched: the link notices, and is made again.
    void reconnectAs(int productId) {
        // The link must first see the old platform go, then the platform must be back with the
        // expected product id, before a new connection is made.
        ASSERT_TRUE(waitFor([this] { return connection().generalStatus == WorkState::disconnected; }));
        ASSERT_TRUE(waitFor([&] { return platform().isPlugged() && platform().productId() == productId; }));
        link().connectUsb();
        ASSERT_TRUE(waitFor([this] { return connected(); }));
    }
    // Polls go out once a second of the manual clock.
    bool pollUntil(const std::function<bool()>& condition) {
        // Steps the manual clock one poll period at a time and gives up at kLongestWait, so with a
        // one-second period that is at most 120 steps.
        return settled().advanceUntil(*manualClock, condition, kQ40PollPeriod, kLongestWait);
    }
    // Beyond the confirmation wait.
    static constexpr clock::Duration kLongestWait = std::chrono::seconds(120);
    bool idle() { return !now().busy; }

    // Runs an installation that goes through the bootloader up to the
    // platform's restart after the commit.
    void throughBootloaderToCommit() {
        // Expects exactly one enterBootloader frame, then the platform back as product 8, before
        // polling drives the transfer.
        ASSERT_TRUE(waitFor([&] { return sent(Q40Command::enterBootloader) == 1; }));
        reconnectAs(8);
        ASSERT_TRUE(pollUntil([&] { return now().message == kQ40Transferring || now().committed; }));
        // Ends on either a reported commit or an idle controller; the error check below tells a
        // failed run apart and prints its message.
        ASSERT_TRUE(waitFor([&] { return now().committed || idle(); }, std::chrono::seconds(120)));
        ASSERT_FALSE(now().error) << now().message;
    }

    FirmwareModel demoCatalog() {
        std::optional<FirmwareResult<FirmwareModel>> result;
        // The callback may come later, so the result is kept in an optional and waited for.
        appRef.read(q40RepositoryProvider).catalog([&](FirmwareResult<FirmwareModel> r) {
            result.emplace(r);
        });
        // EXPECT rather than ASSERT, so a failed or late catalog still returns, with an empty
        // model.
        EXPECT_TRUE(waitFor([&] { return result.has_value(); }));
        EXPECT_TRUE(result && result->ok());
        return result && result->ok() ? result->value() : FirmwareModel{};
    }

    QTemporaryDir dir;
    sim::FirmwareWebServer server{testAuthority().issueLocalServer()};
    engine::LocalBinaryMessenger messenger;
    std::shared_ptr<ScriptedDialogs> dialogs = std::make_shared<ScriptedDialogs>();
    // Takes the messenger's address, which works because the messenger is declared above and is
    // constructed first.
    std::shared_ptr<FirmwareFiles> files = std::make_shared<FirmwareFiles>(&messenger);
    std::shared_ptr<MemoryPreferencesStore> preferences = std::make_shared<MemoryPreferencesStore>();
};

} // namespace zelvo::testing
