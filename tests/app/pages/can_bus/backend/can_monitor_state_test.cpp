/*
 * Exercises the CAN monitor's view state, built over the fixture's store, frame notifier, manual
 * clock, file channel and a sender that records text. Frames enter through a real CanBus receiver,
 * and the manual clock drives the monitor's refresh timer, so each step is deterministic. The
 * tests cover throttled reading of the store, one round of requests per activation, search, type
 * filter and sort, and export and import through the file channel with scripted dialogs.
 */
#include "app/pages/can_bus/backend/can_monitor_state.h"

#include "app/driver/connection_state.h"
#include "app/pages/can_bus/backend/can_receiver.h"
#include "runner/platform/can_files_channel.h"
#include "tests/app/pages/can_bus/backend/can_fixture.h"
#include "tests/runner/platform/scripted_dialogs.h"

#include <QFile>
#include <QTemporaryDir>

using namespace zelvo;
using namespace std::chrono_literals;
using zelvo::testing::CanFixture;
using zelvo::testing::waitFor;

namespace {

class CanMonitorStateTest : public CanFixture {
protected:
    void SetUp() override {
        CanFixture::SetUp();
        // Registers the file channel on the messenger that files talks through, with dialogs
        // answering each file choice in place of a user.
        runner::registerCanFilesChannel(&messenger, nullptr, dialogs);
        monitor = std::make_unique<CanMonitorState>(CanMonitorState::Services{
            &store(), &appRef.read(canFramePrdr), clock.get(), &files,
            [this](const std::string& text) { sent.push_back(text); },
            [] { return appRef.read(connectionState).state().generalStatus == WorkState::connected; }});
    }
    void TearDown() override {
        // The monitor goes first, before the fixture tears down the container whose store and
        // notifier it points into.
        monitor.reset();
        CanFixture::TearDown();
    }

    // One standard frame with the given id and data, as the platform sends it.
    void receive(uint16_t id, std::vector<uint8_t> data) {
        // Header 0x20 | size << 1 puts a count of one in the top bits, the DLC in bits 1 to 4 and
        // bit 0 clear for a standard id; the id follows low byte first. For 0x100 with one byte:
        // 22 00 01 then the byte.
        std::vector<uint8_t> bytes = {static_cast<uint8_t>(0x20 | (data.size() << 1)),
                                      static_cast<uint8_t>(id), static_cast<uint8_t>(id >> 8)};
        bytes.insert(bytes.end(), data.begin(), data.end());
        bus.receiver(*batch(bytes));
    }
    void connect(bool on) {
        // Sets the shared connection status, then calls checkRequests so the change is acted on
        // within this call.
        appRef.read(connectionState)
            .copyWith({.generalStatus = on ? WorkState::connected : WorkState::disconnected});
        monitor->checkRequests();
    }
    std::vector<std::string> shownIds() {
        std::vector<std::string> ids;
        for (const CanFrame& f : monitor->visible())
            ids.push_back(canFrameKey(f));
        return ids;
    }

    CanBus bus;
    engine::LocalBinaryMessenger messenger;
    CanFiles files{&messenger};
    std::shared_ptr<zelvo::testing::ScriptedDialogs> dialogs =
        std::make_shared<zelvo::testing::ScriptedDialogs>();
    std::unique_ptr<CanMonitorState> monitor;
};

} // namespace

TEST_F(CanMonitorStateTest, TheStoreIsReadOnAShortTimerNeverPerFrame) {
    monitor->setActive(true);
    EXPECT_FALSE(monitor->refreshPending()) << "no traffic, no timer";
    receive(0x100, {1});
    EXPECT_TRUE(monitor->refreshPending());
    EXPECT_TRUE(monitor->state().frames->empty());
    // A frame only marks a refresh as pending; the list fills once the clock has moved 100 ms.
    clock->advance(100ms);
    ASSERT_EQ(monitor->state().frames->size(), 1u) << "the first frame shows within 100 ms";

    // A second of traffic at one frame a millisecond, each changing byte 0.
    const int64_t before = monitor->reads();
    for (int i = 0; i < 1000; ++i) {
        receive(0x100, {static_cast<uint8_t>(i)});
        clock->advance(1ms);
    }
    // A thousand frames over one simulated second read the store at most ten times, one read per
    // 100 ms tick, not one per frame.
    EXPECT_LE(monitor->reads() - before, 10);
    EXPECT_GT(monitor->state().levels->at("0:256")[0], 0.5) << "a byte changing every sample is coloured";

    // Quiet: activity fades, then reading stops.
    clock->advance(10s);
    EXPECT_EQ(monitor->state().levels->at("0:256")[0], 0.0);
    EXPECT_FALSE(monitor->refreshPending());

    // pause() toggles: the first call freezes the list, the second resumes and shows the frame
    // that came meanwhile.
    monitor->pause();
    receive(0x200, {1});
    clock->advance(1s);
    EXPECT_EQ(monitor->state().frames->size(), 1u) << "paused: the list stays";
    monitor->pause();
    EXPECT_EQ(monitor->state().frames->size(), 2u);
}

TEST_F(CanMonitorStateTest, RequestsGoOncePerActivationWhileConnected) {
    connect(true);
    monitor->setActive(true);
    // Requests go out on the next clock step, not inside setActive; a second setActive(true) while
    // active adds nothing.
    clock->advance(0ms);
    monitor->setActive(true);
    clock->advance(0ms);
    EXPECT_EQ(sent, (std::vector<std::string>{"3 3", "3 6"}));
    monitor->setActive(false);
    monitor->setActive(true);
    clock->advance(0ms);
    EXPECT_EQ(sent.size(), 4u) << "again after leaving and coming back";
    connect(false);
    connect(true);
    clock->advance(0ms);
    EXPECT_EQ(sent.size(), 6u) << "and after every reconnection";
    monitor->setActive(false);
    connect(false);
    connect(true);
    clock->advance(0ms);
    EXPECT_EQ(sent.size(), 6u) << "nothing while the page is away";
}

TEST_F(CanMonitorStateTest, SearchTypeAndSortShapeTheVisibleList) {
    monitor->setActive(true);
    receive(0x7E8, {0xA0, 0xFF, 0x01});
    receive(0x100, {0x00});
    receive(0x100, {0x01});
    clock->advance(100ms);
    struct Case {
        const char* search;
        std::vector<std::string> shown;
    };
    // Keys are type:decimal id, so 0x7E8 shows as 0:2024. A search matches the id in hex with or
    // without 0x, the id in decimal, or data as spaced hex, ignoring case and outer spaces.
    const Case cases[] = {{"0x7e8", {"0:2024"}},
                          {"2024", {"0:2024"}},
                          {" a0 ff ", {"0:2024"}},
                          {"ZZ", {}},
                          {"", {"0:256", "0:2024"}}};
    for (const Case& c : cases) {
        monitor->setSearch(c.search);
        EXPECT_EQ(shownIds(), c.shown) << c.search;
    }
    monitor->setSort(1);
    EXPECT_EQ(shownIds(), (std::vector<std::string>{"0:256", "0:2024"})) << "most frames first";
    monitor->setTypeFilter(CanIdType::extended);
    EXPECT_TRUE(shownIds().empty());
    monitor->setTypeFilter(std::nullopt);

    monitor->select("0:2024");
    monitor->setSearch("ZZ");
    EXPECT_EQ(monitor->state().selected, "0:2024") << "a hidden selection is kept";
}

TEST_F(CanMonitorStateTest, ExportAndImportThroughTheChannel) {
    QTemporaryDir dir;
    monitor->setActive(true);
    receive(0x100, {1, 2});
    receive(0x101, {3});
    clock->advance(100ms);
    dialogs->choose(dir.filePath("saved.json"));
    std::optional<size_t> saved;
    monitor->exportVisible([&](size_t n) { saved = n; });
    EXPECT_TRUE(monitor->state().busy);
    // Export is asynchronous: busy is set at once and cleared when the channel has finished, and
    // the callback then has the count written.
    ASSERT_TRUE(waitFor([&] { return !monitor->state().busy; }));
    EXPECT_EQ(saved, 2u);

    dialogs->choose(dir.filePath("saved.json"));
    monitor->importFile();
    ASSERT_TRUE(waitFor([&] { return !monitor->state().busy; }));
    ASSERT_TRUE(monitor->state().file);
    EXPECT_EQ(monitor->state().frames->size(), 2u);
    receive(0x300, {1});
    clock->advance(1s);
    EXPECT_EQ(monitor->state().frames->size(), 2u) << "the file view does not refresh";

    // A bad third frame: the error line, and the shown list stays.
    QFile bad(dir.filePath("bad.json"));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    const std::string good = R"({"id":"0x%03X","type":"standard","dlc":0,"data":[],"count":1,"periodUs":0,)"
                             R"("receivedAt":"2024-03-05T11:07:09Z"})";
    // Three frames with ids 0x000 to 0x002 from one template; the third gets DLC 9, which import
    // refuses, numbering frames from one.
    std::string frames;
    for (int i = 0; i < 3; ++i) {
        char one[256];
        std::snprintf(one, sizeof one, good.c_str(), i);
        std::string frame = one;
        if (i == 2)
            frame.replace(frame.find("\"dlc\":0"), 7, "\"dlc\":9");
        frames += (i ? "," : "") + frame;
    }
    bad.write((R"({"format":"zelvo.can.snapshot","version":1,"createdAt":"2024-03-05T11:07:09Z","frames":[)" +
               frames + "]}")
                  .c_str());
    bad.close();
    dialogs->choose(dir.filePath("bad.json"));
    monitor->importFile();
    ASSERT_TRUE(waitFor([&] { return !monitor->state().busy; }));
    EXPECT_EQ(monitor->state().error, "Не удалось импортировать список: Кадр 3: DLC: недопустимое значение");
    EXPECT_EQ(monitor->state().frames->size(), 2u);

    // live() leaves the file view, clears the error and shows the store, which now also holds
    // 0x300.
    monitor->live();
    EXPECT_FALSE(monitor->state().file);
    EXPECT_FALSE(monitor->state().error);
    EXPECT_EQ(monitor->state().frames->size(), 3u);
}
