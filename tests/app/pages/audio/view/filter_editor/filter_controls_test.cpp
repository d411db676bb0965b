/*
 * Checks the smaller drawing and input pieces of the filter editor on their own, without a link:
 * the filter shape icon paths, the output phase wave and icon, the preset scan painter, the band
 * card and the type selector. The geometry tests compare exact points or pixels, so any change to
 * sizes, margins or rounding in those painters shows up here. The band card's press timing runs on
 * a manual clock supplied through a provider override. The selector is built through
 * filterSelectorParams with optional shape and enable callbacks. The screenshot tests write images
 * only when a screenshot directory is set, and they switch the whole application's theme while
 * they run.
 */
#include "app/components/clock/ui_clock.h"
#include "app/components/state/app_ref.h"
#include "app/components/state/view/provider_scope.h"
#include "app/components/theme/app_theme_scope.h"
#include "app/components/theme/theme_definition.h"
#include "app/pages/audio/view/filter_editor/filter_band_card.h"
#include "app/pages/audio/view/filter_editor/filter_control_widgets.h"
#include "app/pages/audio/view/filter_editor/filter_response_geometry.h"
#include "app/pages/audio/view/filter_editor/phase_painters.h"
#include "app/pages/audio/view/filter_editor/preset_scan_painter.h"
#include "tests/support/input_events.h"
#include "tests/support/screenshot.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QStandardItemModel>
#include <gtest/gtest.h>

#include <set>

using namespace zelvo;
using namespace zelvo::testing;

namespace {

// The shape a path draws, as its points rounded to whole pixels.
std::vector<QPoint> shapeOf(DspFilterType type) {
    // Element points include curve control points, so two types share a shape only if every
    // element matches after rounding.
    const QPainterPath path = filterShapePath(type, 40);
    std::vector<QPoint> points;
    for (int i = 0; i < path.elementCount(); ++i)
        points.push_back(QPointF(path.elementAt(i)).toPoint());
    return points;
}

} // namespace

TEST(FilterShapeIcon, EveryTypeDrawsOneOfTheSixShapes) {
    std::set<QString> shapes;
    // Walks every type code; each code must map to a type, since the optional is dereferenced.
    for (int code = 0; code < kDspFilterTypeCount; ++code) {
        const auto type = *dspFilterTypeFromCode(code);
        const auto points = shapeOf(type);
        EXPECT_GE(points.size(), 2u) << code;
        // The rounded points joined into one string serve as the key, so identical outlines
        // collapse into one set entry.
        QString key;
        for (QPoint p : points)
            key += QStringLiteral("%1,%2 ").arg(p.x()).arg(p.y());
        shapes.insert(key);
    }
    // Shelves (2), high pass, low pass, off, and peak-like; band pass and
    // band stop are peaks with their own base and tip.
    EXPECT_EQ(shapes.size(), 8u);
    // Linkwitz–Riley draws like a plain high pass, and a first-order low pass draws like Bessel,
    // so filter families get no shapes of their own.
    EXPECT_EQ(shapeOf(DspFilterType::linkwitzRileyHighPass), shapeOf(DspFilterType::highPass));
    EXPECT_EQ(shapeOf(DspFilterType::lowPassFirst), shapeOf(DspFilterType::besselLowPass));
    // A peak rises from 13 to 1, a band pass from 19 to 1, a band stop dips to 19.
    EXPECT_EQ(shapeOf(DspFilterType::peak).front(), QPoint(0, 13));
    EXPECT_EQ(shapeOf(DspFilterType::peak)[3], QPoint(20, 1));
    EXPECT_EQ(shapeOf(DspFilterType::bandPass).front(), QPoint(0, 19));
    EXPECT_EQ(shapeOf(DspFilterType::bandStop)[3], QPoint(20, 19));
    // Off is a flat line across the full width of 40 at height 13.
    EXPECT_EQ(shapeOf(DspFilterType::off), (std::vector<QPoint>{{0, 13}, {40, 13}}));
    EXPECT_EQ(shapeOf(DspFilterType::lowShelf).back(), QPoint(40, 15));
}

TEST(PhasePainters, TheWaveFlattensAtHalfwayAndTurnsOver) {
    // A 24 by 15 box is sampled at 33 points, 32 steps of 0.75 px, so index 8 is a quarter period.
    const QSizeF box(24, 15);
    const auto normal = outputPhaseWavePoints(box, 0);
    const auto inverted = outputPhaseWavePoints(box, 1);
    ASSERT_EQ(normal.size(), 33u);
    EXPECT_DOUBLE_EQ(normal[8].y(), 1.0); // a quarter period: the top, 1 px in
    EXPECT_DOUBLE_EQ(inverted[8].y(), 14.0);
    EXPECT_DOUBLE_EQ(normal[32].x(), 24.0);
    // At phase 0.5 the wave is flat at half the height, 15 / 2 = 7.5, at every sample.
    for (const QPointF& p : outputPhaseWavePoints(box, 0.5))
        EXPECT_NEAR(p.y(), 7.5, 1e-9);

    const QSizeF icon(18, 18);
    // In an 18 px icon the normal curve lies above the midline at a quarter of its length and the
    // inverted one lies below. Both cross 9 at the half.
    EXPECT_LT(phaseIconPath(icon, false).pointAtPercent(0.25).y(), 9);
    EXPECT_GT(phaseIconPath(icon, true).pointAtPercent(0.25).y(), 9);
    EXPECT_NEAR(phaseIconPath(icon, true).pointAtPercent(0.5).y(), 9, 1e-6);
}

TEST(PresetScanPainter, HalfwayShowsTheLeftHalfAndTheWipeEdgeAndAtOneTheCard) {
    const QSize size(600, 400);
    // Renders into a fresh transparent image, so untouched pixels keep alpha 0. Only the opacity
    // varies between renders.
    auto render = [&](double opacity) {
        QImage image(size, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter p(&image);
        PresetScanPainter(opacity, 0.25, 2, kDarkPalette, "DejaVu Sans").paint(p, QSizeF(size));
        return image;
    };
    // At 0.5 the wipe stands at x 300, half of the 600 px width. Left of it is the page
    // background, right of it nothing is drawn, the edge sits on it and the glow is 15 px further.
    const QImage half = render(0.5);
    const QRgb background = kDarkPalette.pageBackground().rgb();
    EXPECT_EQ(half.pixel(100, 20), background);
    EXPECT_EQ(qAlpha(half.pixel(450, 20)), 0) << "right of the wipe nothing is drawn";
    EXPECT_NE(half.pixel(300, 20), background) << "the wipe edge";
    EXPECT_NE(qAlpha(half.pixel(315, 20)), 0) << "its soft glow";
    const QRectF card = PresetScanPainter::cardRect(QSizeF(size));
    // The card appears only past 0.55, so at 0.5 a point inside it is still background.
    EXPECT_EQ(half.pixel(card.left() + 22, card.bottom() - 10), background) << "no card before 0.55";

    const QImage full = render(1);
    const QRgb surface = kDarkPalette.surface().rgb();
    EXPECT_EQ(full.pixel(card.left() + 22, card.bottom() - 10), surface);
    // At 1 the wipe has crossed the whole width and leaves no edge at the right border.
    EXPECT_EQ(full.pixel(590, 20), background);
    EXPECT_EQ(full.pixel(599, 20), background) << "no wipe edge at 1";
    EXPECT_EQ(qAlpha(render(0).pixel(10, 10)), 0);

    // The number is padded to two digits.
    EXPECT_EQ(PresetScanPainter::title(2), QString::fromUtf8("ПРЕСЕТ 02"));
    EXPECT_DOUBLE_EQ(PresetScanPainter::cardOpacity(0.55), 0.0);
    EXPECT_DOUBLE_EQ(PresetScanPainter::cardOpacity(1), 1.0);
    // The card is centred: (600 − 280) / 2 = 160 and (400 − 132) / 2 = 134. On a 200 px wide image
    // it narrows to 168.
    EXPECT_EQ(card, QRectF(160, 134, 280, 132));
    EXPECT_EQ(PresetScanPainter::cardRect(QSizeF(200, 400)).width(), 168);
    // A travelling wave: bar i at pulse s is bar 0 at a later phase.
    EXPECT_DOUBLE_EQ(PresetScanPainter::barRect(0, 0.25, QSizeF(size)).height(), 25.0);
    EXPECT_DOUBLE_EQ(PresetScanPainter::barRect(16, 0, QSizeF(size)).left(), 300 - 58 + 112);
}

TEST(FilterBandCard, LooksAndReadsByItsBandsState) {
    const QColor band(0xFF, 0xBE, 0x83);
    // The second and third arguments switch the band on and select it. A switched-off band takes
    // the secondary text colour, and a selected one gets a stronger tint and a wider outline at
    // full opacity.
    const auto on = filterBandCardLook(band, true, false, kDarkPalette);
    const auto selected = filterBandCardLook(band, true, true, kDarkPalette);
    const auto off = filterBandCardLook(band, false, true, kDarkPalette);
    EXPECT_EQ(on.color, band);
    EXPECT_EQ(off.color, kDarkPalette.secondaryText());
    EXPECT_GT(selected.tintOpacity, on.tintOpacity);
    EXPECT_GT(selected.outlineWidth, on.outlineWidth);
    EXPECT_EQ(selected.outlineOpacity, 1.0);

    FilterBandCard card;
    // Index 2 is announced as band 3, so the accessible name counts from one. A disabled card's
    // description tells how to enable the band.
    card.setParams({.index = 2, .frequencyText = "60 Гц", .width = 70, .color = band, .enabled = false});
    QAccessibleInterface* node = QAccessible::queryAccessibleInterface(&card);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->role(), QAccessible::Button);
    EXPECT_EQ(node->text(QAccessible::Name), QString::fromUtf8("Полоса 3, 60 Гц"));
    EXPECT_EQ(node->text(QAccessible::Description),
              QString::fromUtf8("Удерживайте одну секунду, чтобы включить полосу"));
    EXPECT_FALSE(node->state().checked);
    // An enabled card's hint asks the user to hold to disable the band instead.
    EXPECT_EQ(filterBandCardHint(true),
              QString::fromUtf8("Удерживайте одну секунду, чтобы отключить полосу"));
    EXPECT_EQ(card.width(), 70);
}

TEST(FilterBandCard, ATapTapsAndASecondsPressIsALongPressOnly) {
    auto time = std::make_shared<clock::ManualClock>();
    // The card reads time from the UI clock provider, which is overridden here with a manual clock
    // so presses can be timed exactly.
    state::ProviderScope scope(std::make_unique<state::ProviderContainer>(std::vector<state::Override>{
        state::overrideWithValue<clock::UiClock>(clock::uiClockProvider, time)}));
    auto* card = new FilterBandCard(&scope);
    int taps = 0, longPresses = 0;
    card->setParams({.index = 0,
                     .frequencyText = "25 Гц",
                     .width = 60,
                     .color = Qt::cyan,
                     .onTap = [&] { ++taps; },
                     .onLongPress = [&] { ++longPresses; }});
    const QPointF at(30, 20);
    mouse(*card, QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
    // Released at 999 ms, one millisecond short of a second, the press counts as a tap.
    time->advance(std::chrono::milliseconds(999));
    mouse(*card, QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(taps, 1);
    EXPECT_EQ(longPresses, 0);

    mouse(*card, QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
    // The long press fires while the button is still down, and the later release adds no tap.
    time->advance(FilterBandCard::kLongPress);
    EXPECT_EQ(longPresses, 1);
    mouse(*card, QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(taps, 1);

    // A press dragged off the card is given up.
    mouse(*card, QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
    // Moving to x 200 leaves the 60 px wide card and drops the press, so neither the wait nor the
    // release counts.
    mouse(*card, QEvent::MouseMove, QPointF(200, 20), Qt::NoButton, Qt::LeftButton);
    time->advance(FilterBandCard::kLongPress);
    mouse(*card, QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(taps, 1);
    EXPECT_EQ(longPresses, 1);

    QAccessibleInterface* node = QAccessible::queryAccessibleInterface(card);
    // The accessible longPress action reaches the same callback as holding.
    node->actionInterface()->doAction(QStringLiteral("longPress"));
    EXPECT_EQ(longPresses, 2);
}

namespace {

// Builds selector params over peak, low shelf and band pass, with low shelf current. Choices are
// recorded as type codes in chosen, which must outlive the params.
FilterSelector::Params typeSelector(std::vector<int>* chosen, bool withShape, bool withPredicate) {
    const std::vector<DspFilterType> options{DspFilterType::peak, DspFilterType::lowShelf,
                                             DspFilterType::bandPass};
    std::function<QString(const DspFilterType&)> label = [](const DspFilterType& t) {
        return QString::fromUtf8(std::string(filterTypeLabel(t)));
    };
    std::function<DspFilterType(const DspFilterType&)> shape;
    if (withShape)
        shape = [](const DspFilterType& t) { return t; };
    // A three-way answer: false disables the option, true enables it, and nullopt also leaves it
    // enabled.
    std::function<std::optional<bool>(const DspFilterType&)> enabled;
    if (withPredicate)
        enabled = [](const DspFilterType& t) -> std::optional<bool> {
            if (t == DspFilterType::bandPass)
                return false;
            return t == DspFilterType::peak ? std::optional<bool>(true) : std::nullopt;
        };
    return filterSelectorParams<DspFilterType>(
        "band-type", std::optional<DspFilterType>(DspFilterType::lowShelf), options, label, shape, enabled,
        [chosen](const DspFilterType& t) { chosen->push_back(dspFilterTypeCode(t)); },
        QColor(0x86, 0xE3, 0xE9), QString::fromUtf8("Выберите тип"));
}

} // namespace

TEST(FilterSelector, DisabledOptionsAreMarkedAndCannotBeChosen) {
    std::vector<int> chosen;
    FilterSelector selector;
    selector.setParams(typeSelector(&chosen, true, true));
    EXPECT_EQ(selector.objectName(), "band-type");
    // The selector is 32 high without any layout.
    EXPECT_EQ(selector.height(), 32);
    EXPECT_EQ(selector.currentIndex(), 1);
    const auto& options = selector.params().options;
    EXPECT_TRUE(options[0].enabled);
    EXPECT_TRUE(options[1].enabled) << "nothing counts as yes";
    EXPECT_FALSE(options[2].enabled);
    EXPECT_EQ(options[2].shape, DspFilterType::bandPass);
    auto* items = static_cast<QStandardItemModel*>(selector.model());
    EXPECT_FALSE(items->item(2)->flags() & Qt::ItemIsEnabled);

    // Activating the disabled band pass reports nothing.
    emit selector.activated(2);
    EXPECT_TRUE(chosen.empty());
    emit selector.activated(0);
    EXPECT_EQ(chosen, (std::vector<int>{dspFilterTypeCode(DspFilterType::peak)}));
    // Choosing only reports the type; the current index stays until the owner passes new params.
    EXPECT_EQ(selector.currentIndex(), 1) << "the owner sets the new value";

    FilterSelector plain;
    // Without shape and predicate callbacks, the options carry no shape and are all enabled.
    plain.setParams(typeSelector(&chosen, false, false));
    for (const auto& option : plain.params().options) {
        EXPECT_EQ(option.shape, std::nullopt);
        EXPECT_TRUE(option.enabled);
    }
}

TEST(FilterSelector, Screenshots) {
    // Skips unless a screenshot directory is configured.
    if (zelvo::testing::screenshotDir().isEmpty())
        GTEST_SKIP() << "set ZELVO_SCREENSHOT_DIR to write the pictures";
    for (const AppTheme* theme : {&darkTheme(), &lightTheme()}) {
        // The theme is applied to the whole application, so it is set back to dark at the end for
        // the tests that follow.
        applyTheme(*qApp, *theme);
        const AppPalette palette = theme->palette;
        const QString name = palette.isLight() ? "light" : "dark";
        const QColor accent = previewChannelColor(1, palette);
        std::vector<int> chosen;
        QWidget host;
        host.resize(260, 260);
        auto* selector = new FilterSelector(&host);
        selector->setParams(typeSelector(&chosen, true, true));
        selector->setGeometry(10, 10, 240, 32);
        for (int i = 0; i < 3; ++i) {
            auto* card = new FilterBandCard(&host);
            // Cards 9 to 11 show a selected card, a disabled one, and an enabled one whose text is
            // long enough to test clipping.
            card->setParams({.index = i + 9,
                             .frequencyText = QString::fromUtf8(i == 2 ? "12000 Гц длинный" : "1700 Гц"),
                             .width = 64,
                             .color = accent,
                             .enabled = i != 1,
                             .selected = i == 0});
            card->move(10 + 72 * i, 60);
        }
        auto* shapes = new QWidget(&host);
        shapes->setGeometry(10, 130, 240, 120);
        for (int code = 0; code < kDspFilterTypeCount; ++code) {
            auto* icon = new FilterShapeIcon(*dspFilterTypeFromCode(code), palette.accent(), 40, shapes);
            // Places five icons per row, 48 px apart, with rows 28 px apart.
            icon->move(48 * (code % 5), 28 * (code / 5));
        }
        host.show();
        saveScreenshot(host.grab().toImage(), QStringLiteral("filter_controls_%1.png").arg(name));
        // The popup lives in its own window, so that window is grabbed rather than the host.
        selector->showPopup();
        saveScreenshot(selector->view()->window()->grab().toImage(),
                       QStringLiteral("filter_selector_menu_%1.png").arg(name));
        selector->hidePopup();
    }
    applyTheme(*qApp, darkTheme());
}
