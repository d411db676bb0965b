#include "app/components/theme/app_theme_scope.h"
#include "app/components/widgets/chip.h"
#include "app/components/widgets/disclosure.h"
#include "app/components/widgets/tone_label.h"
#include "app/dataBase/theme_definition.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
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
