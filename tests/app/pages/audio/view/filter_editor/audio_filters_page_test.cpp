/*
 * Runs the whole application on a simulated platform and drives the audio filters page through it.
 * connectPlatform sets the simulated output count, theme and window size, and starts the app with
 * the manual clock as its UI clock. It then connects and waits until the link is up, the channel
 * metadata is read and the available outputs are known. open pushes the channel-filter route and
 * finds the page, and later calls go through that page. pump and runWritesUntil let posted events,
 * paced writes and platform read-backs run, with time moving only by hand.
 */
#include "app/components/clock/ui_clock.h"
#include "app/components/controls/rotary_knob.h"
#include "app/components/controls/toggle_switch.h"
#include "app/components/navigation/route_names.h"
#include "app/components/theme/app_theme_scope.h"
#include "app/components/theme/interface_theme.h"
#include "app/components/utilities/wheel_policy.h"
#include "app/components/widgets/chip.h"
#include "app/driver/connection_state.h"
#include "app/driver/usb_custom_hid.h"
#include "app/pages/audio/backend/audio_filters_platform.h"
#include "app/pages/audio/backend/audio_out_notifier.h"
#include "app/pages/audio/backend/available_outputs.h"
#include "app/pages/audio/backend/channel_metadata.h"
#include "app/pages/audio/backend/dsp_snapshot.h"
#include "app/pages/audio/backend/sound_settings.h"
#include "app/pages/audio/view/filter_editor/audio_filters_page.h"
#include "app/pages/audio/view/filter_editor/audio_preset_controls.h"
#include "app/pages/audio/view/filter_editor/audio_preset_transition.h"
#include "app/pages/audio/view/filter_editor/filter_band_card.h"
#include "app/pages/audio/view/filter_editor/filter_channel_card.h"
#include "app/pages/audio/view/filter_editor/filter_page_parts.h"
#include "app/pages/audio/view/filter_editor/filter_response_graph.h"
#include "app/pages/audio/view/filter_editor/preset_scan_painter.h"
#include "sim/features/device_information.h"
#include "sim/features/sound.h"
#include "sim/simulated_backend.h"
#include "tests/app/components/navigation/simulated_shell_fixture.h"
#include "tests/support/accessible_tree.h"
#include "tests/support/event_loop.h"
#include "tests/support/exchange_log.h"
#include "tests/support/input_events.h"

#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>

#include <algorithm>
#include <stdexcept>

namespace zelvo::testing {
namespace {

using namespace std::chrono_literals;

// The whole application on a simulated platform that logs what it
// receives, connected and with the channel metadata read, the filter page
// open; the UI clock is a manual clock.
class FilterPageTest : public SimulatedShellTest {
protected:
    void connectPlatform(int analogOutputs = 12, const char* theme = "dark", int width = 1300,
                         int height = 800) {
        platform().inspect<sim::SimDeviceInformation>([analogOutputs](sim::SimDeviceInformation& d) {
            d.dac = {2, analogOutputs / 2, 2};
        });
        harness.store->setString(kInterfaceThemeKey, theme);
        startOnPlatform(width, height,
                        {state::overrideWithValue(clock::uiClockProvider,
                                                  std::static_pointer_cast<clock::UiClock>(manualClock))});
        usbHid().connectUsb();
        ASSERT_TRUE(
            waitFor([this] { return read(connectionState).state().generalStatus == WorkState::connected; }));
        // The clock is advanced until the metadata is ready and output 13, the last one, has its
        // name.
        ASSERT_TRUE(settled().advanceUntil(*manualClock, [this] {
            const auto& m = out().state();
            return m.metadataReady && m.channelNames[13].has_value();
        }));
        ASSERT_TRUE(waitFor([&] { return outputs().size() == static_cast<size_t>(analogOutputs + 2); }));
    }
    AudioFiltersPage& open() {
        navigator().pushNamed(QString::fromLatin1(routes::channelFilter));
        waitForAnimations();
        _page = page() ? page()->findChild<AudioFiltersPage*>() : nullptr;
        EXPECT_NE(_page, nullptr);
        pump();
        return *_page;
    }
    void pump() {
        // Draining posted events both before and after processEvents also runs events that
        // handlers post during the pass.
        drainPostedEvents();
        QApplication::processEvents();
        drainPostedEvents();
    }
    template <class T> T& read(const state::Provider<T>& provider) {
        return harness.container().read(provider);
    }
    sim::SimulatedPlatform& platform() { return backend->platform(); }
    AudioOutModelNotifier& out() { return read(audioOutPdr); }
    const std::vector<int>& outputs() { return read(availableOutputChannelsProvider).state(); }
    void send(const std::string& text) { read(deviceCommandSenderProvider)(text); }
    bool platformGot(const std::string& text) {
        const auto texts = platformReceived();
        return std::find(texts.begin(), texts.end(), text) != texts.end();
    }
    // Lets the filter platform's paced writes and read-backs run.
    bool runWritesUntil(const std::function<bool()>& done) {
        // The clock moves in 10 ms steps, with events pumped at each step, until done holds or
        // advanceUntil gives up.
        return settled().advanceUntil(
            *manualClock,
            [&] {
                pump();
                return done();
            },
            10ms);
    }
    template <class T = QWidget> T* find(const QString& name) { return _page->findChild<T*>(name); }
    // A widget of the dialog on top (closed ones may linger until deleted).
    template <class T = QWidget> T* dialog(const QString& name) {
        // Dialogs that are closed but not yet deleted are skipped; the first visible match wins.
        for (T* w : harness.root->findChildren<T*>(name))
            if (w->isVisible())
                return w;
        return nullptr;
    }
    void shoot(const QString& name) {
        const QString dir = qEnvironmentVariable("ZELVO_SCREENSHOT_DIR");
        if (!dir.isEmpty())
            harness.root->grab().save(QDir(dir).filePath(QStringLiteral("filter-page-%1.png").arg(name)));
    }

    // The pointer is shared with the app through the clock override, so advancing it drives the
    // app's timers.
    std::shared_ptr<clock::ManualClock> manualClock = std::make_shared<clock::ManualClock>();

private:
    AudioFiltersPage* _page = nullptr;
};

// On a page that scrolls, a page scroll that passes over a band knob changes
// nothing; a gesture that begins over the knob turns it.
TEST_F(FilterPageTest, APageScrollThatPassesOverABandKnobChangesNothing) {
    // A 900 by 700 window makes the page scroll.
    connectPlatform(12, "dark", 900, 700);
    open();
    auto* knob = find<RotaryKnob>(QStringLiteral("filter-frequency-knob"));
    ASSERT_NE(knob, nullptr);
    QAbstractScrollArea* view = WheelPolicy::scrollingView(knob);
    ASSERT_NE(view, nullptr) << "the knob sits in a scrolling view";
    zelvo::testing::scrollToMiddle(*view, *knob);
    const double before = knob->params().value;
    // A wheel event on the viewport starts a page-scroll gesture. The three notches over the knob
    // come kGestureRest / 2 apart, so they stay part of that gesture.
    zelvo::testing::deliverWheel(*view->viewport(), QPointF(2, 2), {0, -120});
    for (int notch = 0; notch < 3; ++notch) {
        manualClock->advance(WheelPolicy::kGestureRest / 2);
        zelvo::testing::wheelOver(*knob, {0, -120});
        pump();
    }
    EXPECT_EQ(knob->params().value, before) << "passed over, the knob keeps its value";

    // After a full kGestureRest the gesture has ended, so the next notch starts a new gesture over
    // the knob and lowers its value.
    manualClock->advance(WheelPolicy::kGestureRest);
    EXPECT_TRUE(zelvo::testing::wheelOver(*knob, {0, -120}));
    pump();
    EXPECT_LT(knob->params().value, before);
}

// The nodes of the accessible tree, from the page's window down, that stand
// for a control of `content` an assistive tool could change.
static int contentNodes(QWidget& page, QWidget* content) {
    int count = 0;
    zelvo::testing::forEachAccessible(
        QAccessible::queryAccessibleInterface(page.window()), [&](QAccessibleInterface* node) {
            auto* widget = qobject_cast<QWidget*>(node->object());
            const bool editable =
                node->valueInterface() || node->state().editable ||
                (node->actionInterface() && !node->actionInterface()->actionNames().isEmpty());
            if (widget && content->isAncestorOf(widget) && editable)
                ++count;
        });
    return count;
}

TEST_F(FilterPageTest, FourAnalogOutputsMoveTheActiveOutputAndTheVisibleSet) {
    connectPlatform();
    AudioFiltersPage& page = open();
    EXPECT_EQ(page.visible().size(), 14u) << "the first build shows every available output";
    page.setActiveChannel(7);
    pump();
    // Two analog outputs per the middle entry gives four. Sending "0 3" makes the app read the
    // device again, so the available outputs shrink to 6.
    platform().inspect<sim::SimDeviceInformation>([](sim::SimDeviceInformation& d) { d.dac = {2, 2, 2}; });
    send("0 3");
    ASSERT_TRUE(waitFor([&] { return outputs().size() == 6u; }));
    pump();
    // Output 7 is gone, so the active output moves to 0; the visible set keeps 0 to 3 and the two
    // digital outputs, 12 and 13.
    EXPECT_EQ(page.activeChannel(), 0);
    EXPECT_EQ(page.visible(), (OutputSet{0, 1, 2, 3, 12, 13}));
    EXPECT_EQ(find(QStringLiteral("filter-channel-card-4")), nullptr);

    platform().inspect<sim::SimDeviceInformation>([](sim::SimDeviceInformation& d) { d.dac = {2, 6, 2}; });
    send("0 3");
    ASSERT_TRUE(waitFor([&] { return outputs().size() == 14u; }));
    pump();
    EXPECT_EQ(page.visible().size(), 14u) << "outputs that come back are shown again";
}

TEST_F(FilterPageTest, GroupMembersShareOnePreviewAndAnEditReachesBoth) {
    connectPlatform();
    AudioFiltersPage& page = open();
    ASSERT_EQ(out().state().group[2], out().state().group[3]);
    // Pointer equality: the group members hold one preview record.
    EXPECT_EQ(page.preview(2), page.preview(3)) << "one record for the group";
    page.setActiveChannel(3);
    pump();
    FilterResponseGraph* graph = page.graph();
    ASSERT_NE(graph, nullptr);
    // One drag of band 6 on output 3 must reach output 2 as well. The platform must also get a
    // read-back request for each of them.
    graph->params().onBandDragged(6, 500, -3.5);
    ASSERT_TRUE(runWritesUntil([&] {
        const auto& a = read(soundEqProvider[2]).state().eq[6];
        const auto& b = read(soundEqProvider[3]).state().eq[6];
        return a.gain == -3.5 && b.gain == -3.5 && platformGot("4 18 2 6") && platformGot("4 18 3 6");
    })) << "both outputs hold the edit and read it back";
    pump();
    EXPECT_EQ(page.preview(2), page.preview(3));
    EXPECT_DOUBLE_EQ(page.preview(3)->bands()[6]->gain, -3.5);
    EXPECT_DOUBLE_EQ(page.preview(3)->bands()[6]->frequency, 500);
}

TEST_F(FilterPageTest, OneDragStepAndOneReplyRebuildTheGraphAtMostOnce) {
    connectPlatform();
    AudioFiltersPage& page = open();
    page.setActiveChannel(2);
    // Every output's filters read from the platform first (a band read back
    // carries its order), so no reply of the connection lands in the count.
    ASSERT_TRUE(runWritesUntil([&] {
        for (size_t o = 0; o < soundEqProvider.size(); ++o)
            if (read(soundEqProvider[o]).state().eq.back().order == 0)
                return false;
        return true;
    }));
    pump();
    const int before = page.graphBuilds();
    // The step changes two models of the group, but the page must build the graph once.
    page.graph()->params().onBandDragged(4, 300, 2);
    pump();
    EXPECT_EQ(page.graphBuilds() - before, 1) << "a drag step changes two models of the group";

    // The platform's read-backs of the written values equal the edit: they
    // publish no record and rebuild nothing, so the step costs one build.
    ASSERT_TRUE(runWritesUntil([&] { return platformGot("4 18 3 4"); }));
    ASSERT_TRUE(runWritesUntil([&] { return read(audioFiltersPlatformProvider).pendingReads().empty(); }));
    pump();
    EXPECT_EQ(page.graphBuilds() - before, 1) << "a read-back equal to the edit rebuilt the graph";
    page.graph()->params().onDragEnded();
    pump();
    EXPECT_EQ(page.graphBuilds() - before, 1) << "the drag's end took read-backs equal to the edit";

    // One reply that changes the model of a group's first output rebuilds once.
    const int afterWrites = page.graphBuilds();
    // Output 4 is the first output of its group; a gain change there must rebuild exactly once.
    platform().push("4 18 4 4 1 1 3.00 300 2.50");
    ASSERT_TRUE(waitFor([&] {
        pump();
        return read(soundEqProvider[4]).state().eq[4].gain == 3.0;
    }));
    pump();
    EXPECT_EQ(page.graphBuilds() - afterWrites, 1);

    // Edit mode, tab and names reuse the graph.
    const int unchanged = page.graphBuilds();
    page.setEditing(true);
    pump();
    // Edit mode and the mobile tab only change layout, so the build count must stay put.
    page.setMobileTab(0);
    pump();
    EXPECT_EQ(page.graphBuilds(), unchanged);
}

TEST_F(FilterPageTest, ADragHoldsBackTheDraggedOutputsReadBacksAndFollowsWithTheRestOncePerFrame) {
    connectPlatform();
    AudioFiltersPage& page = open();
    page.setActiveChannel(2);
    pump();
    const FilterResponseGraph::Params& graph = page.graph()->params();
    graph.onBandDragged(4, 300, 2);
    pump();
    ASSERT_DOUBLE_EQ(page.preview(2)->bands()[4]->frequency, 300);
    const int builds = page.graphBuilds();
    const QString followed = page.bandCard(4)->params().frequencyText;

    // An answer to an earlier step, and a change of another output.
    platform().push("4 18 2 4 1 1 5.00 1000 2.50");
    platform().push("4 18 6 4 1 1 4.00 700 2.50");
    ASSERT_TRUE(waitFor([&] {
        pump();
        return read(soundEqProvider[2]).state().eq[4].frequency == 1000 &&
               read(soundEqProvider[6]).state().eq[4].frequency == 700;
    }));
    pump();
    // While the drag lasts, output 2's preview keeps the drag's 300, not the platform's 1000.
    EXPECT_DOUBLE_EQ(page.preview(2)->bands()[4]->frequency, 300)
        << "the curve follows the drag, not its echo";
    EXPECT_NE(page.preview(6)->bands()[4]->frequency, 700) << "other changes wait for the frame";
    // After kDragFollowInterval, changes to other outputs apply in one build; the band card's text
    // still follows the drag.
    manualClock->advance(AudioFiltersPage::kDragFollowInterval);
    pump();
    EXPECT_DOUBLE_EQ(page.preview(6)->bands()[4]->frequency, 700) << "the rest follows within a frame";
    EXPECT_DOUBLE_EQ(page.preview(2)->bands()[4]->frequency, 300);
    EXPECT_EQ(page.graphBuilds() - builds, 1) << "only the other output's change built the graph";
    EXPECT_EQ(page.bandCard(4)->params().frequencyText, followed);

    // A step whose edit an answer to an earlier step overtakes in the same turn.
    const DspFilterModel answered = read(soundEqProvider[2]).state();
    graph.onBandDragged(4, 400, 2);
    // The platform's older answer overwrites the model in the same turn as the new step; the
    // preview must still show the step's 400.
    read(soundEqProvider[2]).replace(answered);
    pump();
    EXPECT_DOUBLE_EQ(page.preview(2)->bands()[4]->frequency, 400) << "a step shows its own edit";

    graph.onDragEnded();
    pump();
    // Once the drag ends, the preview takes the platform's 1000.
    EXPECT_DOUBLE_EQ(page.preview(2)->bands()[4]->frequency, 1000)
        << "the drag's end takes the platform's word";
}

TEST_F(FilterPageTest, GroupEditorOfTheDigitalOutputOffersNoGroupAndGroupSeven) {
    connectPlatform();
    AudioFiltersPage& page = open();
    // Output 12 is the digital output. Its group editor offers only the no-group chip and group 7,
    // with group 7 selected.
    page.setActiveChannel(12);
    page.setEditing(true);
    pump();
    QWidget* editor = find(QStringLiteral("filter-group-editor"));
    ASSERT_NE(editor, nullptr);
    std::vector<QString> chips;
    for (Chip* chip : editor->findChildren<Chip*>())
        chips.push_back(chip->objectName());
    std::sort(chips.begin(), chips.end());
    EXPECT_EQ(chips, (std::vector<QString>{QStringLiteral("filter-assign-group-0"),
                                           QStringLiteral("filter-assign-group-7")}));
    auto* noGroup = editor->findChild<Chip*>(QStringLiteral("filter-assign-group-0"));
    EXPECT_EQ(noGroup->text(), QString::fromUtf8("Без группы"));
    EXPECT_TRUE(editor->findChild<Chip*>(QStringLiteral("filter-assign-group-7"))->isSelected());
    shoot(QStringLiteral("edit-mode-dark"));

    // Renaming the digital output's left channel: its number is 13 to the user.
    auto* rename = find<QAbstractButton>(QStringLiteral("filter-rename-channel-12"));
    ASSERT_NE(rename, nullptr);
    rename->click();
    waitForAnimations();
    auto* title = dialog<QLabel>(QStringLiteral("preview-input-title"));
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->text(), QString::fromUtf8("Название канала 13"));
    auto* field = dialog<QLineEdit>(QStringLiteral("preview-input-field"));
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->text(), QStringLiteral("SPDIF L"));
    field->setText(QString::fromUtf8("Центр"));
    dialog<QPushButton>(QStringLiteral("preview-input-confirm"))->click();
    // The new name appears in the model only after the platform confirms it.
    ASSERT_TRUE(waitFor([&] {
        pump();
        return out().state().channelNames[12] == std::optional<std::string>("Центр");
    })) << "the platform confirms the name";
    EXPECT_TRUE(platformGot("4 17=12 Центр"));
    EXPECT_EQ(find<QLabel>(QStringLiteral("filter-channel-name-12"))->text(), QString::fromUtf8("Центр"));
}

TEST_F(FilterPageTest, HidingAnOutputInTheDialogHidesItsGroupMate) {
    // At a width of 700 the page is narrow, so visibility is set through the mobile chip's dialog.
    connectPlatform(12, "dark", 700, 800);
    AudioFiltersPage& page = open();
    ASSERT_TRUE(page.narrow());
    auto* chip = find<Chip>(QStringLiteral("filter-mobile-visibility"));
    ASSERT_NE(chip, nullptr);
    chip->click();
    pump();
    auto* line0 = dialog<QCheckBox>(QStringLiteral("filter-visibility-line-0"));
    auto* line1 = dialog<QCheckBox>(QStringLiteral("filter-visibility-line-1"));
    ASSERT_TRUE(line0 && line1);
    EXPECT_EQ(line0->text(), QString::fromUtf8("Channel 1 · CH 1"));
    // The list of lines is 320 by 360, wherever the dialog stands.
    auto* list = line0->parentWidget()->parentWidget()->parentWidget();
    ASSERT_TRUE(qobject_cast<QScrollArea*>(list));
    EXPECT_EQ(list->size(), QSize(320, 360));
    EXPECT_EQ(dialog<QCheckBox>(QStringLiteral("filter-visibility-line-12"))->text(),
              QStringLiteral("SPDIF L"));
    ASSERT_TRUE(line0->isChecked() && line1->isChecked());
    // Unchecking output 0 also unchecks its group mate 1, and 1 leaves the visible set.
    line0->click();
    pump();
    EXPECT_FALSE(line0->isChecked());
    EXPECT_FALSE(line1->isChecked());
    EXPECT_EQ(std::count(page.visible().begin(), page.visible().end(), 1), 0);
    shoot(QStringLiteral("visibility-dialog-dark"));
    dialog<QPushButton>(QStringLiteral("filter-visibility-done"))->click();
    waitForAnimations();
}

TEST_F(FilterPageTest, GroupHeaderShowsAHalfShownGroupAsHidden) {
    connectPlatform();
    AudioFiltersPage& page = open();
    // Hiding only output 4 leaves group 3 half shown; the eye must still offer to show the group.
    page.toggleChannels({4});
    pump();
    page.setActiveChannel(0);
    pump();
    auto* eye = find<QAbstractButton>(QStringLiteral("filter-group-visible-3"));
    ASSERT_NE(eye, nullptr);
    EXPECT_EQ(eye->toolTip(), QString::fromUtf8("Показать Group 3"));
    eye->click();
    pump();
    // One click on the eye shows both 4 and 5.
    EXPECT_TRUE(filterAllVisible(page.visible(), {4, 5}));
    // Tapping the name of the active output's own group keeps the active output.
    page.setActiveChannel(1);
    pump();
    auto* name = find<QLabel>(QStringLiteral("filter-group-name-1"));
    ASSERT_NE(name, nullptr);
    QTest::mouseClick(name, Qt::LeftButton);
    pump();
    EXPECT_EQ(page.activeChannel(), 1);
    // Clicking another group's name makes an output of that group active, here 2.
    QTest::mouseClick(find<QLabel>(QStringLiteral("filter-group-name-2")), Qt::LeftButton);
    pump();
    EXPECT_EQ(page.activeChannel(), 2);
}

TEST_F(FilterPageTest, EachCardFollowsOnlyItsOwnMuteFlag) {
    connectPlatform();
    open();
    auto* card3 = find<FilterChannelCard>(QStringLiteral("filter-channel-card-3"));
    auto* card4 = find<FilterChannelCard>(QStringLiteral("filter-channel-card-4"));
    ASSERT_TRUE(card3 && card4);
    const int before3 = card3->muteChanges(), before4 = card4->muteChanges();
    // Muting output 3 goes by its register.
    out().toggleMute(kOutputRegisters[3]);
    pump();
    EXPECT_TRUE(card3->muted());
    EXPECT_EQ(card3->muteChanges(), before3 + 1);
    // Only card 3 counts a mute change.
    EXPECT_EQ(card4->muteChanges(), before4);
    // The same card object remains, so the mute was applied in place.
    EXPECT_EQ(find<FilterChannelCard>(QStringLiteral("filter-channel-card-3")), card3)
        << "the strip was kept";
    EXPECT_EQ(card3->look().color, FilterPageColors(appColors(card3)).muted());
}

TEST_F(FilterPageTest, SavedPresetIsConfirmedOrReportedAsNotSaved) {
    connectPlatform();
    AudioFiltersPage& page = open();
    AudioPresetControls* presets = page.presetControls();
    ASSERT_NE(presets, nullptr);
    auto* menu = presets->saveButton()->menu();
    // The save menu has one action per slot; the third saves to slot 3.
    ASSERT_EQ(menu->actions().size(), 3);
    EXPECT_EQ(menu->actions()[2]->text(), QString::fromUtf8("Сохранить в пресет 3"));
    menu->actions()[2]->trigger();
    // While the save runs, the preset strip is disabled.
    EXPECT_TRUE(presets->saving());
    EXPECT_FALSE(presets->chip(1)->isEnabled());
    ASSERT_TRUE(waitFor([&] {
        pump();
        return dialog<QLabel>(QStringLiteral("audio-preset-save-text")) != nullptr;
    }));
    EXPECT_TRUE(platformGot("4 11=3"));
    EXPECT_EQ(dialog<QLabel>(QStringLiteral("audio-preset-save-text"))->text(),
              QString::fromUtf8("Пресет сохранён в ячейке 3"));
    // The result is a banner no wider than 360, not a card across the page.
    EXPECT_LE(dialog(QStringLiteral("audio-preset-save-result"))->width(), 360) << "a banner across the page";
    EXPECT_FALSE(presets->saving());
    EXPECT_TRUE(presets->chip(3)->isSelected());
    shoot(QStringLiteral("preset-saved-dark"));
    dialog<QPushButton>(QStringLiteral("audio-preset-save-ok"))->click();
    waitForAnimations();

    // The platform answers with another slot: the wait goes on for 5 s.
    auto saves = [&] {
        const auto texts = platformReceived();
        return std::count(texts.begin(), texts.end(), std::string("4 11=3"));
    };
    // The silent platform lets the second "4 11=3" go out unanswered, so the save stays pending.
    platform().setSilent(true);
    presets->save(3);
    ASSERT_TRUE(waitFor([&] { return saves() == 2 && presets->saving(); }));
    platform().setSilent(false);
    std::optional<int> heard;
    auto listening = read(dspPresetReplyProvider).listen([&](const std::optional<DspPresetReply>& r) {
        if (r)
            heard = r->preset;
    });
    // The platform pushes a reply for slot 1, which must not end a save of slot 3.
    platform().push("4 9 1");
    ASSERT_TRUE(waitFor([&] { return heard == 1; }));
    manualClock->advance(4900ms);
    pump();
    EXPECT_TRUE(presets->saving());
    EXPECT_EQ(dialog<QLabel>(QStringLiteral("audio-preset-save-text")), nullptr);
    manualClock->advance(100ms);
    pump();
    EXPECT_FALSE(presets->saving());
    ASSERT_NE(dialog<QLabel>(QStringLiteral("audio-preset-save-text")), nullptr);
    EXPECT_EQ(dialog<QLabel>(QStringLiteral("audio-preset-save-text"))->text(),
              QString::fromUtf8("Платформа не подтвердила сохранение пресета. Проверьте подключение."));
}

TEST_F(FilterPageTest, ASaveThatThrowsEndsAsAFailureAndFreesTheStrip) {
    connectPlatform();
    AudioFiltersPage& page = open();
    AudioPresetControls* presets = page.presetControls();
    // The replacement save throws before calling either callback; the controls must still end the
    // save, free the strip and show the failure text.
    presets->setSave([](int, std::function<void()>, std::function<void(bool)>) {
        throw std::runtime_error("queue gone");
    });
    presets->save(2);
    pump();
    EXPECT_FALSE(presets->saving());
    EXPECT_TRUE(presets->chip(2)->isEnabled());
    ASSERT_NE(dialog<QLabel>(QStringLiteral("audio-preset-save-text")), nullptr);
    EXPECT_EQ(dialog<QLabel>(QStringLiteral("audio-preset-save-text"))->text(),
              AudioPresetControls::resultText(2, false));
}

TEST_F(FilterPageTest, SaveEndsAtOnceWhenTheLinkDrops) {
    connectPlatform();
    AudioFiltersPage& page = open();
    AudioPresetControls* presets = page.presetControls();
    platform().setSilent(true);
    presets->save(1);
    ASSERT_TRUE(waitFor([&] { return platformGot("4 11=1"); }));
    // No time passes: the save ends on the drop itself, not on a time-out.
    platform().unplug();
    ASSERT_TRUE(waitFor([&] {
        pump();
        return !presets->saving();
    }));
    EXPECT_NE(read(connectionState).state().generalStatus, WorkState::connected);
    ASSERT_NE(dialog<QLabel>(QStringLiteral("audio-preset-save-text")), nullptr);
    EXPECT_EQ(dialog<QLabel>(QStringLiteral("audio-preset-save-text"))->text(),
              AudioPresetControls::resultText(1, false));
}

TEST_F(FilterPageTest, SilentPresetLoadShowsTheCoverThenTheErrorCard) {
    connectPlatform();
    AudioFiltersPage& page = open();
    AudioPresetTransition* transition = page.transition();
    QWidget* content = transition->content();
    platform().setSilent(true);
    page.presetControls()->chip(2)->click();
    pump();
    // The text may already be logged after the pump; otherwise the test waits for it.
    EXPECT_TRUE(platformGot("4 9=2") || waitFor([&] { return platformGot("4 9=2"); }));
    EXPECT_TRUE(transition->busy());
    EXPECT_EQ(transition->presetNumber(), 2);
    EXPECT_EQ(PresetScanPainter::title(transition->presetNumber()), QString::fromUtf8("ПРЕСЕТ 02"));
    EXPECT_FALSE(page.presetControls()->chip(1)->isEnabled()) << "a pending load disables the strip";
    // Assistive tools find nothing of the covered content, so they can
    // neither read nor change it.
    EXPECT_EQ(contentNodes(page, content), 0);

    // Animation frames repaint the cover alone.
    int contentPaints = 0, coverPaints = 0;
    struct PaintCounter : QObject {
        int* count;
        explicit PaintCounter(int* c) : count(c) {}
        // The filter counts paint events and returns false, so each widget still paints normally.
        bool eventFilter(QObject*, QEvent* e) override {
            if (e->type() == QEvent::Paint)
                ++*count;
            return false;
        }
    } counter(&contentPaints), coverCounter(&coverPaints);
    content->installEventFilter(&counter);
    transition->cover()->installEventFilter(&coverCounter);
    // Counting starts once the cover is fully shown and its hold has passed; from then on the
    // pulse must repaint only the cover.
    ASSERT_TRUE(waitFor([&] { return transition->coverValue() >= 1.0; }));
    manualClock->advance(AudioPresetTransition::kHold);
    const int coverBefore = coverPaints;
    EXPECT_TRUE(waitFor([&] { return coverPaints >= coverBefore + 3; })) << "pulse frames";
    content->removeEventFilter(&counter);
    transition->cover()->removeEventFilter(&coverCounter);
    EXPECT_EQ(contentPaints, 0);
    shoot(QStringLiteral("preset-cover-dark"));

    // Ten seconds of silence fail the load, and the error card replaces the cover.
    manualClock->advance(10s);
    pump();
    ASSERT_TRUE(waitFor([&] { return transition->errorCard() != nullptr; }));
    EXPECT_EQ(transition->errorCard()->findChild<QLabel*>(QStringLiteral("audio-preset-error-title"))->text(),
              QString::fromUtf8("Пресет не загружен"));
    EXPECT_EQ(transition->errorCard()->messageLabel()->text(), PresetLoadError::message(true));
    EXPECT_TRUE(page.presetControls()->chip(1)->isEnabled()) << "a failed load leaves the strip usable";
    shoot(QStringLiteral("preset-error-dark"));

    // Closing the card clears the load record and withdraws the cover with no hold.
    transition->errorCard()->closeButton()->click();
    pump();
    EXPECT_EQ(read(dspPresetLoadProvider).state(), std::nullopt);
    EXPECT_EQ(transition->errorCard(), nullptr);
    ASSERT_TRUE(waitForAnimations());
    EXPECT_FALSE(transition->busy()) << "the cover withdraws at once, without a hold";
    EXPECT_GT(contentNodes(page, content), 0) << "the content is back in the accessible tree";
}

TEST_F(FilterPageTest, PresetLoadThatSucceedsHoldsTheCoverThenShowsTheNewFilters) {
    connectPlatform();
    AudioFiltersPage& page = open();
    AudioPresetTransition* transition = page.transition();
    page.presetControls()->chip(1)->click();
    ASSERT_TRUE(waitFor([&] {
        pump();
        return read(dspSnapshotStatusProvider).state() == DspSnapshotStatus::ready;
    }));
    // A load that succeeds still keeps the cover for kHold after it is fully shown.
    ASSERT_TRUE(waitFor([&] { return transition->coverValue() >= 1.0; }));
    pump();
    EXPECT_TRUE(transition->busy()) << "the hold keeps the cover";
    EXPECT_TRUE(transition->holding());
    manualClock->advance(AudioPresetTransition::kHold);
    pump();
    ASSERT_TRUE(waitForAnimations());
    EXPECT_FALSE(transition->busy());
    // After the cover withdraws, the preview shows the high-pass frequency built from output 0's
    // model as the platform sent it.
    EXPECT_EQ(page.preview(0)->highPass()->frequency,
              platformFilterChannel(read(soundEqProvider[0]).state())->highPass()->frequency);
}

struct ShotCase {
    const char* name;
    int width, height;
    bool light, editing;
};

class FilterPageScreenshotTest : public FilterPageTest, public ::testing::WithParamInterface<ShotCase> {};

// Pictures for a person to look at, where ZELVO_SCREENSHOT_DIR points.
TEST_P(FilterPageScreenshotTest, Shows) {
    // Without the directory the test is skipped rather than run without output.
    if (qEnvironmentVariable("ZELVO_SCREENSHOT_DIR").isEmpty())
        GTEST_SKIP() << "set ZELVO_SCREENSHOT_DIR to write the pictures";
    const ShotCase& c = GetParam();
    connectPlatform(12, c.light ? "light" : "dark", c.width, c.height);
    // A long name and a muted output 5 put more demanding content into each picture.
    out().renameOutputChannel(3, "Сабвуфер левый длинный");
    ASSERT_TRUE(waitFor([&] {
        return out().state().channelNames[3] == std::optional<std::string>("Сабвуфер левый длинный");
    }));
    AudioFiltersPage& page = open();
    page.setEditing(c.editing);
    page.setActiveChannel(2);
    out().toggleMute(kOutputRegisters[5]);
    pump();
    waitForAnimations();
    shoot(QString::fromLatin1(c.name));
}

INSTANTIATE_TEST_SUITE_P(WideAndNarrowInBothThemes, FilterPageScreenshotTest,
                         ::testing::Values(ShotCase{"wide-dark", 1300, 800, false, false},
                                           ShotCase{"wide-light", 1300, 800, true, false},
                                           ShotCase{"wide-edit-light", 1300, 800, true, true},
                                           ShotCase{"narrow-dark", 700, 800, false, false},
                                           ShotCase{"narrow-light", 700, 800, true, true}),
                         [](const auto& info) {
                             std::string name = info.param.name;
                             // Test parameter names may contain only letters, digits and
                             // underscores, so each '-' becomes '_'.
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name;
                         });

} // namespace
} // namespace zelvo::testing
