/*
 * Tests the channel-output text helpers, then the ChannelOutputControls and ChannelOutputSummary
 * widgets on the simulated link from FilterEditorOnLink. open() places a controls panel and a
 * summary for one output in the view. Each test connects by hand, then drives buttons, knobs and
 * the value dialog. It checks the commands with sent() and the output model through out().
 * settleLink waits for the platform's echoes, because the summary and the controls follow the
 * confirmed model rather than what was sent. Widgets are located by object name, so renaming one
 * breaks these lookups.
 */
#include "app/components/controls/rotary_knob.h"
#include "app/components/theme/app_theme_scope.h"
#include "app/pages/audio/backend/level_detector.h"
#include "app/pages/audio/backend/sound_settings.h"
#include "app/pages/audio/view/filter_editor/channel_output_controls.h"
#include "app/pages/audio/view/filter_editor/channel_output_summary.h"
#include "app/pages/audio/view/filter_editor/filter_response_geometry.h"
#include "app/pages/audio/view/filter_editor/filter_value_button.h"
#include "tests/app/pages/audio/view/filter_editor/filter_editor_fixture.h"

#include <gtest/gtest.h>

namespace zelvo::testing {
namespace {

TEST(ChannelOutputTexts, TitlesLevelsVolumeAndDelaySteps) {
    // Every name is empty, so each title falls back to the default label for its output.
    std::vector<std::optional<std::string>> names(kOutputCount);
    EXPECT_EQ(channelOutputTitle(0, names), QString::fromUtf8("Выход CH1 Channel 1"));
    EXPECT_EQ(channelOutputTitle(12, names), QString::fromUtf8("Выход SPDIF L"));
    names[3] = "Sub";
    names[13] = "SPDIF R";
    // A custom name replaces the default text after the channel label.
    EXPECT_EQ(channelOutputTitle(3, names), QString::fromUtf8("Выход CH4 Sub"));
    EXPECT_EQ(channelOutputTitle(13, names), QString::fromUtf8("Выход SPDIF R"));

    // These cases fit a linear span of 60 dB, e.g. 60 × (128/255 − 1) ≈ −29.9; zero shows the
    // floor text instead of a number.
    EXPECT_EQ(filterLevelText(128 / 255.0), QString::fromUtf8("-29.9 дБ"));
    EXPECT_EQ(filterLevelText(1.0), QString::fromUtf8("0.0 дБ"));
    EXPECT_EQ(filterLevelText(0), QString::fromUtf8("\u221260 дБ или ниже"));

    struct Case {
        double entry;
        int shown, delta;
    };
    // Each delta is the rounded entry minus the shown volume: 12.5 rounds to 13, so 13 − 10 = 3;
    // 12.4 gives 12 − 10 = 2; 0 from 35 gives −35; 60 from 60 gives 0.
    for (const Case& c : {Case{12.5, 10, 3}, Case{12.4, 10, 2}, Case{0, 35, -35}, Case{60, 60, 0}})
        EXPECT_EQ(channelOutputVolumeDelta(c.entry, c.shown), c.delta) << c.entry;
    // Each step adds one hundredth: 1.20 + 0.03 = 1.23, and 0.05 − 0.10 = −0.05 is returned
    // unclamped.
    EXPECT_NEAR(channelOutputDelayTarget(1.20, 3), 1.23, 1e-9);
    EXPECT_NEAR(channelOutputDelayTarget(0.05, -10), -0.05, 1e-9) << "the notifier clamps";
    EXPECT_EQ(channelOutputDelayText(1.2), QString::fromUtf8("1.20 мс"));
}

class OutputControlsOnLink : public FilterEditorOnLink {
protected:
    void open(int output = 0, int width = 520, int height = 320, const AppTheme& theme = darkTheme()) {
        show(width, height, theme);
        controls = view->add(new ChannelOutputControls(view->page()), 1);
        // The accent colour comes from the preview colour of the theme applied to the controls.
        controls->setParams({.output = output, .color = previewChannelColor(output, appColors(controls))});
        summary = view->add(new ChannelOutputSummary(view->page()));
        summary->setParams({.output = output, .centred = false});
        // Lets the new widgets lay out and pick up the current state before any test reads them.
        QApplication::processEvents();
    }
    template <class T = QWidget> T* find(const QString& name) {
        // A missing child records a non-fatal failure that names the object.
        T* found = controls->findChild<T*>(name);
        EXPECT_NE(found, nullptr) << name.toStdString();
        return found;
    }
    void setVolume(int reg, AudioOutParam param) {
        // Copies the map, changes one register, and installs a new shared const map, so the state
        // change arrives as a new value.
        auto map = *out().state().volume;
        map[reg] = param;
        out().setState(out().state().copyWith({.volume = std::make_shared<const VolumeMap>(map)}));
    }
    QString summaryText(const char* item, int output = 0) {
        // Each summary item is a child named channel-summary-<item>-<output>, and its text is read
        // from its tooltip.
        return summary->findChild<QWidget*>(QStringLiteral("channel-summary-%1-%2").arg(item).arg(output))
            ->toolTip();
    }

    ChannelOutputControls* controls = nullptr;
    ChannelOutputSummary* summary = nullptr;
};

TEST_F(OutputControlsOnLink, PhaseAndMuteReachThePlatformAndTurnTheControls) {
    open();
    connectByHand();
    auto* phase = find<OutputPhaseButton>("filter-output-phase");
    EXPECT_EQ(phase->text(), QString::fromUtf8("Фаза 0°"));
    phase->click();
    // Right after the click the phase wave is still mid-turn.
    EXPECT_LT(phase->turn(), 1) << "the wave turns over in 180 ms";
    EXPECT_TRUE(waitFor([&] { return sent("4 24=0 1"); }));
    EXPECT_EQ(phase->text(), QString::fromUtf8("Фаза 180°"));
    EXPECT_TRUE(phase->isChecked());
    settleLink();
    // Once the echo is in and the animations finish, the turn reaches exactly 1.
    waitForAnimations();
    EXPECT_DOUBLE_EQ(phase->turn(), 1);
    EXPECT_EQ(summaryText("phase"), QString::fromUtf8("Фаза: 180°"));

    auto* mute = find<OutputMuteButton>("filter-output-mute");
    // Keeps the volume from before muting, so the test can check that unmute sends it back.
    const std::string shown = std::to_string(out().state().entry(30)->volume);
    mute->click();
    EXPECT_TRUE(waitFor([&] { return sent("4 3=30 0"); }));
    EXPECT_EQ(mute->text(), QString::fromUtf8("Mute •"));
    EXPECT_EQ(controls->accent(), outputMuteColor(kDarkPalette));
    mute->click();
    EXPECT_TRUE(waitFor([&] { return sent("4 3=30 " + shown); })) << "unmute restores the saved volume";
    EXPECT_EQ(mute->text(), QString::fromUtf8("Mute"));
}

TEST_F(OutputControlsOnLink, ConfirmedVolumeMovesTheWholeGroupByTheRoundedDifference) {
    open();
    connectByHand();
    // With device volumes of 10 and 20, typing 12.5 against the shown 10 gives a rounded delta of
    // 3. That delta moves the pair to 13 and 23.
    out().setVolumeOnDevice(30, 10);
    out().setVolumeOnDevice(31, 20);
    // The echoes of both sets, and the volumes read on connect, are in
    // before the dialog takes the shown volume.
    settleLink();
    find<FilterValueButton>("filter-output-volume-value")->click();
    ASSERT_NE(dialog(), nullptr);
    // The dialog rejects 61 and accepts 12.5.
    EXPECT_FALSE(type("61"));
    EXPECT_TRUE(type("12.5"));
    confirm();
    EXPECT_TRUE(waitFor([&] { return sent("4 3=30 13") && sent("4 3=31 23"); }));
    // The summary follows the platform's echo of the set, not the send.
    settleLink();
    EXPECT_EQ(find<VolumeKnob>("filter-output-volume-knob")->params().value, 13);
    EXPECT_EQ(find<FilterValueButton>("filter-output-volume-value")->text(), "13");
    EXPECT_EQ(summaryText("volume"), QString::fromUtf8("Громкость: 13"));
}

TEST_F(OutputControlsOnLink, DelayDetentsAddHundredthsToTheDelayOfTheModel) {
    open(2);
    connectByHand();
    // Output 2 starts at 1.20 ms.
    out().setDelayOnDevice(2, 1.20);
    // The platform echoes each delay it takes: a late echo of 1.20 would undo the step.
    settleLink();
    auto* knob = find<EncoderKnob>("filter-output-delay-knob");
    EXPECT_EQ(knob->valueText(), QString::fromUtf8("1.20 мс"));
    // Three detents add 0.03, and the result is sent for both outputs 2 and 3.
    knob->stepBy(3);
    EXPECT_TRUE(waitFor([&] { return sent("4 21=2 1.23") && sent("4 21=3 1.23"); }));
    EXPECT_EQ(find<FilterValueButton>("filter-output-delay-value")->text(), QString::fromUtf8("1.23 мс"));

    find<FilterValueButton>("filter-output-delay-value")->click();
    // 30.01 is rejected, and a comma works as the decimal mark, so "4,5" is sent as 4.50.
    EXPECT_FALSE(type("30.01"));
    EXPECT_TRUE(type("4,5"));
    confirm();
    EXPECT_TRUE(waitFor([&] { return sent("4 21=2 4.50"); }));
    settleLink();
    EXPECT_EQ(summaryText("delay", 2), QString::fromUtf8("Задержка: 4.50 мс"));
}

TEST_F(OutputControlsOnLink, AMutedOutputShowsItsSavedVolumeAndKnobStepsKeepItMuted) {
    open();
    connectByHand();
    // A muted entry with a saved volume of 35: the knob and the summary show the saved volume.
    setVolume(30, {30, 0, 35, true});
    EXPECT_EQ(find<VolumeKnob>("filter-output-volume-knob")->params().value, 35);
    EXPECT_EQ(summaryText("volume"), QString::fromUtf8("Громкость: 35"));
    EXPECT_EQ(summary->property("accent").value<QColor>(), outputMuteColor(kDarkPalette));
    EXPECT_EQ(find<OutputMuteButton>("filter-output-mute")->text(), QString::fromUtf8("Mute •"));

    // Two knob steps raise the saved volume from 35 to 37, and the mute flag stays set.
    find<VolumeKnob>("filter-output-volume-knob")->stepBy(2);
    EXPECT_EQ(out().state().entry(30)->savedVolume, 37);
    EXPECT_TRUE(out().state().entry(30)->isMute);
    EXPECT_EQ(find<VolumeKnob>("filter-output-volume-knob")->params().value, 37);
}

// Mend: with the link down the notifier would change the model as if the
// platform had taken the change; the controls wait for the link instead.
TEST_F(OutputControlsOnLink, WhileTheLinkIsDownNothingChangesTheOutput) {
    open();
    // Snapshot of the model, compared after every attempted change to prove that nothing reached
    // it.
    const AudioOutModel before = out().state();
    EXPECT_FALSE(controls->controlsEnabled());
    EXPECT_FALSE(find<VolumeKnob>("filter-output-volume-knob")->isActive());
    EXPECT_FALSE(find<EncoderKnob>("filter-output-delay-knob")->isActive());
    for (const char* name : {"filter-output-phase", "filter-output-mute", "filter-output-volume-value",
                             "filter-output-delay-value"}) {
        auto* button = find<QAbstractButton>(QString::fromLatin1(name));
        EXPECT_FALSE(button->isEnabled()) << name;
        button->click();
    }
    find<VolumeKnob>("filter-output-volume-knob")->stepBy(4);
    find<EncoderKnob>("filter-output-delay-knob")->stepBy(4);
    // No value dialog opened from the disabled value buttons.
    EXPECT_EQ(dialog(), nullptr);
    EXPECT_EQ(out().state(), before);

    connectByHand();
    EXPECT_TRUE(controls->controlsEnabled());
    EXPECT_TRUE(find<QAbstractButton>("filter-output-mute")->isEnabled());
}

TEST_F(OutputControlsOnLink, TheMeterRunsOnlyWithTheLinkTheDetectorAndAnActivePanel) {
    open(12);
    EXPECT_EQ(find<QLabel>("filter-output-title")->text(), QString::fromUtf8("Выход SPDIF L"));
    auto* level = controls->findChild<FilterChannelLevel*>();
    // The meter's object name carries the output and whether metering runs, which is false before
    // the link and detector are on.
    EXPECT_EQ(level->objectName(), "filter-meter-12-false");
    EXPECT_EQ(find<QWidget>("filter-output-level")->findChild<FilterChannelLevel*>(), level)
        << "the panel's key for the meter is findable beside the meter's own";
    EXPECT_EQ(level->accessibleName(), QString::fromUtf8("Уровень SPDIF L"));
    connectByHand();
    appRef.read(soundSettingsPrdr)
        .setState(appRef.read(soundSettingsPrdr).state().setVolume(SoundSettingsModel::kLevelDetector, 1));
    EXPECT_EQ(level->objectName(), "filter-meter-12-true");
    LevelDetectorModel levels;
    levels.sequence = 7;
    // Level 128 on output 12 is read back as 128/255.
    levels.levels[LevelDetectorBuffer::output(12)] = 128;
    appRef.read(levelDetectorPrdr).setState(levels);
    EXPECT_DOUBLE_EQ(level->level(), 128 / 255.0);
    EXPECT_EQ(level->toolTip(), QString::fromUtf8("SPDIF L: -29.9 дБ"));

    // An inactive panel stops the meter, drops the level to 0 and shows the floor text.
    controls->setParams({.output = 12, .active = false});
    EXPECT_EQ(level->objectName(), "filter-meter-12-false");
    EXPECT_EQ(level->level(), 0);
    EXPECT_EQ(level->toolTip(), QString::fromUtf8("SPDIF L: \u221260 дБ или ниже"));
}

TEST_F(OutputControlsOnLink, TheSummaryShrinksToItsWidthButNeverGrows) {
    open();
    const QSizeF natural = summary->naturalSize();
    // At half its natural width the summary scales to about 0.5.
    summary->setFixedWidth(static_cast<int>(natural.width() / 2));
    QApplication::processEvents();
    EXPECT_NEAR(summary->scale(), 0.5, 0.01);
    // At twice the width the scale stays at 1, because the summary never enlarges.
    summary->setFixedWidth(static_cast<int>(natural.width() * 2));
    QApplication::processEvents();
    EXPECT_DOUBLE_EQ(summary->scale(), 1);
}

TEST_F(OutputControlsOnLink, Screenshots) {
    for (const bool light : {false, true}) {
        const QString theme = light ? QStringLiteral("light") : QStringLiteral("dark");
        open(0, 420, 300, light ? lightTheme() : darkTheme());
        // Only the dark shot is connected, so the light one shows the disabled controls.
        if (!light)
            connectByHand();
        auto names = out().state().channelNames;
        // A long name checks that the title does not clip sideways.
        names[0] = "Front left tweeter with a very long name";
        out().setState(out().state().copyWith({.channelNames = names}));
        // Mutes output 1, so the second, compact panel shows the muted look.
        setVolume(31, {31, 0, 35, true});
        auto* muted = view->add(new ChannelOutputControls(view->page()), 1);
        muted->setParams({.output = 1, .compact = true, .color = previewChannelColor(1, appColors(muted))});
        auto* mutedSummary = view->add(new ChannelOutputSummary(view->page()));
        mutedSummary->setParams({.output = 1});
        waitForAnimations();
        // widgetsCutSideways lists clipped widgets, which are printed on failure.
        EXPECT_TRUE(widgetsCutSideways(*window).isEmpty())
            << widgetsCutSideways(*window).join(", ").toStdString();
        shoot(QStringLiteral("filter_output_controls_%1").arg(theme));
        // Drops this theme's window before the next iteration opens its own.
        window.reset();
    }
}

} // namespace
} // namespace zelvo::testing
