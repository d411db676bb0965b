/*
 * Drives the CAN bus page inside the application shell. Each test opens the page at a given window
 * size and theme, feeds it device replies and frame batches through the distributor, and moves a
 * manual clock to release timed refreshes. It then checks the widgets, the monitor's model and the
 * commands the page sent. open() has to run first in each fixture test, because it installs the
 * recording sender behind `sent` and the manual clock that tick() advances. Pictures are written
 * only when ZELVO_SCREENSHOT_DIR is set, and one plain test checks the compact and wide layout
 * rule by itself.
 */
#include "app/components/clock/ui_clock.h"
#include "app/components/navigation/bottom_sheet.h"
#include "app/components/navigation/modal_dialog.h"
#include "app/components/navigation/route_names.h"
#include "app/components/theme/app_theme_scope.h"
#include "app/components/theme/interface_theme.h"
#include "app/components/utilities/wheel_policy.h"
#include "app/driver/connection_state.h"
#include "app/driver/distributor.h"
#include "app/driver/transmitter.h"
#include "app/engine/binary_messenger.h"
#include "app/pages/can_bus/backend/can_files.h"
#include "app/pages/can_bus/backend/can_frame_text.h"
#include "app/pages/can_bus/backend/can_monitor_state.h"
#include "app/pages/can_bus/backend/can_provider.h"
#include "app/pages/can_bus/backend/can_snapshot.h"
#include "app/pages/can_bus/view/can_frame_details.h"
#include "app/pages/can_bus/view/can_frame_list.h"
#include "app/pages/can_bus/view/can_monitor.h"
#include "runner/platform/can_files_channel.h"
#include "tests/app/components/navigation/shell_fixture.h"
#include "tests/runner/platform/scripted_dialogs.h"
#include "tests/support/event_loop.h"
#include "tests/support/input_events.h"
#include "tests/support/sent_commands.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

using namespace zelvo;
using zelvo::testing::ShellTest;

namespace {

// Shell fixture for the CAN page. It records every command the application sends in `sent` and
// replaces the UI clock with `manualClock`, so timed refreshes happen only when a test calls
// tick().
class CanPageTest : public ShellTest {
protected:
    // Starts the shell with the page's own overrides plus the caller's, marks the general link
    // connected, opens the CAN route and returns the page's monitor widget. It returns null when
    // no page is shown, which is why every caller asserts on the result.
    CanMonitor* open(int width, int height, const char* theme = "dark",
                     std::vector<state::Override> overrides = {}) {
        // The theme preference is written before start(), so the application is built in that
        // theme rather than switching to it later.
        harness.store->setString(kInterfaceThemeKey, theme);
        // The caller's overrides come first in the list. The recording sender and the manual clock
        // are appended after them, so every page opened here sends into `sent` and runs on the
        // test's clock.
        overrides.push_back(zelvo::testing::senderOverride(zelvo::testing::keepingSender(sent)));
        overrides.push_back(
            state::overrideWithValue(clock::uiClockProvider, std::shared_ptr<clock::UiClock>(manualClock)));
        // start() builds the container from the overrides, so both pushes above have to happen
        // before it.
        start(width, height, std::move(overrides));
        // The link is reported connected before the route is pushed, so the page opens as it would
        // on a connected device and asks the bus for its state.
        harness.container().read(connectionState).copyWith({.generalStatus = WorkState::connected});
        navigator().pushNamed(routes::canBus);
        settle();
        return page() ? page()->findChild<CanMonitor*>() : nullptr;
    }

    // Wraps the text's bytes as a command message arriving over USB HID and hands it straight to
    // the distributor's receiver, as if the device had sent it. Because it is static, it reaches
    // the distributor of whichever application is running.
    static void receive(const std::string& text) {
        distributor().receiver(std::make_shared<const CommandMsg>(byteToCommandMsg(
            text.size(), reinterpret_cast<const uint8_t*>(text.data()), ExchangeInterface::usbHid)));
    }
    // Sends `count` single-frame messages, one per i. Frames where i % 3 == 2 are extended; for
    // count 12 that is i = 2, 5, 8 and 11, so 4 extended and 8 standard. Every message has the
    // same layout, and the first data byte is `value`, which lets a later batch be told apart from
    // an earlier one.
    static void receiveFrames(int count, uint8_t value) {
        for (int i = 0; i < count; ++i) {
            std::string batch = "3 0 0 ";
            const bool extended = i % 3 == 2;
            // The one byte after the header ORs 0x20, the extended flag in bit 0, and 4 shifted
            // left by one.
            batch += static_cast<char>(0x20 | (extended ? 1 : 0) | (4 << 1));
            // Example: i = 1 gives standard id 0x101 (257), and i = 2 gives extended id
            // 0x18DA0002.
            const uint32_t id =
                extended ? 0x18DA0000u + static_cast<uint32_t>(i) : 0x100u + static_cast<uint32_t>(i);
            // The id goes in low byte first: 4 bytes for an extended id, 2 for a standard one. For
            // 0x101 that is 0x01 then 0x01.
            for (int b = 0; b < (extended ? 4 : 2); ++b)
                batch += static_cast<char>(id >> (8 * b));
            // Four payload bytes: the batch value, the frame's index i, then two fixed bytes.
            batch += std::string{static_cast<char>(value), static_cast<char>(i), '\x10', '\x20'};
            receive(batch);
        }
    }
    // Moves the application's clock on and delivers what that posted.
    void tick(clock::Duration step = clock::Duration{0}) {
        // A zero step is the default. It still drains what is already posted, which is how tests
        // let queued work run without moving time on.
        manualClock->advance(step);
        zelvo::testing::drainPostedEvents();
    }
    // Looks the child up by object name. It returns null when no child of that type has the name.
    template <class T> T* find(CanMonitor* monitor, const char* name) {
        return monitor->findChild<T*>(QString::fromUtf8(name));
    }
    // Does nothing unless ZELVO_SCREENSHOT_DIR is set. Otherwise it grabs the whole root window
    // into can-page-<name>.png in that folder.
    void shoot(const QString& name) {
        const QString dir = qEnvironmentVariable("ZELVO_SCREENSHOT_DIR");
        if (!dir.isEmpty())
            harness.root->grab().save(QDir(dir).filePath(QStringLiteral("can-page-%1.png").arg(name)));
    }

    // Every command sent since the page opened, in order. Tests clear it before an action whose
    // commands they count.
    std::vector<std::string> sent;
    // Created with the fixture and handed to the container in open(), so the test and the
    // application share this one clock.
    std::shared_ptr<clock::ManualClock> manualClock = std::make_shared<clock::ManualClock>();
};

} // namespace

// Checks three things: opening the page asks the bus twice, frames show up one refresh delay after
// they arrive, and the search box matches an id written in hex or in decimal.
TEST_F(CanPageTest, OpeningThePageAsksOnceAndShowsTheLiveList) {
    CanMonitor* monitor = open(1300, 800);
    ASSERT_NE(monitor, nullptr);
    // Other sections read their own state after a connect; count the bus's.
    auto busRequests = [&] {
        // Keeps only commands that start with "3 ", meaning those addressed to the CAN section.
        std::vector<std::string> bus;
        std::copy_if(sent.begin(), sent.end(), std::back_inserter(bus),
                     [](const std::string& t) { return t.rfind("3 ", 0) == 0; });
        return bus;
    };
    // The page's requests are posted, so they appear in `sent` only once pending events have been
    // delivered.
    tick();
    EXPECT_EQ(busRequests(), (std::vector<std::string>{"3 3", "3 6"}));

    // A status reply after which the page shows the bus connected at 500 kbit/s and offers to
    // disconnect.
    receive("3 3 1 7 6 0 0 1");
    EXPECT_EQ(find<QLabel>(monitor, "can-status-link")->text(), QString::fromUtf8("CAN подключена"));
    EXPECT_EQ(find<QLabel>(monitor, "can-status-speed")->text(), QString::fromUtf8("500 кбит/с"));
    EXPECT_EQ(find<QPushButton>(monitor, "can-connect")->text(), QString::fromUtf8("Отключить CAN"));

    // The list is read one refresh delay after the first frames.
    receiveFrames(12, 1);
    // One millisecond short of kRefreshDelay, the 12 frames are held but the visible list is still
    // empty. The next millisecond releases all 12.
    tick(CanMonitorState::kRefreshDelay - std::chrono::milliseconds(1));
    EXPECT_TRUE(monitor->monitor().visible().empty());
    tick(std::chrono::milliseconds(1));
    ASSERT_EQ(monitor->monitor().visible().size(), 12u);
    // Ten more batches with values 2 through 11, 110 ms apart, so the frame with id 0x100 keeps
    // receiving new data.
    for (uint8_t v = 2; v < 12; ++v) {
        receiveFrames(12, v);
        tick(std::chrono::milliseconds(110));
    }
    // "0:256" is the key ending in 256, the decimal form of id 0x100 sent for i = 0.
    EXPECT_GT(monitor->monitor().state().levels->at("0:256")[0], 0.5);
    auto* search = find<QLineEdit>(monitor, "can-search");
    // Both terms pick out only frame i = 1, because 0x101 and 257 are the same id.
    for (const char* term : {"0x101", "257"}) {
        search->setText(QString::fromUtf8(term));
        ASSERT_EQ(monitor->monitor().visible().size(), 1u) << term;
        EXPECT_EQ(monitor->monitor().visible().front().id, 0x101u);
    }
    search->clear();
    monitor->monitor().select("0:256");
    shoot("wide-dark");

    // Leaving for the console and popping back re-opens the CAN page. The two bus requests are
    // sent again, so the count goes from 2 to 4.
    navigator().pushNamed(routes::console);
    settle();
    navigator().pop();
    settle();
    tick();
    EXPECT_EQ(busRequests().size(), 4u) << "again after leaving and coming back";
}

// Below the wide layout a tapped row opens its details in a sheet. The tap
// selects the row, which rebuilds the list the row came from: the details
// must still show the tapped frame, live and from a file.
TEST_F(CanPageTest, ATappedRowOfTheNarrowListShowsItsOwnDetailsLiveAndFromAFile) {
    // This test reads a file through a real files channel on a local messenger, with scripted
    // dialogs answering the open picker.
    engine::LocalBinaryMessenger messenger;
    auto dialogs = std::make_shared<zelvo::testing::ScriptedDialogs>();
    runner::registerCanFilesChannel(&messenger, nullptr, dialogs);
    // The application goes before the channel it reads files through.
    struct CloseFirst {
        zelvo::testing::AppHarness& harness;
        // closeFirst is declared after the messenger and the dialogs, so this local is destroyed
        // before them. It resets the application root while the channel still exists.
        ~CloseFirst() { harness.root.reset(); }
    } closeFirst{harness};
    // The CanFiles override points the page at the local messenger that the channel above was
    // registered on.
    CanMonitor* monitor =
        open(900, 700, "dark",
             {state::overrideWithValue(canFilesProvider, std::make_shared<CanFiles>(&messenger))});
    ASSERT_NE(monitor, nullptr);
    auto* list = monitor->findChild<CanFrameList*>();
    ASSERT_NE(list, nullptr);
    // Clicks the centre of row 0 in the list's viewport, lets the page settle, and returns the
    // details widget found anywhere under the root, which is inside the bottom sheet in this
    // layout. It returns null if no sheet opened.
    auto tapFirstRow = [&]() -> CanFrameDetails* {
        QListView& view = list->view();
        const QRect row = view.visualRect(list->model().index(0));
        EXPECT_TRUE(row.isValid());
        QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, row.center());
        settle();
        return harness.root->findChild<CanFrameDetails*>();
    };
    // Checks that the details belong to `frame`: the hex id, the frame count (shown one higher
    // than frame.count), one hex byte widget per data byte, and the monitor's selection set to
    // that frame's key. The ASSERT only leaves the lambda.
    auto expectDetailsOf = [&](CanFrameDetails* details, const CanFrame& frame, const char* view) {
        ASSERT_NE(details, nullptr) << view;
        EXPECT_EQ(details->findChild<QLabel*>("can-details-id")->text(),
                  QString::fromStdString("0x" + canHexId(frame)))
            << view;
        const QString facts = details->findChild<QLabel*>("can-details-facts")->text();
        EXPECT_TRUE(facts.contains(QString::fromUtf8("Кадров: ") + QString::number(frame.count + 1))) << view;
        EXPECT_EQ(details->findChildren<CanHexByte*>().size(), static_cast<qsizetype>(frame.dlc)) << view;
        EXPECT_EQ(monitor->monitor().state().selected, canFrameKey(frame)) << view;
    };
    // Dismisses the sheet if one is open, then requires that no details widget is left, so the
    // next tap opens a fresh sheet.
    auto closeSheet = [&] {
        if (auto* sheet = harness.root->findChild<BottomSheet*>())
            sheet->dismiss();
        settle();
        ASSERT_EQ(harness.root->findChild<CanFrameDetails*>(), nullptr);
    };

    // Two batches with a refresh after each, so the list is rebuilt with newer data before the row
    // is tapped.
    receiveFrames(12, 1);
    tick(CanMonitorState::kRefreshDelay);
    receiveFrames(12, 2);
    tick(CanMonitorState::kRefreshDelay);
    // Width 900 at text scale 1 is below the wide threshold of 1200 shown in the layout rule test,
    // so a tap opens a sheet instead of a side panel.
    ASSERT_FALSE(canMonitorLayout(monitor->width(), monitor->height(), 1).wide);
    const CanFrame live = monitor->monitor().visible().front();
    expectDetailsOf(tapFirstRow(), live, "live");
    shoot("narrow-details");
    closeSheet();

    QTemporaryDir dir;
    QFile file(dir.filePath("bus.json"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // A snapshot with two frames: a standard frame 0x7E8 with 3 data bytes, and an extended frame
    // with 8.
    file.write(R"({"format":"zelvo.can.snapshot","version":1,"createdAt":"2024-03-05T11:07:09Z","frames":[)"
               R"({"id":"0x7E8","type":"standard","dlc":3,"data":[1,2,3],"count":41,"periodUs":100000,)"
               R"("receivedAt":"2024-03-05T11:07:09Z"},)"
               R"({"id":"0x18DAF110","type":"extended","dlc":8,"data":[1,2,3,4,5,6,7,8],"count":7,)"
               R"("periodUs":0,"receivedAt":"2024-03-05T11:07:10Z"}]})");
    file.close();
    // The scripted dialogs answer the next open picker with this path.
    dialogs->choose(file.fileName());
    find<QPushButton>(monitor, "can-import")->click();
    // Importing is asynchronous. The wait ends once a file is loaded and the monitor is no longer
    // busy.
    ASSERT_TRUE(zelvo::testing::waitFor(
        [&] { return monitor->monitor().state().file && !monitor->monitor().state().busy; }));
    ASSERT_EQ(monitor->monitor().visible().size(), 2u);
    const CanFrame fromFile = monitor->monitor().visible().front();
    EXPECT_EQ(fromFile.id, 0x7E8u);
    expectDetailsOf(tapFirstRow(), fromFile, "file");
    closeSheet();
}

// Choosing a value in the settings dialog sends exactly one command. The control then shows the
// new value.
TEST_F(CanPageTest, SettingsDialogSendsItsChoices) {
    CanMonitor* monitor = open(1300, 800);
    ASSERT_NE(monitor, nullptr);
    find<QPushButton>(monitor, "can-settings")->click();
    settle();
    // These combo boxes are named by label and current index, so "-6" finds the box while it holds
    // index 6.
    auto* frames = harness.root->findChild<QComboBox*>(QString::fromUtf8("Кадров в пакете-6"));
    ASSERT_NE(frames, nullptr);
    // Cleared so that `sent` afterwards holds only what the choice sent.
    sent.clear();
    // activated is emitted directly, as a user choice would, and index 2 produces the single
    // command "3 2=0 2".
    emit frames->activated(2);
    EXPECT_EQ(sent, (std::vector<std::string>{"3 2=0 2"}));
    settle();
    // After settling, the box with index 2 in its name exists, showing the control was rebuilt
    // from the new value.
    EXPECT_NE(harness.root->findChild<QComboBox*>(QString::fromUtf8("Кадров в пакете-2")), nullptr)
        << "the control follows the new value";
    shoot("settings-dark");
}

TEST_F(CanPageTest, ConnectIsAFilledButtonAndTheSettingsDialogKeepsItsWidth) {
    CanMonitor* monitor = open(1300, 800);
    ASSERT_NE(monitor, nullptr);
    // Samples one pixel halfway across the button and 3 pixels down from its top edge, which is
    // inside its background.
    auto fill = [](QWidget* button) {
        const QImage image = button->grab().toImage();
        return image.pixelColor(image.width() / 2, 3).rgb();
    };
    auto* connect = find<QPushButton>(monitor, "can-connect");
    ASSERT_TRUE(connect->isEnabled());
    // Connect is enabled because open() marked the link connected, and it is filled with the
    // theme's accent colour. Settings is not.
    EXPECT_EQ(fill(connect), appColors(connect).accent().rgb());
    EXPECT_NE(fill(find<QPushButton>(monitor, "can-settings")), appColors(connect).accent().rgb());

    find<QPushButton>(monitor, "can-settings")->click();
    settle();
    auto* dialog = harness.root->findChild<QWidget*>(QStringLiteral("can-setup"));
    ASSERT_NE(dialog, nullptr);
    // The dialog's width is its 560-wide content area plus kDialogFramePadding on each side.
    EXPECT_EQ(dialog->width(), 560 + 2 * kDialogFramePadding) << "the content area is 560 wide";
    auto* title = dialog->findChild<QLabel*>(QStringLiteral("can-setup-title"));
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->text(), QString::fromUtf8("Параметры CAN-шины"));
}

// A notch of the wheel while the settings scroll by leaves the bit rate
// alone; the box takes the wheel once it has focus.
TEST_F(CanPageTest, TheWheelOverTheBitRateChangesNothingUntilTheBoxHasFocus) {
    CanMonitor* monitor = open(1300, 800);
    ASSERT_NE(monitor, nullptr);
    receive("3 3 1 7 6 0 0 1");
    find<QPushButton>(monitor, "can-settings")->click();
    settle();
    auto* speed = harness.root->findChild<QComboBox*>(QString::fromUtf8("Скорость CAN-6"));
    ASSERT_NE(speed, nullptr);
    sent.clear();
    // A single notch over the bit rate box while it has no focus. Neither a command nor an index
    // change may follow it.
    zelvo::testing::userWheel(*speed, {0, -120});
    settle();
    EXPECT_EQ(sent, std::vector<std::string>{});
    // Index 6 is the bit rate the status reply above set.
    EXPECT_EQ(speed->currentIndex(), 6);

    // Moving the clock past kGestureRest ends the scroll gesture the first notch belonged to.
    tick(WheelPolicy::kGestureRest);
    // The window has to be active for setFocus to give the box focus. Once it has focus, the same
    // notch changes the rate and sends one command.
    harness.root->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(harness.root.get()));
    speed->setFocus();
    zelvo::testing::userWheel(*speed, {0, -120});
    EXPECT_EQ(sent.size(), 1u);
}

TEST(CanMonitorLayoutRule, CompactAndWideFromTheSpaceAndTheTextScale) {
    struct Case {
        int width, height;
        double textScale;
        bool compact, wide;
    };
    // The cases sit on each side of each boundary: width 699/700 and 1199/1200, height 499/500,
    // and text scale 1.5/1.51. 2000×1400 at scale 2 is still compact. No case is both compact and
    // wide.
    for (const Case& c :
         {Case{699, 800, 1, true, false}, Case{700, 800, 1, false, false}, Case{1199, 800, 1, false, false},
          Case{1200, 800, 1, false, true}, Case{1200, 499, 1, true, false}, Case{1200, 500, 1, false, true},
          Case{1300, 800, 1.5, false, true}, Case{1300, 800, 1.51, true, false},
          Case{2000, 1400, 2, true, false}}) {
        const CanMonitorLayout layout = canMonitorLayout(c.width, c.height, c.textScale);
        EXPECT_EQ(layout.compact, c.compact) << c.width << "×" << c.height << " at " << c.textScale;
        EXPECT_EQ(layout.wide, c.wide) << c.width << "×" << c.height << " at " << c.textScale;
    }
}

// Checks that the status items and the two buttons follow both the general link and the bus state,
// and that speed indexes map to their text.
TEST_F(CanPageTest, StatusLineAndButtonsFollowTheLinkTheBusAndTheSpeed) {
    CanMonitor* monitor = open(1300, 800);
    ASSERT_NE(monitor, nullptr);
    tick();
    auto* connectButton = find<QPushButton>(monitor, "can-connect");
    auto* dataOut = find<QPushButton>(monitor, "can-data-out");
    const auto text = [&](const char* key) { return find<QLabel>(monitor, key)->text(); };
    // Both notifiers are read from the running container. Changing them updates the page without
    // any device reply.
    CanStateModelNotifier& can = harness.container().read(canStatePrdr);
    ConnectionNotifier& link = harness.container().read(connectionState);

    // Each item is an icon and its text; the link's icon is a small dot.
    for (const char* key : {"can-status-link", "can-status-speed", "can-status-ids", "can-status-shown"}) {
        auto* item = monitor->findChild<QWidget*>(QString::fromUtf8(key) + QStringLiteral("-item"));
        ASSERT_NE(item, nullptr) << key;
        auto* label = find<QLabel>(monitor, key);
        const auto icons = item->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
        ASSERT_EQ(icons.size(), 2) << key;
        EXPECT_EQ(icons.back(), label) << key;
        EXPECT_EQ(icons.front()->width(), std::string_view(key) == "can-status-link" ? 8 : 16) << key;
    }

    receive("3 3 1 7 6 0 0 1");
    EXPECT_EQ(text("can-status-link"), QString::fromUtf8("CAN подключена"));
    EXPECT_TRUE(connectButton->isEnabled());
    // With the general link down, the page shows the bus as disconnected even though its last
    // reply said connected. Both buttons are disabled.
    link.copyWith({.generalStatus = WorkState::disconnected});
    EXPECT_EQ(text("can-status-link"), QString::fromUtf8("CAN отключена")) << "the bus's last word is stale";
    EXPECT_FALSE(connectButton->isEnabled());
    EXPECT_FALSE(dataOut->isEnabled());

    link.copyWith({.generalStatus = WorkState::connected});
    // While the bus is connecting or disconnecting, connect is disabled but sending data stays
    // enabled.
    for (WorkState busy : {WorkState::connecting, WorkState::disconnecting}) {
        can.modify([busy](CanStateModel& m) { m.status = busy; });
        EXPECT_FALSE(connectButton->isEnabled());
        EXPECT_TRUE(dataOut->isEnabled());
    }
    can.modify([](CanStateModel& m) { m.status = WorkState::connecting; });
    EXPECT_EQ(text("can-status-link"), QString::fromUtf8("Подключение CAN…"));

    struct Speed {
        int64_t index;
        const char* text;
    };
    // Index 6 reads as 500 kbit/s and index 9 as custom. Index 10 and -1, which are outside the
    // shown choices, read as unknown.
    for (const Speed& c : {Speed{6, "500 кбит/с"}, Speed{9, "Custom кбит/с"},
                           Speed{10, "Скорость неизвестна"}, Speed{-1, "Скорость неизвестна"}}) {
        can.modify([&c](CanStateModel& m) { m.speed = c.index; });
        EXPECT_EQ(text("can-status-speed"), QString::fromUtf8(c.text)) << c.index;
    }
}

// Checks the empty list messages, export being enabled only when frames are visible, the search
// clear action, and the controls that change in the file view.
TEST_F(CanPageTest, EmptyListsSayWhyAndExportNeedsVisibleFrames) {
    CanMonitor* monitor = open(1300, 800);
    ASSERT_NE(monitor, nullptr);
    tick();
    const auto title = [&] { return find<QLabel>(monitor, "can-empty-title")->text(); };
    auto* exportButton = find<QPushButton>(monitor, "can-export");
    auto* search = find<QLineEdit>(monitor, "can-search");
    QAction* clear = search->findChild<QAction*>(QStringLiteral("can-search-clear"));
    ASSERT_NE(clear, nullptr);
    EXPECT_EQ(clear->toolTip(), QString::fromUtf8("Очистить поиск"));
    // The clear action stays hidden while the search box is empty and appears once there is text.
    EXPECT_FALSE(clear->isVisible()) << "nothing to clear";

    EXPECT_EQ(title(), QString::fromUtf8("Ожидание CAN-кадров"));
    EXPECT_FALSE(exportButton->isEnabled());
    // Three frames with distinct ids make the id counter read 3 and enable export.
    receiveFrames(3, 1);
    tick(CanMonitorState::kRefreshDelay);
    EXPECT_TRUE(exportButton->isEnabled());
    EXPECT_EQ(find<QLabel>(monitor, "can-status-ids")->text(), QString::fromUtf8("ID: 3"));
    // "ZZ" matches none of the three frames. The filter message replaces the waiting message, and
    // export turns off because nothing is shown.
    search->setText(QStringLiteral("ZZ"));
    EXPECT_EQ(title(), QString::fromUtf8("Нет кадров по выбранному фильтру"));
    EXPECT_FALSE(exportButton->isEnabled()) << "three frames held, none shown";
    EXPECT_EQ(find<QLabel>(monitor, "can-status-shown")->text(), QString::fromUtf8("Показано: 0"));
    ASSERT_TRUE(clear->isVisible());
    clear->trigger();
    EXPECT_EQ(search->text(), QString());
    EXPECT_FALSE(clear->isVisible());

    // The file view: no pause, no timing controls, the filter disabled, a way back.
    monitor->monitor().modify([](CanMonitorModel& m) {
        m.file = std::make_shared<const CanSnapshot>(std::vector<CanFrame>{});
        m.frames = std::make_shared<const std::vector<CanFrame>>();
    });
    EXPECT_EQ(title(), QString::fromUtf8("В файле нет кадров"));
    EXPECT_EQ(find<QLabel>(monitor, "can-empty-message")->text(),
              QString::fromUtf8("Откройте другой JSON-файл или вернитесь в эфир."));
    for (const char* gone : {"can-pause", "can-timing-restart", "can-timing-off"})
        EXPECT_FALSE(find<QWidget>(monitor, gone)->isVisibleTo(monitor)) << gone;
    EXPECT_FALSE(
        monitor->findChild<QWidget*>(QStringLiteral("can-status-timing-item"))->isVisibleTo(monitor));
    EXPECT_FALSE(find<QPushButton>(monitor, "can-timing-filter")->isEnabled());
    EXPECT_TRUE(find<QWidget>(monitor, "can-live")->isVisibleTo(monitor));
    EXPECT_EQ(find<QLabel>(monitor, "can-status-view")->text(), QString::fromUtf8("Снимок из файла"));
    shoot("file-view-dark");
}

struct CanScreenshotCase {
    const char* name;
    QSize size;
    const char* theme;
};

// Runs Shows once per CanScreenshotCase, using the same fixture.
class CanPageScreenshotTest : public CanPageTest, public ::testing::WithParamInterface<CanScreenshotCase> {};

// Pictures for a person to look at, where ZELVO_SCREENSHOT_DIR points.
TEST_P(CanPageScreenshotTest, Shows) {
    const CanScreenshotCase& c = GetParam();
    // Each case feeds the same status reply and two batches of 12 frames, then selects one frame,
    // so every picture shows a populated list with a selection.
    CanMonitor* monitor = open(c.size.width(), c.size.height(), c.theme);
    ASSERT_NE(monitor, nullptr);
    receive("3 3 1 7 6 0 0 1");
    receiveFrames(12, 1);
    tick(CanMonitorState::kRefreshDelay);
    receiveFrames(12, 2);
    tick(CanMonitorState::kRefreshDelay);
    ASSERT_EQ(monitor->monitor().visible().size(), 12u);
    monitor->monitor().select("0:256");
    settle();
    shoot(c.name);
}

INSTANTIATE_TEST_SUITE_P(WideAndNarrowInBothThemes, CanPageScreenshotTest,
                         ::testing::Values(CanScreenshotCase{"wide-light", {1300, 800}, "light"},
                                           CanScreenshotCase{"narrow-dark", {420, 820}, "dark"},
                                           CanScreenshotCase{"narrow-light", {420, 820}, "light"},
                                           CanScreenshotCase{"medium-dark", {900, 700}, "dark"}),
                         [](const auto& info) {
                             // googletest allows only letters, digits and underscores in parameter
                             // names, so "wide-light" becomes "wide_light".
                             std::string name = info.param.name;
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name;
                         });
