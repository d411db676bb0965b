/*
 * Drives whole older-line installs through the app against the simulated platform, using the
 * fixture's local server, its refusing sender and its worker clock. Each test connects by hand,
 * serves a packaged update file, starts the install the way the screen's confirmation does, and
 * then waits on the update view's status. The checks read both what the platform took in and what
 * the data console kept, so they cover both sides of the exchange. Faults come from the platform's
 * own switches or from the fixture's `refuse`, and each fault case must end with the platform
 * locked again.
 */
#include "app/driver/data_console.h"
#include "app/pages/top_bar/device_info/backend/version.h"
#include "app/pages/top_bar/update/backend/older_update_protocol.h"
#include "sim/features/device_information.h"
#include "tests/app/pages/top_bar/update/older_install_fixture.h"

#include <algorithm>

using namespace zelvo;
using namespace zelvo::testing;
using namespace std::chrono_literals;

namespace {

class OlderInstallTest : public OlderInstallFixture {
protected:
    // True only when one whole received message equals `text`; a message that merely contains it
    // does not count.
    bool platformGot(const std::string& text) {
        const auto got = platformReceived();
        return std::find(got.begin(), got.end(), text) != got.end();
    }
    // Joins every text the data console kept, one per line, so a single search covers the exchange
    // as the app recorded it.
    std::string consoleText() {
        std::string all;
        for (const auto& m : dataConsole().exchangeData())
            all += m->text + "\n";
        return all;
    }
};

} // namespace

TEST_F(OlderInstallTest, AWholeInstallRunsAgainstThePlatformAndTheUnlockCodeNeverShows) {
    connectByHand();
    // A BIN of 256 bytes behind a 256-byte header, so the body the platform keeps is the file from
    // offset 256 on.
    const std::vector<uint8_t> file = olderUpdateFile(256);
    install(serveFile(file));
    ASSERT_TRUE(reaches(UpdateStatus::appDone));

    onPlatform([&](sim::SimOlderUpdate& p) {
        ASSERT_TRUE(p.preparation);
        EXPECT_EQ(p.preparation->binLength, 256u);
        EXPECT_EQ(p.preparation->bodyLength, 256u);
        EXPECT_EQ(p.preparation->bodyCrc, crc32Ieee(std::span(file).subspan(256)));
        // The address and sectors come from the file's header; the protocol test checks the same
        // figures in bytes 20 to 25 of the preparation frame.
        EXPECT_EQ(p.preparation->address, 0x08008000u);
        EXPECT_EQ(p.preparation->firstSector, 2);
        EXPECT_EQ(p.preparation->sectorCount, 1);
        EXPECT_EQ(p.dataFrames.size(), 5u) << "four full frames and one of 24 bytes";
        EXPECT_EQ(p.body, std::vector<uint8_t>(file.begin() + 256, file.end()));
        EXPECT_TRUE(p.checked);
    });
    EXPECT_TRUE(platformGot("0 4 ******"));
    EXPECT_TRUE(platformGot("0 10"));
    std::string exchange;
    for (const std::string& text : platformReceived())
        exchange += text + "\n";
    // The real code must appear in neither the platform's record nor the console, while the
    // console still shows the unlock in masked form.
    for (const std::string& text : {exchange, consoleText()})
        EXPECT_EQ(text.find(kDefaultUnlockCode), std::string::npos) << text;
    EXPECT_NE(consoleText().find("0 4 ******"), std::string::npos);

    // Each one-second step of the worker clock gives the next tenth, with the first step repeating
    // 0, so after ten steps the progress is 0.9, one behind the count.
    EXPECT_EQ(updateState().state().progress, 0.0) << "the countdown's first value";
    for (int second = 0; second < 10; ++second) {
        advanceWorker(1s);
        ASSERT_TRUE(waitFor([&] { return updateState().state().progress == second / 10.0; })) << second;
    }
    // After ten seconds the restart has not gone out; the eleventh second sends "0 9" and ends the
    // upload, after which the view shows 0 again.
    EXPECT_FALSE(platformGot("0 9"));
    advanceWorker(1s);
    ASSERT_TRUE(reaches(UpdateStatus::uploadSucces));
    EXPECT_EQ(updateState().state().progress, 0.0);
    EXPECT_FALSE(appRef.read(firmwareInstallProvider).uploading());
    // The restart reaches the platform through the link, so it is awaited instead of checked at
    // once.
    ASSERT_TRUE(waitFor([&] {
        int restarts = 0;
        onPlatform([&](sim::SimOlderUpdate& p) { restarts = p.restarts; });
        return restarts == 1;
    })) << "the platform restarts on \"0 9\"";
}

TEST_F(OlderInstallTest, APlatformThatRefusesOrStopsAcknowledgingEndsTheUploadLockedAgain) {
    struct Case {
        const char* name;
        std::function<void(sim::SimOlderUpdate&)> fault;
        UpdateStatus status;
        clock::Duration wait;
    };
    // Only the lost acknowledgement needs time to pass; every other case ends on the platform's
    // answer.
    const std::vector<Case> cases = {
        {"unlock refused", [](auto& p) { p.refuseUnlock = true; }, UpdateStatus::updateSystemBlocked, {}},
        {"preparation refused",
         [](auto& p) { p.refusePreparationWith = 19; },
         UpdateStatus::errorWhilePreparingUpdate,
         {}},
        {"acknowledgement lost", [](auto& p) { p.loseAcknowledgementOf = 2; }, UpdateStatus::errorDelivery,
         1s},
        {"delivery failed", [](auto& p) { p.deliveryFailureAt = 1; }, UpdateStatus::errorDelivery, {}},
        {"check failed", [](auto& p) { p.failCheck = true; }, UpdateStatus::uploadError, {}},
    };
    connectByHand();
    const FirmwareInfoModel entry = serveFile(olderUpdateFile(1000));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        onPlatform([&](sim::SimOlderUpdate& p) {
            p.clearFaults();
            c.fault(p);
        });
        // Resetting the status keeps reaches() from matching the status the previous case ended
        // with.
        updateState().update({.status = UpdateStatus::appNoUpdateRequired});
        const size_t before = platformReceived().size();
        install(entry);
        // Waits for the third data frame, shows the upload still running a millisecond short of
        // its one-second limit, then lets the last millisecond end it.
        if (c.wait > clock::Duration{0}) {
            ASSERT_TRUE(waitFor([&] {
                size_t frames = 0;
                onPlatform([&](sim::SimOlderUpdate& p) { frames = p.dataFrames.size(); });
                return frames == 3;
            }));
            advanceWorker(c.wait - 1ms);
            passSentinel();
            EXPECT_EQ(status(), UpdateStatus::appUpload);
            advanceWorker(1ms);
        }
        ASSERT_TRUE(reaches(c.status));
        passSentinel();
        const auto got = platformReceived();
        // At least two messages belong to this case, and the lock must come just before the last
        // one the platform took in.
        ASSERT_GE(got.size(), before + 2);
        EXPECT_EQ(got[got.size() - 2], "0 4") << "locked again before the worker stopped";
        EXPECT_FALSE(appRef.read(firmwareInstallProvider).uploading());
        bool unlocked = true;
        // The platform's own state must show the update system locked, not only a received lock
        // command.
        onPlatform([&](sim::SimOlderUpdate& p) { unlocked = p.unlocked; });
        EXPECT_FALSE(unlocked);
    }
}

// The link refuses one of the upload's messages, so the answer it asks for
// can never come: the upload ends at once, with the status its wait would have
// ended with, while the worker's clock stands still.
TEST_F(OlderInstallTest, AMessageTheLinkRefusesEndsTheUploadAtOnceLockedAgain) {
    struct Case {
        const char* name;
        std::function<bool(std::string_view)> refuse;
        UpdateStatus status;
    };
    // The sender sees the unlock with the real code, so this case compares against the unmasked
    // text.
    const std::string unlock = std::string("0 4 ") + kDefaultUnlockCode;
    // Counter for the third-frame case, which counts only "0 7 " messages; it is reset for every
    // case so an earlier install's frames do not carry over.
    int dataFrames = 0;
    const std::vector<Case> cases = {
        {"unlock", [&](std::string_view m) { return m == unlock; }, UpdateStatus::notReadyForUpdate},
        {"preparation", [](std::string_view m) { return m.starts_with("0 8 "); },
         UpdateStatus::errorWhilePreparingUpdate},
        {"third data frame", [&](std::string_view m) { return m.starts_with("0 7 ") && ++dataFrames == 3; },
         UpdateStatus::errorDelivery},
        {"check", [](std::string_view m) { return m == "0 10"; }, UpdateStatus::uploadError},
    };
    connectByHand();
    const FirmwareInfoModel entry = serveFile(olderUpdateFile(1000));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dataFrames = 0;
        refuse = c.refuse;
        updateState().update({.status = UpdateStatus::appNoUpdateRequired});
        install(entry);
        ASSERT_TRUE(reaches(c.status));
        EXPECT_FALSE(appRef.read(firmwareInstallProvider).uploading());
        // Cleared before the sentinel and the next case, so no later message falls under this
        // case's rule.
        refuse = nullptr;
        passSentinel();
        const auto got = platformReceived();
        ASSERT_GE(got.size(), 2u);
        EXPECT_EQ(got[got.size() - 2], "0 4") << "locked again";
        bool unlocked = true;
        onPlatform([&](sim::SimOlderUpdate& p) { unlocked = p.unlocked; });
        EXPECT_FALSE(unlocked);
    }
}

TEST_F(OlderInstallTest, TheNewerModelABrokenUnlockSettingOrACancelledDownloadStartNoUpload) {
    connectByHand();
    const FirmwareInfoModel entry = serveFile(olderUpdateFile(300));
    // Five digits is not a valid unlock code, so the install stops at once with
    // appUnlockCodeBroken; removing the entry restores the default code for the next step.
    preferences->setString(kUnlockCodeEntry, "12345");
    install(entry);
    EXPECT_EQ(status(), UpdateStatus::appUnlockCodeBroken);
    preferences->remove(kUnlockCodeEntry);

    // With this version record in place, the install ends in uploadError; neither refused start
    // fetches the file from the server.
    appRef.read(deviceVersionPrdr).update(1, 2, 9, "1.024", "1.003", "3", "Platform", "Zelvo-Q40", "Main");
    install(entry);
    EXPECT_EQ(status(), UpdateStatus::uploadError);
    passSentinel();
    EXPECT_EQ(server.requestLog().size(), 0u) << "nothing was downloaded";
}

TEST_F(OlderInstallTest, TheBootloaderUpdateIsUnlockedMaskedAndEndsWithTheNoticeOrItsTimeLimit) {
    connectByHand();
    platform().inspect<sim::SimDeviceInformation>(
        [](sim::SimDeviceInformation& i) { i.offeredBootloader = "1.3"; });
    updateState().update({.status = UpdateStatus::appUpdateBootloader});
    updateState().updateBootloader();
    ASSERT_TRUE(reaches(UpdateStatus::bootloaderUpdatedSucces));
    passSentinel();
    const auto got = platformReceived();
    // The masked unlock, "0 12" and "0 4 0" must follow one another directly in the platform's
    // record.
    const std::vector<std::string> sequence = {"0 4 ******", "0 12", "0 4 0"};
    EXPECT_NE(std::search(got.begin(), got.end(), sequence.begin(), sequence.end()), got.end());

    // Without the platform's notice, the time limit ends it.
    platform().setSilent(true);
    updateState().update({.status = UpdateStatus::appUpdateBootloader});
    updateState().updateBootloader();
    // This limit runs on the app's manual clock, not the worker's: at 59 s the update still waits,
    // and at 60 s it fails.
    manualClock->advance(59s);
    EXPECT_EQ(status(), UpdateStatus::appUpdateBootloader);
    manualClock->advance(1s);
    EXPECT_EQ(status(), UpdateStatus::bootloaderUpdateFail);
}
