// The older line's update screen on the app's link to a simulated older-line
// platform, with a local firmware server.
#include "app/components/navigation/sidebar_connection_status.h"
#include "app/components/theme/app_theme_scope.h"
#include "app/components/theme/theme_definition.h"
#include "app/components/widgets/firmware_widgets.h"
#include "app/pages/top_bar/device_info/backend/version.h"
#include "app/pages/top_bar/update/backend/older_update_protocol.h"
#include "app/pages/top_bar/update/view/firmware_progress.h"
#include "app/pages/top_bar/update/view/firmware_update_view.h"
#include "sim/features/device_information.h"
#include "tests/app/driver/screen_on_link_fixture.h"
#include "tests/app/pages/top_bar/update/older_install_fixture.h"
#include "tests/support/icon_ink.h"
#include "tests/support/layout_checks.h"

#include <QApplication>
#include <QBoxLayout>
#include <QFontInfo>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>

#include <cmath>
#include <limits>

using namespace zelvo;
using namespace zelvo::testing;
using namespace std::chrono_literals;

namespace {

// Puts the update screen on a link to the older-line simulated platform and adds
// OlderInstallFixture, whose helpers (serveFile, install, reaches, advanceWorker, onPlatform,
// preferences) the tests use.
class FirmwareUpdateViewTest : public ScreenOnLinkFixture<FirmwareUpdateView, OlderInstallFixture> {
protected:
    // Set in the constructor, so it is already in place when the fixture's SetUp runs.
    FirmwareUpdateViewTest() { inNavigator = true; }

    template <class T = QWidget> T* find(const QString& name) const { return window->findChild<T*>(name); }
    // Visible relative to the window, so it can be checked even while the window itself is hidden;
    // a missing widget counts as not shown.
    bool shown(const QString& name) const {
        QWidget* w = find(name);
        return w && w->isVisibleTo(window.get());
    }
    // A panel made anew is shown once the event loop turns.
    bool shownSoon(const QString& name) {
        return waitFor([&] { return shown(name); });
    }
    // Clicks the named button; false when it is missing, hidden or disabled.
    bool click(const QString& name) {
        auto* button = find<QPushButton>(name);
        if (!button || !button->isVisibleTo(window.get()) || !button->isEnabled())
            return false;
        // click() emits the button's signals without a mouse, so the button need not be scrolled
        // into view.
        button->click();
        return true;
    }
    // A label is tried first, then a push button; an empty string comes back when neither exists,
    // so a missing widget reads as empty text.
    QString textOf(const QString& name) const {
        if (auto* label = find<QLabel>(name))
            return label->text();
        if (auto* button = find<QPushButton>(name))
            return button->text();
        return {};
    }
    // Every message box on the screen, as "title: text".
    QStringList messages() const {
        QStringList all;
        // Hidden message boxes are left out, so a message taken away by hiding it no longer
        // counts.
        for (FirmwareMessage* m : window->findChildren<FirmwareMessage*>())
            if (m->isVisibleTo(window.get()))
                all << m->title() + QStringLiteral(": ") + m->text();
        return all;
    }
    // Matches a substring over all messages joined, so a title, a prefix such as "Доступен
    // загрузчик" or a part of a text also matches.
    bool showsMessage(const QString& text) const { return messages().join(u'\n').contains(text); }

    void serveCatalog(const FirmwareInfoModel& entry, std::vector<FirmwareInfoModel> more = {}) {
        nlohmann::ordered_json list = nlohmann::ordered_json::array();
        // The first entry goes first, followed by `more` in its order; each field is written as
        // the model holds it.
        more.insert(more.begin(), entry);
        for (const FirmwareInfoModel& e : more)
            list.push_back({{"Version", e.version},
                            {"Date", e.date},
                            {"Crc32", e.crc32},
                            {"Size", e.size},
                            {"Name", e.name},
                            {"Url", e.url},
                            {"Description", e.description}});
        // Served as JSON at the older catalog path, with the older model's device name.
        server.serve(std::string(kOlderCatalogPath),
                     QByteArray::fromStdString(catalogDocument("Zelvo-r", list).dump()),
                     {.contentType = "application/json"});
    }
    void platformVersions(const std::function<void(sim::SimDeviceInformation&)>& change) {
        platform().inspect<sim::SimDeviceInformation>(change);
    }
    bool catalogShown() { return shownSoon(QStringLiteral("firmware-install")); }
    // Keeps pictures of the window as it is, at 1300 × 800 and 400 × 600, dark
    // and light, as `name`-width-theme.png; back at 1300 × 800, dark. The
    // layouts settle first; a running bar's animation does not end, so it is
    // not waited for.
    void keep(const QString& name) {
        // Applies the theme to the whole application, not only the window, then resizes and lets
        // layouts and posted events settle.
        const auto look = [this](int width, int height, bool light) {
            applyTheme(*qApp, light ? lightTheme() : darkTheme());
            window->resize(width, height);
            QApplication::processEvents();
            drainPostedEvents();
        };
        for (const auto& [width, height] : {std::pair{1300, 800}, std::pair{400, 600}})
            for (bool light : {false, true}) {
                look(width, height, light);
                keepScreenshot(*window,
                               QStringLiteral("%1-%2-%3").arg(name).arg(width).arg(light ? "light" : "dark"));
            }
        // Restores the size and theme the tests otherwise run at, so later checks see the usual
        // layout.
        look(1300, 800, false);
    }
};

} // namespace

TEST_F(FirmwareUpdateViewTest, AnUpdateIsOfferedConfirmedInstalledAndCountedDownToTheRestart) {
    // The platform reports 0.999 and the catalog offers 1.000, so the check offers an install.
    platformVersions([](sim::SimDeviceInformation& i) { i.versions.firmware = "0.999"; });
    const std::vector<uint8_t> file = olderUpdateFile(256);
    serveCatalog(serveFile(file, "1.000"));
    connectByHand();
    show();
    EXPECT_EQ(textOf(QStringLiteral("firmware-installed")), QStringLiteral("v0.999"));
    ASSERT_TRUE(click(QStringLiteral("firmware-check")));
    ASSERT_TRUE(catalogShown());
    EXPECT_EQ(textOf(QStringLiteral("firmware-install")), QStringLiteral("Установить v1.000"));

    // Install opens a confirmation that animates in; its text is checked only once the animations
    // end.
    ASSERT_TRUE(click(QStringLiteral("firmware-install")));
    ASSERT_TRUE(waitForAnimations());
    EXPECT_EQ(
        textOf(QStringLiteral("firmware-confirm-text")),
        QStringLiteral(
            "Текущая версия: v0.999\nНовая версия: v1.000\n\nПлатформа перезапустится после установки."));
    keepScreenshot(*window, QStringLiteral("update-confirm"));
    ASSERT_TRUE(click(QStringLiteral("firmware-confirm-yes")));

    // Once the platform's check passes, the status is appDone and the countdown to the restart
    // starts.
    ASSERT_TRUE(reaches(UpdateStatus::appDone));
    EXPECT_FALSE(shown(QStringLiteral("firmware-cancel"))) << "no cancel once the check passed";
    // Its first frame counts the whole wait, the bar empty: nothing of the
    // transfer's last progress.
    EXPECT_EQ(textOf(QStringLiteral("firmware-update-progress-text")).toStdString(), "10 с до перезапуска");
    EXPECT_EQ(find<QProgressBar>(QStringLiteral("firmware-update-progress"))->value(), 0);
    keep(QStringLiteral("update-countdown-first"));
    // Ten worker seconds with the label expected at 10, 9, … 1 after each; the eleventh second
    // ends the countdown with uploadSucces.
    for (int left = 10; left >= 1; --left) {
        advanceWorker(1s);
        const QString expected = QString::number(left) + QStringLiteral(" с до перезапуска");
        ASSERT_TRUE(waitFor([&] {
            return textOf(QStringLiteral("firmware-update-progress-text")) == expected;
        })) << textOf(QStringLiteral("firmware-update-progress-text")).toStdString();
    }
    keepScreenshot(*window, QStringLiteral("update-countdown"));
    advanceWorker(1s);
    ASSERT_TRUE(reaches(UpdateStatus::uploadSucces));
    ASSERT_TRUE(waitFor([&] {
        int restarts = 0;
        // The simulated update feature counts the restarts it was told to do.
        onPlatform([&](sim::SimOlderUpdate& p) { restarts = p.restarts; });
        return restarts == 1;
    })) << "\"0 9\" restarts the platform";
    // The platform restarts: while it is away the result stays above the check button.
    ASSERT_TRUE(waitFor([&] { return connection().generalStatus != WorkState::connected; }));
    ASSERT_TRUE(shownSoon(QStringLiteral("firmware-update-result")));
    EXPECT_TRUE(
        showsMessage(QStringLiteral("Прошивка загружена: Платформа перезапускается с новой версией.")))
        << messages().join(u'\n').toStdString();
    EXPECT_TRUE(find<QPushButton>(QStringLiteral("firmware-check")));

    // It comes back running the new version, and the catalog finds it installed.
    ASSERT_TRUE(waitFor([this] { return platform().isPlugged() && bothWorkersDown(); }));
    // The link does not come back by itself once the platform is plugged again; the test connects
    // it.
    connectByHand();
    // Versions are read again at connect, so the installed label moves to the new version.
    ASSERT_TRUE(waitFor([&] {
        return textOf(QStringLiteral("firmware-installed")) == QStringLiteral("v1.000");
    })) << textOf(QStringLiteral("firmware-installed")).toStdString();
    EXPECT_TRUE(waitFor([&] {
        return showsMessage(QStringLiteral("Прошивка загружена: Платформа перезапускается с новой версией."));
    })) << messages().join(u'\n').toStdString();
    keepScreenshot(*window, QStringLiteral("update-installed"));
    // The check button may stay disabled while the new link settles, hence waiting for a click
    // that succeeds.
    ASSERT_TRUE(waitFor([&] { return click(QStringLiteral("firmware-check")); }));
    ASSERT_TRUE(catalogShown());
    // With the catalog's version equal to the installed one, install becomes reinstall.
    EXPECT_EQ(textOf(QStringLiteral("firmware-install")), QStringLiteral("Переустановить"));
    EXPECT_TRUE(showsMessage(QStringLiteral("Эта версия уже установлена")));
}

TEST_F(FirmwareUpdateViewTest, ARefusedInstallShowsWhyAboveTheCatalog) {
    const FirmwareInfoModel entry = serveFile(olderUpdateFile(300), "2.16");
    serveCatalog(entry);
    // The simulated platform fails its check of the upload, which ends the install with
    // uploadError.
    onPlatform([](sim::SimOlderUpdate& p) { p.failCheck = true; });
    connectByHand();
    show();
    ASSERT_TRUE(click(QStringLiteral("firmware-check")));
    ASSERT_TRUE(catalogShown());
    install(entry);
    ASSERT_TRUE(reaches(UpdateStatus::uploadError));
    ASSERT_TRUE(shownSoon(QStringLiteral("firmware-update-result")));
    EXPECT_TRUE(showsMessage(QStringLiteral("Обновление не завершено: Ошибка загрузки прошивки")));
    // The result is shown above the catalog without replacing it, so the user can try again from
    // there.
    EXPECT_TRUE(find(QStringLiteral("firmware-install"))) << "the catalog stays below it";
}

TEST_F(FirmwareUpdateViewTest, ADamagedDownloadOrABrokenUnlockSettingIsNamedAsSuch) {
    FirmwareInfoModel entry = serveFile(olderUpdateFile(300), "2.16");
    // Flipping the lowest bit of the catalog's CRC32 makes the downloaded file disagree with its
    // entry, so the install ends as appDownloadDamaged.
    entry.crc32 = std::to_string(std::stoul(entry.crc32) ^ 1u);
    serveCatalog(entry);
    connectByHand();
    show();
    ASSERT_TRUE(click(QStringLiteral("firmware-check")));
    ASSERT_TRUE(catalogShown());
    install(entry);
    ASSERT_TRUE(reaches(UpdateStatus::appDownloadDamaged));
    ASSERT_TRUE(shownSoon(QStringLiteral("firmware-update-result")));
    EXPECT_TRUE(showsMessage(QStringLiteral("Обновление не завершено: Скачанный файл прошивки повреждён: его "
                                            "размер или CRC32 не совпадает с каталогом")))
        << messages().join(u'\n').toStdString();
    keepScreenshot(*window, QStringLiteral("update-damaged"));

    // With this unlock code stored, the next install of the same entry ends as
    // appUnlockCodeBroken, and the message names the setting by its key.
    preferences->setString(kUnlockCodeEntry, "47391");
    install(entry);
    ASSERT_TRUE(reaches(UpdateStatus::appUnlockCodeBroken));
    EXPECT_TRUE(waitFor([&] {
        return showsMessage(
            QStringLiteral("Обновление не завершено: Настройка firmware.unlockCode повреждена"));
    })) << messages().join(u'\n').toStdString();
    // Shows the screen again at 400 × 600 in the light theme for the picture of the narrow layout.
    show(400, 600, lightTheme());
    keepScreenshot(*window, QStringLiteral("update-unlock-code-400-light"));
}

TEST_F(FirmwareUpdateViewTest, WithoutAConnectionNothingIsKnownAndNothingCanStart) {
    show();
    EXPECT_TRUE(showsMessage(
        QStringLiteral("Нет соединения: Подключите аудиоплатформу, чтобы проверить обновления.")));
    EXPECT_EQ(textOf(QStringLiteral("firmware-installed")), QStringLiteral("—"));
    // The bootloader and revision values show a dash while nothing is known.
    for (const char* name : {"firmware-bootloader", "firmware-revision"})
        EXPECT_EQ(find<FirmwareValue>(QString::fromLatin1(name))->value(), QStringLiteral("—")) << name;
    EXPECT_FALSE(find<QPushButton>(QStringLiteral("firmware-check"))->isEnabled());
    // click() returns false for the disabled button, so nothing starts.
    EXPECT_FALSE(click(QStringLiteral("firmware-check")));
}

TEST_F(FirmwareUpdateViewTest, TheNewerModelGetsItsOwnScreenUntilAnotherPlatformReportsItsModel) {
    // The platform reports the newer model; before connecting the view has no model yet and shows
    // its own screen.
    platformVersions([](sim::SimDeviceInformation& i) { i.versions.model = "Zelvo-Q40"; });
    show();
    EXPECT_FALSE(view->showsNewerModel());
    connectByHand();
    ASSERT_TRUE(waitFor([&] { return view->showsNewerModel(); }));
    // The newer model's screen is a child of this view, found by its object name.
    auto* newer = view->findChild<QWidget*>(QStringLiteral("q40-firmware-view"));
    ASSERT_NE(newer, nullptr) << "the newer model's own update screen";
    EXPECT_TRUE(newer->isVisible());
    platform().unplug();
    ASSERT_TRUE(waitFor([&] { return connection().generalStatus == WorkState::disconnected; }));
    // A connection asked for while the workers still wind down is not made.
    ASSERT_TRUE(waitFor([this] { return bothWorkersDown(); }));
    // The disconnect alone does not switch back; only a platform that reports another model does.
    EXPECT_TRUE(view->showsNewerModel());
    platformVersions([](sim::SimDeviceInformation& i) { i.versions.model = "Zelvo-r"; });
    platform().replug();
    connectByHand();
    EXPECT_TRUE(waitFor([&] { return !view->showsNewerModel(); }));
}

// The platform answers a bootloader update with 12 (installed now) or 11
// (installed already: the versions read at connect were older than the
// platform); either way its versions are read again, so that the installed
// bootloader is the one shown and the catalog follows the offer, with the
// answer above it until the user's next check or a disconnect. An update that
// gets no answer ends failed at its time limit, the offer still there to try
// again.
TEST_F(FirmwareUpdateViewTest, ABootloaderUpdateEndsWithTheNewVersionShownAndTheCatalogToInstallFrom) {
    serveCatalog(serveFile(olderUpdateFile(300), "2.16"));
    // installedBehindTheScreen gives the platform the offered bootloader after the check, so it
    // answers that none is needed; unansweredFirst lets one attempt time out first; endsWithACheck
    // chooses whether a new check or an unplug clears the answer.
    struct Case {
        const char* name;
        bool installedBehindTheScreen;
        bool unansweredFirst;
        UpdateStatus answer;
        const char* result;
        bool endsWithACheck;
    };
    for (const Case& c : {Case{"updated", false, true, UpdateStatus::bootloaderUpdatedSucces,
                               "Загрузчик обновлен успешно", true},
                          Case{"updated already", true, false, UpdateStatus::noBootloaderUpdateRequired,
                               "Не требуется обновление загрузчика", false}}) {
        SCOPED_TRACE(c.name);
        std::string offered;
        // Makes the simulated platform offer a newer bootloader and records the version it offers.
        platformVersions([&](sim::SimDeviceInformation& i) {
            i.offerNewerBootloader();
            offered = i.offeredBootloader;
        });
        // The second case starts on the first case's live link; unplug and replug so the versions
        // with the new offer are read at connect.
        if (connection().generalStatus == WorkState::connected) {
            platform().unplug();
            ASSERT_TRUE(waitFor([this] { return bothWorkersDown(); }));
            platform().replug();
        }
        connectByHand();
        // The window is made once, in the first case, and reused in the second.
        if (!window)
            show();
        ASSERT_TRUE(waitFor([&] { return click(QStringLiteral("firmware-check")); }));
        ASSERT_TRUE(shownSoon(QStringLiteral("firmware-update-bootloader")));
        EXPECT_FALSE(find(QStringLiteral("firmware-install"))) << "only the bootloader panel";
        EXPECT_TRUE(showsMessage(QStringLiteral("Доступен загрузчик v") + QString::fromStdString(offered)));
        if (c.installedBehindTheScreen)
            platformVersions(
                [](sim::SimDeviceInformation& i) { i.versions.bootloader = i.offeredBootloader; });
        if (c.unansweredFirst) {
            keep(QStringLiteral("update-bootloader-offer"));
            // The link does not take the update command: no answer comes.
            refuse = [](std::string_view text) { return text == olderUpdate::kBootloaderCommand; };
            ASSERT_TRUE(click(QStringLiteral("firmware-update-bootloader")));
            keep(QStringLiteral("update-bootloader-running"));
            // Advancing by exactly the bootloader time-out ends the attempt as
            // bootloaderUpdateFail.
            manualClock->advance(olderUpdate::kBootloaderUpdateTimeout);
            EXPECT_EQ(status(), UpdateStatus::bootloaderUpdateFail);
            ASSERT_TRUE(shownSoon(QStringLiteral("firmware-bootloader-result")));
            EXPECT_TRUE(showsMessage(QStringLiteral("Ошибка обновления загрузчика")));
            // Clears the filter, so the next attempt reaches the platform.
            refuse = nullptr;
        }

        ASSERT_TRUE(click(QStringLiteral("firmware-update-bootloader")));
        EXPECT_EQ(textOf(QStringLiteral("firmware-update-status")), QStringLiteral("Обновляю загрузчик..."));
        ASSERT_TRUE(reaches(c.answer));
        // Versions read again after the answer show the offered bootloader in both cases.
        ASSERT_TRUE(waitFor([&] {
            return find<FirmwareValue>(QStringLiteral("firmware-bootloader"))->value() ==
                   QString::fromStdString(offered);
        })) << find<FirmwareValue>(QStringLiteral("firmware-bootloader"))->value().toStdString();
        ASSERT_TRUE(catalogShown());
        EXPECT_FALSE(find(QStringLiteral("firmware-update-bootloader")));
        EXPECT_FALSE(showsMessage(QStringLiteral("Доступен загрузчик")));
        const QString result = QString::fromUtf8(c.result) + QStringLiteral(": ");
        const auto resultShown = [&] {
            auto* shownResult = find<FirmwareMessage>(QStringLiteral("firmware-bootloader-result"));
            return shownResult && shownResult->isVisibleTo(window.get()) && !shownResult->isError() &&
                   shownResult->title() + QStringLiteral(": ") + shownResult->text() == result;
        };
        EXPECT_TRUE(resultShown()) << messages().join(u'\n').toStdString();
        // Two seconds of the UI clock pass and every event drains; the answer must not be taken
        // away by time.
        manualClock->advance(2s);
        QApplication::processEvents();
        drainPostedEvents();
        EXPECT_TRUE(resultShown()) << "still there 2 s later: " << messages().join(u'\n').toStdString();
        EXPECT_TRUE(find(QStringLiteral("firmware-install")));
        if (c.unansweredFirst)
            keep(QStringLiteral("update-bootloader-updated"));
        if (c.endsWithACheck) {
            // A new check finds no offer either, and the answer gives way to it.
            ASSERT_TRUE(click(QStringLiteral("firmware-refresh")));
            ASSERT_TRUE(catalogShown());
            EXPECT_FALSE(find(QStringLiteral("firmware-update-bootloader")));
        } else {
            // Unplugging clears the catalog, and the answer with it.
            platform().unplug();
            ASSERT_TRUE(waitFor([&] { return connection().generalStatus == WorkState::disconnected; }));
            ASSERT_TRUE(waitFor([&] { return !find(QStringLiteral("firmware-install")); }));
        }
        // Either way ends with no answer shown and no message of it left.
        EXPECT_FALSE(find(QStringLiteral("firmware-bootloader-result")));
        EXPECT_FALSE(showsMessage(QString::fromUtf8(c.result))) << messages().join(u'\n').toStdString();
    }
}

TEST_F(FirmwareUpdateViewTest, ABrokenUnlockSettingLeavesTheBootloaderOfferWithWhyItWasNotUpdated) {
    platformVersions([](sim::SimDeviceInformation& i) { i.offerNewerBootloader(); });
    serveCatalog(serveFile(olderUpdateFile(300), "2.16"));
    connectByHand();
    show();
    ASSERT_TRUE(click(QStringLiteral("firmware-check")));
    ASSERT_TRUE(shownSoon(QStringLiteral("firmware-update-bootloader")));
    // Set only after the offer appeared, so it is the update itself that meets the broken setting.
    preferences->setString(kUnlockCodeEntry, "unlock");
    ASSERT_TRUE(click(QStringLiteral("firmware-update-bootloader")));
    ASSERT_TRUE(reaches(UpdateStatus::appUnlockCodeBroken));
    ASSERT_TRUE(shownSoon(QStringLiteral("firmware-bootloader-result")));
    EXPECT_TRUE(
        showsMessage(QStringLiteral("Загрузчик не обновлён: Настройка firmware.unlockCode повреждена")))
        << messages().join(u'\n').toStdString();
    // The offer stays, so the user can try again once the setting is right.
    EXPECT_TRUE(find(QStringLiteral("firmware-update-bootloader")));
    keepScreenshot(*window, QStringLiteral("update-bootloader-unlock-code"));
}

// The restart that ends an install takes the platform off the link on
// purpose: the side bar and the platform panel name that step, amber and
// without asking for the cable, until the platform is back or the restart's
// time limit has passed; then a link still down is lost as any other.
TEST_F(FirmwareUpdateViewTest, TheRestartAfterAnInstallIsAStepUntilThePlatformIsBackOrItsLimitPasses) {
    const FirmwareInfoModel entry = serveFile(olderUpdateFile(256));
    connectByHand();
    show();
    // A side-bar status widget made apart from the window; its text and colour are expected to
    // follow the same connection state the screen shows.
    SidebarConnectionStatus sidebar(false, {}, {}, nullptr);
    auto platformMessage = [&] {
        auto* link = find<FirmwareMessage>(QStringLiteral("firmware-connection"));
        return (link->title() + QStringLiteral(": ") + link->text()).toStdString();
    };
    const std::string restarting =
        (firmwareRestartTitle() + QStringLiteral(": ") + firmwareRestartText()).toStdString();
    const std::string missing = "Нет соединения: Подключите аудиоплатформу, чтобы проверить обновления.";
    // Each call installs the entry, runs the whole countdown and sees the platform drop off the
    // link as a restart and not as a lost cable.
    auto installAndRestart = [&] {
        install(entry);
        ASSERT_TRUE(reaches(UpdateStatus::appDone));
        // Steps the worker through every countdown second and one more, which ends the countdown,
        // as the first test's 10 + 1 seconds do.
        advanceWorker(olderUpdate::kRestartCountdownStep * (olderUpdate::kRestartCountdownSeconds + 1));
        ASSERT_TRUE(reaches(UpdateStatus::uploadSucces));
        ASSERT_TRUE(waitFor([&] { return connection().generalStatus == WorkState::disconnected; }));
        EXPECT_EQ(platformMessage(), restarting);
        EXPECT_EQ(sidebar.text(), QStringLiteral("Перезапуск платформы…"));
        // The side bar takes the colour it gives a link that is connecting.
        EXPECT_EQ(sidebar.statusColor(), sidebarStatusColor(WorkState::connecting, false));
        // The platform is back on the bus; the link waits for the user.
        ASSERT_TRUE(waitFor([this] { return platform().isPlugged() && bothWorkersDown(); }));
    };

    installAndRestart();
    keep(QStringLiteral("update-restart"));
    connectByHand();
    // Once connected again, the restart message gives way to the connected one.
    ASSERT_TRUE(waitFor([&] { return platformMessage().starts_with("Платформа подключена"); }))
        << platformMessage();
    EXPECT_EQ(sidebar.text(), QStringLiteral("Подключено · USB HID"));

    installAndRestart();
    // 1 ms before the away limit the restart message still holds; at the limit the link counts as
    // lost like any other.
    manualClock->advance(olderUpdate::kRestartAwayLimit - 1ms);
    EXPECT_EQ(platformMessage(), restarting);
    manualClock->advance(1ms);
    EXPECT_EQ(platformMessage(), missing);
    EXPECT_EQ(sidebar.text(), QStringLiteral("Нет подключения"));
    EXPECT_EQ(sidebar.statusColor(), sidebarStatusColor(WorkState::disconnected, false));
}

TEST(FirmwareProgressTest, TheLabelFollowsTheStatusAndTheProgressWithinItsLimits) {
    struct Case {
        UpdateStatus status;
        double progress;
        const char* label;
        int step;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // 0.996 is shown as 100 %, 1.7 is held at 100 % and NaN reads as 0 %. In the countdown the
    // fraction becomes seconds left: 0.0 shows 10 s, 0.9 shows 1 s and 0.97 shows 0 s. Steps:
    // download 0, upload and unlock 1, check 2, countdown 3, success 4.
    for (const Case& c :
         {Case{UpdateStatus::appUpload, 0.996, "100 %", 1}, Case{UpdateStatus::appDownload, 0.5, "50 %", 0},
          Case{UpdateStatus::appDownload, nan, "0 %", 0}, Case{UpdateStatus::appUpload, 1.7, "100 %", 1},
          Case{UpdateStatus::appDone, 0.0, "10 с до перезапуска", 3},
          Case{UpdateStatus::appDone, 0.9, "1 с до перезапуска", 3},
          Case{UpdateStatus::appDone, 0.97, "0 с до перезапуска", 3},
          Case{UpdateStatus::uploadSucces, 0.0, "Готово", 4}, Case{UpdateStatus::appCheck, 0.3, "30 %", 2},
          Case{UpdateStatus::appUnlock, 0.0, "0 %", 1}}) {
        SCOPED_TRACE(updateStatusText(c.status));
        const UpdateViewModel model{.progress = c.progress, .status = c.status};
        EXPECT_EQ(firmwareProgressLabel(model), QString::fromUtf8(c.label));
        EXPECT_EQ(firmwareProgressStep(c.status), c.step);
    }
    // The check has no measured fraction, while the countdown does.
    EXPECT_FALSE(firmwareProgressMeasured(UpdateStatus::appCheck));
    EXPECT_TRUE(firmwareProgressMeasured(UpdateStatus::appDone));
}

TEST_F(FirmwareUpdateViewTest, PanelsStandSideBySideFromTheirBreakpointAndNothingIsCut) {
    platformVersions([](sim::SimDeviceInformation& i) {
        // Long names and a two-line description make text that would push panels wider than the
        // window if it did not wrap.
        i.versions.firmwareName = "Основная_прошивка_платформы_с_очень_длинным_названием";
    });
    FirmwareInfoModel entry = serveFile(olderUpdateFile(300), "2.16");
    entry.name = "Очень длинное название выпуска, которое не помещается в одну строку списка версий";
    entry.description =
        "Новый эквалайзер.\nИсправлена работа CAN-шины на автомобилях с длинными именами профилей, "
        "которые раньше обрезались на экране.";
    FirmwareInfoModel older = entry;
    older.version = "2.15";
    // Two entries, so the version list has more than one line to show.
    serveCatalog(entry, {older});
    connectByHand();
    for (const AppTheme* theme : {&darkTheme(), &lightTheme()}) {
        for (int width : {1300, 850, 849, 360}) {
            const QString name =
                QStringLiteral("update-%1-%2").arg(width).arg(theme == &darkTheme() ? "dark" : "light");
            SCOPED_TRACE(name.toStdString());
            // Resets the shared update state before each pass, so the screen starts at the intro
            // and not at the previous pass's failure.
            updateState().update({.status = UpdateStatus::appNoUpdateRequired});
            show(width, 800, *theme);
            keepScreenshot(*window, name + QStringLiteral("-intro"));
            ASSERT_TRUE(click(QStringLiteral("firmware-check")));
            ASSERT_TRUE(catalogShown());
            const QWidget* platformPanel = find(QStringLiteral("firmware-platform"));
            const QWidget* actions = find(QStringLiteral("firmware-actions"));
            // The panels share a top edge only from 850 pixels up; 849 is the width just under it,
            // so both sides of the switch are checked.
            EXPECT_EQ(platformPanel->y() == actions->y(), width >= 850);
            EXPECT_EQ(widgetsCutSideways(*window), QStringList());
            keepScreenshot(*window, name + QStringLiteral("-catalog"));
            // Writing the shared update state drives the view directly, with no transfer running.
            updateState().update({.progress = 0.42, .status = UpdateStatus::appUpload});
            QApplication::processEvents();
            EXPECT_EQ(textOf(QStringLiteral("firmware-update-progress-text")), QStringLiteral("42 %"));
            keepScreenshot(*window, name + QStringLiteral("-busy"));
            updateState().update({.status = UpdateStatus::appDownloadError});
            QApplication::processEvents();
            keepScreenshot(*window, name + QStringLiteral("-failed"));
        }
    }
}

// At the narrowest window, a middle width and the desktop size, in both
// themes, with the
// catalog loaded: nothing is cut and no button squeezed, the filled buttons
// draw their icons in the colour on the accent, the version list has room for its two lines, the confirmation
// reads as the newer model's does, and an update that starts from the top of
// the page is shown in view.
TEST_F(FirmwareUpdateViewTest, TheScreenFitsTheNarrowestAndTheDesktopWindow) {
    FirmwareInfoModel entry = serveFile(olderUpdateFile(300), "2.16");
    entry.name = "Очень длинное название выпуска, которое не помещается в одну строку списка версий";
    serveCatalog(entry);
    connectByHand();
    for (const auto& [width, height] : {std::pair{400, 600}, std::pair{900, 700}, std::pair{1300, 800}})
        for (const AppTheme* theme : {&darkTheme(), &lightTheme()}) {
            const QString name =
                QStringLiteral("update-fit-%1-%2").arg(width).arg(theme == &darkTheme() ? "dark" : "light");
            SCOPED_TRACE(name.toStdString());
            updateState().update({.status = UpdateStatus::appNoUpdateRequired});
            show(width, height, *theme);
            auto* check = find<QPushButton>(QStringLiteral("firmware-check"));
            ASSERT_TRUE(check);
            // The filled check button's icon is drawn in the colour meant for text on the accent.
            EXPECT_TRUE(sameInk(iconInk(check->icon()), appColors(check).onAccent()))
                << iconInk(check->icon()).name().toStdString();
            ASSERT_TRUE(click(QStringLiteral("firmware-check")));
            ASSERT_TRUE(catalogShown());
            QApplication::processEvents();
            EXPECT_EQ(widgetsCutSideways(*window), QStringList());
            EXPECT_EQ(buttonsCut(*window), QStringList());
            auto* install = find<QPushButton>(QStringLiteral("firmware-install"));
            EXPECT_TRUE(sameInk(iconInk(install->icon()), appColors(install).onAccent()))
                << iconInk(install->icon()).name().toStdString();
            auto* versions = find<FirmwareVersionSelect>(QStringLiteral("firmware-version-select"));
            ASSERT_TRUE(versions);
            // The version list has room for two text lines plus 8 pixels.
            EXPECT_GE(versions->height(), 2 * versions->fontMetrics().lineSpacing() + 8);
            keepScreenshot(*window, name + QStringLiteral("-catalog"));
            // The whole page, below the fold too.
            keepScreenshot(*find<QScrollArea>(QStringLiteral("firmware-scroll"))->widget(),
                           name + QStringLiteral("-catalog-page"));

            ASSERT_TRUE(click(QStringLiteral("firmware-install")));
            ASSERT_TRUE(waitFor([&] { return find(QStringLiteral("firmware-confirm-text")) != nullptr; }));
            ASSERT_TRUE(waitForAnimations());
            auto* asked = find<QLabel>(QStringLiteral("firmware-confirm-text"));
            // The confirmation text is 14 pixels high and in the primary text colour.
            EXPECT_EQ(QFontInfo(asked->font()).pixelSize(), 14);
            EXPECT_EQ(asked->palette().color(asked->foregroundRole()), appColors(asked).primaryText());
            keepScreenshot(*window, name + QStringLiteral("-confirm"));
            ASSERT_TRUE(click(QStringLiteral("firmware-confirm-no")));
            ASSERT_TRUE(waitForAnimations());

            auto* scroll = find<QScrollArea>(QStringLiteral("firmware-scroll"));
            // Scrolled to the top of the page, the update's progress must then be brought into
            // view once the upload starts.
            scroll->verticalScrollBar()->setValue(0);
            updateState().update({.progress = 0.42, .status = UpdateStatus::appUpload});
            ASSERT_TRUE(waitFor([&] {
                QWidget* progress = find(QStringLiteral("firmware-progress"));
                return progress && inView(*progress, *scroll);
            })) << "the progress is below the fold";
            keepScreenshot(*window, name + QStringLiteral("-busy"));
        }
}
