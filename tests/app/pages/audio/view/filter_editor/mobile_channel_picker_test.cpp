/*
 * Tests the mobile output picker of the filter editor: first the free functions that order outputs
 * by group, build their texts and size the field and list, then a picker widget placed on a page
 * view. The fixture's open() reports six analog outputs and groups them as {0, 2, 0, 2, 1, 1}. It
 * names group 2 and builds the picker with a callback that records each chosen output. entry()
 * works only while the list is open, because list() returns nullptr once it closes.
 */
#include "app/components/theme/app_theme_scope.h"
#include "app/pages/audio/backend/available_outputs.h"
#include "app/pages/audio/view/filter_editor/channel_output_summary.h"
#include "app/pages/audio/view/filter_editor/filter_response_geometry.h"
#include "app/pages/audio/view/filter_editor/filter_value_button.h"
#include "app/pages/audio/view/filter_editor/mobile_channel_picker.h"
#include "tests/app/pages/audio/view/filter_editor/filter_editor_fixture.h"
#include "tests/support/screenshot.h"

#include <QLabel>
#include <QMouseEvent>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace zelvo::testing {
namespace {

TEST(MobileChannelPickerRules, OrderTextsAndSizes) {
    const std::vector<int> available = {0, 1, 2, 3, 4, 5};
    // Every slot past the first six stays 0, the ungrouped value, so only outputs 0 to 5 carry
    // groups.
    std::vector<int> groups(kChannelListLength, 0);
    for (int o = 0; o < 6; ++o)
        groups[static_cast<size_t>(o)] = std::vector<int>{0, 2, 0, 2, 1, 1}[static_cast<size_t>(o)];
    // Outputs of one group run together and the ungrouped come last: group 2 gives 1 and 3, group
    // 1 gives 4 and 5, then 0 and 2 from group 0. An empty list orders to empty.
    EXPECT_EQ(mobileChannelPickerOrder(available, groups), (std::vector<int>{1, 3, 4, 5, 0, 2}));
    EXPECT_EQ(mobileChannelPickerOrder({}, groups), std::vector<int>{});

    AudioOutModel model;
    model.group = groups;
    model.groupNames[2] = "Front";
    // With no channel name for output 12, its name falls back to its label, which the SPDIF check
    // below relies on.
    model.channelNames[12] = std::nullopt;
    const MobileChannelPickerTexts front = mobileChannelPickerTexts(1, available, model);
    EXPECT_EQ(front.groupName, "Front");
    // The pair lists the group's members one-based, so output 1 is CH 2 and output 3 is CH 4.
    EXPECT_EQ(front.pair, "CH 2 + CH 4");
    EXPECT_EQ(front.description, QString::fromUtf8("Front · CH 2 + CH 4"));
    EXPECT_EQ(front.name, "Channel 2");
    const MobileChannelPickerTexts alone = mobileChannelPickerTexts(0, available, model);
    EXPECT_EQ(alone.description, QString::fromUtf8("Нет группы"));
    EXPECT_EQ(alone.groupName, QString::fromUtf8("Нет группы"));
    const MobileChannelPickerTexts spdif = mobileChannelPickerTexts(12, {0, 12, 13}, model);
    EXPECT_EQ(spdif.name, spdif.label);
    EXPECT_EQ(spdif.label, "SPDIF L");

    // The list limit is 600 for a 1000-high window and 504 for a 700-high one. The field grows
    // from 54 for one line to 89.6 for two.
    EXPECT_DOUBLE_EQ(mobileChannelPickerListHeight(1000), 600);
    EXPECT_DOUBLE_EQ(mobileChannelPickerListHeight(700), 504);
    EXPECT_DOUBLE_EQ(mobileChannelPickerFieldHeight(1), 54);
    EXPECT_DOUBLE_EQ(mobileChannelPickerFieldHeight(2), 89.6);
    EXPECT_EQ(mobileChannelPickerGroupColor(0, kDarkPalette), kDarkPalette.secondaryText());
}

class MobileChannelPickerTest : public FilterEditorOnLink {
protected:
    void open(int active, int width = 400, int height = 800, const AppTheme& theme = darkTheme()) {
        appRef.read(analogOutputCountProvider).report(6);
        const int groups[] = {0, 2, 0, 2, 1, 1};
        // Clears every output's group first, so a picker reopened in the screenshot loop starts
        // from the same grouping.
        for (int o = 0; o < kOutputCount; ++o)
            out().loadGroup(o, 0);
        for (int o = 0; o < 6; ++o)
            out().loadGroup(o, groups[o]);
        out().renameOutputGroup(2, "Front");
        show(width, height, theme);
        picker = view->add(new MobileChannelPicker(view->page()));
        view->column()->addStretch();
        // The callback only records the output, and the tests read chosen to see which entry a
        // click picked.
        picker->setParams({active, [this](int o) { chosen.push_back(o); }});
        // Lets the new widgets lay out before the tests read sizes and positions.
        QApplication::processEvents();
    }
    FilterElidedLabel* fieldLine(int index) {
        // Index 0 is the field's main line, and the labels are taken in findChildren order.
        return picker->field()->findChildren<FilterElidedLabel*>()[static_cast<qsizetype>(index)];
    }
    QWidget* entry(int output) {
        return picker->list()->findChild<QWidget*>(QStringLiteral("filter-channel-option-%1").arg(output));
    }
    // Toggles through the output's register, so calling it twice for one output unmutes it again.
    void mute(int output) { out().toggleMute(kOutputRegisters[static_cast<size_t>(output)]); }

    MobileChannelPicker* picker = nullptr;
    std::vector<int> chosen;
};

TEST_F(MobileChannelPickerTest, TheListRunsByGroupWithAHeadingBeforeEachRun) {
    open(1);
    // The six analog outputs keep the grouped order tested above, and 12 and 13 follow them.
    EXPECT_EQ(picker->order(), (std::vector<int>{1, 3, 4, 5, 0, 2, 12, 13}));
    EXPECT_EQ(fieldLine(0)->text(), QString::fromUtf8("CH 2 · Channel 2"));
    auto* description = picker->field()->findChild<FilterElidedLabel*>("filter-picker-description-1");
    ASSERT_NE(description, nullptr);
    EXPECT_EQ(description->text(), QString::fromUtf8("Front · CH 2 + CH 4"));
    // The height equals mobileChannelPickerFieldHeight(1) from the rules test.
    EXPECT_EQ(picker->field()->height(), 54);

    picker->field()->click();
    ASSERT_NE(picker->list(), nullptr);
    EXPECT_TRUE(picker->list()->isVisible());
    for (int o : {1, 3, 4, 5, 0, 2, 12, 13})
        ASSERT_NE(entry(o), nullptr) << o;
    // Only the first entry of each run carries a heading: 1 for group 2, 4 for group 1 and 0 for
    // the ungrouped.
    EXPECT_NE(entry(1)->findChild<QWidget*>("filter-picker-group-2"), nullptr);
    EXPECT_NE(entry(4)->findChild<QWidget*>("filter-picker-group-1"), nullptr);
    auto* noGroup = entry(0)->findChild<QWidget*>("filter-picker-group-0");
    ASSERT_NE(noGroup, nullptr);
    const auto headingTexts = noGroup->findChildren<FilterElidedLabel*>();
    ASSERT_EQ(headingTexts.size(), 1) << "no member list for the ungrouped";
    EXPECT_EQ(headingTexts[0]->text(), QString::fromUtf8("Нет группы"));
    // Entries that continue a run, and 12 and 13 after 2, carry no heading.
    for (int o : {3, 5, 2, 12, 13})
        EXPECT_TRUE(entry(o)->findChildren<QWidget*>(QRegularExpression("^filter-picker-group-")).isEmpty())
            << o;
    EXPECT_NE(entry(1)->findChild<ChannelOutputSummary*>(), nullptr);
    EXPECT_LT(entry(1)->y(), entry(3)->y());
    EXPECT_LT(entry(5)->y(), entry(0)->y());

    // A click reports the output through the callback and then closes the list, which waitFor
    // allows to happen later.
    QTest::mouseClick(entry(4), Qt::LeftButton);
    EXPECT_EQ(chosen, std::vector<int>{4});
    EXPECT_TRUE(waitFor([&] { return picker->list() == nullptr; }));
}

TEST_F(MobileChannelPickerTest, MutingTintsTheFieldForTheActiveOutputOnlyAndTheEntryOfAnyOutput) {
    open(12);
    EXPECT_EQ(fieldLine(0)->text(), "SPDIF L");
    const QColor muteColor = outputMuteColor(kDarkPalette);
    // Output 3 is not the active 12, so the field keeps its colour.
    mute(3);
    EXPECT_FALSE(picker->activeMuted());
    EXPECT_NE(fieldLine(0)->color(), muteColor);
    mute(12);
    EXPECT_TRUE(picker->activeMuted());
    EXPECT_EQ(fieldLine(0)->color(), muteColor);

    picker->open();
    // Output 3 was muted above, before the list opened, and its entry shows that at once.
    EXPECT_TRUE(entry(3)->property("muted").toBool());
    EXPECT_FALSE(entry(4)->property("muted").toBool());
    mute(4);
    EXPECT_TRUE(entry(4)->property("muted").toBool()) << "each entry follows its own output";
}

TEST_F(MobileChannelPickerTest, TheOpenListIsLimitedByTheWindowHeight) {
    open(0, 400, 700);
    picker->open();
    // 504 is mobileChannelPickerListHeight(700). The lower bound shows the list reached the limit
    // rather than shrinking to a smaller content.
    EXPECT_LE(picker->list()->height(), 504);
    EXPECT_GE(picker->list()->height(), 400) << "eight entries need more than the limit";
}

TEST_F(MobileChannelPickerTest, Screenshots) {
    for (const bool light : {false, true}) {
        const QString theme = light ? QStringLiteral("light") : QStringLiteral("dark");
        open(1, 400, 800, light ? lightTheme() : darkTheme());
        // A long channel name for the active output shows how the field line elides.
        out().renameOutputChannel(1, "Front left midrange with a long name");
        for (int o : {1, 4})
            out().setVolumeOnDevice(kOutputRegisters[static_cast<size_t>(o)], 0, true);
        shoot(QStringLiteral("filter_picker_closed_%1").arg(theme));
        picker->open();
        QApplication::processEvents();
        // The open list is saved only when a screenshot directory is set, while the closed field
        // goes through shoot().
        if (!screenshotDir().isEmpty())
            picker->list()->grab().save(
                QDir(screenshotDir()).filePath(QStringLiteral("filter_picker_open_%1.png").arg(theme)));
        // Drops the window so the next theme's open() builds a fresh page.
        window.reset();
    }
}

} // namespace
} // namespace zelvo::testing
