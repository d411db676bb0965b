#include "app/components/glyphs/glyph_button.h"
#include "app/components/theme/app_theme_scope.h"
#include "app/components/theme/theme_definition.h"
#include "app/components/widgets/chip.h"
#include "app/components/widgets/disclosure.h"
#include "app/components/widgets/focus_ring.h"
#include "app/components/widgets/framed_panel.h"
#include "app/components/widgets/themed_icon.h"
#include "app/components/widgets/tone_label.h"
#include "tests/support/icon_ink.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <cstdlib>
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
// its highlight, cached or not, whole or in part (a part repaints from the
// cached face): here a frame and face tinted with the accent while
// highlighted, neutral otherwise.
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
                SCOPED_TRACE(::testing::Message() << cached << theme->palette.isLight() << highlighted);
                panel->setFaceCached(cached);
                applyTheme(scope, *theme);
                panel->setHighlighted(highlighted);
                const PanelLook expected = tinted(theme->palette, highlighted);
                const QImage picture = panel->grab().toImage();
                EXPECT_EQ(picture.pixelColor(60, 30).rgb(), expected.fill.rgb());
                EXPECT_EQ(picture.pixelColor(60, 0).rgb(), expected.border.rgb());
                const QImage part = panel->grab(QRect(50, 0, 20, 40)).toImage();
                EXPECT_EQ(part.pixelColor(10, 30).rgb(), expected.fill.rgb());
                EXPECT_EQ(part.pixelColor(10, 0).rgb(), expected.border.rgb());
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

// The application's theme for one test, taken back at its end.
struct ThemedApplication {
    explicit ThemedApplication(const AppTheme& theme) { applyTheme(*qApp, theme); }
    ~ThemedApplication() {
        qApp->setStyleSheet(QString());
        QApplication::setPalette(QPalette());
        qApp->setProperty("zelvoLightPalette", QVariant());
    }
};

// Keys move the focus onto an icon button and a flat text button: each shows
// a ring then, and none after a click.
TEST(WidgetKitTest, IconAndFlatButtonsRingTheKeyboardFocus) {
    ThemedApplication themed(darkTheme());
    KeyboardFocusMarker marker;
    qApp->installEventFilter(&marker);
    QWidget window;
    auto* row = new QHBoxLayout(&window);
    auto* start = new QLineEdit(&window);
    auto* icon = new GlyphButton(AppGlyph::refresh, QStringLiteral("Обновить"), 36, &window);
    auto* flat = new QPushButton(QStringLiteral("Отмена"), &window);
    flat->setFlat(true);
    row->addWidget(start);
    row->addWidget(icon);
    row->addWidget(flat);
    window.show();
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    start->setFocus();
    const QImage iconAtRest = icon->grab().toImage();
    const QImage flatAtRest = flat->grab().toImage();

    QTest::keyClick(start, Qt::Key_Tab);
    ASSERT_TRUE(icon->hasFocus());
    EXPECT_NE(icon->grab().toImage(), iconAtRest) << "no ring on the icon button";
    QTest::keyClick(icon, Qt::Key_Tab);
    ASSERT_TRUE(flat->hasFocus());
    QApplication::processEvents();
    const QImage flatByKeys = flat->grab().toImage();
    EXPECT_NE(flatByKeys, flatAtRest);

    // Focused by a click, it shows only what the style shows for any focus.
    start->setFocus(Qt::MouseFocusReason);
    flat->setFocus(Qt::MouseFocusReason);
    QApplication::processEvents();
    EXPECT_NE(flat->grab().toImage(), flatByKeys) << "no ring of the kit's on the flat button";
    qApp->removeEventFilter(&marker);
}

// A filled button's icon is drawn on the accent, so it takes the text colour
// for the accent; the others the accent. Both follow a switch of the theme.
TEST(WidgetKitTest, ThemedIconsTakeTheColourTheirButtonCallsFor) {
    ThemedApplication themed(darkTheme());
    QWidget window;
    auto* filled = new QPushButton(QStringLiteral("Сканировать"), &window);
    filled->setProperty("filled", true);
    setThemedIcon(filled, AppGlyph::play, 18);
    auto* plain = new QPushButton(QStringLiteral("Стоп"), &window);
    setThemedIcon(plain, AppGlyph::stop, 18);
    auto* search = new QLineEdit(&window);
    QAction* lead = search->addAction(QIcon(), QLineEdit::LeadingPosition);
    setThemedIcon(lead, search, AppGlyph::search, 18);
    // A second icon of the same field keeps its own glyph and ink.
    QAction* clear = search->addAction(QIcon(), QLineEdit::TrailingPosition);
    setThemedIcon(clear, search, AppGlyph::close, 18, toneInk(TextTone::secondary));
    auto* tabs = new QTabBar(&window);
    tabs->addTab(QStringLiteral("Параметры"));
    setThemedTabIcon(tabs, 0, AppGlyph::dashboard, 18);
    auto* picture = new GlyphLabel(AppGlyph::error, 18, toneInk(TextTone::error), &window);
    for (const AppTheme* theme : {&darkTheme(), &lightTheme()}) {
        applyTheme(*qApp, *theme);
        QApplication::processEvents();
        const bool light = theme->palette.isLight();
        EXPECT_TRUE(testing::sameInk(testing::iconInk(filled->icon()), theme->palette.onAccent())) << light;
        EXPECT_TRUE(testing::sameInk(testing::iconInk(plain->icon()), theme->palette.accent())) << light;
        EXPECT_TRUE(testing::sameInk(testing::iconInk(lead->icon()), theme->palette.accent())) << light;
        EXPECT_TRUE(testing::sameInk(testing::iconInk(clear->icon()), theme->palette.secondaryText()))
            << light;
        EXPECT_TRUE(testing::sameInk(testing::iconInk(tabs->tabIcon(0)), theme->palette.accent())) << light;
        EXPECT_EQ(picture->ink(), toneColor(theme->palette, TextTone::error)) << light;
    }
}

// The stock tab bar and choice list wear the kit's look in either theme: the
// current tab underlined in the accent, the list filled like an entry field.
TEST(WidgetKitTest, StockTabsAndChoiceListsTakeTheThemesLook) {
    for (const AppTheme* theme : {&darkTheme(), &lightTheme()}) {
        ThemedApplication themed(*theme);
        QWidget window;
        auto* column = new QVBoxLayout(&window);
        auto* tabs = new QTabBar(&window);
        tabs->addTab(QStringLiteral("Параметры"));
        tabs->addTab(QStringLiteral("Освещение"));
        auto* choice = new QComboBox(&window);
        choice->addItem(QString());
        choice->setMinimumWidth(160);
        column->addWidget(tabs, 0, Qt::AlignLeft);
        column->addWidget(choice);
        window.show();
        QApplication::processEvents();
        const QImage tabImage = tabs->grab().toImage();
        const QRect current = tabs->tabRect(0);
        EXPECT_EQ(tabImage.pixelColor(current.center().x(), current.bottom()).rgb(),
                  theme->palette.accent().rgb())
            << "light " << theme->palette.isLight();
        const QImage choiceImage = choice->grab().toImage();
        EXPECT_EQ(choiceImage.pixelColor(choiceImage.width() / 3, choiceImage.height() / 2).rgb(),
                  theme->colorScheme.surface.rgb())
            << "light " << theme->palette.isLight();
    }
}

} // namespace
} // namespace zelvo
