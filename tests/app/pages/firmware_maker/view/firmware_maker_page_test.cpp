// The packaging screen inside the application, with its side menu or app bar,
// on the program's firmware file channel with scripted dialogs.
#include "app/components/navigation/open_app_section.h"
#include "app/components/navigation/route_names.h"
#include "app/components/navigation/settings_tools.h"
#include "app/firmware/firmware_files.h"
#include "app/pages/firmware_maker/view/firmware_maker_view.h"
#include "runner/platform/firmware_files_channel.h"
#include "tests/app/components/navigation/shell_fixture.h"
#include "tests/runner/platform/file_test_support.h"
#include "tests/runner/platform/scripted_dialogs.h"
#include "tests/support/layout_checks.h"

#include <QPushButton>
#include <QScrollArea>
#include <QTemporaryDir>

using namespace zelvo;
using namespace zelvo::testing;

namespace {

class FirmwareMakerPageTest : public ShellTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        runner::registerFirmwareFilesChannel(&messenger, nullptr, dialogs);
    }

    bool idle() {
        return waitFor([&] { return !view->state().busy; });
    }
    // Lets what was posted (layouts, scrolling) take effect.
    static void drain() {
        drainPostedEvents();
        QApplication::processEvents();
    }
    QPushButton* button(const char* name) { return view->findChild<QPushButton*>(QString::fromLatin1(name)); }
    QWidget* named(const char* name) { return view->findChild<QWidget*>(QString::fromLatin1(name)); }

    QTemporaryDir dir;
    engine::LocalBinaryMessenger messenger;
    std::shared_ptr<ScriptedDialogs> dialogs = std::make_shared<ScriptedDialogs>();
    std::shared_ptr<FirmwareFiles> files = std::make_shared<FirmwareFiles>(&messenger);
    FirmwareMakerView* view = nullptr;
};

} // namespace

// Clicked, "Сохранить .zfw" is disabled while it saves; the focus it had must
// not carry the page away along the focus chain: the saved file's message and
// "Показать в папке" end in view, in the desktop window, a middle one and
// the narrowest.
TEST_F(FirmwareMakerPageTest, ASavedFilesMessageIsShownInView) {
    const QString source = dir.filePath(QStringLiteral("fw.bin"));
    writeTestFile(source, QByteArray(1000, '\x42'));
    start(1300, 800, {state::overrideWithValue<FirmwareFiles>(firmwareFilesProvider, files)});
    openAppSection(page(), QString::fromLatin1(routes::platform), SettingsTool(SettingsTool::firmwareMaker));
    settle();
    view = page()->findChild<FirmwareMakerView*>();
    ASSERT_NE(view, nullptr);
    for (const QSize size : {QSize(1300, 800), QSize(900, 700), QSize(400, 600)})
        for (ThemeMode mode : {ThemeMode::dark, ThemeMode::light}) {
            const QString name = showAs("maker-page", size, mode);
            SCOPED_TRACE(name.toStdString());
            dialogs->choose(source);
            button("maker-open")->click();
            ASSERT_TRUE(idle());
            button("maker-build")->click();
            ASSERT_TRUE(idle());
            ASSERT_TRUE(view->state().package);
            drain();

            auto* scroll = view->findChild<QScrollArea*>(QStringLiteral("maker-scroll"));
            QPushButton* save = button("maker-save");
            scroll->ensureWidgetVisible(save);
            drain();
            dialogs->choose(dir.filePath(QStringLiteral("saved.zfw")));
            QTest::mouseClick(save, Qt::LeftButton);
            ASSERT_TRUE(idle());
            ASSERT_TRUE(view->state().savedPath);
            drain();
            EXPECT_TRUE(inView(*named("maker-saved"), *scroll) && inView(*named("maker-reveal"), *scroll))
                << "the saved file's message is out of view";
            keepScreenshot(*harness.root, name);
        }
}
