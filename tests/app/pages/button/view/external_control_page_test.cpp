/*
 * End-to-end tests of the external-controls page on a simulated platform. open() sets the theme,
 * starts the shell and, unless told not to, connects USB HID and waits for the connected state
 * before it navigates to the page. Tests make the platform report inputs, names or raw texts, then
 * wait for the page or the lists to follow. platformReceived keeps only the section-6 texts that
 * the application sent to the platform, and platformGot polls until they end with an expected run.
 * A parameterised case saves screenshots in two sizes and two themes.
 */
#include "app/components/navigation/route_names.h"
#include "app/components/theme/interface_theme.h"
#include "app/components/widgets/disclosure.h"
#include "app/driver/connection_state.h"
#include "app/driver/usb_custom_hid.h"
#include "app/pages/button/backend/button_provider.h"
#include "app/pages/button/view/button_settings_overlay.h"
#include "app/pages/button/view/control_widgets.h"
#include "app/pages/button/view/external_control_dashboard.h"
#include "sim/features/external_controls.h"
#include "sim/simulated_backend.h"
#include "tests/app/components/navigation/simulated_shell_fixture.h"
#include "tests/support/event_loop.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QSlider>

#include <algorithm>

using namespace zelvo;
using zelvo::testing::waitFor;

namespace {

// The application on a simulated platform that logs what it receives, with
// the external-controls page open.
class ExternalControlPageTest : public zelvo::testing::SimulatedShellTest {
protected:
    // With connect false the page opens disconnected, which the offline test relies on.
    void open(int width = 1300, int height = 800, const char* theme = "dark", bool connect = true) {
        harness.store->setString(kInterfaceThemeKey, theme);
        startOnPlatform(width, height);
        if (connect) {
            usbHid().connectUsb();
            // Waits up to three seconds, polling, until the connection state reports connected.
            ASSERT_TRUE(waitFor(
                [this] {
                    return harness.container().read(connectionState).state().generalStatus ==
                           WorkState::connected;
                },
                std::chrono::milliseconds(3000)));
        }
        navigator().pushNamed(routes::externalControl);
        settle();
        ASSERT_NE(dashboard(), nullptr);
    }

    // Null until the navigator has a page, so callers that need the dashboard assert on it first.
    ExternalControlDashboard* dashboard() {
        return page() ? page()->findChild<ExternalControlDashboard*>() : nullptr;
    }
    template <class T = QWidget> T* find(const QString& name) { return harness.root->findChild<T*>(name); }
    ButtonList& list() { return harness.container().read(buttonList); }
    // Waits up to three seconds until the dashboard shows exactly n cards.
    bool waitForCards(size_t n) {
        return waitFor([&] { return dashboard()->shownIdentities().size() == n; },
                       std::chrono::milliseconds(3000));
    }
    QString text(QWidget* within, const char* name) {
        auto* label = within->findChild<QLabel*>(QString::fromUtf8(name));
        return label ? label->text() : QString();
    }
    QStringList texts(QWidget* within) {
        QStringList all;
        for (auto* label : within->findChildren<QLabel*>())
            all << label->text();
        return all;
    }
    // A missing or disabled button fails the test instead of being clicked silently. settle() lets
    // the page react before the next step.
    void click(const QString& name) {
        auto* b = find<QAbstractButton>(name);
        ASSERT_NE(b, nullptr) << name.toStdString();
        ASSERT_TRUE(b->isEnabled()) << name.toStdString();
        b->click();
        settle();
    }
    // Selects by action number rather than by row, then emits activated as a user's choice would.
    void choose(const QString& comboName, int64_t action) {
        auto* combo = find<QComboBox>(comboName);
        ASSERT_NE(combo, nullptr) << comboName.toStdString();
        const int index = combo->findData(QVariant::fromValue<qlonglong>(action));
        ASSERT_GE(index, 0);
        combo->setCurrentIndex(index);
        emit combo->activated(index);
    }

    // What section 6 of the platform received, in order.
    std::vector<std::string> platformReceived() {
        std::vector<std::string> out;
        for (std::string& text : SimulatedShellTest::platformReceived()) {
            // rfind with position 0 only matches a text that begins with "6 ".
            if (text.rfind("6 ", 0) == 0)
                out.push_back(std::move(text));
        }
        return out;
    }
    // Only the last tail.size() texts have to match, so texts sent earlier in the test do not
    // matter.
    bool platformGot(const std::vector<std::string>& tail) {
        return waitFor(
            [&] {
                auto all = platformReceived();
                return all.size() >= tail.size() &&
                       std::equal(tail.begin(), tail.end(), all.end() - tail.size());
            },
            std::chrono::milliseconds(3000));
    }
    void shoot(const QString& name) {
        // Without ZELVO_SCREENSHOT_DIR no picture is saved, so the screenshot cases then only run
        // the steps.
        const QString dir = qEnvironmentVariable("ZELVO_SCREENSHOT_DIR");
        if (!dir.isEmpty())
            harness.root->grab().save(
                QDir(dir).filePath(QStringLiteral("external-control-%1.png").arg(name)));
    }
};

} // namespace

TEST_F(ExternalControlPageTest, ANewInputGetsACardThatIsRenamedAndDeleted) {
    open();
    EXPECT_EQ(text(dashboard(), "control-empty-title"), QStringLiteral("Назначений пока нет"));
    EXPECT_EQ(text(dashboard(), "control-count"), QStringLiteral("Назначения · 0"));

    // A new type-2 input gets a card with default times of 500 and 350 ms, three unassigned events
    // and no secondary "Затем:" line.
    sim::reportNewInput(backend->platform(), 2, 1000);
    ASSERT_TRUE(waitForCards(1));
    auto* card = find<ControlButtonCard>(QStringLiteral("control-card-2-1000"));
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(text(card, "control-card-title"), QStringLiteral("Кнопка · АЦП 2"));
    EXPECT_EQ(text(card, "control-card-subtitle"), QStringLiteral("ID 1000 · АЦП"));
    const QStringList shown = texts(card);
    EXPECT_TRUE(shown.contains(QStringLiteral("500 мс")));
    EXPECT_TRUE(shown.contains(QStringLiteral("350 мс")));
    EXPECT_EQ(shown.count(QStringLiteral("Не назначено")), 3);
    EXPECT_FALSE(shown.join(QLatin1Char('|')).contains(QStringLiteral("Затем: ")));
    EXPECT_EQ(text(dashboard(), "control-count"), QStringLiteral("Назначения · 1"));

    sim::reportInputName(backend->platform(), 2, 1000, "Левая кнопка");
    ASSERT_TRUE(waitFor([&] {
        auto* renamed = find<ControlButtonCard>(QStringLiteral("control-card-2-1000"));
        return renamed && text(renamed, "control-card-title") == QStringLiteral("Левая кнопка");
    }));

    // Deleting asks for confirmation first. Confirming sends the delete text and empties both the
    // card list and the button list.
    click(QStringLiteral("control-delete-2-1000"));
    auto* confirm = find<QWidget>(QStringLiteral("control-confirm"));
    ASSERT_NE(confirm, nullptr);
    EXPECT_TRUE(texts(confirm).contains(
        QStringLiteral("АЦП канал 2, ID 1000. Назначенные действия будут удалены из платформы.")));
    click(QStringLiteral("control-confirm-ok"));
    EXPECT_TRUE(platformGot({"6 3=2 1000 0 0 0 0 0 "}));
    EXPECT_TRUE(dashboard()->shownIdentities().empty());
    EXPECT_TRUE(list().empty());
}

TEST_F(ExternalControlPageTest, ReadingAndRestoringEmptyTheListAndAskTheirOrder) {
    open();
    sim::reportNewInput(backend->platform(), 3, 400);
    ASSERT_TRUE(waitForCards(1));

    // Restoring asks first; cancelling changes nothing.
    click(QStringLiteral("control-reset"));
    click(QStringLiteral("control-confirm-cancel"));
    EXPECT_EQ(list().size(), 1u);

    click(QStringLiteral("control-reset"));
    click(QStringLiteral("control-confirm-ok"));
    // A reset sends "6 3~", then "6 2*", then "6 3#", and the simulated platform's replies refill
    // the list with its standard inputs.
    EXPECT_TRUE(platformGot({"6 3~", "6 2*", "6 3#"}));
    const size_t standard = sim::SimExternalControls::standardInputs().size();
    ASSERT_TRUE(waitForCards(standard)) << "the platform's answers fill the list again";
    EXPECT_EQ(dashboard()->shownIdentities().front(), "0-1000");

    // Filter and search work on what came back.
    click(QStringLiteral("control-source-CAN"));
    EXPECT_EQ(dashboard()->shownIdentities(), std::vector<std::string>{"5-7"});
    // The count label still shows every input while a filter narrows the cards.
    EXPECT_EQ(text(dashboard(), "control-count"), QStringLiteral("Назначения · %1").arg(standard));
    click(QStringLiteral("control-source-АЦП"));
    EXPECT_EQ(dashboard()->shownIdentities(), (std::vector<std::string>{"1-620", "1-1480", "1-2350"}));
    click(QStringLiteral("control-source-Все"));
    // The query is trimmed of its blanks and lowered before it is matched.
    find<QLineEdit>(QStringLiteral("control-search"))->setText(QStringLiteral("  ГРОМКОСТЬ "));
    EXPECT_EQ(dashboard()->shownIdentities(),
              (std::vector<std::string>{"0-1000", "0-500", "1-1480", "1-2350"}));
    find<QLineEdit>(QStringLiteral("control-search"))->setText(QStringLiteral("2350"));
    EXPECT_EQ(dashboard()->shownIdentities(), std::vector<std::string>{"1-2350"});
    find<QLineEdit>(QStringLiteral("control-search"))->setText(QStringLiteral("нет такого"));
    EXPECT_EQ(text(dashboard(), "control-empty-title"), QStringLiteral("Ничего не найдено"));

    // Reload empties the list at once, then sends "6 2*" and "6 3#" again after the three reset
    // texts.
    find<QAbstractButton>(QStringLiteral("control-reload"))->click();
    EXPECT_TRUE(list().empty()) << "emptied before the platform answers";
    EXPECT_TRUE(platformGot({"6 3~", "6 2*", "6 3#", "6 2*", "6 3#"}));
}

TEST_F(ExternalControlPageTest, AnEditIsWrittenAndAnOverlongOneIsRefused) {
    open();
    sim::reportNewInput(backend->platform(), 2, 2048);
    ASSERT_TRUE(waitForCards(1));
    click(QStringLiteral("control-edit-2-2048"));
    ASSERT_NE(find(QStringLiteral("control-editor")), nullptr);
    // The ADC interval field starts at 150, the tolerance the new input was given.
    EXPECT_EQ(find<QLineEdit>(QStringLiteral("control-adc-interval"))->text(), QStringLiteral("150"));
    choose(QStringLiteral("control-action-click"), 23);
    click(QStringLiteral("control-apply"));
    EXPECT_TRUE(platformGot({"6 3=2 2048 150 23 0 0 500 350 0 0 0 0 0 0 0"}));
    ASSERT_EQ(list().size(), 1u);
    EXPECT_EQ(list()[0].click, 23);

    // The platform reports parameters that leave no room in one report.
    backend->platform().push("6 3 2 2048 150 23 0 0 500 350 0 0 0 -32768 -32768 -32768 -32768");
    ASSERT_TRUE(waitFor([&] { return list()[0].param1 == -32768; }));
    const size_t sentBefore = platformReceived().size();
    click(QStringLiteral("control-edit-2-2048"));
    choose(QStringLiteral("control-action-hold"), 331);
    choose(QStringLiteral("control-action-double"), 331);
    find<QLineEdit>(QStringLiteral("control-timer-hold"))->setText(QStringLiteral("65535"));
    click(QStringLiteral("control-apply"));
    auto* failure = find<QLabel>(QStringLiteral("control-editor-error"));
    ASSERT_NE(failure, nullptr);
    EXPECT_TRUE(failure->isVisible());
    EXPECT_EQ(failure->text(), buttonSettingsTooLongText());
    ASSERT_NE(find(QStringLiteral("control-editor")), nullptr) << "the editor stays open";
    click(QStringLiteral("control-cancel"));
    settle();
    // The refused edit sent nothing, and cancelling leaves the stored hold at 0.
    EXPECT_EQ(platformReceived().size(), sentBefore);
    EXPECT_EQ(list()[0].hold, 0) << "the card keeps the platform's assignment";
}

TEST_F(ExternalControlPageTest, InputSettingsFollowThePlatformAndSendTheEndOfADrag) {
    open();
    auto* settings = find<Disclosure>(QStringLiteral("physical-input-settings"));
    ASSERT_NE(settings, nullptr);
    // The input-settings disclosure starts closed.
    EXPECT_FALSE(settings->isExpanded());
    backend->platform().push("6 2 2 1");
    // Encoder combos are named by encoder number and current type, so waiting for
    // "encoder-type-2-1" waits for the one rebuilt after "6 2 2 1".
    ASSERT_TRUE(waitFor([&] { return find<QComboBox>(QStringLiteral("encoder-type-2-1")) != nullptr; }));
    EXPECT_EQ(find<QComboBox>(QStringLiteral("encoder-type-2-1"))->currentIndex(), 1);

    auto* encoder1 = find<QComboBox>(QStringLiteral("encoder-type-1-0"));
    ASSERT_NE(encoder1, nullptr);
    emit encoder1->activated(1);
    EXPECT_TRUE(platformGot({"6 2=1 1"}));
    EXPECT_EQ(harness.container().read(externalControlPrdr).state().encoder1Type, 1);

    auto* slider = find<QSlider>(QStringLiteral("control-adc-slider"));
    ASSERT_NE(slider, nullptr);
    const size_t before = platformReceived().size();
    // While the slider is held down, the model follows each value but nothing is sent. Release
    // sends only the last value, as exactly one "6 2=0 90".
    slider->setSliderDown(true);
    for (int v : {140, 120, 90})
        slider->setValue(v);
    EXPECT_EQ(harness.container().read(externalControlPrdr).state().adcInterval, 90);
    settle();
    EXPECT_EQ(platformReceived().size(), before) << "nothing while dragging";
    slider->setSliderDown(false);
    EXPECT_TRUE(platformGot({"6 2=0 90"}));
    EXPECT_EQ(platformReceived().size(), before + 1);
}

TEST_F(ExternalControlPageTest, WithoutAConnectionThePlatformActionsAreOff) {
    open(1300, 800, "dark", false);
    for (const char* name : {"control-reload", "control-reset", "control-adc-slider"})
        EXPECT_FALSE(find<QWidget>(QString::fromUtf8(name))->isEnabled()) << name;
    // The list is changed directly, so btUpdate is called to make the page show the new card.
    list().push_back(OneButton{5, 7, 150, 17, 0, 0, 500, 350, 0, 0, 0, 0, 0, 0, 0, {}});
    harness.container().read(externalControlPrdr).btUpdate();
    EXPECT_FALSE(find<QWidget>(QStringLiteral("control-delete-5-7"))->isEnabled());
    ExternalControlDashboard* screen = dashboard();
    click(QStringLiteral("control-edit-5-7"));
    // Offline, the editor still opens and the card becomes selected, but apply and delete are
    // disabled.
    EXPECT_FALSE(find<QWidget>(QStringLiteral("control-apply"))->isEnabled());
    EXPECT_EQ(screen->selected(), std::optional<std::string>("5-7"));
}

struct ControlScreenshotCase {
    const char* name;
    QSize size;
    const char* theme;
};

class ExternalControlScreenshotTest : public ExternalControlPageTest,
                                      public ::testing::WithParamInterface<ControlScreenshotCase> {};

// Pictures for a person to look at, where ZELVO_SCREENSHOT_DIR points.
TEST_P(ExternalControlScreenshotTest, Shows) {
    const ControlScreenshotCase& c = GetParam();
    open(c.size.width(), c.size.height(), c.theme);
    sim::reportInputName(
        backend->platform(), 1, 620,
        "Кнопка на левой спице руля с очень длинным названием, которое не помещается в строку");
    // Reload refills the list with the standard inputs, so the cards are waited for before
    // selecting 1-620.
    click(QStringLiteral("control-reload"));
    ASSERT_TRUE(waitForCards(sim::SimExternalControls::standardInputs().size()));
    find<ControlButtonCard>(QStringLiteral("control-card-1-620"))->setSelected(true);
    find<Disclosure>(QStringLiteral("physical-input-settings"))->setExpanded(true);
    settle();
    shoot(QString::fromUtf8(c.name));
    click(QStringLiteral("control-source-АЦП"));
    find<Disclosure>(QStringLiteral("physical-input-settings"))->setExpanded(false);
    settle();
    shoot(QString::fromUtf8(c.name) + QStringLiteral("-adc"));
    click(QStringLiteral("control-edit-1-620"));
    settle();
    shoot(QString::fromUtf8(c.name) + QStringLiteral("-editor"));
}

INSTANTIATE_TEST_SUITE_P(WideAndNarrowInBothThemes, ExternalControlScreenshotTest,
                         ::testing::Values(ControlScreenshotCase{"wide-dark", {1300, 800}, "dark"},
                                           ControlScreenshotCase{"wide-light", {1300, 800}, "light"},
                                           ControlScreenshotCase{"narrow-dark", {400, 800}, "dark"},
                                           ControlScreenshotCase{"narrow-light", {400, 800}, "light"}),
                         [](const auto& info) {
                             // gtest parameter names may hold only letters, digits and
                             // underscores, so the dashes in the case names are replaced.
                             std::string name = info.param.name;
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name;
                         });
