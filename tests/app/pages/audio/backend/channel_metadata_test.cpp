/*
 * Checks the output and group labels, the name rules and the channel metadata read-out. Names are
 * trimmed, refused on control characters and cut on a character boundary, while name replies that
 * break a rule are refused. Linked renames are sent and wait for the reply. 600 ms after the
 * connection last changes, the metadata provider reads the group list, group names and channel
 * names 120 ms apart.
 */
#include "app/driver/connection_state.h"
#include "app/pages/audio/backend/audio_out_notifier.h"
#include "app/pages/audio/backend/channel_labels.h"
#include "app/pages/audio/backend/channel_metadata.h"
#include "tests/app/pages/audio/backend/sound_fixture.h"

#include <gtest/gtest.h>

namespace zelvo::testing {
namespace {

using namespace std::chrono_literals;

TEST(ChannelLabelsTest, OutputTitlesAndIdentities) {
    EXPECT_EQ(outputChannelLabel(0), "CH 1");
    EXPECT_EQ(outputChannelLabel(12), "SPDIF L");
    EXPECT_EQ(outputChannelId(4), "CH5");
    EXPECT_EQ(defaultOutputChannelName(13), "SPDIF R");
    EXPECT_EQ(defaultOutputChannelName(11), "Channel 12");
    EXPECT_EQ(channelIdLabel(ChannelId::spdifL), "SPDIF L");
    EXPECT_EQ(groupIdLabel(GroupId::group_1), "Tweater");
    EXPECT_EQ(groupIdLabel(GroupId::group_4), "Sabwoower");
    EXPECT_EQ(groupIdLabel(GroupId::spdif), "SPDIF");
}

// The cut is at 47 bytes, so 48 letters keep 47. The 24 two-byte Cyrillic letters, 48 bytes, keep
// 46 so that no letter is split, while 16 of them, 32 bytes, fit.
TEST(ChannelLabelsTest, NamesAreTrimmedRefusedOrCutAtACharacter) {
    const std::string cyrillic16 = "АБВГДЕЖЗИКЛМНОПР";
    std::string cyrillic24 = cyrillic16 + "СТУФХЦЧШ";
    struct Case {
        std::string in, out;
    } cases[] = {
        {"  Sub  ", "Sub"},
        {"Door\tLeft", ""},
        {"Del\x7f", ""},
        {std::string(48, 'a'), std::string(47, 'a')},
        {cyrillic16, cyrillic16},
        {cyrillic24, cyrillic24.substr(0, 46)},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AudioOutModelNotifier::_metadataName(c.in), c.out) << c.in;
}

class ChannelMetadataTest : public SoundFixture {
protected:
    AudioOutModelNotifier& out() { return appRef.read(audioOutPdr); }
    const AudioOutModel& model() { return out().state(); }
    void setStatus(WorkState status) { appRef.read(connectionState).copyWith({.generalStatus = status}); }
    void closeList() { receiveAll({"4 44 255 2", "4 44 255 0"}); }
};

// Cases run in order on one model, so a refused reply keeps what the case before left. Command
// 16's number is one below the group: 0 names group 1, 6 names group 7, which keeps SPDIF, and 7
// names no group at all.
TEST_F(ChannelMetadataTest, NameRepliesFollowTheirRules) {
    struct Case {
        std::string text;
        int group;  // entry of groupNames to check, or -1
        int output; // entry of channelNames to check, or -1
        std::optional<std::string> expected;
    } cases[] = {
        {"4 17 3 Sub", -1, 3, "Sub"},
        {"4 17 3  Woof", -1, 3, "Sub"},
        {"4 17 14 Sub", -1, 13, std::nullopt},
        {"4 17 2 ", -1, 2, ""},
        {"4 17 1 " + std::string(48, 'a'), -1, 1, std::nullopt},
        {"4 17 x Sub", -1, 0, std::nullopt},
        {"4 16 0 1 Group", 1, -1, "Group 1"},
        {"4 16 6 SPDIF OUT", 7, -1, "SPDIF"},
        {"4 16 5 Группа 6", 6, -1, "Group 6"},
        {"4 16 5 Group 7", 6, -1, "Group 7"},
        {"4 16 6 Group 7", 7, -1, "SPDIF"},
        {"4 16 2 Door", 3, -1, "Door"},
        {"4 16 7 Door", 0, -1, "Без группы"},
    };
    for (const auto& c : cases) {
        receive(c.text);
        if (c.group >= 0)
            EXPECT_EQ(model().groupNames[static_cast<size_t>(c.group)], *c.expected) << c.text;
        else
            EXPECT_EQ(model().channelNames[static_cast<size_t>(c.output)], c.expected) << c.text;
    }
}

// Unlinked renames are trimmed and stored at once, and groups 0 and 8, output 14 and a name with a
// tab are refused. Linked, renames wait for the group list. Then they are sent, group 2 as number
// 1 and 48 letters cut to 47, and the model keeps the default until the reply.
TEST_F(ChannelMetadataTest, RenamesAreLocalUnlinkedSentWhenReadyRefusedOtherwise) {
    out().renameOutputChannel(3, "  Sub ");
    out().renameOutputGroup(2, "Door");
    EXPECT_EQ(model().channelNames[3], std::optional<std::string>("Sub"));
    EXPECT_EQ(model().groupNames[2], "Door");
    for (int group : {0, 8})
        out().renameOutputGroup(group, "x");
    out().renameOutputChannel(14, "x");
    out().renameOutputChannel(1, "a\tb");
    EXPECT_TRUE(sent.empty());

    out().metadataConnection(true);
    out().renameOutputGroup(2, "Door");
    EXPECT_TRUE(sent.empty()) << "linked, not ready";
    closeList();
    out().renameOutputGroup(2, "Door");
    out().renameOutputChannel(5, std::string(48, 'b'));
    EXPECT_EQ(takeSent(), (std::vector<std::string>{"4 16=1 Door", "4 17=5 " + std::string(47, 'b')}));
    EXPECT_EQ(model().groupNames[2], "Group 2") << "the model waits for the platform's reply";
}

TEST_F(ChannelMetadataTest, ConnectReadsTheMetadataAfterASettlingDelay) {
    // Holding the provider creates it, so it sees the connect.
    auto metadata = appRef.container().readShared(audioChannelMetadataProvider);
    receive("4 17 3 Sub");
    setStatus(WorkState::connected);
    EXPECT_EQ(model().channelNames[3], std::nullopt) << "a connect forgets the names";
    clock->advance(599ms);
    EXPECT_TRUE(sent.empty());
    clock->advance(1ms);
    EXPECT_EQ(takeSent(), std::vector<std::string>{"4 44*"});
    clock->advance(120ms);
    EXPECT_EQ(takeSent(), std::vector<std::string>{"4 16*"});
    clock->advance(120ms);
    EXPECT_EQ(takeSent(), std::vector<std::string>{"4 17*"});
    clock->advance(1s);
    EXPECT_TRUE(sent.empty());
    EXPECT_FALSE(model().metadataReady);
    closeList();
    EXPECT_TRUE(model().metadataReady);

    // Lost and regained within 600 ms: one read-out, 600 ms after the last change.
    out().loadGroup(12, 0);
    // Each status change restarts the 600 ms wait, so after the reconnect the reads go at 600, 720
    // and 840.
    setStatus(WorkState::disconnected);
    EXPECT_FALSE(model().metadataReady);
    EXPECT_EQ(model().group[12], 7) << "the digital outputs go back to their group";
    clock->advance(300ms);
    setStatus(WorkState::connected);
    clock->advance(599ms);
    EXPECT_TRUE(sent.empty());
    clock->advance(241ms);
    EXPECT_EQ(takeSent(), (std::vector<std::string>{"4 44*", "4 16*", "4 17*"}));

    // A snapshot that starts before the third read cancels the reads still due.
    setStatus(WorkState::disconnected);
    setStatus(WorkState::connected);
    // At 720 ms two reads have left, and the snapshot start drops the third.
    clock->advance(720ms);
    out().beginDspSnapshot(true, false, false);
    clock->advance(1s);
    EXPECT_EQ(takeSent(), (std::vector<std::string>{"4 44*", "4 16*"}));
}

// Linking is posted from inside the connect handler that made the provider. Draining posted events
// links it and starts the 600 ms wait.
TEST_F(ChannelMetadataTest, ProviderMadeWhileConnectedReadsAfterTheCurrentHandler) {
    setStatus(WorkState::connected);
    auto metadata = appRef.container().readShared(audioChannelMetadataProvider);
    EXPECT_FALSE(out().linked()) << "not inside the reading handler";
    drainPostedEvents();
    EXPECT_TRUE(out().linked());
    clock->advance(600ms);
    EXPECT_EQ(takeSent(), std::vector<std::string>{"4 44*"});
}

} // namespace
} // namespace zelvo::testing
