/*
 * Tests the level meter from its pure geometry up to the widget. The geometry turns a width into
 * segments, a segment or level into a zone, and a level or peak into lit segments, a lit edge and
 * a marker rectangle; the painter draws from those. SignalLevelMeter shows the painter's bar from
 * cached pictures and lets its peak fall on a PeakClock. The widget tests check that the fall runs
 * only while the meter is shown and the application active, that the pictures match the bar drawn
 * whole and are redrawn only on size or theme changes, and how often it repaints.
 */
#include "app/components/controls/meter_geometry.h"
#include "app/components/controls/signal_level_meter.h"
#include "app/components/controls/signal_level_meter_painter.h"
#include "app/components/theme/app_theme_scope.h"
#include "tests/support/manual_peak_ticker.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

using namespace zelvo;
using namespace zelvo::testing;

TEST(MeterGeometry, SegmentCountFollowsTheWidthWithinBounds) {
    // These fit one segment per 8 units of width, rounded down and kept between 12 and 48: 104
    // gives 13, 200 gives 25, 800 and 1000 stop at 48.
    const std::pair<double, int> cases[] = {{80, 12},    {200, 25}, {800, 48}, {10, 12},
                                            {103.9, 12}, {104, 13}, {1000, 48}};
    for (auto [width, segments] : cases)
        EXPECT_EQ(meterSegmentCount(width), segments) << width;
}

TEST(MeterGeometry, ZonesSplitAtSixtyAndEightyPercent) {
    auto zoneRuns = [](int n) {
        std::vector<int> counts(3);
        for (int i = 0; i < n; ++i)
            ++counts[static_cast<int>(meterZoneOfSegment(i, n))];
        return counts;
    };
    // Segment i is normal below 0.6·n and a warning below 0.8·n: for 25 the borders are 15 and 20,
    // for 12 they are 7.2 and 9.6, giving 8, 2, 2, and for 48 they are 28.8 and 38.4, giving 29,
    // 10, 9.
    EXPECT_EQ(zoneRuns(25), (std::vector<int>{15, 5, 5})); // 0-14, 15-19, 20-24
    EXPECT_EQ(meterZoneOfSegment(14, 25), MeterZone::normal);
    EXPECT_EQ(meterZoneOfSegment(15, 25), MeterZone::warning);
    EXPECT_EQ(meterZoneOfSegment(20, 25), MeterZone::overload);
    EXPECT_EQ(zoneRuns(12), (std::vector<int>{8, 2, 2}));
    EXPECT_EQ(zoneRuns(48), (std::vector<int>{29, 10, 9}));

    // Levels change zone at exactly 0.6 and 0.8.
    EXPECT_EQ(meterZoneOfLevel(0.59), MeterZone::normal);
    EXPECT_EQ(meterZoneOfLevel(0.6), MeterZone::warning);
    EXPECT_EQ(meterZoneOfLevel(0.8), MeterZone::overload);
    EXPECT_EQ(meterZoneColor(MeterZone::warning, kDarkPalette).rgba(), 0xFFECC777u);
    EXPECT_EQ(meterZoneColor(MeterZone::warning, kLightPalette).rgba(), 0xFF926000u);
}

TEST(MeterGeometry, LevelLightsTheSegmentsBelowItAndTheMarkerEndsAtThePeak) {
    EXPECT_EQ(meterLitCount(0, 25), 0);
    // 0.01 already lights one segment; 0.6 of 25 is exactly 15.
    EXPECT_EQ(meterLitCount(0.01, 25), 1);
    EXPECT_EQ(meterLitCount(0.6, 25), 15);
    EXPECT_EQ(meterLitCount(1, 25), 25);
    // The lit part ends with the last lit segment, before its gap.
    EXPECT_DOUBLE_EQ(meterLitEdge(0, 200), 0);
    // A width of 200 holds 25 segments of 8 units, so one lit segment ends at its fill fraction of
    // 8, and a full bar stops short of the last gap.
    EXPECT_DOUBLE_EQ(meterLitEdge(0.01, 200), 8 * kMeterSegmentFill);
    EXPECT_DOUBLE_EQ(meterLitEdge(1, 200), 200 - 8 * (1 - kMeterSegmentFill));
    // The marker is 2 units wide and ends at the peak; near 0 it is moved right to stay inside the
    // bar, and in a bar only 1 wide it narrows to 1.
    EXPECT_EQ(meterPeakMarker(1.0, 200, 10), QRectF(198, 0, 2, 10));
    EXPECT_EQ(meterPeakMarker(0.004, 200, 10), QRectF(0, 0, 2, 10)); // clamped into the bar
    EXPECT_EQ(meterPeakMarker(0.5, 1, 10), QRectF(0, 0, 1, 10));
}

TEST(SignalLevelMeterPainter, DrawsTheMarkerOnlyForAPeakAboveZero) {
    auto draw = [](double level, double peak) {
        QImage image(200, 10, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::black);
        QPainter p(&image);
        SignalLevelMeterPainter{level, peak, kDarkPalette}.paint(p, QSizeF(200, 10));
        return image;
    };
    const QRgb marker = 0xFFE3EDF0;
    // With peak 0 no marker is drawn, but 0.001 draws one at the left edge.
    EXPECT_NE(draw(0, 0).pixel(0, 5), marker);
    EXPECT_EQ(draw(0, 0.001).pixel(0, 5), marker);
    EXPECT_EQ(draw(0, 1).pixel(199, 5), marker);

    // Lit segments in their zone colour, unlit ones faint.
    const QImage half = draw(0.5, 0);
    // 0.5 of 25 segments lights 13 (0 to 12), so x = 2 is lit and segment 13, from x = 104, is
    // not; at full level the last segment shows in its overload colour.
    EXPECT_EQ(half.pixel(2, 5), 0xFF86E3E9u);
    EXPECT_NE(half.pixel(8 * 13 + 2, 5), 0xFF86E3E9u);
    EXPECT_EQ(draw(1, 0).pixel(8 * 24 + 2, 5), 0xFFFF6269u);
}

namespace {

class SignalLevelMeterTest : public ::testing::Test {
protected:
    ManualPeakClock manual;
    // What the platform says when our window comes to the front.
    static void applicationBecomes(Qt::ApplicationState state) {
        // Emitting the application's state signal stands in for the platform's notice.
        emit qGuiApp->applicationStateChanged(state);
    }
};

} // namespace

TEST_F(SignalLevelMeterTest, FallsOnlyWhileShownAndTheApplicationIsActive) {
    // The meter is built on the manual clock so the test moves its time.
    auto meter = std::make_unique<SignalLevelMeter>(nullptr, &manual.clock);
    applicationBecomes(Qt::ApplicationActive);
    meter->resize(200, 12);
    meter->setLevels(0.9);
    meter->setLevels(0.2);
    // The drop from 0.9 to 0.2 would start the fall, but a meter not on screen does not fall.
    EXPECT_FALSE(meter->peakState().isFalling()); // not on screen yet
    meter->show();
    EXPECT_TRUE(meter->peakState().isFalling());

    applicationBecomes(Qt::ApplicationInactive);
    // While the application is inactive the fall pauses, and with no other meter listening the
    // ticker stops.
    EXPECT_FALSE(meter->peakState().isFalling());
    EXPECT_FALSE(manual.ticker->running());
    applicationBecomes(Qt::ApplicationActive);
    EXPECT_TRUE(meter->peakState().isFalling());

    meter->hide();
    EXPECT_FALSE(meter->peakState().isFalling());
    meter->show();
    manual.ticker->fireTimes(12);
    EXPECT_LT(meter->peak(), 0.9);

    // Destroying the meter removes its listener, and with none left the ticker stops.
    meter.reset();
    EXPECT_EQ(manual.clock.listenerCount(), 0);
    EXPECT_FALSE(manual.ticker->running());
}

TEST_F(SignalLevelMeterTest, MetersUseTheSharedClockAndDrawTheirSegmentsOncePerSizeAndTheme) {
    SignalLevelMeter a;
    SignalLevelMeter b;
    // Without a clock argument each meter uses the shared PeakClock.
    EXPECT_EQ(&a.peakState().clock(), &PeakClock::shared());
    EXPECT_EQ(&b.peakState().clock(), &PeakClock::shared());

    applyTheme(a, darkTheme());
    a.resize(200, 12);
    a.setLevels(0.5);
    a.grab();
    // Three pictures per size and theme: every segment lit, none lit, and the lit edges.
    EXPECT_EQ(a.layerPaintCount(), 3); // every segment lit, none, the lit edges
    a.setLevels(0.6);
    a.grab();
    // A new level reuses them.
    EXPECT_EQ(a.layerPaintCount(), 3);
    a.resize(180, 12);
    a.grab();
    // A new size draws all three again, as does a new theme.
    EXPECT_EQ(a.layerPaintCount(), 6);
    applyTheme(a, lightTheme());
    a.grab();
    EXPECT_EQ(a.layerPaintCount(), 9);
}

// The meter puts its bar together from two still pictures: it must look as
// the bar drawn whole does, for levels that end anywhere in a segment or gap.
TEST_F(SignalLevelMeterTest, PicturesPutTogetherMatchTheBarDrawnWhole) {
    constexpr QRgb kWell = 0xFF0B131A;
    SignalLevelMeter meter(nullptr, &manual.clock);
    applyTheme(meter, darkTheme());
    meter.setBackdrop(kWell);
    // 203 is no multiple of 8, and the levels end inside segments, in gaps and on the zone
    // borders; the peak sits 0.2 higher, capped at 1.
    meter.resize(203, 10);
    for (double level : {0.0, 0.013, 0.37, 0.5, 0.61, 0.799, 0.8, 0.97, 1.0}) {
        meter.setLevels(level, std::min(1.0, level + 0.2));
        QImage bar(meter.size(), QImage::Format_ARGB32_Premultiplied);
        bar.fill(Qt::transparent);
        {
            QPainter p(&bar);
            p.setRenderHint(QPainter::Antialiasing);
            SignalLevelMeterPainter{meter.level(), meter.peak(), kDarkPalette}.paint(p, QSizeF(meter.size()));
        }
        QImage whole(meter.size(), QImage::Format_ARGB32_Premultiplied);
        whole.fill(kWell);
        // The reference is the bar painted whole on a transparent image and then laid over the
        // backdrop.
        QPainter(&whole).drawImage(0, 0, bar);
        const QImage shown = meter.grab().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
        // Blending the marker straight onto the bar rounds a little
        // differently from blending it into a picture first.
        int worst = 0;
        for (int y = 0; y < whole.height(); ++y)
            for (int x = 0; x < whole.width(); ++x) {
                const QRgb a = shown.pixel(x, y);
                const QRgb b = whole.pixel(x, y);
                worst = std::max({worst, std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                                  std::abs(qBlue(a) - qBlue(b))});
            }
        // Two steps per channel allow for that rounding.
        EXPECT_LE(worst, 2) << level;
    }
}

// Readings repaint the meter; the falling marker adds no repaints of its own
// while they keep coming, and moves the meter by itself once they stop.
TEST_F(SignalLevelMeterTest, RepaintsNoMoreOftenThanItsReadingsCome) {
    struct Paints : QObject {
        int count = 0;
        bool eventFilter(QObject*, QEvent* event) override {
            count += event->type() == QEvent::Paint;
            // Returning false lets paints through, so they are only counted.
            return false;
        }
    } paints;
    applicationBecomes(Qt::ApplicationActive);
    SignalLevelMeter meter(nullptr, &manual.clock);
    meter.resize(200, 12);
    meter.show();
    meter.setLevels(1.0);
    // Paints pending from the first reading are flushed before counting starts.
    QCoreApplication::processEvents();
    meter.installEventFilter(&paints);
    int readings = 0;
    for (int i = 0; i < 30; ++i) { // a second of falling levels, a reading a period
        meter.setLevels(0.5 - i * 0.01);
        ++readings;
        QCoreApplication::processEvents();
        // One tick of the peak clock per reading, as when readings arrive once a clock period.
        manual.ticker->fire();
        QCoreApplication::processEvents();
    }
    EXPECT_TRUE(meter.peakState().isFalling());
    // Paints stay at most one per reading yet above half of them, so the falling marker adds none
    // of its own.
    EXPECT_LE(paints.count, readings);
    EXPECT_GT(paints.count, readings / 2);

    const double held = meter.peak();
    paints.count = 0;
    // With no readings, ten ticks move the marker and that alone repaints the meter.
    manual.ticker->fire(10);
    QCoreApplication::processEvents();
    EXPECT_LT(meter.peak(), held);
    EXPECT_GT(paints.count, 0);
}

TEST_F(SignalLevelMeterTest, UprightMeterRisesFromTheBottom) {
    SignalLevelMeter meter(nullptr, &manual.clock);
    applyTheme(meter, darkTheme());
    meter.setOrientation(Qt::Vertical);
    meter.resize(10, 200);
    meter.setLevels(0.5);
    const QImage image = meter.grab().toImage();
    // Upright, the lit half is at the bottom: a point near the bottom has the lit colour the
    // painter test finds at the bar's start, and one near the top is not in the overload colour.
    EXPECT_EQ(image.pixel(5, 198), 0xFF86E3E9u);
    EXPECT_NE(image.pixel(5, 2), 0xFFFF6269u);
}
