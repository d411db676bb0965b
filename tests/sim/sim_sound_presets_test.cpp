/*
 * Checks the simulated sound presets: saving a preset keeps the current sound state, and loading
 * it sends that state back as a snapshot between a start frame and an end frame carrying a message
 * count and a hash. readSnapshot collects the frames off the link and endFrameOf computes the end
 * frame the tool expects, so a test can compare the two. The second test sets each snapshot fault
 * in turn and checks that the end frame no longer matches, or never comes.
 */
#include "app/pages/audio/backend/dsp_snapshot.h"
#include "sim/features/sound.h"
#include "sim/features/sound_presets.h"

#include "tests/sim/sim_link.h"

#include <gtest/gtest.h>

using namespace zelvo;
using namespace zelvo::sim;
using namespace std::chrono_literals;

namespace {

struct Snapshot {
    std::optional<std::string> start;
    std::vector<std::string> texts;
    std::optional<std::string> end;
};

// A start frame, then every message up to the end frame (or silence).
Snapshot readSnapshot(zelvo::testing::SimLink& link) {
    Snapshot s;
    s.start = link.receive();
    // The loop stops at the first "4 35 " frame after the start, or after 300 ms of nothing, which
    // leaves end empty.
    while (auto text = link.receive(300ms)) {
        if (text->rfind("4 35 ", 0) == 0) {
            s.end = text;
            break;
        }
        s.texts.push_back(*text);
    }
    return s;
}

// The end frame the tool expects of these texts.
std::string endFrameOf(const std::vector<std::string>& texts) {
    uint32_t hash = kFnvOffsetBasis;
    for (const auto& text : texts)
        hash = fnv1a(text + "\n", hash);
    return "4 35 0 " + std::to_string(texts.size()) + " " + std::to_string(hash);
}

} // namespace

TEST(SimSoundPresets, SaveKeepsTheStateAndLoadSendsItAsACheckedSnapshot) {
    auto backend = zelvo::testing::simulatedBackend();
    zelvo::testing::SimLink link(backend);
    ASSERT_TRUE(link.connected);
    ASSERT_GT(link.send("4 3=30 42"), 0);
    EXPECT_EQ(link.receive(), "4 3 30 42");
    ASSERT_GT(link.send("4 11=2"), 0);
    EXPECT_EQ(link.receive(), "4 9 2");
    // The volume is changed after saving preset 2, so the 42 found in the loaded snapshot comes
    // from the save, not from the current state.
    ASSERT_GT(link.send("4 3=30 10"), 0);
    EXPECT_EQ(link.receive(), "4 3 30 10");
    ASSERT_GT(link.send("4 17=0 Sub"), 0);
    EXPECT_EQ(link.receive(), "4 17 0 Sub");

    ASSERT_GT(link.send("4 9=2"), 0);
    const Snapshot s = readSnapshot(link);
    EXPECT_EQ(s.start, "4 35 1 2");
    EXPECT_EQ(s.end, endFrameOf(s.texts));
    EXPECT_EQ(s.texts.size(), 635u);
    EXPECT_EQ(s.texts.front(), "4 9 2");
    auto has = [&](const std::string& text) {
        return std::find(s.texts.begin(), s.texts.end(), text) != s.texts.end();
    };
    EXPECT_TRUE(has("4 3 30 42")) << "the saved volume";
    EXPECT_TRUE(has("4 17 0 Sub")) << "names are the platform's, not the preset's";
    EXPECT_TRUE(has("4 2 1 2"));
    EXPECT_TRUE(has("4 44 255 1") && has("4 44 255 0"));

    ASSERT_GT(link.send("4 11=0"), 0);
    EXPECT_EQ(link.receive(), "4 9 0");
    ASSERT_GT(link.send("4 9"), 0);
    EXPECT_EQ(link.receive(), "4 9 0");
    for (const char* ignored : {"4 11=4", "4 9=0", "4 9=4", "4 11 2"})
        ASSERT_GT(link.send(ignored), 0);
    // None of the four forms sent above is answered, shown by 200 ms of silence.
    EXPECT_EQ(link.receive(200ms), std::nullopt);
}

TEST(SimSoundPresets, SnapshotFaultsATestCanSet) {
    auto backend = zelvo::testing::simulatedBackend();
    zelvo::testing::SimLink link(backend);
    ASSERT_TRUE(link.connected);
    const struct {
        SimSoundPresets::SnapshotFault fault;
        const char* name;
    } cases[] = {{SimSoundPresets::SnapshotFault::wrongCount, "count"},
                 {SimSoundPresets::SnapshotFault::wrongHash, "hash"},
                 {SimSoundPresets::SnapshotFault::silentAfterStart, "silent"}};
    for (const auto& c : cases) {
        backend->platform().inspect<SimSoundPresets>([&](SimSoundPresets& p) { p.snapshotFault = c.fault; });
        ASSERT_GT(link.send("4 9=1"), 0);
        const Snapshot s = readSnapshot(link);
        EXPECT_EQ(s.start, "4 35 1 2") << c.name;
        if (c.fault == SimSoundPresets::SnapshotFault::silentAfterStart) {
            EXPECT_TRUE(s.texts.empty());
            EXPECT_EQ(s.end, std::nullopt);
            continue;
        }
        ASSERT_TRUE(s.end) << c.name;
        EXPECT_NE(*s.end, endFrameOf(s.texts)) << c.name;
        // The faulty end frame keeps the correct frame's length; the fault changes its values, not
        // its form.
        EXPECT_EQ(s.end->size(), endFrameOf(s.texts).size()) << c.name << ": still a well-formed end frame";
    }
}
