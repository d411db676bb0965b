// The newer model's update screen on the app's controller, the simulated
// platform and the demo catalog server.
#include "app/pages/top_bar/update/view/q40_firmware_update_view.h"

#include "app/firmware/q40_eeprom_setting.h"

#include "app/components/navigation/navigator.h"
#include "app/components/navigation/sidebar_connection_status.h"
#include "app/components/theme/app_theme_scope.h"
#include "app/components/theme/theme_definition.h"
#include "app/components/widgets/firmware_widgets.h"
#include "app/components/widgets/selectable_text.h"
#include "tests/app/pages/top_bar/update/q40_update_fixture.h"
#include "tests/support/layout_checks.h"

#include <QApplication>
#include <QComboBox>
#include <QFontInfo>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>

#include <gtest/gtest.h>

using namespace zelvo;
using namespace std::chrono_literals;
using zelvo::testing::q40Bin;
using zelvo::testing::q40ProgramOnlyPackage;
using zelvo::testing::waitFor;

namespace {

class Q40FirmwareUpdateViewTest : public zelvo::testing::Q40UpdateFixture {
protected:
    void TearDown() override {
        window.reset();
        qApp->setProperty("zelvoLightPalette", QVariant());
        qApp->setStyleSheet(QString());
        QApplication::setPalette(QPalette());
        Q40UpdateFixture::TearDown();
    }

    void show(int width = 1300, int height = 800, const AppTheme& theme = darkTheme()) {
        applyTheme(*qApp, theme);
        if (!window) {
            RouteTable routes;
            routes.add(QStringLiteral("/"),
                       [this](QWidget* parent) { return view = new Q40FirmwareUpdateView(parent); });
            window = std::make_unique<Navigator>(std::move(routes), QStringLiteral("/"));
        }
        window->resize(width, height);
        window->show();
        QApplication::processEvents();
        zelvo::testing::drainPostedEvents();
    }

    template <class T = QWidget> T* find(const char* name) const {
        return window->findChild<T*>(QString::fromLatin1(name));
    }
    bool shown(const char* name) const {
        QWidget* w = find(name);
        return w && w->isVisibleTo(window.get());
    }
    bool enabled(const char* name) const {
        auto* w = find(name);
        return w && w->isEnabled();
    }
    bool click(const char* name) {
        auto* button = find<QPushButton>(name);
        if (!button || !button->isEnabled())
            return false;
        button->click();
        return true;
    }
    QString text(const char* name) const {
        if (auto* label = find<QLabel>(name))
            return label->text();
        if (auto* value = find<FirmwareValue>(name))
            return value->value();
        if (auto* message = find<FirmwareMessage>(name))
            return message->title() + QStringLiteral(" | ") + message->text();
        if (auto* button = find<QPushButton>(name))
            return button->text();
        return QStringLiteral("<missing>");
    }
    // Confirms the dialog a button opened.
    void confirm(bool yes) {
        ASSERT_TRUE(waitFor([&] { return find("q40-confirm-yes") != nullptr; }));
        ASSERT_TRUE(zelvo::testing::waitForAnimations());
        EXPECT_TRUE(text("q40-confirm-text").startsWith(QStringLiteral("Установить версию ")));
        // The update screens ask alike: the text in the primary colour at 14 px.
        auto* asked = find<QLabel>("q40-confirm-text");
        EXPECT_EQ(QFontInfo(asked->font()).pixelSize(), 14);
        EXPECT_EQ(asked->palette().color(asked->foregroundRole()), appColors(asked).primaryText());
        ASSERT_TRUE(click(yes ? "q40-confirm-yes" : "q40-confirm-no"));
        ASSERT_TRUE(zelvo::testing::waitForAnimations());
    }
    void checkCatalog() {
        ASSERT_TRUE(click("q40-firmware-check"));
        ASSERT_TRUE(waitFor([&] { return find("q40-firmware-version") || find("q40-catalog-failed"); }));
    }
    // Both themes, at the desktop size, a middle width and the narrowest window.
    void keep(const QString& name) {
        for (const auto& [width, height] : {std::pair{1300, 800}, std::pair{900, 700}, std::pair{400, 600}})
            for (bool light : {false, true}) {
                show(width, height, light ? lightTheme() : darkTheme());
                zelvo::testing::keepScreenshot(
                    *window,
                    QStringLiteral("q40-%1-%2-%3").arg(name).arg(width).arg(light ? "light" : "dark"));
            }
        show();
    }

    std::unique_ptr<Navigator> window;
    Q40FirmwareUpdateView* view = nullptr;
};

} // namespace

// Unplugged, only the file choice works, and it shows what the file holds.
TEST_F(Q40FirmwareUpdateViewTest, WithoutAConnectionOnlyTheFileChoiceWorks) {
    show();
    EXPECT_EQ(text("q40-device-status"),
              QStringLiteral("Нет соединения | Подключите платформу по USB, чтобы установить прошивку."));
    EXPECT_EQ(text("q40-installed-firmware"), QStringLiteral("--"));
    EXPECT_EQ(text("q40-device-value-0"), QStringLiteral("—"));
    EXPECT_FALSE(enabled("q40-firmware-check"));
    EXPECT_FALSE(enabled("q40-install-firmware"));

    const QString path =
        dir.filePath(QStringLiteral("Q40_релиз_для_установщиков_очень_длинное_имя_6.012.zfw"));
    zelvo::testing::writeTestFile(path,
                                  zelvo::testing::q40FileBytes(q40ProgramOnlyPackage(q40Bin(3000, 6012))));
    dialogs->choose(path);
    ASSERT_TRUE(click("q40-open-firmware"));
    ASSERT_TRUE(waitFor([&] { return find("q40-file-version") != nullptr; }));
    EXPECT_EQ(text("q40-message"),
              QStringLiteral("Прошивка Q40 | Файл проверен. Пакет содержит только STM32."));
    EXPECT_EQ(text("q40-file-version"), QStringLiteral("6.012"));
    EXPECT_EQ(text("q40-file-stm32"), QStringLiteral("2.9 КБ"));
    EXPECT_EQ(text("q40-file-eeprom"), QStringLiteral("Без изменений"));
    EXPECT_FALSE(enabled("q40-install-firmware"));
    keep(QStringLiteral("unplugged-file"));
}

// The file panel says what a BIN is packed with, as the named image's file is
// now, and a picked BIN shows what its package carries.
TEST_F(Q40FirmwareUpdateViewTest, TheFilePanelSaysWhichDspImageABinGets) {
    const std::vector<uint8_t> image = sim::standInEepromImage().image;
    std::vector<uint8_t> broken = image;
    broken[24] ^= 1;
    const QString imagePath = dir.filePath(QStringLiteral("dsp_образ_от_производителя.bin"));
    const QString brokenPath = dir.filePath(QStringLiteral("broken.bin"));
    zelvo::testing::writeTestFile(imagePath, zelvo::testing::q40FileBytes(image));
    zelvo::testing::writeTestFile(brokenPath, zelvo::testing::q40FileBytes(broken));
    const QString crc = QString::fromStdString(q40EepromCrcText(q40Crc(image)));
    struct Case {
        const char* name;
        QString setting;
        QString note;
        QString eeprom; // of a picked BIN; empty: the BIN is refused
    };
    const Case cases[] = {
        {"none", QString(),
         QStringLiteral("Можно выбрать готовый пакет Q40 или BIN. Образ EEPROM DSP не задан (настройка "
                        "firmware.q40EepromImageFile): пакет из BIN содержит только STM32, EEPROM DSP "
                        "платформы не меняется."),
         QStringLiteral("Без изменений")},
        {"named", imagePath,
         QStringLiteral(
             "Можно выбрать готовый пакет Q40 или BIN. В пакет из BIN входит полная EEPROM ADAU1452 "
             "из образа dsp_образ_от_производителя.bin · 128 КБ · ") +
             crc + QStringLiteral("."),
         QStringLiteral("128 КБ · ") + crc},
        {"broken", brokenPath,
         QStringLiteral("Можно выбрать готовый пакет Q40 или BIN. Образ EEPROM DSP \"") + brokenPath +
             QStringLiteral("\" из настройки firmware.q40EepromImageFile не принят: Ошибка контрольной "
                            "суммы selfboot. Пакет из BIN не собирается, пока настройка не исправлена."),
         QString()},
    };
    const QString binPath = dir.filePath(QStringLiteral("app.bin"));
    zelvo::testing::writeTestFile(binPath, zelvo::testing::q40FileBytes(q40Bin(3000, 6012)));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        preferences->setString(kQ40EepromImagePreference, c.setting.toStdString());
        window.reset();
        show();
        EXPECT_EQ(text("q40-file-note"), c.note);
        const QString before = text("q40-message");
        dialogs->choose(binPath);
        ASSERT_TRUE(click("q40-open-firmware"));
        ASSERT_TRUE(waitFor([&] { return text("q40-message") != before; }));
        if (c.eeprom.isEmpty())
            EXPECT_TRUE(text("q40-message")
                            .startsWith(QStringLiteral(
                                "Обновление не завершено | FormatException: Образ EEPROM DSP")))
                << text("q40-message").toStdString();
        else
            EXPECT_EQ(text("q40-file-eeprom"), c.eeprom);
        keep(QStringLiteral("eeprom-") + QString::fromLatin1(c.name));
        // The file panel whole at the narrowest width.
        show(400, 1500);
        EXPECT_EQ(zelvo::testing::widgetsCutSideways(*window), QStringList());
        zelvo::testing::keepScreenshot(*window, QStringLiteral("q40-eeprom-%1-400-whole").arg(c.name));
    }
}

// The catalog is fetched on request; a failed fetch offers a retry that
// fetches again.
TEST_F(Q40FirmwareUpdateViewTest, TheCatalogIsFetchedOnRequestAndRetried) {
    const std::string path = "/Zelvo/Firmware/Zelvo_q40/Stable/FrimwareList.json";
    connectByHand();
    show();
    EXPECT_EQ(text("q40-device-status"), QStringLiteral("Платформа подключена | Zelvo-Q40"));
    EXPECT_EQ(text("q40-installed-firmware"), QStringLiteral("v1.024"));
    EXPECT_EQ(server.requests(path), 0);

    server.remove(path);
    checkCatalog();
    ASSERT_TRUE(shown("q40-catalog-failed"));
    EXPECT_EQ(find<SelectableText>("q40-catalog-error")->text(),
              QStringLiteral("Bad state: Сервер вернул HTTP 404."));
    EXPECT_EQ(text("q40-firmware-check"), QStringLiteral("Повторить проверку"));
    keep(QStringLiteral("catalog-failed"));

    const int asked = server.requests(path);
    sim::serveDemoFirmware(server);
    checkCatalog();
    ASSERT_TRUE(find("q40-firmware-version"));
    EXPECT_EQ(server.requests(path), asked + 1);
}

// The newest entry is shown first; choosing the installed one offers a
// reinstallation; a refresh goes back to the newest.
TEST_F(Q40FirmwareUpdateViewTest, TheCatalogShowsTheChosenVersion) {
    connectByHand();
    show();
    checkCatalog();
    auto* versions = find<QComboBox>("q40-firmware-version");
    ASSERT_TRUE(versions);
    ASSERT_EQ(versions->count(), 2);
    EXPECT_EQ(versions->itemText(0), QStringLiteral("Aurora · v1.025\n20.06.2024"));
    EXPECT_EQ(text("q40-firmware-online-install"), QStringLiteral("Установить v1.025"));
    EXPECT_EQ(text("q40-catalog-value-0"), QStringLiteral("Zelvo-Q40"));
    EXPECT_EQ(text("q40-catalog-value-3"), QStringLiteral("Стабильный"));
    EXPECT_FALSE(find("q40-firmware-installed"));
    keep(QStringLiteral("catalog"));

    // A theme change builds the screen anew.
    versions = find<QComboBox>("q40-firmware-version");
    ASSERT_TRUE(versions);
    versions->setCurrentIndex(1);
    emit versions->activated(1);
    EXPECT_EQ(text("q40-firmware-online-install"), QStringLiteral("Переустановить"));
    EXPECT_EQ(text("q40-firmware-installed"),
              QStringLiteral("Эта версия уже установлена | При необходимости её можно установить повторно."));
    ASSERT_TRUE(click("q40-firmware-refresh"));
    ASSERT_TRUE(waitFor([&] { return find("q40-firmware-version") != nullptr; }));
    EXPECT_EQ(text("q40-firmware-online-install"), QStringLiteral("Установить v1.025"));
}

// An online installation from the screen: confirmed, downloaded, installed
// through the bootloader; the progress view follows and after the commit
// offers no cancel.
TEST_F(Q40FirmwareUpdateViewTest, AnOnlineInstallationFromTheScreen) {
    const std::string file = "/Zelvo/Firmware/Zelvo_q40/Stable/zelvo_q40_1.025.zfw";
    connectByHand();
    show();
    checkCatalog();
    ASSERT_TRUE(click("q40-firmware-online-install"));
    confirm(false);
    EXPECT_FALSE(now().busy);
    // The download waits for the test.
    server.setOptions(file, {.holdHead = true});
    ASSERT_TRUE(click("q40-firmware-online-install"));
    confirm(true);
    EXPECT_TRUE(now().busy);
    EXPECT_EQ(find<FirmwareHeading>("q40-busy-heading")->title(), QStringLiteral("Скачивание прошивки"));
    EXPECT_TRUE(shown("q40-cancel"));
    EXPECT_EQ(text("q40-percent"), QStringLiteral("0 %"));
    keep(QStringLiteral("downloading"));
    // Only a request the server holds is let go: one that arrives after the
    // release would wait for good.
    ASSERT_TRUE(waitFor([&] { return server.requests(file) == 1; }));
    server.releaseHeads();

    ASSERT_TRUE(waitFor([&] { return sent(Q40Command::enterBootloader) == 1; }));
    EXPECT_EQ(find<FirmwareHeading>("q40-busy-heading")->title(), QStringLiteral("Обновление Q40"));
    keep(QStringLiteral("busy"));
    reconnectAs(8);
    ASSERT_TRUE(
        waitFor([&] { return text("q40-device-status") == QStringLiteral("Режим загрузчика | Zelvo-Q40"); }));
    EXPECT_EQ(text("q40-installed-firmware"), QStringLiteral("--"));
    ASSERT_TRUE(pollUntil([&] { return now().message == kQ40Transferring || now().committed; }));
    ASSERT_TRUE(waitFor([&] { return now().committed || idle(); }, 120s));
    ASSERT_TRUE(now().committed) << now().message;
    EXPECT_FALSE(shown("q40-cancel"));
    EXPECT_FALSE(find("q40-percent"));
    EXPECT_EQ(find<QProgressBar>("q40-progress")->maximum(), 0) << "no value after the commit";
    keep(QStringLiteral("committed"));

    reconnectAs(9);
    ASSERT_TRUE(pollUntil([&] { return idle(); }));
    EXPECT_EQ(text("q40-message"),
              QStringLiteral("Обновление завершено | Прошивка 1.025 установлена. Запуск Q40 подтверждён."));
    ASSERT_TRUE(waitFor([&] { return text("q40-installed-firmware") == QStringLiteral("v1.025"); }));
    keep(QStringLiteral("finished"));
}

// The percentage rounds to whole numbers; a failure is shown as such, with
// a long text wrapped.
TEST_F(Q40FirmwareUpdateViewTest, ProgressAndFailureTexts) {
    connectByHand();
    pick(q40ProgramOnlyPackage(q40Bin(1000, 6012)));
    show();
    controller()._show(kQ40Transferring, {.progress = 0.996});
    EXPECT_EQ(text("q40-percent"), QStringLiteral("100 %"));
    EXPECT_EQ(find<QProgressBar>("q40-progress")->value(), 996);
    controller()._show(kQ40Transferring, {.progress = 0.5});
    EXPECT_EQ(text("q40-percent"), QStringLiteral("50 %"));
    controller()._show(
        "Bad state: Q40: нет ответа за 20 с, этап 2. Проверьте кабель USB, питание платформы и "
        "повторите установку; пакет остаётся выбранным.",
        {.busy = false, .error = true});
    EXPECT_TRUE(text("q40-message").startsWith(QStringLiteral("Обновление не завершено | Bad state: ")));
    EXPECT_TRUE(find<FirmwareMessage>("q40-message")->isError());
    EXPECT_TRUE(enabled("q40-install-firmware"));
    keep(QStringLiteral("failed"));
}

// While the update itself takes the platform off the link, into its
// bootloader and again to restart after the commit, the screen names that
// step and the side bar does not alarm; nothing asks for the cable, and the
// progress stays as it was.
TEST_F(Q40FirmwareUpdateViewTest, ThePlatformAwayForTheUpdateIsAStepNotAFault) {
    connectByHand();
    show();
    SidebarConnectionStatus sidebar(false, {}, {}, nullptr);
    const QColor calm = sidebarStatusColor(WorkState::connecting, false);
    auto askedToReconnect = [&] {
        QStringList shown;
        for (QLabel* label : window->findChildren<QLabel*>())
            if (label->isVisibleTo(window.get()))
                shown << label->text();
        for (FirmwareMessage* message : window->findChildren<FirmwareMessage*>())
            if (message->isVisibleTo(window.get()))
                shown << message->text();
        return shown.join(u'\n').contains(QStringLiteral("Подключите"));
    };
    // The bar as shown: its range, its value and the percentage beside it.
    auto bar = [&] {
        auto* shown = find<QProgressBar>("q40-progress");
        return shown ? QStringList{QString::number(shown->maximum()), QString::number(shown->value()),
                                   find("q40-percent") ? text("q40-percent") : QString()}
                     : QStringList();
    };
    // The link goes down while the update waits for the platform: the screen
    // states `step` and keeps the bar as it was.
    auto awayFor = [&](const QString& step, const QString& name) {
        const QStringList before = bar();
        ASSERT_FALSE(before.isEmpty());
        ASSERT_TRUE(waitFor([&] { return connection().generalStatus == WorkState::disconnected; }));
        EXPECT_EQ(text("q40-device-status"), step);
        EXPECT_FALSE(askedToReconnect());
        EXPECT_EQ(bar(), before);
        EXPECT_EQ(sidebar.text(), QStringLiteral("Перезапуск платформы…"));
        EXPECT_EQ(sidebar.statusColor(), calm);
        sidebar.resize(240, sidebar.height());
        zelvo::testing::keepScreenshot(sidebar, name + QStringLiteral("-sidebar"));
        keep(name);
    };
    checkCatalog();
    ASSERT_TRUE(click("q40-firmware-online-install"));
    confirm(true);
    ASSERT_TRUE(waitFor([&] { return sent(Q40Command::enterBootloader) == 1; }));
    awayFor(
        QStringLiteral("Переход в режим обновления | Платформа перезапускается в загрузчик. Не отключайте "
                       "USB-кабель."),
        QStringLiteral("away-switching"));

    ASSERT_TRUE(waitFor([&] { return platform().isPlugged() && platform().productId() == 8; }));
    link().connectUsb();
    ASSERT_TRUE(waitFor([this] { return connected(); }));
    EXPECT_EQ(sidebar.text(), QStringLiteral("Подключено · USB HID"));
    ASSERT_TRUE(pollUntil([&] { return now().message == kQ40Transferring || now().committed; }));
    ASSERT_TRUE(waitFor([&] { return now().committed || idle(); }, 120s));
    ASSERT_TRUE(now().committed) << now().message;
    awayFor(QStringLiteral("Установка прошивки | Платформа устанавливает прошивку и перезапускается. Не "
                           "отключайте USB-кабель."),
            QStringLiteral("away-restarting"));

    reconnectAs(9);
    ASSERT_TRUE(pollUntil([&] { return idle(); }));
    EXPECT_TRUE(now().success) << now().message;
    // Unplugged with no update under way, the platform is missing again.
    platform().unplug();
    ASSERT_TRUE(waitFor([&] { return connection().generalStatus == WorkState::disconnected; }));
    EXPECT_EQ(sidebar.text(), QStringLiteral("Нет подключения"));
    EXPECT_EQ(sidebar.statusColor(), sidebarStatusColor(WorkState::disconnected, false));
    EXPECT_TRUE(askedToReconnect());
}

// At the narrowest window, a middle width and the desktop size, in both
// themes: the catalog's buttons keep their texts whole (their row wraps
// instead), the version list has room for its two lines, nothing is cut at
// the sides, and an installation that starts from the top of the page is
// shown in view.
TEST_F(Q40FirmwareUpdateViewTest, TheScreenFitsTheNarrowestAndTheDesktopWindow) {
    const std::string file = "/Zelvo/Firmware/Zelvo_q40/Stable/zelvo_q40_1.025.zfw";
    connectByHand();
    show();
    checkCatalog();
    for (const auto& [width, height] : {std::pair{400, 600}, std::pair{900, 700}, std::pair{1300, 800}})
        for (bool light : {false, true}) {
            const QString name = QStringLiteral("q40-fit-%1-%2").arg(width).arg(light ? "light" : "dark");
            SCOPED_TRACE(name.toStdString());
            show(width, height, light ? lightTheme() : darkTheme());
            zelvo::testing::drainPostedEvents();
            QApplication::processEvents();
            EXPECT_EQ(text("q40-firmware-online-install"), QStringLiteral("Установить v1.025"));
            EXPECT_EQ(zelvo::testing::buttonsCut(*window), QStringList());
            EXPECT_EQ(zelvo::testing::widgetsCutSideways(*window), QStringList());
            auto* versions = find<FirmwareVersionSelect>("q40-firmware-version");
            ASSERT_TRUE(versions);
            EXPECT_GE(versions->height(), 2 * versions->fontMetrics().lineSpacing() + 8);
            auto* scroll = find<QScrollArea>("q40-firmware-scroll");
            zelvo::testing::keepScreenshot(*window, name + QStringLiteral("-catalog"));
            // The whole page, below the fold too.
            zelvo::testing::keepScreenshot(*scroll->widget(), name + QStringLiteral("-catalog-page"));

            scroll->verticalScrollBar()->setValue(0);
            server.setOptions(file, {.holdHead = true});
            ASSERT_TRUE(click("q40-firmware-online-install"));
            ASSERT_TRUE(waitFor([&] { return find("q40-confirm-yes") != nullptr; }));
            ASSERT_TRUE(zelvo::testing::waitForAnimations());
            zelvo::testing::keepScreenshot(*window, name + QStringLiteral("-confirm"));
            confirm(true);
            ASSERT_TRUE(waitFor([&] { return find("q40-busy") != nullptr; }));
            ASSERT_TRUE(waitFor([&] { return zelvo::testing::inView(*find("q40-busy"), *scroll); }))
                << "the progress is below the fold";
            zelvo::testing::keepScreenshot(*window, name + QStringLiteral("-busy"));
            ASSERT_TRUE(click("q40-cancel"));
            ASSERT_TRUE(waitFor([&] { return idle(); }));
            server.releaseHeads();
            ASSERT_TRUE(waitFor([&] { return find("q40-firmware-version") != nullptr; }));
        }
}
