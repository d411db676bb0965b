// The packaging tool's operations without a screen: against the program's
// firmware file channel with scripted dialogs, in a temporary folder.
#include "app/pages/firmware_maker/backend/firmware_maker_controller.h"

#include "app/components/preferences/preferences_store.h"
#include "app/firmware/q40_eeprom_setting.h"
#include "runner/platform/firmware_files_channel.h"
#include "tests/runner/platform/file_test_support.h"
#include "tests/runner/platform/scripted_dialogs.h"
#include "tests/support/event_loop.h"

#include <QSemaphore>
#include <QTemporaryDir>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <stdexcept>

using namespace zelvo;
using zelvo::testing::kEmptyReleaseCatalog;
using zelvo::testing::ScriptedDialogs;
using zelvo::testing::testFileBytes;
using zelvo::testing::waitFor;
using zelvo::testing::writeTestFile;

namespace {

// Fixed package options for every build here. A built file is named from the source's base name,
// this version and the day part of the date, so board.r2.bin becomes
// board.r2_1.000_05.03.2027.zfw.
FirmwarePackageOptions makerOptions() {
    FirmwarePackageOptions options;
    options.revision = QStringLiteral("2.2");
    options.version = QStringLiteral("1.000");
    options.date = QStringLiteral("05.03.2027 09:07:02");
    options.address = 0x08020000;
    options.firstSector = 5;
    options.sectorCount = 7;
    return options;
}

class FirmwareMakerControllerTest : public ::testing::Test {
protected:
    // Registers the firmware files channel on the test's messenger with the scripted dialogs, then
    // creates the controller on top of the members below.
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        runner::registerFirmwareFilesChannel(&messenger, nullptr, dialogs);
        controller = std::make_unique<FirmwareMakerController>(files, builder, *preferences, eeprom);
    }

    const FirmwareMakerState& state() const { return controller->state(); }
    QString failure() const { return state().failure.value_or(QString()); }
    // Pumps events until the controller is not busy. It returns false if that never happens.
    bool idle() {
        return waitFor([&] { return !state().busy; });
    }
    // Picks a program of `size` bytes named `name` through the open dialog.
    void pick(const QString& name, int size = 1000) {
        const QString path = dir.filePath(name);
        // The file is filled with one repeated byte, since only its name and size matter here.
        writeTestFile(path, QByteArray(size, '\x42'));
        dialogs->choose(path);
        controller->open();
        ASSERT_TRUE(idle());
    }
    // Picks board.r2.bin, builds with makerOptions and requires a package. Later steps rely on
    // that package and on the name the build gives it.
    void built() {
        pick(QStringLiteral("board.r2.bin"));
        controller->build(makerOptions);
        ASSERT_TRUE(idle());
        ASSERT_TRUE(state().package) << failure().toStdString();
    }

    // Members are destroyed in reverse order. The controller is declared last so it goes first,
    // while the files, builder, preferences and EEPROM source it was given still exist.
    QTemporaryDir dir;
    engine::LocalBinaryMessenger messenger;
    std::shared_ptr<ScriptedDialogs> dialogs = std::make_shared<ScriptedDialogs>();
    FirmwareFiles files{&messenger};
    QThreadPool pool;
    FirmwareBuilder builder = firmwareBuilderOn(&pool);
    std::shared_ptr<MemoryPreferencesStore> preferences = std::make_shared<MemoryPreferencesStore>();
    Q40EepromSource eeprom{preferences};
    std::unique_ptr<FirmwareMakerController> controller;
};

} // namespace

TEST_F(FirmwareMakerControllerTest, APickedProgramIsBuiltNamedAndSavedUnderTheNameAsEdited) {
    controller->setFileName(QStringLiteral("typed.zfw"));
    pick(QStringLiteral("fw.hex"));
    // A .hex source is refused by name. No source is set, and the name typed before is left alone.
    EXPECT_EQ(failure(), QStringLiteral("Выберите исходную прошивку .bin или .binary."));
    EXPECT_FALSE(state().source);
    EXPECT_EQ(controller->form().fileName, QStringLiteral("typed.zfw"));

    // A new program drops the name of the file built before; the build names it
    // anew.
    built();
    EXPECT_EQ(state().source->name, QStringLiteral("board.r2.bin"));
    EXPECT_EQ(controller->form().fileName, QStringLiteral("board.r2_1.000_05.03.2027.zfw"));
    EXPECT_TRUE(failure().isEmpty());

    controller->setFileName(QStringLiteral("a/b"));
    const qsizetype asked = dialogs->asked.size();
    controller->save();
    // A name with a slash is refused before any dialog is asked. The refusal ends the operation,
    // so the controller is not left busy.
    EXPECT_EQ(dialogs->asked.size(), asked);
    EXPECT_EQ(failure(), QStringLiteral("Введите имя файла без символов < > : \" "
                                        "/ \\ | ? *, длиной до 180 символов."));
    EXPECT_FALSE(state().busy);

    controller->setFileName(QStringLiteral("edited"));
    const QString target = dir.filePath(QStringLiteral("saved.zfw"));
    dialogs->choose(target);
    controller->save();
    // While saving, `busy` holds the kSaving label. The save dialog is offered the edited name
    // with .zfw added.
    EXPECT_EQ(state().busy, QString::fromUtf8(FirmwareMakerController::kSaving));
    ASSERT_TRUE(idle());
    EXPECT_TRUE(dialogs->asked.last().startsWith(QStringLiteral("save edited.zfw")));
    EXPECT_TRUE(failure().isEmpty());
    EXPECT_EQ(state().savedPath, target);
    const std::vector<uint8_t>& bytes = state().package->bytes;
    // The saved file holds exactly the package's bytes.
    EXPECT_EQ(testFileBytes(target),
              QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size())));

    // With reveal made to fail, the failure arrives later, so the test waits for it.
    dialogs->revealWorks = false;
    controller->reveal();
    EXPECT_TRUE(waitFor([&] { return !failure().isEmpty(); }));
    EXPECT_EQ(failure(), QStringLiteral("Не удалось показать файл: файловый менеджер не найден или не "
                                        "запустился. Откройте папку вручную."));

    // A changed parameter drops the built file and what the last operation ended
    // in.
    controller->invalidate();
    EXPECT_FALSE(state().package);
    EXPECT_FALSE(state().savedPath);
    EXPECT_TRUE(failure().isEmpty());
    EXPECT_TRUE(state().source);
}

TEST_F(FirmwareMakerControllerTest, ABuildThatIsRefusedOrStillRunningStartsNothingElse) {
    pick(QStringLiteral("fw.bin"));
    // Options that do not read end the build as its failure.
    controller->build([]() -> FirmwarePackageOptions { throw formatFailure("Введите целое число."); });
    EXPECT_FALSE(state().busy);
    EXPECT_EQ(failure(), QStringLiteral("Введите целое число."));
    EXPECT_FALSE(state().package);

    // Held on its thread, the build keeps every other operation from starting.
    QSemaphore gate;
    // The pool has one thread, and it is occupied by a task blocked on the semaphore. The build
    // stays queued and the controller stays busy until gate.release().
    pool.setMaxThreadCount(1);
    pool.start([&] { gate.acquire(); });
    controller->build(makerOptions);
    EXPECT_EQ(state().busy, QString::fromUtf8(FirmwareMakerController::kBuilding));
    EXPECT_TRUE(failure().isEmpty());
    EXPECT_FALSE(controller->canBuild());
    const qsizetype asked = dialogs->asked.size();
    controller->open();
    controller->chooseCatalog();
    // While the build runs, open and chooseCatalog ask no dialog and leave the build's busy label
    // in place.
    EXPECT_EQ(dialogs->asked.size(), asked);
    EXPECT_EQ(state().busy, QString::fromUtf8(FirmwareMakerController::kBuilding));
    gate.release();
    ASSERT_TRUE(idle());
    EXPECT_TRUE(state().package) << failure().toStdString();
}

TEST_F(FirmwareMakerControllerTest, APublicationIsToldOnceItHasEndedAndIsCheckedAgainstTheCatalogAsWritten) {
    const QString catalog = dir.filePath(QStringLiteral("catalog.json"));
    writeTestFile(catalog, kEmptyReleaseCatalog);
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("files")));
    built();
    EXPECT_FALSE(controller->canPublish());
    controller->setReleaseName(QStringLiteral("Typed"));
    controller->setReleaseDescription(QStringLiteral("Новое"));
    dialogs->choose(catalog);
    controller->chooseCatalog();
    ASSERT_TRUE(idle());
    ASSERT_TRUE(state().catalog) << failure().toStdString();
    // Choosing a catalog replaces the typed release name with the catalog's suggestion, keeps the
    // description and leaves the address empty.
    EXPECT_EQ(controller->form().releaseName, state().catalog->suggestedName());
    EXPECT_EQ(controller->form().releaseDescription, QStringLiteral("Новое"));
    EXPECT_EQ(controller->form().releaseUrl, QString());

    std::vector<FirmwareMakerNotice> told;
    // Publishes and waits until a notice has arrived or the controller is idle. The callback
    // checks that `busy` is already off when a notice is delivered.
    const auto publish = [&] {
        const size_t before = told.size();
        controller->publish([&](const FirmwareMakerNotice& notice) {
            // Told once the operation is over.
            EXPECT_FALSE(state().busy);
            told.push_back(notice);
        });
        return waitFor([&] { return told.size() > before || !state().busy; });
    };

    // Without a folder address it is refused before a folder is asked for.
    const qsizetype asked = dialogs->asked.size();
    // With no release address, publish is refused with an error notice whose text is the failure,
    // and no folder dialog is asked.
    ASSERT_TRUE(publish());
    ASSERT_EQ(told.size(), 1u);
    EXPECT_TRUE(told[0].error);
    EXPECT_EQ(told[0].title, QStringLiteral("Прошивка не выпущена"));
    EXPECT_EQ(told[0].text, failure());
    EXPECT_FALSE(failure().isEmpty());
    EXPECT_EQ(dialogs->asked.size(), asked);

    // A cancelled folder picker ends it untold.
    controller->setReleaseUrl(QStringLiteral("https://fw.example.com/zelvo"));
    // A cancelled folder picker ends the publication with no notice and clears the failure.
    dialogs->cancel();
    ASSERT_TRUE(publish());
    EXPECT_EQ(told.size(), 1u);
    EXPECT_TRUE(failure().isEmpty());

    dialogs->choose(dir.filePath(QStringLiteral("files")));
    ASSERT_TRUE(publish());
    ASSERT_EQ(told.size(), 2u);
    EXPECT_FALSE(told[1].error);
    EXPECT_EQ(told[1].title, QStringLiteral("Новая прошивка выпущена"));
    ASSERT_TRUE(state().releaseResult);
    // The firmware is written into the chosen folder under its built name, and savedPath points at
    // it.
    const QString firmware = dir.filePath(QStringLiteral("files/board.r2_1.000_05.03.2027.zfw"));
    EXPECT_EQ(state().releaseResult->firmware, firmware);
    EXPECT_EQ(state().savedPath, firmware);
    EXPECT_EQ(told[1].text, QStringLiteral("Версия 1.000 добавлена в выбранный JSON.\n\nПрошивка: ") +
                                firmware + QStringLiteral("\n\nКаталог: ") + catalog +
                                QStringLiteral("\n\nРезервная копия JSON: ") + state().releaseResult->backup);

    // The catalog as written refuses the same version.
    ASSERT_TRUE(publish());
    ASSERT_EQ(told.size(), 3u);
    EXPECT_TRUE(told[2].error);
    EXPECT_EQ(told[2].text, QStringLiteral("Версия 1.000 уже есть в JSON. Подготовьте прошивку "
                                           "с новым номером версии."));
    EXPECT_EQ(failure(), told[2].text);
}

// Whatever replies after the controller has gone finds nobody: the build's
// outcome and a publication's end are dropped.
TEST_F(FirmwareMakerControllerTest, RepliesAfterTheControllerHasGoneAreDropped) {
    pick(QStringLiteral("fw.bin"));
    QSemaphore gate;
    pool.setMaxThreadCount(1);
    // As in the previous test, the single pool thread is held so the build cannot finish before
    // the controller is destroyed.
    pool.start([&] { gate.acquire(); });
    controller->build(makerOptions);
    // The controller is destroyed while its build is queued. Releasing the gate, waiting for the
    // pool and draining events then delivers the build's result with no controller to receive it.
    controller.reset();
    gate.release();
    pool.waitForDone();
    zelvo::testing::drainPostedEvents();

    // A new controller on the same files, builder and preferences goes through build and catalog
    // choice before publishing.
    controller = std::make_unique<FirmwareMakerController>(files, builder, *preferences, eeprom);
    bool told = false;
    pick(QStringLiteral("fw.bin"));
    controller->build(makerOptions);
    ASSERT_TRUE(idle());
    const QString catalog = dir.filePath(QStringLiteral("catalog.json"));
    writeTestFile(catalog, kEmptyReleaseCatalog);
    dialogs->choose(catalog);
    controller->chooseCatalog();
    ASSERT_TRUE(idle());
    controller->setReleaseUrl(QStringLiteral("https://fw.example.com/zelvo"));
    controller->setReleaseDescription(QStringLiteral("Новое"));
    dialogs->choose(dir.path());
    controller->publish([&](const FirmwareMakerNotice&) { told = true; });
    // Checked and under way: the folder is asked for, and the answer comes later.
    ASSERT_TRUE(state().busy);
    // Destroyed while the folder answer is still pending. Once events are processed, the publish
    // callback must not have been called.
    controller.reset();
    zelvo::testing::drainPostedEvents();
    QCoreApplication::processEvents();
    EXPECT_FALSE(told);
}
