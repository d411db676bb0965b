/*
 * Checks the filter editor's band, crossover and gain controls, first through the pure text,
 * option, slope and size rules they draw from, then as widgets wired to a simulated link. The
 * FilterControlsOnLink fixture lays the controls out in one row over a FilterEditActions built
 * from lambdas. Those lambdas read the fixture's own active output, edit view and selected band,
 * so a test changes what the controls act on by changing those fields. The fixture binds the first
 * output's filter model, so each model change is converted into a preview channel and pushed to
 * every control; this is how confirmed edits come back as new values. Edits go out only after
 * readyForEdits has connected the link.
 */
#include "app/components/controls/rotary_knob.h"
#include "app/components/controls/toggle_switch.h"
#include "app/components/controls/vertical_fader.h"
#include "app/components/state/bind.h"
#include "app/components/theme/app_theme_scope.h"
#include "app/pages/audio/backend/audio_filters_platform.h"
#include "app/pages/audio/backend/available_outputs.h"
#include "app/pages/audio/backend/channel_metadata.h"
#include "app/pages/audio/view/filter_editor/channel_output_controls.h"
#include "app/pages/audio/view/filter_editor/filter_band_controls.h"
#include "app/pages/audio/view/filter_editor/filter_control_widgets.h"
#include "app/pages/audio/view/filter_editor/filter_crossover_panel.h"
#include "app/pages/audio/view/filter_editor/filter_edit_rules.h"
#include "app/pages/audio/view/filter_editor/filter_response_geometry.h"
#include "app/pages/audio/view/filter_editor/filter_value_button.h"
#include "sim/features/sound.h"
#include "tests/app/pages/audio/view/filter_editor/filter_editor_fixture.h"

#include <QGraphicsOpacityEffect>
#include <QLabel>

#include <gtest/gtest.h>

namespace zelvo::testing {
namespace {

using namespace std::chrono_literals;
using T = DspFilterType;

// Frequencies print rounded to whole hertz, so 999.5 becomes 1000 and 1234.4 becomes 1234. A
// crossover type outside the three named families falls back to its plain filter type label.
TEST(FilterEditRules, TextsOptionsAndSteps) {
    EXPECT_EQ(filterFrequencyText(999.5), QString::fromUtf8("1000 Гц"));
    EXPECT_EQ(filterFrequencyText(1234.4), QString::fromUtf8("1234 Гц"));
    EXPECT_EQ(filterCrossoverLabel(T::linkwitzRileyLowPass), QString::fromUtf8("Linkwitz–Riley"));
    EXPECT_EQ(filterCrossoverLabel(T::besselHighPass), "Bessel");
    EXPECT_EQ(filterCrossoverLabel(T::butterworthLowPass), "Butterworth");
    EXPECT_EQ(filterCrossoverLabel(T::lowPassFirst), QString::fromUtf8(filterTypeLabel(T::lowPassFirst)));

    // A band is offered the peak and both shelves. A low pass band also gets its own type
    // appended, but a band pass band does not, so the panel cannot offer band pass back.
    EXPECT_EQ(filterBandTypeOptions(T::lowPass),
              (std::vector<T>{T::peak, T::lowShelf, T::highShelf, T::lowPass}));
    EXPECT_EQ(filterBandTypeOptions(T::bandPass), (std::vector<T>{T::peak, T::lowShelf, T::highShelf}));
    EXPECT_EQ(filterBandTypeOptions(T::highShelf), (std::vector<T>{T::peak, T::lowShelf, T::highShelf}));
    EXPECT_EQ(
        filterCrossoverTypeOptions(false, T::lowPassFirst),
        (std::vector<T>{T::butterworthLowPass, T::besselLowPass, T::linkwitzRileyLowPass, T::lowPassFirst}));

    // Each case pairs a requested slope with the one kept. A Linkwitz–Riley slope outside its list
    // of 12, 24, 36 and 48 falls back to 24, as both 30 and 6 do, while 36 stays and Bessel keeps
    // 30.
    struct Slope {
        T type;
        int slope, kept;
    };
    for (const Slope& s : {Slope{T::linkwitzRileyHighPass, 30, 24}, Slope{T::linkwitzRileyHighPass, 36, 36},
                           Slope{T::linkwitzRileyLowPass, 6, 24}, Slope{T::besselLowPass, 30, 30}})
        EXPECT_EQ(filterCrossoverSlopeFor(s.type, s.slope), s.kept) << s.slope;
    EXPECT_EQ(filterCrossoverSlopes(T::linkwitzRileyLowPass), (std::vector<int>{12, 24, 36, 48}));
    // Butterworth offers eight slopes, against the four of Linkwitz–Riley.
    EXPECT_EQ(filterCrossoverSlopes(T::butterworthHighPass).size(), 8u);

    // Expected gain text, Q text and Q label for one band type. Shelves show their slope as S and
    // label it Крутизна, and types without gain show a dash.
    struct Band {
        T type;
        QString gain, q, qLabel;
    };
    const Band bands[] = {
        {T::peak, QString::fromUtf8("-3.0 дБ"), "Q 0.70", QString::fromUtf8("Добротность")},
        {T::lowShelf, QString::fromUtf8("-3.0 дБ"), "S 1", QString::fromUtf8("Крутизна")},
        {T::lowPass, QString::fromUtf8("—"), "Q 0.70", QString::fromUtf8("Добротность")},
        {T::off, QString::fromUtf8("—"), QString::fromUtf8("—"), QString::fromUtf8("Добротность")},
    };
    for (const Band& b : bands) {
        // The same band is reused for every type (1000 Hz, −3 dB, Q 0.7), so only the type changes
        // what is printed. An off band prints a dash for Q as well.
        const PreviewBand band{1000, -3, 0.7, b.type, true};
        EXPECT_EQ(filterBandGainText(band), b.gain);
        EXPECT_EQ(filterBandQText(band), b.q);
        EXPECT_EQ(filterBandQLabel(b.type), b.qLabel);
    }
    // Three detents scale the frequency by 2^(3/48) ≈ 1.04427, so 1000 Hz steps to about 1044.3
    // Hz.
    EXPECT_NEAR(filterFrequencyStep(1000, 3), 1044.3, 0.05);
    // The three band cases pin a floor of 40 for a short row and a ceiling of 128 for a large one,
    // with 98 in between.
    EXPECT_DOUBLE_EQ(filterBandKnobSize(300, 200, 9), 98);
    EXPECT_DOUBLE_EQ(filterBandKnobSize(60, 200, 9), 40);
    EXPECT_DOUBLE_EQ(filterBandKnobSize(900, 400, 9), 128);
    // Crossover knobs likewise bottom out at 32 and reach 120 for a 300 by 300 panel.
    EXPECT_DOUBLE_EQ(filterCrossoverKnobSize(100, 80), 50);
    EXPECT_DOUBLE_EQ(filterCrossoverKnobSize(300, 300), 120);
    EXPECT_DOUBLE_EQ(filterCrossoverKnobSize(40, 20), 32);
    // A 28 by 400 gain strip is inset 12 at the top and 30 at the bottom.
    const QMarginsF insets = filterGainInsets({28, 400});
    EXPECT_DOUBLE_EQ(insets.top(), 12);
    EXPECT_DOUBLE_EQ(insets.bottom(), 30);
}

// The band, crossover and gain controls over a stand-in for the page: the
// active output's preview is converted from its filter model whenever the
// model changes, as the page does.
class FilterControlsOnLink : public FilterEditorOnLink {
protected:
    // Builds the row anew on each call. The action lambdas read the fixture's fields when they are
    // called, so later changes to active, editView.channel or selectedBand reach the actions
    // without rebuilding them.
    void open(int width = 1300, int height = 300, const AppTheme& theme = darkTheme()) {
        show(width, height, theme);
        actions = std::make_unique<FilterEditActions>(
            appRef.container(),
            FilterEditActions::Page{[this] { return active; }, [this] { return editView.channel; },
                                    [this] { return editView.selectedBand; }});
        auto* row = new QWidget(view->page());
        auto* layout = new QHBoxLayout(row);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(6);
        gain = new FilterGainControl(*actions, row);
        layout->addWidget(gain);
        output = new ChannelOutputControls(row);
        // Stretch factors 3, 3, 2 and 2 share the spare width among the output, band and two
        // crossover panels; the gain control gets no stretch.
        layout->addWidget(output, 3);
        band = new FilterBandControls(*actions, row);
        layout->addWidget(band, 3);
        highPass = new FilterCrossoverPanel(*actions, true, false, row);
        layout->addWidget(highPass, 2);
        lowPass = new FilterCrossoverPanel(*actions, false, false, row);
        layout->addWidget(lowPass, 2);
        view->add(row, 1);
        // Runs on changes of the first output's filter model, including the platform's read-backs,
        // so confirmed edits reach the controls through the model.
        state::bindRecord(row, appRef.read(soundEqProvider[0]), [this](const DspFilterModel& m) {
            editView.channel = platformFilterChannel(m);
            refresh();
        });
    }
    // Recomputes the active output's colour before handing the same view to every control, so all
    // of them draw with one colour.
    void refresh() {
        editView.color = previewChannelColor(active, appColors(band));
        output->setParams({.output = active, .color = editView.color});
        gain->setView(editView);
        band->setView(editView);
        highPass->setView(editView);
        lowPass->setView(editView);
    }
    // Shows a channel without touching the model, for tests that only check what the controls
    // display.
    void showChannel(PreviewChannelRef channel) {
        editView.channel = std::move(channel);
        refresh();
    }
    // Connected, the groups and names read and the first reads of every
    // output answered, so that only the edits are left to go out.
    void readyForEdits() {
        appRef.container().read(audioChannelMetadataProvider);
        appRef.read(analogOutputCountProvider).report(12);
        appRef.read(audioFiltersPlatformProvider);
        // The filter platform reads every output on connect, so more than
        // the first answers come back.
        setAutoConnect(false);
        link().connectUsb();
        // Waits for the metadata and for the platform's own reads to go out. Settling then drains
        // the replies, so the later sent checks see only edits.
        ASSERT_TRUE(advanceUntil([&] { return out().state().metadataReady && sent("4 19 13"); }));
        settleLink();
    }
    const DspFilterModel& model() { return appRef.read(soundEqProvider[0]).state(); }
    // Position of the option with this label, or -1 when no option matches.
    int selectorIndex(FilterSelector* selector, const QString& label) {
        const auto& options = selector->params().options;
        for (size_t i = 0; i < options.size(); ++i)
            if (options[i].label == label)
                return static_cast<int>(i);
        return -1;
    }
    // Replaces one band of the shown channel through copyWith and leaves the other bands shared.
    // The index must lie within the channel's bands.
    PreviewChannelRef withBand(int index, PreviewBand band) {
        auto bands = editView.channel->bands();
        bands[static_cast<size_t>(index)] = std::make_shared<const PreviewBand>(band);
        return editView.channel->copyWith({.bands = bands});
    }

    int active = 0;
    // Band 8 is the one the band panel edits, and the name appears in dialog titles such as Gain ·
    // Group 1.
    FilterEditView editView{.selectedBand = 8, .editingName = QStringLiteral("Group 1")};
    std::unique_ptr<FilterEditActions> actions;
    FilterGainControl* gain = nullptr;
    ChannelOutputControls* output = nullptr;
    FilterBandControls* band = nullptr;
    FilterCrossoverPanel* highPass = nullptr;
    FilterCrossoverPanel* lowPass = nullptr;
};

TEST_F(FilterControlsOnLink, ATypedBandFrequencyIsWrittenFortyMillisecondsLaterAndReadBack) {
    open();
    readyForEdits();
    // Band 8 reads 1100 Hz from the simulated output before any edit.
    EXPECT_EQ(band->frequencyKnob()->valueButton()->text(), QString::fromUtf8("1100 Гц"));
    band->frequencyKnob()->valueButton()->click();
    ASSERT_NE(dialog(), nullptr);
    // 25000 is out of range, so typing it is refused and the dialog shows its error line.
    EXPECT_FALSE(type("25000"));
    auto* error = dialog()->findChild<QLabel*>(QStringLiteral("preview-input-error"));
    ASSERT_NE(error, nullptr);
    EXPECT_TRUE(error->isVisible());
    EXPECT_EQ(error->text(), QString::fromUtf8("Введите число в допустимом диапазоне"));
    EXPECT_TRUE(type("1000"));
    confirm();

    // The write waits 40 ms, so at 39 ms nothing may have gone out yet.
    manualClock->advance(39ms);
    passSentinel();
    EXPECT_FALSE(sent("4 18=0 8 1 1 0.00 1000 2.50")) << "not before 40 ms";
    manualClock->advance(1ms);
    ASSERT_TRUE(waitFor([&] { return sent("4 18=0 8 1 1 0.00 1000 2.50"); }));
    EXPECT_EQ(band->frequencyKnob()->valueButton()->text(), QString::fromUtf8("1000 Гц"));
    // After the write the platform reads the band back. The model is checked only once that read
    // has gone out and no reads remain pending.
    ASSERT_TRUE(advanceUntil(
        [&] { return sent("4 18 0 8") && appRef.read(audioFiltersPlatformProvider).pendingReads().empty(); },
        10ms));
    EXPECT_EQ(model().eq[8].frequency, 1000) << "as read back";
    // The simulated device holds the new frequency too.
    platform().inspect<sim::SimSound>(
        [](sim::SimSound& s) { EXPECT_EQ(s.state.filters[0].bands[8].frequency, 1000); });

    // Three detents at 1000 Hz ask for 1000 × 2^(3/48).
    band->frequencyKnob()->knob()->stepBy(3);
    ASSERT_TRUE(advanceUntil([&] { return sent("4 18=0 8 1 1 0.00 1044 2.50"); }, 10ms));
}

TEST_F(FilterControlsOnLink, LinkwitzRileyTakesSlopeTwentyFourAndTheGainFaderWritesTheChannelGain) {
    open();
    readyForEdits();
    // Enables the high pass at 30 dB/oct, a slope that Linkwitz–Riley does not offer.
    actions->change(*editView.channel->copyWith(
        {.highPass = editView.channel->highPass()->copyWith({.enabled = true, .slope = 30})}));
    EXPECT_EQ(highPass->slopeSelector()->params().options[*highPass->slopeSelector()->params().current].label,
              QString::fromUtf8("30 дБ/окт"));
    auto* selector = highPass->typeSelector();
    // Calls the selector's callback directly, as choosing the item would.
    selector->params().onChanged(selectorIndex(selector, QString::fromUtf8("Linkwitz–Riley")));
    EXPECT_EQ(model().hiPass.type, T::linkwitzRileyHighPass);
    // 30 is outside the Linkwitz–Riley list, so the slope falls back to 24 dB/oct, which is stored
    // as order 4.
    EXPECT_EQ(model().hiPass.order, 4) << "24 dB/oct";
    EXPECT_EQ(highPass->slopeSelector()->params().options.size(), 4u);
    // The high-pass panel, just edited, draws its border at 0.4 of the channel colour; the
    // low-pass panel draws its border at 0.15.
    EXPECT_EQ(highPass->borderColor().alphaF(), withOpacity(editView.color, 0.4).alphaF());
    EXPECT_EQ(lowPass->borderColor().alphaF(), withOpacity(editView.color, 0.15).alphaF());

    // The dialog first: a platform's answer to an earlier gain write would
    // put its value back into the model.
    gain->fader()->params().onLongPress();
    ASSERT_NE(dialog(), nullptr);
    EXPECT_EQ(dialog()->findChild<QLabel*>(QStringLiteral("preview-input-title"))->text(),
              QString::fromUtf8("Gain · Group 1"));
    // 12.1 is refused as out of range, while -12 is accepted.
    EXPECT_FALSE(type("12.1"));
    EXPECT_TRUE(type("-12"));
    confirm();
    EXPECT_DOUBLE_EQ(model().gain, -12);
    EXPECT_DOUBLE_EQ(gain->fader()->params().value, -12);

    // A dragged value is rounded to one decimal, 3.34 to 3.3, before it reaches the model and the
    // write.
    gain->fader()->change(3.34);
    EXPECT_DOUBLE_EQ(model().gain, 3.3);
    ASSERT_TRUE(advanceUntil([&] { return sent("4 13=0 3.30"); }, 10ms));
}

TEST_F(FilterControlsOnLink, TheBandPanelOffersWhatTheBandsTypeAllows) {
    open();
    // A low shelf at band 8 shows its slope as S under the Крутизна label. Its knob stays inactive
    // and disabled, faded to 0.35.
    showChannel(withBand(8, {200, 4, 0.7, T::lowShelf, true}));
    EXPECT_EQ(band->qKnob()->params().label, QString::fromUtf8("Крутизна"));
    // The caption stays Q even when the label names the slope.
    EXPECT_EQ(band->qKnob()->caption(), "Q");
    EXPECT_EQ(band->qKnob()->valueButton()->text(), "S 1");
    EXPECT_FALSE(band->qKnob()->knob()->isActive());
    EXPECT_FALSE(band->qKnob()->isEnabled());
    EXPECT_DOUBLE_EQ(static_cast<QGraphicsOpacityEffect*>(band->qKnob()->graphicsEffect())->opacity(), 0.35);
    EXPECT_TRUE(band->gainKnob()->knob()->isActive());
    EXPECT_EQ(band->gainKnob()->graphicsEffect(), nullptr) << "an enabled knob is drawn without a layer";
    EXPECT_EQ(band->gainKnob()->valueButton()->text(), QString::fromUtf8("4.0 дБ"));
    EXPECT_EQ(band->gainKnob()->caption(), QString::fromUtf8("Усиление"));

    // A low pass has four type options and is the fourth, index 3. It has no gain, so the gain
    // knob shows a dash and goes inactive.
    showChannel(withBand(8, {200, 4, 0.7, T::lowPass, true}));
    EXPECT_EQ(band->typeSelector()->params().options.size(), 4u);
    EXPECT_EQ(band->typeSelector()->params().current, std::optional<int>(3));
    EXPECT_EQ(band->gainKnob()->valueButton()->text(), QString::fromUtf8("—"));
    EXPECT_FALSE(band->gainKnob()->knob()->isActive());
    EXPECT_TRUE(band->qKnob()->knob()->isActive());

    // Band pass is not among its own options, so nothing is current and the selector shows its
    // hint instead.
    showChannel(withBand(8, {200, 4, 0.7, T::bandPass, true}));
    EXPECT_EQ(band->typeSelector()->params().options.size(), 3u);
    EXPECT_EQ(band->typeSelector()->params().current, std::nullopt);
    EXPECT_EQ(band->typeSelector()->params().hint, QString::fromUtf8("Выберите тип"));

    // Sets up a Linkwitz–Riley low pass at 18 dB/oct, a slope not in its list, and a high pass
    // with no type at all.
    PreviewCrossover lr;
    lr.frequency = 3000;
    lr.slope = 18;
    lr.type = T::linkwitzRileyLowPass;
    lr.enabled = true;
    PreviewCrossover untyped;
    untyped.frequency = 80;
    untyped.type = std::nullopt;
    showChannel(editView.channel->copyWith({.highPass = std::make_shared<const PreviewCrossover>(untyped),
                                            .lowPass = std::make_shared<const PreviewCrossover>(lr)}));
    const auto& slope = lowPass->slopeSelector()->params();
    EXPECT_EQ(slope.options.size(), 4u);
    // A slope outside the list selects nothing and is shown as the hint.
    EXPECT_EQ(slope.current, std::nullopt);
    EXPECT_EQ(slope.hint, QString::fromUtf8("18 дБ/окт"));
    const auto& hpType = highPass->typeSelector()->params();
    // A crossover without a type is presented as Butterworth, with Butterworth's eight slopes.
    EXPECT_EQ(hpType.options[*hpType.current].label, "Butterworth");
    EXPECT_EQ(highPass->slopeSelector()->params().options.size(), 8u);
    EXPECT_EQ(highPass->valueButton()->text(), QString::fromUtf8("80 Гц"));
}

// The platform refuses edits while the link is down: nothing changes and the
// controls keep their values.
TEST_F(FilterControlsOnLink, EditsWithTheLinkDownChangeNothing) {
    open();
    const DspFilterModel before = model();
    band->enabledSwitch()->click();
    band->frequencyKnob()->knob()->stepBy(5);
    gain->fader()->change(5);
    highPass->enabledSwitch()->click();
    // The model is compared whole, so an edit accepted from any of the four controls would fail
    // here.
    EXPECT_EQ(model(), before);
    EXPECT_TRUE(band->enabledSwitch()->isChecked());
    EXPECT_EQ(band->frequencyKnob()->valueButton()->text(), QString::fromUtf8("1100 Гц"));
}

TEST_F(FilterControlsOnLink, Screenshots) {
    // The dark pass is connected by hand and the light pass stays unconnected, so both states are
    // captured.
    for (const bool light : {false, true}) {
        const QString theme = light ? QStringLiteral("light") : QStringLiteral("dark");
        open(1300, 300, light ? lightTheme() : darkTheme());
        if (!light)
            connectByHand();
        refresh();
        waitForAnimations(); // knob sizes follow the laid-out rows
        // Fails with the names of any widgets clipped at their sides.
        EXPECT_TRUE(widgetsCutSideways(*window).isEmpty())
            << widgetsCutSideways(*window).join(", ").toStdString();
        shoot(QStringLiteral("filter_controls_row_%1").arg(theme));
        // Destroys the window and its widgets before the next layout is built. The actions made in
        // open() are kept and reused below.
        window.reset();

        // The narrow page's tabs: the band panel, then both compact crossovers side by side.
        show(400, 470, light ? lightTheme() : darkTheme());
        auto* narrowBand = view->add(new FilterBandControls(*actions, view->page()), 1);
        auto* pair = view->add(new QWidget(view->page()), 1);
        auto* row = new QHBoxLayout(pair);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(6);
        auto* hp = new FilterCrossoverPanel(*actions, true, true, pair);
        auto* lp = new FilterCrossoverPanel(*actions, false, true, pair);
        row->addWidget(hp);
        row->addWidget(lp);
        // Band 8 becomes a 40 Hz low shelf that is switched off.
        editView.channel = withBand(8, {40, -3, 0.7, T::lowShelf, false});
        // The compact panels get the view directly, because this layout has no model binding.
        for (auto* w : {hp, lp})
            w->setView(editView);
        narrowBand->setView(editView);
        waitForAnimations();
        EXPECT_TRUE(widgetsCutSideways(*window).isEmpty())
            << widgetsCutSideways(*window).join(", ").toStdString();
        shoot(QStringLiteral("filter_controls_narrow_%1").arg(theme));
        window.reset();
    }
}

} // namespace
} // namespace zelvo::testing
