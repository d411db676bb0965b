/*
 * Tests the preview's value input dialog. First it checks the free functions that validate, parse
 * and format what is typed. Then it drives the dialog itself, opened over a one-page navigator.
 * The fixture looks the dialog and its field, buttons and labels up by object name on every call,
 * because each show call makes a new dialog. Typing clears the field and then sends key clicks, so
 * validation runs the way it does for a user.
 */
#include "app/components/navigation/modal_dialog.h"
#include "app/components/navigation/navigator.h"
#include "app/components/theme/app_theme_scope.h"
#include "app/components/theme/theme_definition.h"
#include "app/components/widgets/value_input_dialog.h"
#include "tests/support/screenshot.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

using namespace zelvo;

// Each case gives a text, its inclusive bounds and whether it is accepted. Comma and dot both work
// as the decimal point, surrounding spaces are ignored and exponents pass. Hexadecimal, inf, nan,
// a value too large for a double and a trailing unit are all refused.
TEST(PreviewInput, NumbersAreDecimalsWithinInclusiveBoundsAndTextIsNotBlank) {
    struct Case {
        const char* text;
        double min, max;
        bool valid;
    };
    const Case cases[] = {
        {"1,5", 0.1, 10, true},     {"1.5", 0.1, 10, true},      {"20", 20, 20000, true},
        {"20000", 20, 20000, true}, {"19.99", 20, 20000, false}, {"25000", 20, 20000, false},
        {" 440 ", 20, 20000, true}, {"", 20, 20000, false},      {"abc", 20, 20000, false},
        {"-3.0", -12, 12, true},    {"+4", -12, 12, true},       {"1e1", 0, 30, true},
        {".5", 0, 1, true},         {"1,2,3", 0, 10, false},     {"inf", -1e9, 1e9, false},
        {"nan", -1e9, 1e9, false},  {"1e999", 0, 1e300, false},  {"0x10", 0, 100, false},
        {"12 дБ", -12, 12, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(previewInputValid(QString::fromUtf8(c.text), c.min, c.max), c.valid) << c.text;
    // Parsing applies no bounds and returns nullopt for text that is not a number.
    EXPECT_EQ(previewInputNumber("1,5"), 1.5);
    EXPECT_EQ(previewInputNumber(" 440 "), 440.0);
    EXPECT_EQ(previewInputNumber("x"), std::nullopt);

    // With no bounds the input is text, valid unless it is blank once trimmed.
    EXPECT_TRUE(previewInputValid("Фронт", std::nullopt, std::nullopt));
    EXPECT_FALSE(previewInputValid("   ", std::nullopt, std::nullopt));

    // The second argument is the count of decimals: 1234.56 with 0 rounds to 1235, and 0.7 with 2
    // is padded to 0.70.
    EXPECT_EQ(previewInputInitialText(1234.56, 0), "1235");
    EXPECT_EQ(previewInputInitialText(0.7, 2), "0.70");
    EXPECT_EQ(previewInputInitialText(-3, 1), "-3.0");
    // The range text shows each bound with one decimal, whatever the precision of the field.
    EXPECT_EQ(previewInputRangeText(20, 20000), QString::fromUtf8("20.0 … 20000.0"));
    EXPECT_EQ(previewInputRangeText(-12, 12), QString::fromUtf8("-12.0 … 12.0"));
    EXPECT_EQ(previewInputRangeText(0.1, 10), QString::fromUtf8("0.1 … 10.0"));
}

namespace {

class PreviewInputDialogTest : public ::testing::Test {
protected:
    // Each test gets a fresh navigator, and the dialog opens as a descendant of it, so findChild
    // on the navigator reaches the dialog.
    PreviewInputDialogTest() {
        RouteTable table;
        table.add("/", [](QWidget* parent) { return new QLabel("page", parent); });
        navigator = std::make_unique<Navigator>(std::move(table), "/");
        navigator->resize(800, 600);
        navigator->show();
    }
    QWidget* page() { return navigator->pageOf(navigator->current()); }
    PreviewInputDialog* dialog() { return navigator->findChild<PreviewInputDialog*>(); }
    QLineEdit* field() { return dialog()->findChild<QLineEdit*>("preview-input-field"); }
    QPushButton* confirm() { return dialog()->findChild<QPushButton*>("preview-input-confirm"); }
    QLabel* error() { return dialog()->findChild<QLabel*>("preview-input-error"); }
    // Clearing first makes each call replace the field's content instead of appending to it.
    void type(const QString& text) {
        field()->clear();
        QTest::keyClicks(field(), text);
    }

    std::unique_ptr<Navigator> navigator;
};

} // namespace

TEST_F(PreviewInputDialogTest, NumericModeDeliversTheNumberAndRefusesWhatIsOutOfRange) {
    std::vector<double> received;
    // Opened with 0.7, bounds 0.1 and 10, and two decimals, so the field starts as 0.70.
    showNumberInput(
        page(), QString::fromUtf8("Добротность Q"), 0.7, 0.1, 10, [&](double q) { received.push_back(q); },
        2);
    ASSERT_NE(dialog(), nullptr);
    EXPECT_EQ(field()->text(), "0.70");
    EXPECT_EQ(dialog()->findChild<QLabel*>("preview-input-range")->text(), QString::fromUtf8("0.1 … 10.0"));
    EXPECT_TRUE(error()->isHidden());
    EXPECT_EQ(confirm()->text(), QString::fromUtf8("Применить"));

    type("abc");
    EXPECT_FALSE(confirm()->isEnabled());
    EXPECT_FALSE(error()->isHidden());
    EXPECT_EQ(error()->text(), QString::fromUtf8("Введите число в допустимом диапазоне"));
    // Return on invalid input neither calls back nor closes the dialog.
    QTest::keyClick(field(), Qt::Key_Return);
    EXPECT_TRUE(received.empty());
    ASSERT_NE(dialog(), nullptr);

    type("1,5");
    EXPECT_TRUE(confirm()->isEnabled());
    // The comma input is delivered once as 1.5. QTRY_COMPARE then waits for the dialog to go,
    // since its removal need not happen at once.
    QTest::keyClick(field(), Qt::Key_Return);
    EXPECT_EQ(received, (std::vector<double>{1.5}));
    QTRY_COMPARE(navigator->findChildren<PreviewInputDialog*>().size(), 0);
}

TEST_F(PreviewInputDialogTest, AnOutOfRangeStartShowsTheErrorAtOnceAndCancelGivesNothing) {
    int calls = 0;
    // The start value 25000 is above the bound 20000, so the error shows and confirm is disabled
    // before anything is typed.
    showNumberInput(
        page(), QString::fromUtf8("Частота полосы, Гц"), 25000, 20, 20000, [&](double) { ++calls; }, 0);
    EXPECT_FALSE(error()->isHidden());
    EXPECT_FALSE(confirm()->isEnabled());
    dialog()->findChild<QPushButton*>("preview-input-cancel")->click();
    EXPECT_EQ(calls, 0);
    QTRY_COMPARE(navigator->findChildren<PreviewInputDialog*>().size(), 0);

    // A tap outside, and a page gone before the answer, give nothing either.
    showNumberInput(page(), "Gain · Фронт", 0, -12, 12, [&](double) { ++calls; });
    auto* popup = navigator->findChild<ModalDialog*>();
    QTest::mouseClick(popup, Qt::LeftButton, {}, QPoint(3, 3));
    EXPECT_EQ(calls, 0);
    QTRY_COMPARE(navigator->findChildren<PreviewInputDialog*>().size(), 0);

    // The dialog is opened from a child widget of the page that is then deleted. The dialog
    // outlives it, but a later submit delivers nothing.
    auto* gone = new QWidget(page());
    showNumberInput(
        gone, "Задержка выхода, мс", 1, 0, 30, [&](double) { ++calls; }, 2);
    // QPointer lets the test check that the dialog survived the deletion before it calls submit on
    // it.
    QPointer<PreviewInputDialog> open = dialog();
    delete gone;
    ASSERT_TRUE(open);
    open->submit();
    EXPECT_EQ(calls, 0);
}

// Text mode has no range or error label and counts characters against a limit of 40, so "Front"
// shows 5/40.
TEST_F(PreviewInputDialogTest, TextModeTrimsLimitsAndCounts) {
    std::vector<QString> names;
    showTextInput(page(), QString::fromUtf8("Имя выхода"), "Front",
                  [&](const QString& n) { names.push_back(n); });
    EXPECT_EQ(dialog()->findChild<QLabel*>("preview-input-range"), nullptr);
    EXPECT_EQ(dialog()->findChild<QLabel*>("preview-input-error"), nullptr);
    EXPECT_EQ(confirm()->text(), QString::fromUtf8("Сохранить"));
    auto* counter = dialog()->findChild<QLabel*>("preview-input-counter");
    EXPECT_EQ(counter->text(), "5/40");

    type("   ");
    EXPECT_FALSE(confirm()->isEnabled());
    type(QString(40, QLatin1Char('a')));
    QTest::keyClicks(field(), "b"); // the 41st
    // The 41st key click is dropped, so the field keeps exactly 40 characters.
    EXPECT_EQ(field()->text(), QString(40, QLatin1Char('a')));
    EXPECT_EQ(counter->text(), "40/40");
    // setText bypasses typing, yet confirm still trims the surrounding spaces before it delivers
    // the name.
    field()->setText(QString::fromUtf8("  Саб  "));
    confirm()->click();
    EXPECT_EQ(names, (std::vector<QString>{QString::fromUtf8("Саб")}));
}

// Shows an out-of-range dialog in each theme at two widths and saves a picture of each.
// processEvents lets painting settle before the grab and lets the dismissal finish before the next
// dialog opens.
TEST_F(PreviewInputDialogTest, Screenshots) {
    if (zelvo::testing::screenshotDir().isEmpty())
        GTEST_SKIP() << "set ZELVO_SCREENSHOT_DIR to write the pictures";
    for (const AppTheme* theme : {&darkTheme(), &lightTheme()}) {
        applyTheme(*qApp, *theme);
        for (int width : {800, 400}) {
            navigator->resize(width, 600);
            showNumberInput(
                page(), QString::fromUtf8("Частота полосы, Гц"), 25000, 20, 20000, [](double) {}, 0);
            QCoreApplication::processEvents();
            zelvo::testing::saveScreenshot(navigator->grab().toImage(),
                                           QStringLiteral("value_dialog_%1_%2.png")
                                               .arg(theme == &lightTheme() ? "light" : "dark")
                                               .arg(width));
            navigator->findChild<ModalDialog*>()->dismiss();
            QCoreApplication::processEvents();
        }
    }
    // Puts the application back in the dark theme so that later tests do not run under the light
    // one.
    applyTheme(*qApp, darkTheme());
}
