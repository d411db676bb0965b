/*
 * Tests the ButtonSettings editor, the ControlButtonCard and the presentation helpers that label
 * channels, filter and search the list, and choose the card layout. Widgets are found by object
 * name. The editor's applied signal is collected into `result`, so a test can tell an accepted
 * apply (one record) from a refused one (none). Each editor is built on a copy of a record, and
 * the tests check that the given record is left unchanged.
 */
#include "app/components/theme/app_theme_scope.h"
#include "app/components/theme/theme_definition.h"
#include "app/components/widgets/disclosure.h"
#include "app/pages/button/view/button_presentation.h"
#include "app/pages/button/view/button_settings_overlay.h"
#include "app/pages/button/view/control_widgets.h"
#include "tests/app/driver/driver_fixture.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>

using namespace zelvo;

namespace {

OneButton inputButton(int64_t type, int64_t id) {
    // Fields in order: tolerance 40, click 23, hold and double 0, times 500 and 350, click2 0,
    // hold2 47, double2 0, params 1 to 4. hold2 is the only secondary action that is set.
    return OneButton{type, id, 40, 23, 0, 0, 500, 350, 0, 47, 0, 1, 2, 3, 4, {}};
}

// The editor on its own, outside any dialog.
class ButtonSettingsTest : public zelvo::testing::DriverFixture {
protected:
    // The caller owns the editor, and each apply that succeeds appends the emitted record to
    // `result`.
    std::unique_ptr<ButtonSettings> editor(const OneButton& button) {
        auto e = std::make_unique<ButtonSettings>(button, appRef.container());
        QObject::connect(e.get(), &ButtonSettings::applied,
                         [this](const OneButton& b) { result.push_back(b); });
        return e;
    }
    template <class T = QWidget> static T* find(QWidget* in, const char* name) {
        return in->findChild<T*>(QString::fromUtf8(name));
    }
    // setText does not emit textEdited, so the signal is emitted by hand to run the checks the
    // editor does while typing.
    static void type(QWidget* in, const char* name, const char* text) {
        auto* field = find<QLineEdit>(in, name);
        ASSERT_NE(field, nullptr) << name;
        field->setText(QString::fromUtf8(text));
        emit field->textEdited(field->text());
    }
    // Looks among all labels under the field's parent for one with the error text. isHidden is
    // used rather than isVisible because the editor is never shown in these tests.
    static bool errorShown(QLineEdit* field, const QString& error) {
        for (auto* label : field->parentWidget()->findChildren<QLabel*>()) {
            if (label->text() == error && !label->isHidden())
                return true;
        }
        return false;
    }

    std::vector<OneButton> result; // what was applied
};

} // namespace

// An encoder has no tolerance, hold or double fields and its click is titled "Шаг вращения". A CAN
// input has the time fields but no tolerance. ADC type 6 has both. Applying without edits keeps
// tolerance 40 and param4, but an encoder's times come back as 0.
TEST_F(ButtonSettingsTest, FieldsFollowTheKindOfInput) {
    struct Case {
        OneButton button;
        bool tolerance, times;
        const char* clickTitle;
    } cases[] = {
        {inputButton(0, 1000), false, false, "Шаг вращения"},
        {inputButton(5, 7), false, true, "Нажатие"},
        {inputButton(6, 300), true, true, "Нажатие"},
    };
    for (const Case& c : cases) {
        auto e = editor(c.button);
        EXPECT_EQ(find(e.get(), "control-adc-interval") != nullptr, c.tolerance) << c.button.type;
        EXPECT_EQ(find(e.get(), "control-timer-hold") != nullptr, c.times) << c.button.type;
        EXPECT_EQ(find(e.get(), "control-action-double") != nullptr, c.times) << c.button.type;
        bool titled = false;
        for (auto* label : find(e.get(), "control-event-click")->findChildren<QLabel*>())
            titled |= label->text() == QString::fromUtf8(c.clickTitle);
        EXPECT_TRUE(titled) << c.button.type;

        e->apply();
        ASSERT_EQ(result.size(), 1u) << c.button.type;
        const OneButton& applied = result.front();
        EXPECT_EQ(applied.tolerance, 40) << "unchanged: " << c.button.type;
        EXPECT_EQ(applied.holdTime, c.times ? 500 : 0);
        EXPECT_EQ(applied.doubleTime, c.times ? 350 : 0);
        EXPECT_EQ(applied.param4, 4);
        result.clear();
    }
}

// Times are accepted from 0 to 65535, and an empty field is refused. Tolerance is accepted from 1
// to 255.
TEST_F(ButtonSettingsTest, TimesAndToleranceAreCheckedOnApply) {
    const struct {
        const char* field;
        const char* text;
        bool accepted;
    } cases[] = {
        {"control-timer-hold", "65535", true}, {"control-timer-hold", "65536", false},
        {"control-timer-double", "", false},   {"control-timer-double", "0", true},
        {"control-adc-interval", "0", false},  {"control-adc-interval", "256", false},
        {"control-adc-interval", "1", true},   {"control-adc-interval", "255", true},
    };
    for (const auto& c : cases) {
        auto e = editor(inputButton(2, 2048));
        type(e.get(), c.field, c.text);
        e->apply();
        EXPECT_EQ(result.size() == 1, c.accepted) << c.field << " " << c.text;
        auto* field = find<QLineEdit>(e.get(), c.field);
        // Index 8 is the first character after "control-": 'a' in "control-adc-interval" and 't'
        // in the timer fields, which picks the matching error text.
        const QString error = QString::fromUtf8(c.field[8] == 'a' ? "От 1 до 255" : "От 0 до 65535 мс");
        EXPECT_EQ(errorShown(field, error), !c.accepted) << c.field << " " << c.text;
        if (c.accepted && c.field[8] == 'a') {
            EXPECT_EQ(result.front().tolerance, std::stoll(c.text));
        }
        result.clear();
    }
    // A time checks itself as soon as it is edited.
    auto e = editor(inputButton(2, 2048));
    type(e.get(), "control-timer-hold", "70000");
    EXPECT_TRUE(
        errorShown(find<QLineEdit>(e.get(), "control-timer-hold"), QStringLiteral("От 0 до 65535 мс")));
}

// Click 7 is not in the catalogue, yet the combo shows it as "Действие 7" with 127 entries, the
// 126 catalogued actions plus this one. The hold disclosure opens because hold2 is 47, and the
// click disclosure stays closed because click2 is 0.
TEST_F(ButtonSettingsTest, ActionsOutsideTheCatalogueAndSecondaryActionsAreKept) {
    OneButton button = inputButton(2, 2048);
    button.click = 7;
    auto e = editor(button);
    auto* click = find<QComboBox>(e.get(), "control-action-click");
    EXPECT_EQ(click->currentText(), QStringLiteral("Действие 7"));
    EXPECT_EQ(click->count(), 127);
    auto* holdMore = find<Disclosure>(e.get(), "control-secondary-hold");
    EXPECT_TRUE(holdMore->isExpanded()) << "hold2 is assigned";
    EXPECT_EQ(holdMore->header()->text(), QStringLiteral("Дополнительное действие · назначено"));
    EXPECT_FALSE(find<Disclosure>(e.get(), "control-secondary-click")->isExpanded());

    auto* secondary = find<QComboBox>(e.get(), "control-action-click-secondary");
    // Items carry their action number as qlonglong data, and the editor reacts to activated, which
    // setCurrentIndex alone does not emit.
    const int index = secondary->findData(QVariant::fromValue<qlonglong>(331));
    secondary->setCurrentIndex(index);
    emit secondary->activated(index);
    EXPECT_EQ(find<Disclosure>(e.get(), "control-secondary-click")->header()->text(),
              QStringLiteral("Дополнительное действие · назначено"));
    EXPECT_EQ(button.click2, 0) << "the given input is never changed";
    e->apply();
    ASSERT_EQ(result.size(), 1u);
    EXPECT_EQ(result.front().click, 7);
    EXPECT_EQ(result.front().click2, 331);
}

// Delete is disabled when the second argument is false and enabled when it is true, and clicking
// it runs the last callback. An ADC card summarises three events, an encoder card one. A card
// lists "Не назначено" once for each of its unassigned hold and double actions.
TEST(ControlButtonCard, ShowsTheEventsOfItsKind) {
    OneButton adc = inputButton(2, 2048);
    ControlButtonCard adcCard(adc, false, {}, {}, {});
    EXPECT_EQ(adcCard.findChildren<ControlActionSummary*>().size(), 3);
    EXPECT_FALSE(adcCard.findChild<QAbstractButton*>(QStringLiteral("control-delete-2-2048"))->isEnabled());
    QStringList texts;
    for (auto* label : adcCard.findChildren<QLabel*>())
        texts << label->text();
    EXPECT_TRUE(texts.contains(QStringLiteral("Затем: HID next")));
    EXPECT_TRUE(texts.contains(QStringLiteral("Увеличить громкость")));
    EXPECT_EQ(texts.count(QStringLiteral("Не назначено")), 2);

    int deleted = 0;
    ControlButtonCard encoder(inputButton(0, 1000), true, {}, {}, [&] { ++deleted; });
    ASSERT_EQ(encoder.findChildren<ControlActionSummary*>().size(), 1);
    auto* remove = encoder.findChild<QAbstractButton*>(QStringLiteral("control-delete-0-1000"));
    ASSERT_TRUE(remove->isEnabled());
    remove->click();
    EXPECT_EQ(deleted, 1);

    // A width of 650 at scale 1.0 sets the events side by side, 649 does not. 900 at scale 1.5
    // does not either, so the scale reduces the width that counts.
    EXPECT_TRUE(controlEventsSideBySide(650, 1.0));
    EXPECT_FALSE(controlEventsSideBySide(649, 1.0));
    EXPECT_FALSE(controlEventsSideBySide(900, 1.5));
}

TEST(ControlPresentation, ChannelLabelsAndSearch) {
    const std::pair<std::pair<int64_t, int64_t>, const char*> labels[] = {
        {{0, 1000}, "Энкодер 1 · вправо, ID 1000"},
        {{0, 1001}, "Энкодер 1 · влево, ID 1001"},
        {{0, 1500}, "Энкодер 2 · влево, ID 1500"},
        {{7, 80}, "АЦП канал 6, ID 80"},
        {{6, 80}, "АЦП канал 5, ID 80"},
        {{5, 7}, "CAN, ID 7"},
    };
    for (const auto& [input, label] : labels)
        EXPECT_EQ(getChannel(input.first, input.second), label);

    // Clearing click and hold2 on 7-300 leaves it matching "не назначено" but not "громкость",
    // which the other three still match through click 23. A filter and a query must both match, so
    // CAN with 2048 finds nothing. "АЦП" takes types 2 and 7 but not CAN or encoders.
    ButtonList list = {inputButton(0, 1000), inputButton(2, 2048), inputButton(5, 7), inputButton(7, 300)};
    list[3].click = 0;
    list[3].hold2 = 0;
    auto ids = [&](const char* filter, const char* query) {
        std::vector<std::string> out;
        for (const OneButton& b : shownButtons(list, filter, query))
            out.push_back(inputIdentity(b));
        return out;
    };
    EXPECT_EQ(ids("CAN", ""), std::vector<std::string>{"5-7"});
    EXPECT_EQ(ids("АЦП", ""), (std::vector<std::string>{"2-2048", "7-300"}));
    EXPECT_EQ(ids("Энкодеры", ""), std::vector<std::string>{"0-1000"});
    EXPECT_EQ(ids("Все", "2048"), std::vector<std::string>{"2-2048"});
    EXPECT_EQ(ids("Все", "громкость"), (std::vector<std::string>{"0-1000", "2-2048", "5-7"}));
    EXPECT_EQ(ids("Все", "не назначено"), (std::vector<std::string>{"0-1000", "2-2048", "5-7", "7-300"}));
    EXPECT_EQ(ids("CAN", "2048"), std::vector<std::string>{});
    // Cyrillic letters are lowered and leading blanks are kept.
    EXPECT_EQ(lowerText("  ГРОМКОСТЬ"), "  громкость");
}

TEST_F(ButtonSettingsTest, TheActionListOpensAsAShortScrollingListInBothThemes) {
    // The application's theme is taken back however the test ends.
    const std::unique_ptr<void, void (*)(void*)> untheme(qApp, [](void*) {
        qApp->setStyleSheet(QString());
        QApplication::setPalette(QPalette());
        qApp->setProperty("zelvoLightPalette", QVariant());
    });
    for (const AppTheme* theme : {&darkTheme(), &lightTheme()}) {
        applyTheme(*qApp, *theme);
        auto e = editor(inputButton(2, 2048));
        // The editor has to be shown and sized for its combo popup to open and get a real
        // geometry.
        e->resize(600, 700);
        e->show();
        auto* click = find<QComboBox>(e.get(), "control-action-click");
        ASSERT_GT(click->count(), 100);
        click->showPopup();
        QWidget* popup = click->view()->window();
        ASSERT_TRUE(popup->isVisible());
        const int row = click->view()->sizeHintForRow(0);
        // The popup may be at most two rows taller than maxVisibleItems rows, and its frame at
        // most one row taller than the list. A scroll range above zero shows that the rest of the
        // more than 100 actions scroll.
        EXPECT_LE(popup->height(), (click->maxVisibleItems() + 2) * row) << "the list covers the screen";
        EXPECT_LE(popup->height() - click->view()->height(), row) << "empty bands around the rows";
        EXPECT_GT(click->view()->verticalScrollBar()->maximum(), 0);
        click->hidePopup();
    }
}
