#include "app/components/theme/app_theme_scope.h"
#include "app/components/widgets/chip.h"
#include "app/components/widgets/disclosure.h"
#include "app/components/widgets/framed_panel.h"
#include "app/components/widgets/tone_label.h"
#include "app/dataBase/theme_definition.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace zelvo {
namespace {

QColor textColor(const QWidget& widget) {
    return widget.palette().color(QPalette::WindowText);
}

// A chip shows what its owner chose, never a selection of its own, and keeps
// its width when the selection moves, so a row of chips does not shift.
TEST(WidgetKitTest, ChipLeavesSelectionToItsOwnerAndKeepsItsWidth) {
    Chip chip(QStringLiteral("TX · Отправка"));
    chip.resize(chip.sizeHint());
    chip.show();
    int clicks = 0;
    QObject::connect(&chip, &QAbstractButton::clicked, [&] { ++clicks; });
    const QSize idle = chip.sizeHint();

    QTest::mouseClick(&chip, Qt::LeftButton);
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(chip.isSelected());

    chip.setSelected(true);
    QTest::mouseClick(&chip, Qt::LeftButton);
    EXPECT_TRUE(chip.isSelected());
    EXPECT_EQ(chip.sizeHint(), idle);
}

// A tone label takes its colour from the theme of the scope it is shown in,
// also when it moves to another scope or the scope's theme changes.
TEST(WidgetKitTest, ToneLabelFollowsTheThemeOfItsScope) {
    QWidget dark;
    applyTheme(dark, darkTheme());
    QWidget light;
    applyTheme(light, lightTheme());
    auto* label = new ToneLabel(QStringLiteral("Подсказка"), TextTone::secondary, 12, QFont::Normal, &dark);
    label->ensurePolished();
    EXPECT_EQ(textColor(*label), appColors(&dark).secondaryText());

    label->setParent(&light);
    label->ensurePolished();
    EXPECT_EQ(textColor(*label), appColors(&light).secondaryText());

    applyTheme(light, darkTheme());
    EXPECT_EQ(textColor(*label), appColors(&dark).secondaryText());

    label->setTone(TextTone::accent);
    EXPECT_EQ(textColor(*label), appColors(&dark).accent());
}

// A label inside a button draws in the button's text role, a button's text in
// the button text role: a tone reaches both, and a disabled button keeps the
// theme's disabled text.
TEST(WidgetKitTest, ToneReachesButtonsAndLabelsInsideThem) {
    QWidget scope;
    applyTheme(scope, darkTheme());
    auto* button = new QPushButton(QStringLiteral("Стандартные"), &scope);
    auto* inside = new ToneLabel(QStringLiteral("Пакеты"), TextTone::secondary, 12, QFont::Normal, button);
    setTextTone(button, TextTone::accent);
    button->ensurePolished();
    inside->ensurePolished();
    const auto shown = [](const QWidget& w) { return w.palette().color(w.foregroundRole()); };
    EXPECT_EQ(shown(*inside), appColors(&scope).secondaryText());
    EXPECT_EQ(shown(*button), appColors(&scope).accent());
    EXPECT_EQ(button->palette().color(QPalette::Disabled, QPalette::ButtonText),
              darkTheme().qtPalette().color(QPalette::Disabled, QPalette::ButtonText));
}

// A panel paints the look its style gives for the theme it is drawn in and
// its highlight, cached or not: here a frame and face tinted with the accent
// while highlighted, neutral otherwise.
TEST(WidgetKitTest, FramedPanelPaintsItsStyleForItsThemeAndHighlight) {
    const auto tinted = [](const AppPalette& palette, bool highlighted) {
        PanelLook look;
        look.border = highlighted ? palette.accent() : palette.outline();
        look.fill = highlighted ? mixColors(palette.accent(), 0.1, palette.surface()) : palette.surface();
        return look;
    };
    QWidget scope;
    auto* panel = new FramedPanel(tinted, QMargins(8, 8, 8, 8), 0, &scope);
    panel->resize(120, 60);
    for (bool cached : {false, true})
        for (const AppTheme* theme : {&darkTheme(), &lightTheme()})
            for (bool highlighted : {false, true}) {
                SCOPED_TRACE(testing::Message() << cached << theme->palette.isLight() << highlighted);
                panel->setFaceCached(cached);
                applyTheme(scope, *theme);
                panel->setHighlighted(highlighted);
                const QImage picture = panel->grab().toImage();
                const PanelLook expected = tinted(theme->palette, highlighted);
                EXPECT_EQ(picture.pixelColor(60, 30).rgb(), expected.fill.rgb());
                EXPECT_EQ(picture.pixelColor(60, 0).rgb(), expected.border.rgb());
            }
}

TEST(WidgetKitTest, DisclosureShowsItsContentOnlyWhileExpanded) {
    Disclosure disclosure(QStringLiteral("Статистика обмена"), QStringLiteral("Пакеты"),
                          AppGlyph::statistics);
    auto* content = new QLabel(QStringLiteral("42"));
    disclosure.addContent(content);
    disclosure.resize(400, 300);
    disclosure.show();
    EXPECT_FALSE(disclosure.isExpanded());
    EXPECT_FALSE(content->isVisible());

    QTest::mouseClick(disclosure.header(), Qt::LeftButton);
    EXPECT_TRUE(disclosure.isExpanded());
    EXPECT_TRUE(content->isVisible());

    QTest::mouseClick(disclosure.header(), Qt::LeftButton);
    EXPECT_FALSE(content->isVisible());
}

} // namespace
} // namespace zelvo
