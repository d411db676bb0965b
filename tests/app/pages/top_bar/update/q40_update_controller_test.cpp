// Updates of the newer model through the app's controller, link and client,
// against the simulated platform and a local HTTPS server with the demo
// catalogs. Every wait of the controller runs on the manual clock; the
// platform's restarts are real and are waited for.
#include "app/pages/top_bar/update/backend/q40_update_controller.h"

#include "tests/app/pages/top_bar/update/q40_update_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace zelvo;
using namespace std::chrono_literals;
using sim::SimQ40Update;
using zelvo::testing::drainPostedEvents;
using zelvo::testing::q40Bin;
using zelvo::testing::q40FullPackage;
using zelvo::testing::q40ProgramOnlyPackage;
using zelvo::testing::waitFor;

namespace {

class Q40UpdateControllerTest : public zelvo::testing::Q40UpdateFixture {};

} // namespace

// A program-only package is installed by the running program itself: no
// switch into the bootloader, and the platform confirms the new program after
// its restart.
TEST_F(Q40UpdateControllerTest, AProgramOnlyPackageInstallsWithoutTheBootloader) {
    connectByHand();
    const auto package = q40ProgramOnlyPackage(q40Bin(3000, 6012));
    pick(package);
    EXPECT_EQ(now().message, kQ40ProgramOnly);
    EXPECT_EQ(now().fileName, "q40.zfw");
    ASSERT_TRUE(now().package);
    EXPECT_EQ(now().package->versionText(), "6.012");
    EXPECT_FALSE(now().error);

    std::vector<double> shown;
    auto watch = controller().listen([&](const Q40UpdateState& s) {
        if (s.message == kQ40Transferring)
            shown.push_back(s.progress);
    });
    onPlatform([](SimQ40Update& p) { p.frames.clear(); });
    bool ended = false;
    controller().install([&] { ended = true; });
    EXPECT_TRUE(now().busy);
    ASSERT_TRUE(waitFor([&] { return now().committed; }, 120s));
    reconnectAs(9);
    ASSERT_TRUE(pollUntil([&] { return idle(); }));
    EXPECT_TRUE(ended);
    EXPECT_TRUE(now().success);
    EXPECT_FALSE(now().error);
    EXPECT_EQ(now().message, "Прошивка 6.012 установлена. Запуск Q40 подтверждён.");
    EXPECT_EQ(commands().front(), Q40Command::status);
    EXPECT_EQ(sent(Q40Command::enterBootloader), 0u);
    EXPECT_EQ(sent(Q40Command::commit), 1u);
    // Progress is published in steps of at least half a percent.
    ASSERT_FALSE(shown.empty());
    for (size_t i = 1; i < shown.size(); ++i)
        EXPECT_GE(shown[i] - shown[i - 1], kQ40ProgressStep);
    EXPECT_LE(shown.size(), 201u);
}

// A package with the EEPROM image switches the platform into its bootloader,
// waits for it, installs from there and confirms the restart.
TEST_F(Q40UpdateControllerTest, AFullPackageGoesThroughTheBootloader) {
    connectByHand();
    pick(q40FullPackage(q40Bin(2000, 6100)).bytes(), QStringLiteral("full.bin"));
    EXPECT_EQ(now().message, kQ40WithEeprom);
    controller().install();
    EXPECT_EQ(now().message, kQ40Switching);
    throughBootloaderToCommit();
    reconnectAs(9);
    ASSERT_TRUE(pollUntil([&] { return idle(); }));
    EXPECT_EQ(now().message, "Прошивка 6.100 установлена. Запуск Q40 подтверждён.");
    EXPECT_TRUE(now().success);
    const auto all = commands();
    ASSERT_GE(all.size(), 3u);
    EXPECT_EQ(all.front(), Q40Command::enterBootloader);
    EXPECT_EQ(std::count(all.begin(), all.end(), Q40Command::begin), 1);
}

// How an installation ends when the platform reports a failure or does not
// confirm: each with its text, the package kept for another try.
TEST_F(Q40UpdateControllerTest, FailuresEndWithTheirTextAndKeepThePackage) {
    struct Case {
        const char* name;
        std::function<void(SimQ40Update&)> fault;
        // After the restart, before the polls.
        std::function<void(SimQ40Update&)> afterRestart;
        const char* text;
        bool committed;
    };
    const Case cases[] = {
        // The demonstration run's switches.
        {"stage error",
         [](SimQ40Update& p) { EXPECT_TRUE(sim::switchQ40DemoFault(p, "stage-error")); },
         {},
         "Bad state: Q40: ошибка 5, этап 2.",
         false},
        {"rollback",
         [](SimQ40Update& p) { EXPECT_TRUE(sim::switchQ40DemoFault(p, "rollback")); },
         {},
         "Bad state: Q40 вернулась к предыдущей прошивке. Новая версия не подтверждена.",
         true},
        // No program reported, or still busy: the wait goes on to its end.
        {"no program",
         {},
         [](SimQ40Update& p) { p.applicationCrc = 0; },
         "Bad state: Не удалось подтвердить запуск новой прошивки. Подключите Q40 и проверьте её состояние.",
         true},
        {"pending",
         {},
         [](SimQ40Update& p) { p.pending = 1; },
         "Bad state: Не удалось подтвердить запуск новой прошивки. Подключите Q40 и проверьте её состояние.",
         true},
    };
    connectByHand();
    pick(q40ProgramOnlyPackage(q40Bin(1200, 6012)));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        onPlatform([&](SimQ40Update& p) {
            p.clearFaults();
            p.pending = 0;
            if (c.fault)
                c.fault(p);
        });
        controller().install();
        ASSERT_TRUE(waitFor([&] { return now().committed || idle(); }, 120s));
        if (now().committed) {
            reconnectAs(9);
            if (c.afterRestart)
                onPlatform(c.afterRestart);
            ASSERT_TRUE(pollUntil([&] { return idle(); }));
        }
        EXPECT_EQ(now().message, c.text);
        EXPECT_TRUE(now().error);
        EXPECT_FALSE(now().success);
        EXPECT_EQ(now().committed, c.committed);
        EXPECT_TRUE(now().package);
    }
    onPlatform([](SimQ40Update& p) { p.pending = 0; });
}

// Pulled out during the transfer, the platform cannot answer the chunk under
// way: the link knows at once, and so does the installation, without waiting
// out the chunk's 20 s.
TEST_F(Q40UpdateControllerTest, AnUnplugDuringTheTransferEndsItAtOnce) {
    connectByHand();
    pick(q40ProgramOnlyPackage(q40Bin(3000, 6012)));
    onPlatform([](SimQ40Update& p) { p.frames.clear(); });
    auto unplugMidway = controller().listen([this](const Q40UpdateState& s) {
        if (s.message == kQ40Transferring && platform().isPlugged())
            platform().unplug();
    });
    controller().install();
    ASSERT_TRUE(waitFor([&] { return idle(); })) << "the clock never moves";
    EXPECT_EQ(now().message, "Bad state: USB-соединение потеряно.");
    EXPECT_TRUE(now().error);
    EXPECT_FALSE(now().committed);
    EXPECT_TRUE(now().package) << "kept for another try";
    EXPECT_EQ(manualClock->pendingTimers(), 0) << "nothing waits on";
    EXPECT_GE(sent(Q40Command::data), 1u);
    EXPECT_EQ(sent(Q40Command::finish), 0u);
}

// A cancel during the bootloader wait shows only once the bootloader answers:
// the platform is sent back to its program. Without an answer the wait's own
// failure wins.
TEST_F(Q40UpdateControllerTest, ACancelDuringTheBootloaderWaitReturnsToTheProgram) {
    connectByHand();
    pick(q40FullPackage(q40Bin(1500, 6101)).bytes());
    controller().install();
    ASSERT_TRUE(waitFor([&] { return sent(Q40Command::enterBootloader) == 1; }));
    controller().cancel();
    EXPECT_TRUE(now().busy);
    reconnectAs(8);
    ASSERT_TRUE(pollUntil([&] { return idle(); }));
    EXPECT_EQ(now().message, "Bad state: Обновление отменено.");
    EXPECT_TRUE(now().error);
    EXPECT_EQ(sent(Q40Command::returnToApplication), 1u);
    EXPECT_EQ(sent(Q40Command::begin), 0u);
    reconnectAs(9);

    controller().install();
    ASSERT_TRUE(waitFor([&] { return sent(Q40Command::enterBootloader) == 2; }));
    controller().cancel();
    ASSERT_TRUE(waitFor([this] { return connection().generalStatus == WorkState::disconnected; }));
    // The answer to the switch was taken before the link went down; its
    // listeners get it on a later turn, which the clock must not overtake.
    zelvo::testing::drainPostedEvents();
    // The link stays down: the bootloader never answers.
    for (int s = 0; s <= 46 && now().busy; ++s)
        manualClock->advance(kQ40PollPeriod);
    EXPECT_EQ(now().message,
              "Bad state: Загрузчик Q40 не подключился. Проверьте USB и установку загрузчика 6.00.");
    EXPECT_FALSE(now().busy);
}

// Online: the catalog entry is downloaded, verified and installed; a
// download that does not match its entry, or is not there, installs nothing.
TEST_F(Q40UpdateControllerTest, OnlineInstallsVerifyTheDownloadFirst) {
    connectByHand();
    const FirmwareModel catalog = demoCatalog();
    ASSERT_FALSE(catalog.frimwareList.empty());
    const FirmwareInfoModel newest = catalog.frimwareList.front();
    ASSERT_EQ(newest.version, "1.025");

    FirmwareInfoModel wrongCrc = newest;
    wrongCrc.crc32 = "1";
    FirmwareInfoModel missing = newest;
    missing.url = server.url("/Zelvo/Firmware/Zelvo_q40/Stable/missing.zfw").toString().toStdString();
    const std::pair<const FirmwareInfoModel*, const char*> failures[] = {
        {&wrongCrc, "FormatException: CRC скачанного файла не совпадает с каталогом."},
        {&missing, "Bad state: Сервер вернул HTTP 404."},
    };
    for (const auto& [entry, text] : failures) {
        bool ended = false;
        controller().installRemote(*entry, [&] { ended = true; });
        EXPECT_TRUE(now().downloading);
        ASSERT_TRUE(waitFor([&] { return ended; }));
        EXPECT_EQ(now().message, text);
        EXPECT_TRUE(now().error);
        EXPECT_FALSE(now().package);
    }
    EXPECT_EQ(sent(Q40Command::enterBootloader), 0u);

    controller().installRemote(newest);
    EXPECT_EQ(now().fileName, "zelvo_q40_1.025.zfw");
    EXPECT_EQ(now().message, kQ40Downloading);
    throughBootloaderToCommit();
    reconnectAs(9);
    ASSERT_TRUE(pollUntil([&] { return idle(); }));
    EXPECT_EQ(now().message, "Прошивка 1.025 установлена. Запуск Q40 подтверждён.");
    EXPECT_TRUE(now().success);
}

// A cancelled download is no error; disposal cancels a running download and
// publishes nothing more.
TEST_F(Q40UpdateControllerTest, CancelledDownloadsAndDisposal) {
    connectByHand();
    const FirmwareInfoModel newest = demoCatalog().frimwareList.at(0);
    bool ended = false;
    controller().installRemote(newest, [&] { ended = true; });
    controller().cancel();
    ASSERT_TRUE(waitFor([&] { return ended; }));
    EXPECT_EQ(now().message, "Загрузка отменена.");
    EXPECT_FALSE(now().error);
    EXPECT_FALSE(now().busy);
    EXPECT_FALSE(now().package);

    controller().installRemote(newest);
    const auto cancellation = controller().cancellation();
    ASSERT_TRUE(cancellation);
    int published = 0;
    auto watch = controller().listen([&](const Q40UpdateState&) { ++published; });
    controller().dispose();
    EXPECT_TRUE(cancellation->isCancelled());
    zelvo::testing::drainPostedEvents();
    controller().select();
    controller().install();
    controller()._show("после", {.busy = false});
    EXPECT_EQ(published, 0);
    EXPECT_EQ(now().message, kQ40Downloading);
}

// Unplugged, an installation starts nothing and says why; a damaged file
// after a good one is told and leaves the good package.
TEST_F(Q40UpdateControllerTest, WithoutALinkOnlyTheFileChoiceWorks) {
    const auto good = q40ProgramOnlyPackage(q40Bin(1000, 6012));
    pick(good);
    ASSERT_TRUE(now().package);
    auto damaged = good;
    damaged[20] ^= 0xFF; // the program length, under the header CRC
    pick(damaged, QStringLiteral("broken.zfw"));
    EXPECT_EQ(now().message, "FormatException: Пакет Q40 повреждён или имеет неподдерживаемый формат.");
    EXPECT_TRUE(now().error);
    ASSERT_TRUE(now().package);
    EXPECT_EQ(now().package->bytes(), good);
    EXPECT_EQ(now().fileName, "q40.zfw");

    controller().install();
    EXPECT_EQ(now().message, kQ40NotConnected);
    EXPECT_TRUE(now().error);
    EXPECT_FALSE(now().busy);
    controller().installRemote(FirmwareInfoModel{});
    EXPECT_EQ(now().message, kQ40NotConnected);
    EXPECT_TRUE(commands().empty());
}

// Progress reports that move less than half a percent from the one shown
// are not published; a new message always is.
TEST(Q40UpdateProgress, SmallStepsAreNotPublished) {
    clock::ManualClock time;
    Q40UpdateController controller(
        nullptr, {}, [] { return true; }, nullptr,
        std::shared_ptr<clock::UiClock>(&time, [](clock::UiClock*) {}));
    controller._show(kQ40Transferring, {.progress = 0.0});
    std::vector<double> published;
    auto watch = controller.listen([&](const Q40UpdateState& s) { published.push_back(s.progress); });
    for (double p : {0.001, 0.004, 0.006})
        controller._show(kQ40Transferring, {.progress = p});
    EXPECT_EQ(published, std::vector<double>{0.006});
    controller._show(kQ40Installing, {.committed = true});
    controller._show(kQ40Installing, {.committed = true, .progress = 0.007});
    EXPECT_EQ(published, (std::vector<double>{0.006, 0.006, 0.007}));
}

TEST(Q40UpdateFailureText, PrefixesByKind) {
    EXPECT_EQ(q40FailureText(stateFailure("x")), "Bad state: x");
    EXPECT_EQ(q40FailureText(formatFailure("y")), "FormatException: y");
    EXPECT_EQ(q40FailureText(Q40DownloadCancelled()), "Загрузка отменена.");
    EXPECT_EQ(q40FailureText(timeoutFailure("z")), "z");
    EXPECT_EQ(q40FailureText(networkFailure("w")), "w");
}
