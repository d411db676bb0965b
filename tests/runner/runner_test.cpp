#include "runner/host_window.h"
#include "runner/module_loader.h"

#include <QApplication>
#include <QLabel>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using namespace zelvo;

TEST(Runner, LoadsTheModuleAndShowsItsViewAfterTheFirstFrame) {
    // The module keeps its preferences in the user's configuration folder: a
    // test one here.
    QStandardPaths::setTestModeEnabled(true);
    runner::LoadedModule module = runner::loadModule(ZELVO_TEST_DATA_DIR, {"--flag", "ё"});
    ASSERT_TRUE(module.engine) << module.error.toStdString();
    ASSERT_NE(module.engine->view(), nullptr);
    EXPECT_NE(module.engine->messenger(), nullptr);
    EXPECT_EQ(module.engine->registrar("window_manager")->messenger(), module.engine->messenger());

    {
        runner::HostWindow window(module.engine.get());
        EXPECT_EQ(window.windowTitle(), "zelvo");
        EXPECT_EQ(window.size(), QSize(1280, 720));
        EXPECT_EQ(window.pos(), QPoint(10, 10));
        EXPECT_EQ(module.engine->view()->window(), &window);

        bool shown = false;
        module.engine->setNextFrameCallback([&]() {
            shown = true;
            window.show();
        });
        EXPECT_FALSE(window.isVisible());
        QTRY_VERIFY_WITH_TIMEOUT(shown, 2000);
        EXPECT_TRUE(window.isVisible());
        // The application sized the program's window, within its limits.
        EXPECT_EQ(window.size(), QSize(1300, 800));
        EXPECT_EQ(window.minimumSize(), QSize(400, 600));
        EXPECT_EQ(window.maximumSize(), QSize(1300, 1000));

        // Closing the last window ends the event loop with 0.
        QTimer::singleShot(0, &window, &QWidget::close);
        EXPECT_EQ(QApplication::exec(), 0);
    }
    module.engine.reset();
}

TEST(Runner, MissingModuleIsReportedNotCrashed) {
    QTemporaryDir empty;
    runner::LoadedModule module = runner::loadModule(empty.path(), {});
    EXPECT_FALSE(module.engine);
    EXPECT_TRUE(module.error.contains(QStringLiteral("модуль приложения не найден")));
    EXPECT_TRUE(module.error.contains(empty.path()));
}
