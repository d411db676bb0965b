#include "runner/host_window.h"
#include "runner/module_loader.h"
#include "runner/runner.h"
#include "tests/support/event_loop.h"
#include "tests/support/screenshot.h"

#include <QApplication>
#include <QGraphicsProxyWidget>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QLabel>
#include <QScreen>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

using namespace zelvo;

TEST(Runner, LoadsTheModuleAndHearsOfTheFirstFrameItsShownWindowPaints) {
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

        bool drawn = false;
        module.engine->setNextFrameCallback([&]() { drawn = true; });
        QCoreApplication::processEvents();
        EXPECT_FALSE(drawn) << "a hidden view draws nothing";
        window.show();
        QTRY_VERIFY_WITH_TIMEOUT(drawn, 2000);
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

namespace {

// The content a fit-to-box view shows: it lies in the view's scene, not under
// the window. Found through Qt's own classes, since the module brings its own
// copy of ours.
QWidget* boxContent(QWidget* box) {
    auto* view = qobject_cast<QGraphicsView*>(box);
    if (!view || !view->scene())
        return nullptr;
    for (QGraphicsItem* item : view->scene()->items())
        if (auto* proxy = dynamic_cast<QGraphicsProxyWidget*>(item))
            return proxy->widget();
    return nullptr;
}

// Where `widget` inside the content of `box` appears in `window`.
QRect rectInWindow(QWidget* window, QWidget* box, QWidget* widget) {
    auto* view = qobject_cast<QGraphicsView*>(box);
    QWidget* content = boxContent(box);
    const QRectF inContent(widget->mapTo(content, QPoint(0, 0)), widget->size());
    const QRect inViewport = view->mapFromScene(inContent).boundingRect();
    return QRect(view->viewport()->mapTo(window, inViewport.topLeft()), inViewport.size());
}

// How many different colours a part of a picture holds: the bare background
// holds one or two, a drawn knob or meter dozens.
int coloursIn(const QImage& image, const QRect& rect) {
    QSet<QRgb> colours;
    const QRect inside = rect & image.rect();
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            colours.insert(image.pixel(x, y));
    return colours.size();
}

// The size and limits of the program's window when it first showed and when
// it was first exposed.
class FirstAppearance : public QObject {
public:
    struct Look {
        QSize size, minimum, maximum;
        bool operator==(const Look&) const = default;
    };
    std::optional<Look> shown, exposed;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (auto* host = qobject_cast<runner::HostWindow*>(watched);
            host && event->type() == QEvent::Show && !shown)
            shown = Look{host->size(), host->minimumSize(), host->maximumSize()};
        if (auto* window = qobject_cast<QWindow*>(watched);
            window && event->type() == QEvent::Expose && window->isExposed() && !exposed)
            exposed = Look{window->size(), window->minimumSize(), window->maximumSize()};
        return false;
    }
};

void PrintTo(const FirstAppearance::Look& look, std::ostream* out) {
    const auto text = [](QSize s) { return std::to_string(s.width()) + "x" + std::to_string(s.height()); };
    *out << text(look.size) << " within " << text(look.minimum) << ".." << text(look.maximum);
}

} // namespace

TEST(Runner, TheWindowFirstAppearsAtItsSizeAndLimitsWithTheHomeDashboardDrawn) {
    QStandardPaths::setTestModeEnabled(true);
    runner::LoadedModule module = runner::loadModule(ZELVO_TEST_DATA_DIR, {});
    ASSERT_TRUE(module.engine) << module.error.toStdString();
    {
        FirstAppearance appearance;
        QApplication::instance()->installEventFilter(&appearance);
        const std::unique_ptr<runner::HostWindow> window = runner::openHostWindow(*module.engine);
        // Shown at once, then exposed.
        EXPECT_TRUE(window->isVisible());
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get(), 5000));
        QApplication::instance()->removeEventFilter(&appearance);
        // Never at the program's own size first: it shows, and is exposed,
        // at the size and limits the application asked for.
        const FirstAppearance::Look asked{QSize(1300, 800), QSize(400, 600), QSize(1300, 1000)};
        EXPECT_EQ(appearance.shown, asked);
        EXPECT_EQ(appearance.exposed, asked);
        QWidget* box = window->findChild<QWidget*>(QStringLiteral("home-desktop-fit"));
        ASSERT_NE(box, nullptr);
        QWidget* content = boxContent(box);
        ASSERT_NE(content, nullptr);
        QWidget* knob = content->findChild<QWidget*>(QStringLiteral("home-volume-master"));
        QWidget* meter = content->findChild<QWidget*>(QStringLiteral("home-meter-L"));
        ASSERT_NE(knob, nullptr);
        ASSERT_NE(meter, nullptr);

        // What the screen holds once the window's first expose is painted.
        QCoreApplication::processEvents();
        const QImage shown = window->screen()->grabWindow(window->winId()).toImage();
        zelvo::testing::saveScreenshot(shown, QStringLiteral("runner_first_frame.png"));
        EXPECT_GT(coloursIn(shown, rectInWindow(window.get(), box, knob)), 20);
        EXPECT_GT(coloursIn(shown, rectInWindow(window.get(), box, meter)), 3);

        // Nor is any other widget left unable to paint by the drawing off
        // screen: held updates only where a widget or its parent asked.
        for (QWidget* widget : QApplication::allWidgets()) {
            if (!widget->updatesEnabled() && !widget->testAttribute(Qt::WA_ForceUpdatesDisabled) &&
                !widget->isWindow()) {
                EXPECT_FALSE(widget->parentWidget()->updatesEnabled()) << widget->objectName().toStdString();
            }
        }
    }
    module.engine.reset();
}
