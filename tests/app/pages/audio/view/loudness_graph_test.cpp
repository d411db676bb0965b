/*
 * Tests the loudness graph: the helpers that choose grid lines and labels and map frequency and
 * level into the plot, the painter's clipping, and the LoudnessGraph card inside a provider scope
 * of its own. The fixture overrides the sender so every command the card sends is kept in sent,
 * and connect() flips the connection state. card() then builds the graph, whose readout, status
 * and slider are found by object name.
 */
#include "app/components/state/view/provider_scope.h"
#include "app/driver/connection_state.h"
#include "app/driver/transmitter.h"
#include "app/pages/audio/backend/audio_out_notifier.h"
#include "app/pages/audio/backend/sound_settings.h"
#include "app/pages/audio/view/loudness_graph.h"
#include "tests/support/sent_commands.h"

#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QSlider>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <cmath>

using namespace zelvo;

TEST(LoudnessGraphPainter, LevelLinesFollowTheScale) {
    // A 12 or 18 dB scale gets lines every 3 dB, and a 24 dB scale every 6 dB.
    EXPECT_EQ(loudnessLevelLines(12), (std::vector<int>{0, 3, 6, 9, 12}));
    EXPECT_EQ(loudnessLevelLines(18), (std::vector<int>{0, 3, 6, 9, 12, 15, 18}));
    EXPECT_EQ(loudnessLevelLines(24), (std::vector<int>{0, 6, 12, 18, 24}));
    EXPECT_EQ(loudnessLevelLabel(0), "0");
    // Positive levels get a plus sign, while 0 has none.
    EXPECT_EQ(loudnessLevelLabel(3), "+3");
}

TEST(LoudnessGraphPainter, FrequencyLinesAndLabelsFollowThePlotWidth) {
    // Below 400 pixels of plot width, only 20, 100, 1000 and 20000 get lines; from 400, the 50,
    // 500 and 5000 lines are added.
    EXPECT_EQ(loudnessFrequencyLines(399), (std::vector<int>{20, 100, 1000, 20000}));
    EXPECT_EQ(loudnessFrequencyLines(400), (std::vector<int>{20, 50, 100, 500, 1000, 5000, 20000}));
    // Thousands are labelled with a к suffix, so 1000 is 1к and 20000 is 20к.
    const std::pair<int, const char*> labels[] = {{20, "20"}, {500, "500"}, {1000, "1к"}, {20000, "20к"}};
    for (auto [hz, text] : labels)
        EXPECT_EQ(loudnessFrequencyLabel(hz), QString::fromUtf8(text));
    const QRectF plot(30, 9, 300, 100);
    EXPECT_DOUBLE_EQ(loudnessFrequencyX(plot, 20), 30);
    EXPECT_DOUBLE_EQ(loudnessFrequencyX(plot, 20000), 330);
    // The axis is logarithmic: 20 maps to the left edge 30 and 20000 to the right edge 330. Their
    // geometric mean 20·√1000, about 632 Hz, maps to the middle at 180.
    EXPECT_NEAR(loudnessFrequencyX(plot, 20 * std::sqrt(1000.0)), 180, 1e-9);
}

TEST(LoudnessGraphPainter, MarginsGrowWithTheTextScaleAndASmallBoxDrawsNothing) {
    // The label size doubles from 10 to 20 at text scale 3, and the left margin stays 20 larger,
    // giving 30 and 50.
    EXPECT_EQ(loudnessLabelSize(3), 20);
    EXPECT_EQ(loudnessPlotRect({400, 200}, 3).left(), 50);
    EXPECT_EQ(loudnessLabelSize(1), 10);
    EXPECT_EQ(loudnessPlotRect({400, 200}, 1).left(), 30);
    const QRectF plot = loudnessPlotRect({400, 200}, 1);
    // For 400x200 at scale 1, the plot spans 9 to 178 vertically and ends at 388.
    EXPECT_EQ(plot.top(), 9);
    EXPECT_EQ(plot.right(), 388);
    EXPECT_EQ(plot.bottom(), 178);
    // A 31-high box leaves no plot height, while 32 leaves some.
    EXPECT_LE(loudnessPlotRect({400, 31}, 1).height(), 0) << "height s + 21";
    EXPECT_GT(loudnessPlotRect({400, 32}, 1).height(), 0);
    // The point (0.5, 6) lands at half the plot width and, with 6 being half of a 12 dB scale, at
    // the vertical centre.
    EXPECT_EQ(loudnessPlotPoint(plot, {0.5, 6}, 12),
              QPointF(plot.left() + plot.width() / 2, plot.center().y()));
}

TEST(LoudnessGraphPainter, ACurveAboveTheScaleIsCutOnePixelBeyondThePlot) {
    auto flat = [](double db) {
        return std::make_shared<const std::vector<QPointF>>(std::vector<QPointF>{{0, db}, {1, db}});
    };
    // The total curve is a flat 40 dB while the scale tops out at 12, so its fill would run far
    // above the plot.
    LoudnessGraphPainter painter{
        flat(0), flat(0), flat(40), kDarkPalette, 1, 12, QStringLiteral("DejaVu Sans")};
    QImage image(400, 200, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter p(&image);
        painter.paint(p, QSizeF(image.size()));
    }
    const QRectF plot = loudnessPlotRect(QSizeF(image.size()), 1);
    const int x = static_cast<int>(plot.center().x());
    // The fill reaches the plot top in the middle column.
    EXPECT_GT(qAlpha(image.pixel(x, static_cast<int>(plot.top()))), 0) << "the fill reaches the top";
    // Every pixel more than one above the plot stays transparent, so the curve is cut within one
    // pixel of the plot edge.
    for (int y = 0; y < static_cast<int>(plot.top()) - 1; ++y)
        EXPECT_EQ(qAlpha(image.pixel(x, y)), 0) << y;

    // A box too short for a plot must paint nothing at all; every seventh column is sampled.
    QImage none(400, 31, QImage::Format_ARGB32_Premultiplied);
    none.fill(Qt::transparent);
    {
        QPainter p(&none);
        painter.paint(p, QSizeF(none.size()));
    }
    for (int y = 0; y < none.height(); ++y)
        for (int x2 = 0; x2 < none.width(); x2 += 7)
            ASSERT_EQ(qAlpha(none.pixel(x2, y)), 0);
}

namespace {

// The card in a scope of its own, with what it sends recorded.
class LoudnessGraphCardTest : public ::testing::Test {
protected:
    void SetUp() override {
        scope = std::make_unique<state::ProviderScope>(
            std::make_unique<state::ProviderContainer>(std::vector<state::Override>{
                zelvo::testing::senderOverride(zelvo::testing::keepingSender(sent))}));
        // The widget is a child of the scope, so Qt deletes it, with every graph built on it, when
        // the scope goes.
        context = new QWidget(scope.get());
    }
    state::ProviderContainer& container() { return scope->container(); }
    void connect(bool on) {
        container()
            .read(connectionState)
            .copyWith({.generalStatus = on ? WorkState::connected : WorkState::disconnected});
    }
    LoudnessGraph& card(Loundess loudness = {}) {
        // Each call builds a new graph on the context and makes it the one the helpers below read.
        graph = new LoudnessGraph(context, loudness, false, context);
        return *graph;
    }
    QString readout() { return graph->findChild<QLabel*>(QStringLiteral("loudness-master-value"))->text(); }
    QString status() { return graph->findChild<QLabel*>(QStringLiteral("loudness-master-status"))->text(); }
    QSlider* slider() { return graph->findChild<QSlider*>(QStringLiteral("loudness-master-slider")); }
    // Curves are flat when every point of the low, high and total lists sits at 0 dB.
    static bool flat(const LoudnessCurves& c) {
        for (const auto& list : {c.low, c.high, c.total})
            for (const QPointF& p : *list)
                if (p.y() != 0)
                    return false;
        return true;
    }

    std::unique_ptr<state::ProviderScope> scope;
    QWidget* context = nullptr;
    LoudnessGraph* graph = nullptr;
    std::vector<std::string> sent;
};

} // namespace

TEST_F(LoudnessGraphCardTest, CurvesAreComputedAgainOnlyWhenTheirInputsChange) {
    connect(true);
    container().read(audioOutPdr).setVolumeOnDevice(0, 30);
    LoudnessResponsePlot* plot = card().plot();
    // Building the card computes the curves once, on a 12 dB scale.
    EXPECT_EQ(plot->computeCount(), 1);
    EXPECT_EQ(plot->curves().maxDb, 12);
    graph->setLoudness(Loundess{});
    // Setting an equal loudness and changing an unrelated connection field must both reuse the
    // lists.
    container().read(connectionState).copyWith({.autoConnectionHid = true});
    EXPECT_EQ(plot->computeCount(), 1) << "same inputs, same lists";
    const auto before = plot->curves().total;
    container().read(audioOutPdr).setVolumeOnDevice(0, 40);
    EXPECT_EQ(plot->computeCount(), 2);
    // A volume change builds new lists, so the shared pointer differs.
    EXPECT_NE(plot->curves().total, before);
    EXPECT_EQ(plot->curves().maxDb, 12) << "the scale stays with the volume";
    graph->setLoudness(Loundess{15, 96, 14000, 96});
    // A level of 96 in both bands widens the scale to 24 dB.
    EXPECT_EQ(plot->curves().maxDb, 24);
    EXPECT_EQ(readout(), QString::fromUtf8("Громкость · 40/60"));
    EXPECT_EQ(status(), QString::fromUtf8("Текущая громкость платформы"));
    EXPECT_TRUE(plot->accessibleName().startsWith(QString::fromUtf8(
        "Приблизительная АЧХ тонкомпенсации. Громкость 40 из 60. Текущая громкость платформы. "
        "Коррекция на 20 Гц ")));
}

TEST_F(LoudnessGraphCardTest, MutedMasterShowsTheSavedVolumeAndTheSliderUnmutes) {
    connect(true);
    container().read(audioOutPdr).setVolumeOnDevice(0, 30);
    container().read(audioOutPdr).toggleMute(0);
    card();
    // While muted, the curves are flat but the readout and slider keep the saved 30.
    EXPECT_TRUE(flat(graph->plot()->curves()));
    EXPECT_EQ(readout(), QString::fromUtf8("Громкость · 30/60"));
    EXPECT_EQ(status(), QString::fromUtf8("Без звука"));
    EXPECT_EQ(slider()->value(), 30);
    EXPECT_TRUE(
        graph->plot()->accessibleName().contains(QString::fromUtf8("Громкость 30 из 60. Без звука.")));
    sent.clear();
    // The slider already holds 30, so setValue emits nothing and the signal is emitted by hand.
    slider()->setValue(30);
    emit slider()->valueChanged(30);
    EXPECT_EQ(sent, (std::vector<std::string>{"4 3=0 30"})) << "the same value unmutes";
    // Sending the same volume also clears the mute in the stored state.
    EXPECT_FALSE(container().read(audioOutPdr).state().entry(0)->isMute);
    sent.clear();
    emit slider()->valueChanged(30);
    EXPECT_TRUE(sent.empty()) << "the value it already has";
}

TEST_F(LoudnessGraphCardTest, StatusTellsWhyTheCurvesAreFlatOrAPreview) {
    container().read(audioOutPdr).setVolumeOnDevice(0, 30);
    card();
    EXPECT_FALSE(slider()->isEnabled());
    EXPECT_EQ(status(), QString::fromUtf8("Предпросмотр · нет подключения"));
    EXPECT_FALSE(flat(graph->plot()->curves())) << "offline the curves follow the stored volume";
    sent.clear();
    // Offline, the slider is disabled and a change sends nothing.
    emit slider()->valueChanged(45);
    EXPECT_TRUE(sent.empty());
    // setLoudness with no arguments switches loudness off, which flattens the curves and changes
    // the status.
    container().read(soundSettingsPrdr).setLoudness();
    EXPECT_EQ(status(), QString::fromUtf8("Тонкомпенсация выключена"));
    EXPECT_TRUE(flat(graph->plot()->curves()));
    connect(true);
    EXPECT_TRUE(slider()->isEnabled());
    // Connecting enables the slider, but the off status stays.
    EXPECT_EQ(status(), QString::fromUtf8("Тонкомпенсация выключена"));
}

TEST(LoudnessResponsePlot, HeightOutsideTheExpandedForm) {
    // At text scale 1.5 the height is 190 whatever the width; at scale 1.0 it is 156 from 850 wide
    // and 132 below that.
    EXPECT_EQ(LoudnessResponsePlot::fixedHeight(1.5, 600), 190);
    EXPECT_EQ(LoudnessResponsePlot::fixedHeight(1.5, 1300), 190);
    EXPECT_EQ(LoudnessResponsePlot::fixedHeight(1.0, 850), 156);
    EXPECT_EQ(LoudnessResponsePlot::fixedHeight(1.0, 849), 132);
}
