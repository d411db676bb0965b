/*
 * Checks the pure section-6 helpers: merging reply texts into a ButtonList, building the write and
 * delete command texts, the action catalogue and its titles, input titles and editor drafts. The
 * merge test is table-driven: each MergeCase works on a copy of `before`, calls mergeButtonPacket
 * with a default tolerance of 150, and compares the returned flag and the resulting list. The
 * helpers build records whose field values can be told apart, so a wrong field shows up in the
 * list comparison.
 */
#include "app/pages/button/backend/action_catalogue.h"
#include "app/pages/button/backend/button_packets.h"

#include <gtest/gtest.h>

#include <string>

using namespace zelvo;
using namespace std::string_literals;

namespace {

// Listed inputs get tolerance 20, click 23, hold 700 and double 300, so they differ from every
// fresh record (hold 500, double 350) and from every settings record.
OneButton input(int64_t type, int64_t id, std::string name = {}) {
    OneButton b;
    b.type = type;
    b.id = id;
    b.tolerance = 20;
    b.click = 23;
    b.holdTime = 700;
    b.doubleTime = 300;
    b.name = std::move(name);
    return b;
}

// A new input as reply 6 4 makes it.
OneButton fresh(int64_t type, int64_t id, int64_t tolerance) {
    OneButton b;
    b.type = type;
    b.id = id;
    // The merge fills tolerance from its argument (150 in these cases) for ADC and CAN inputs, and
    // uses 10 for encoders (type 0).
    b.tolerance = tolerance;
    b.holdTime = 500;
    b.doubleTime = 350;
    return b;
}

// The 13 values follow type and id in the order of reply 6 3 and of the settings command:
// tolerance, click, hold, double_, holdTime, doubleTime, click2, hold2, double2, param1 to param4.
OneButton settings(int64_t type, int64_t id, std::array<int64_t, 13> v, std::string name = {}) {
    return {type, id, v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8], v[9], v[10], v[11], v[12], name};
}

// One row of the merge table: a label for failure messages, the starting list, the reply text and
// the expected flag and list.
struct MergeCase {
    const char* what;
    ButtonList before;
    std::string text;
    bool changed;
    ButtonList after; // ignored when nothing changed: the list must equal `before`
};

// An empty starting list, named so the table rows read as text.
const ButtonList kNoInputs;

} // namespace

TEST(MergeButtonPacket, AppliesTheThreeRepliesOrLeavesTheListAlone) {
    // Shared by the two accepted 6 3 rows and by the settings records expected from them.
    const std::array<int64_t, 13> values = {40, 23, 24, 25, 600, 300, 1, 2, 3, 4, 5, 6, 7};
    // Neighbour rule for reply 6 4: on type 2, an input at 990 (10 below) or 1015 (15 above)
    // blocks 1000, but 984 (16 below) does not. Another channel, encoders and the CAN pair 8 and 7
    // are added beside their neighbour. New and unlisted inputs are appended. Any range failure,
    // wrong token count, unknown section or command leaves the list untouched and returns false.
    const MergeCase cases[] = {
        // Reply 6 4: a newly seen input.
        {"ADC neighbour within 15", {input(2, 990)}, "6 4 2 1000", false, {}},
        {"ADC neighbour 16 away", {input(2, 984)}, "6 4 2 1000", true, {input(2, 984), fresh(2, 1000, 150)}},
        {"neighbour on another channel",
         {input(3, 1000)},
         "6 4 2 1000",
         true,
         {input(3, 1000), fresh(2, 1000, 150)}},
        {"neighbour below", {input(2, 1015)}, "6 4 2 1000", false, {}},
        {"encoder defaults", kNoInputs, "6 4 0 1000", true, {fresh(0, 1000, 10)}},
        {"encoder listed already", {fresh(0, 1000, 10)}, "6 4 0 1000", false, {}},
        {"encoders skip the neighbour rule",
         {input(0, 1001)},
         "6 4 0 1000",
         true,
         {input(0, 1001), fresh(0, 1000, 10)}},
        {"CAN input beside its neighbour", {input(5, 8)}, "6 4 5 7", true, {input(5, 8), fresh(5, 7, 150)}},
        {"five tokens", kNoInputs, "6 4 2 1000 5", false, {}},
        {"hexadecimal and signed words", kNoInputs, "6 4 0x2 +1000", true, {fresh(2, 1000, 150)}},
        // Reply 6 3: the settings of one input.
        {"settings of an unlisted input",
         {input(1, 100)},
         "6 3 2 2048 40 23 24 25 600 300 1 2 3 4 5 6 7",
         true,
         {input(1, 100), settings(2, 2048, values)}},
        {"settings replace in place and keep the name",
         {input(1, 100), input(2, 2048, "Левая"), input(0, 500)},
         "6 3 2 2048 40 23 24 25 600 300 1 2 3 4 5 6 7",
         true,
         {input(1, 100), settings(2, 2048, values, "Левая"), input(0, 500)}},
        {"16 tokens", kNoInputs, "6 3 2 2048 40 23 24 25 600 300 1 2 3 4 5 6", false, {}},
        {"18 tokens", kNoInputs, "6 3 2 2048 40 23 24 25 600 300 1 2 3 4 5 6 7 8", false, {}},
        {"tolerance 256", kNoInputs, "6 3 2 2048 256 23 24 25 600 300 1 2 3 4 5 6 7", false, {}},
        {"negative click", kNoInputs, "6 3 2 2048 40 -1 24 25 600 300 1 2 3 4 5 6 7", false, {}},
        {"negative double2", kNoInputs, "6 3 2 2048 40 23 24 25 600 300 1 2 -3 4 5 6 7", false, {}},
        {"param below -32768", kNoInputs, "6 3 2 2048 40 23 24 25 600 300 1 2 3 -32769 5 6 7", false, {}},
        {"action above 65535", kNoInputs, "6 3 2 2048 40 65536 24 25 600 300 1 2 3 4 5 6 7", false, {}},
        {"a word that is no number", kNoInputs, "6 3 2 2048 40 23 x 25 600 300 1 2 3 4 5 6 7", false, {}},
        {"param1 -5",
         kNoInputs,
         "6 3 2 2048 40 23 24 25 600 300 1 2 3 -5 5 6 7",
         true,
         {settings(2, 2048, {40, 23, 24, 25, 600, 300, 1, 2, 3, -5, 5, 6, 7})}},
        // Reply 6 5: the name of a listed input.
        {"name with spaces inside",
         {input(2, 1000)},
         "6 5 2 1000 Левая  кнопка руля",
         true,
         {input(2, 1000, "Левая  кнопка руля")}},
        {"one blank after the id is the separator",
         {input(2, 1000)},
         "6 5 2 1000  Имя",
         true,
         {input(2, 1000, " Имя")}},
        {"name cleared", {input(2, 1000, "Старое")}, "6 5 2 1000", true, {input(2, 1000)}},
        {"name of an unlisted input", {input(2, 1001)}, "6 5 2 1000 Имя", false, {}},
        {"a line break in the name", {input(2, 1000)}, "6 5 2 1000 a\nb", false, {}},
        // Cleaning and ranges, whatever the command.
        {"trailing NULs and blanks", kNoInputs, "6 4 2 1000\0\0  \0"s, true, {fresh(2, 1000, 150)}},
        {"a name followed by NULs", {input(2, 1000)}, "6 5 2 1000 Имя \0\0"s, true, {input(2, 1000, "Имя")}},
        {"type 8", kNoInputs, "6 4 8 1000", false, {}},
        {"type 8 settings", kNoInputs, "6 3 8 2048 40 23 24 25 600 300 1 2 3 4 5 6 7", false, {}},
        {"id 65536", kNoInputs, "6 4 2 65536", false, {}},
        {"id 65536 name", {input(2, 65535)}, "6 5 2 65536 Имя", false, {}},
        {"another section", kNoInputs, "7 4 2 1000", false, {}},
        {"another command", kNoInputs, "6 9 2 1000", false, {}},
        {"a command that is no number", kNoInputs, "6 x 2 1000", false, {}},
        {"three tokens", kNoInputs, "6 4 2", false, {}},
    };
    // Each case runs on its own copy, so one row's merge never leaks into the next.
    for (const MergeCase& c : cases) {
        ButtonList list = c.before;
        EXPECT_EQ(mergeButtonPacket(list, c.text, 150), c.changed) << c.what;
        // A false return must also leave the list exactly as it was, which is why `after` is
        // ignored then.
        EXPECT_EQ(list, c.changed ? c.after : c.before) << c.what;
    }
}

TEST(ButtonCommands, WriteAndDeleteTexts) {
    OneButton adc = fresh(2, 2048, 150);
    adc.click = 23;
    // The fresh record has holdTime 500, doubleTime 350 and all other actions zero, and click is
    // set to 23. The text is "6 3=" followed by type, id and the 13 values, separated by single
    // blanks.
    EXPECT_EQ(buttonSettingsCommand(adc), "6 3=2 2048 150 23 0 0 500 350 0 0 0 0 0 0 0");

    // An encoder has no hold or double press, whatever the record holds.
    const OneButton encoder = settings(0, 1000, {10, 23, 24, 25, 600, 300, 47, 2, 3, -4, 5, 6, 7});
    // Of the encoder's 13 values, 24, 25, 600, 300, 2 and 3 become 0. Tolerance 10, click 23,
    // click2 47 and the four params are written as stored.
    EXPECT_EQ(buttonSettingsCommand(encoder), "6 3=0 1000 10 23 0 0 0 0 47 0 0 -4 5 6 7");

    // A delete carries only type and id, then five zeros and a trailing blank.
    EXPECT_EQ(buttonDeleteCommand(adc), "6 3=2 2048 0 0 0 0 0 ");

    EXPECT_TRUE(buttonSettingsFit(adc));
    // Every field at its widest accepted value pushes the command past 64 characters, so
    // buttonSettingsFit refuses it, while the ordinary ADC record fits.
    const OneButton longest =
        settings(7, 65535, {255, 331, 331, 331, 65535, 65535, 331, 331, 331, -32768, -32768, -32768, -32768});
    EXPECT_GT(buttonSettingsCommand(longest).size(), 64u);
    EXPECT_FALSE(buttonSettingsFit(longest));
}

// The catalogue is sorted by number with no duplicates, runs from 0 to 331 and has 126 entries.
// Only entry 0 carries a description.
TEST(ActionCatalogue, HoldsTheActionsAsThePlatformNamesThem) {
    const auto catalogue = actionCatalogue();
    ASSERT_EQ(catalogue.size(), 126u);
    for (size_t i = 1; i < catalogue.size(); ++i)
        EXPECT_LT(catalogue[i - 1].number, catalogue[i].number) << "ascending at " << i;
    EXPECT_EQ(catalogue.front().number, 0);
    EXPECT_EQ(catalogue.back().number, 331);
    EXPECT_EQ(catalogue.front().description, "Для настройки кнопки выберите необходимые параметры");
    for (size_t i = 1; i < catalogue.size(); ++i)
        EXPECT_TRUE(catalogue[i].description.empty()) << catalogue[i].number;

    // Titles are compared character for character, including their trailing blanks, so these
    // strings must match the catalogue exactly.
    const std::pair<int64_t, const char*> odd[] = {
        {0, "Не назначено"},
        {18, "Мултируль выбор"},
        {21, "Мультируль удерживаение вперёд"},
        {25, "Муте"},
        {48, "HID previus"},
        {54, "HID WakeUP"},
        {60, "Переключить источник звук +"},
        {194, "Громкость + SPDIF L"},
        {195, "Громкость - SPDIF L "},
        {196, "Громкость + SPDIF R "},
        {197, "Громкость - SPDIF R "},
        {230, "DSP пресет слудующий"},
        {290, "FM пресет слудующий"},
        {301, "FM пресет 10"},
        {331, "Мультируль произвольный"},
    };
    for (const auto& [number, title] : odd)
        EXPECT_EQ(getStrAction(number), title) << number;
    // Numbers without a catalogue entry, inside or beyond the catalogued range, get the generic
    // "Действие N" title. findAction returns null for them.
    EXPECT_EQ(getStrAction(2), "Действие 2");
    EXPECT_EQ(getStrAction(332), "Действие 332");
    EXPECT_EQ(findAction(7), nullptr);
}

TEST(ButtonTitle, NamesTheInputByWhatItIs) {
    // A non-empty name always wins. Encoder ids give their number and direction: 500 and 1001 are
    // encoder 1 left, 1000 is encoder 1 right, 1500 is encoder 2 left and 2000 is encoder 2 right.
    // ADC types 1 and 4 keep their number, while types 6 and 7 are shown as 5 and 6. Type 5 is the
    // CAN button.
    const std::pair<OneButton, const char*> cases[] = {
        {input(0, 1000), "Энкодер 1 · вправо"}, {input(0, 1500), "Энкодер 2 · влево"},
        {input(0, 2000), "Энкодер 2 · вправо"}, {input(0, 500), "Энкодер 1 · влево"},
        {input(0, 1001), "Энкодер 1 · влево"},  {input(5, 7), "Кнопка CAN"},
        {input(1, 100), "Кнопка · АЦП 1"},      {input(4, 100), "Кнопка · АЦП 4"},
        {input(6, 100), "Кнопка · АЦП 5"},      {input(7, 100), "Кнопка · АЦП 6"},
        {input(7, 100, "Руль"), "Руль"},        {input(0, 1000, "Громкость"), "Громкость"},
    };
    for (const auto& [button, title] : cases)
        EXPECT_EQ(buttonTitle(button), title) << button.type << "-" << button.id;
}

// The draft compares equal to the stored record, yet edits to its click and name do not reach the
// list entry.
TEST(ButtonDraft, IsACopyTheEditorMayChange) {
    ButtonList list = {input(2, 2048, "Руль")};
    OneButton draft = buttonDraft(list[0]);
    EXPECT_EQ(draft, list[0]);
    draft.click = 47;
    draft.name = "Другое";
    EXPECT_EQ(list[0].click, 23);
    EXPECT_EQ(list[0].name, "Руль");
}
