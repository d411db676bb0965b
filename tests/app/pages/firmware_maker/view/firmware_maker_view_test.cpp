// The packaging screen against the program's firmware file channel with
// scripted dialogs, in a temporary folder.
#include "app/components/navigation/navigator.h"
#include "app/components/preferences/preferences_provider.h"
#include "app/components/state/view/provider_scope.h"
#include "app/components/theme/app_theme_scope.h"
#include "app/components/theme/theme_definition.h"
#include "app/firmware/q40_eeprom_setting.h"
#include "app/pages/firmware_maker/view/firmware_maker_panels.h"
#include "app/pages/firmware_maker/view/firmware_maker_view.h"
#include "runner/platform/firmware_files_channel.h"
#include "tests/app/pages/top_bar/update/q40_test_packages.h"
#include "tests/runner/platform/file_test_support.h"
#include "tests/runner/platform/scripted_dialogs.h"
#include "tests/support/event_loop.h"
#include "tests/support/layout_checks.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSemaphore>
#include <QThreadPool>
#include <QTimer>

#include <gtest/gtest.h>

#include <map>

using namespace zelvo;
using zelvo::testing::kEmptyReleaseCatalog;
using zelvo::testing::ScriptedDialogs;
using zelvo::testing::testFileBytes;
using zelvo::testing::waitFor;
using zelvo::testing::writeTestFile;

namespace {

// Hosts a FirmwareMakerView as the only route of a Navigator inside a ProviderScope. The firmware
// file channel is registered on a local messenger, so the view's open, save, folder and reveal
// requests are answered by ScriptedDialogs. The files involved live in a temporary directory.
class FirmwareMakerViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        // Registered in SetUp, before any test shows the view, so the first click on a dialog
        // button already reaches the scripted dialogs.
        runner::registerFirmwareFilesChannel(&messenger, nullptr, dialogs);
    }
    void TearDown() override {
        // The window, and the view with it, is destroyed before the application-wide theme state
        // is reset. applyTheme changes qApp itself, so without this reset one test's palette and
        // style sheet would carry into the next.
        window.reset();
        qApp->setProperty("zelvoLightPalette", QVariant());
        qApp->setStyleSheet(QString());
        QApplication::setPalette(QPalette());
    }

    // Rebuilds the whole window on every call. The providers are overridden with the fixture's
    // FirmwareFiles and preferences and, when given, a FirmwareBuilder, which lets a test run
    // builds on a thread pool it controls.
    FirmwareMakerView& show(int width = 1300, int height = 800, const AppTheme& theme = darkTheme(),
                            std::optional<FirmwareBuilder> builder = std::nullopt) {
        // Any earlier window goes first, so its view is destroyed before the route factory assigns
        // a new `view`.
        window.reset();
        std::vector<state::Override> overrides = {
            state::overrideWithValue<FirmwareFiles>(firmwareFilesProvider, files),
            state::overrideWithValue<PreferencesStore>(preferencesProvider, preferences)};
        // The builder is moved into a shared pointer, because the provider override holds it by
        // shared ownership.
        if (builder)
            overrides.push_back(state::overrideWithValue<FirmwareBuilder>(
                firmwareBuilderProvider, std::make_shared<FirmwareBuilder>(std::move(*builder))));
        window = std::make_unique<state::ProviderScope>(
            std::make_unique<state::ProviderContainer>(std::move(overrides)));
        // The theme is applied before the Navigator creates the view.
        applyTheme(*qApp, theme);
        RouteTable routes;
        // The route factory stores each view it creates in `view`, which is how the helpers and
        // tests reach its state.
        routes.add(QStringLiteral("/"),
                   [this](QWidget* parent) { return view = new FirmwareMakerView(parent); });
        window->setChild(new Navigator(std::move(routes), QStringLiteral("/"), window.get()));
        window->resize(width, height);
        window->show();
        // Pending events run once before the caller inspects the view.
        QApplication::processEvents();
        return *view;
    }

    // Searches the whole window tree by object name. The result is null when no widget of type T
    // has that name.
    template <class T = QWidget> T* find(const QString& name) const { return window->findChild<T*>(name); }
    QLineEdit* field(const char* key) const { return find<QLineEdit>(QString::fromLatin1(key)); }
    // Setting the text fires the field's change signals right away. The tests rely on this: a
    // change alone drops a built package.
    void setField(const char* key, const QString& text) { field(key)->setText(text); }
    // Clicks the named button; false when it is missing or disabled.
    bool click(const char* name) {
        auto* button = find<QPushButton>(QString::fromLatin1(name));
        // The enabled check is needed because QAbstractButton::click() does nothing on a disabled
        // button, so without it a silent click would read as success.
        if (!button || !button->isEnabled())
            return false;
        button->click();
        return true;
    }
    bool idle() {
        // Gives waitFor's verdict on the state's busy value becoming empty, so callers can ASSERT
        // on it.
        return waitFor([&] { return !view->state().busy; });
    }
    // Lets what was posted (layouts, scrolling) take effect.
    static void settle() {
        zelvo::testing::drainPostedEvents();
        QApplication::processEvents();
    }
    // A missing failure reads as an empty string, so tests can use isEmpty().
    QString failure() const { return view->state().failure.value_or(QString()); }
    // A screenshot's name: `prefix`, the window's width and the theme.
    static QString shotName(const char* prefix, int width, const AppTheme& theme) {
        // Only the very object returned by darkTheme() counts as dark, because themes are compared
        // by address. For example, ("maker", 400, lightTheme()) gives "maker-400-light".
        return QStringLiteral("%1-%2-%3")
            .arg(QString::fromLatin1(prefix))
            .arg(width)
            .arg(&theme == &darkTheme() ? "dark" : "light");
    }
    // Where the six parameter fields and the two buttons the user heads for
    // stand on the screen; a hidden one stands nowhere.
    std::map<QString, QRect> places() const {
        // Every listed name is looked up and dereferenced, so each must exist in the view.
        std::map<QString, QRect> at;
        for (const char* key : {"maker-revision", "maker-version", "maker-date", "maker-address",
                                "maker-sector", "maker-count", "maker-build", "maker-save"}) {
            const QWidget* w = find(QString::fromLatin1(key));
            // Global coordinates mean that both scrolling and relayout count as a move. A hidden
            // control maps to a null QRect, which moved() skips as invalid.
            at[QString::fromLatin1(key)] =
                w->isVisibleTo(window.get()) ? QRect(w->mapToGlobal(QPoint()), w->size()) : QRect();
        }
        return at;
    }
    static QString rectText(const QRect& r) {
        // For example, a 120 by 30 button at (10, 20) reads "120×30 at (10, 20)".
        return QStringLiteral("%1×%2 at (%3, %4)").arg(r.width()).arg(r.height()).arg(r.x()).arg(r.y());
    }
    // The controls of `before` shown in both that stand elsewhere `now`, and where.
    static std::string moved(const std::map<QString, QRect>& before, const std::map<QString, QRect>& now) {
        // A control is reported only when it was visible both times and its rectangle differs, so
        // one that appears or hides is not a move. An empty result means nothing moved. Both maps
        // come from places(), so `at` always finds the key.
        QStringList elsewhere;
        for (const auto& [key, was] : before)
            if (const QRect is = now.at(key); was.isValid() && is.isValid() && is != was)
                elsewhere << QStringLiteral("%1 %2 → %3").arg(key, rectText(was), rectText(is));
        return elsewhere.join(QStringLiteral("; ")).toStdString();
    }
    QString underField(const char* key) const {
        // The error label's name is the field's key plus "-error". A missing or hidden label reads
        // as empty, so empty means no message is shown.
        auto* error = find<QLabel>(QString::fromLatin1(key) + QStringLiteral("-error"));
        return error && !error->isHidden() ? error->text() : QString();
    }
    bool shown(const char* name) const {
        QWidget* w = find(QString::fromLatin1(name));
        // Visibility is judged relative to the window, not the screen.
        return w && w->isVisibleTo(window.get());
    }

    // Picks a program of `size` bytes named `name` through the open dialog.
    void pick(const QString& name, int size = 1000) {
        // The file is written anew on each call, so a size of 0 or above a mebibyte does reach the
        // channel's check.
        const QString path = dir.filePath(name);
        writeTestFile(path, QByteArray(size, '\x42'));
        dialogs->choose(path);
        ASSERT_TRUE(click("maker-open"));
        ASSERT_TRUE(idle());
    }
    // Clicks build and waits for it to end. The outcome is left for the caller to check.
    void build() {
        ASSERT_TRUE(click("maker-build"));
        ASSERT_TRUE(idle());
    }
    // A program picked and built with version 1.000 and a fixed date.
    void built(const QString& name = QStringLiteral("board.r2.bin")) {
        // A fixed version and date make the suggested name and the result values predictable. The
        // ASSERT reports the view's failure text when no package results.
        pick(name);
        setField("maker-version", QStringLiteral("1.000"));
        setField("maker-date", QStringLiteral("05.03.2027 09:07:02"));
        build();
        ASSERT_TRUE(view->state().package) << failure().toStdString();
    }
    // Picks `path` as the release catalog through the scripted dialog and requires that the view
    // then holds it.
    void chooseCatalog(const QString& path) {
        dialogs->choose(path);
        ASSERT_TRUE(click("maker-catalog"));
        ASSERT_TRUE(idle());
        ASSERT_TRUE(view->state().catalog) << failure().toStdString();
    }

    // Waits for the result dialog and gives its title and text, closing it.
    std::pair<QString, QString> resultDialog() {
        // Checked with EXPECT rather than ASSERT, so the function still returns (empty strings
        // when the dialog is missing) and the caller's comparisons report the gap.
        EXPECT_TRUE(waitFor([&] { return find(QStringLiteral("maker-result-dialog")) != nullptr; }));
        auto* title = find<QLabel>(QStringLiteral("maker-result-title"));
        auto* text = find<QWidget>(QStringLiteral("maker-result-text"));
        std::pair<QString, QString> shownText{title ? title->text() : QString(),
                                              text ? text->property("plainText").toString() : QString()};
        EXPECT_TRUE(zelvo::testing::waitForAnimations());
        // The first four characters of the title go into the screenshot name.
        zelvo::testing::keepScreenshot(*window, QStringLiteral("maker-dialog-") + shownText.first.left(4));
        // Closing is waited out through the animations, so the next step starts with no dialog
        // present.
        EXPECT_TRUE(click("maker-result-close"));
        EXPECT_TRUE(zelvo::testing::waitForAnimations());
        EXPECT_EQ(find(QStringLiteral("maker-result-dialog")), nullptr);
        return shownText;
    }

    QTemporaryDir dir;
    engine::LocalBinaryMessenger messenger;
    // Shared with the channel registered in SetUp: a test scripts its next answer here, and
    // `asked` records each request as the channel saw it.
    std::shared_ptr<ScriptedDialogs> dialogs = std::make_shared<ScriptedDialogs>();
    // Bound to the same messenger the channel was registered on.
    std::shared_ptr<FirmwareFiles> files = std::make_shared<FirmwareFiles>(&messenger);
    // An in-memory store handed to the view through its provider, so a test can set a setting and
    // see the view read it.
    std::shared_ptr<MemoryPreferencesStore> preferences = std::make_shared<MemoryPreferencesStore>();
    // Owns the whole widget tree, including `view`. Resetting it destroys the screen.
    std::unique_ptr<state::ProviderScope> window;
    // Not owned here. The route factory sets it, and it is only valid while `window` lives.
    FirmwareMakerView* view = nullptr;
};

} // namespace

TEST_F(FirmwareMakerViewTest, BuildSuggestsTheNameSaveWritesTheFileAndAnyChangeDropsTheResult) {
    show();
    // Before any input, the date field is already filled as two-digit day and month, four-digit
    // year, and time to the second.
    EXPECT_TRUE(
        field("maker-date")
            ->text()
            .contains(QRegularExpression(QStringLiteral("^\\d\\d\\.\\d\\d\\.\\d{4} \\d\\d:\\d\\d:\\d\\d$"))));
    // Build stays disabled until a source is picked.
    EXPECT_FALSE(find<QPushButton>(QStringLiteral("maker-build"))->isEnabled());
    built();
    // The suggested name follows the rule checked in the form tests: source without its last
    // extension, version and day.
    EXPECT_EQ(field("maker-name")->text(), QStringLiteral("board.r2_1.000_05.03.2027.zfw"));
    EXPECT_EQ(find<QWidget>(QStringLiteral("maker-source"))->property("plainText").toString(),
              QStringLiteral("board.r2.bin"));
    // The result panel's rows are read by position. Row 0 gives the header text, row 4 the date as
    // typed, and row 5 the package size in bytes.
    const auto& values = view->findChild<MakerResultPanel*>()->values();
    EXPECT_EQ(values[0]->value(), QStringLiteral("Zelvo-r"));
    EXPECT_EQ(values[4]->value(), QStringLiteral("05.03.2027 09:07:02"));
    EXPECT_EQ(values[5]->value(),
              QString::number(view->state().package->bytes.size()) + QStringLiteral(" байт"));

    const QString target = dir.filePath(QStringLiteral("saved.zfw"));
    dialogs->choose(target);
    ASSERT_TRUE(click("maker-save"));
    ASSERT_TRUE(idle());
    // The save dialog was opened with the suggested name, as `asked` records it.
    EXPECT_TRUE(dialogs->asked.last().startsWith(QStringLiteral("save board.r2_1.000_05.03.2027.zfw")));
    const std::vector<uint8_t>& bytes = view->state().package->bytes;
    // The saved file holds exactly the package bytes.
    EXPECT_EQ(testFileBytes(target),
              QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size())));
    auto* saved = find<FirmwareMessage>(QStringLiteral("maker-saved"));
    EXPECT_TRUE(shown("maker-saved"));
    EXPECT_EQ(saved->title(), QStringLiteral("Файл сохранён"));
    EXPECT_EQ(saved->text(), target);
    ASSERT_TRUE(shown("maker-reveal"));
    EXPECT_EQ(find<QPushButton>(QStringLiteral("maker-reveal"))->text(), QStringLiteral("Показать в папке"));
    ASSERT_TRUE(click("maker-reveal"));
    // Reveal asks the channel to show the saved path.
    EXPECT_TRUE(waitFor([&] { return dialogs->asked.last() == QStringLiteral("reveal ") + target; }));
    // No file manager to show it in: said in Russian.
    dialogs->revealWorks = false;
    ASSERT_TRUE(click("maker-reveal"));
    EXPECT_TRUE(waitFor([&] {
        return failure() == QStringLiteral("Не удалось показать файл: файловый менеджер не найден или не "
                                           "запустился. Откройте папку вручную.");
    })) << failure().toStdString();
    zelvo::testing::keepScreenshot(*window, QStringLiteral("maker-reveal-failed"));

    // A cancelled save clears the message it started by clearing, and nothing else.
    dialogs->cancel();
    ASSERT_TRUE(click("maker-save"));
    ASSERT_TRUE(idle());
    EXPECT_FALSE(view->state().savedPath);
    EXPECT_TRUE(view->state().package);
    EXPECT_TRUE(failure().isEmpty());

    // A refused name is told before any dialog opens.
    const qsizetype asked = dialogs->asked.size();
    setField("maker-name", QStringLiteral("a/b"));
    ASSERT_TRUE(click("maker-save"));
    EXPECT_EQ(dialogs->asked.size(), asked);
    EXPECT_EQ(failure(),
              QStringLiteral("Введите имя файла без символов < > : \" / \\ | ? *, длиной до 180 символов."));
    EXPECT_TRUE(view->state().package);

    // Any parameter, or the target, drops the built file.
    setField("maker-revision", QStringLiteral("2.3"));
    EXPECT_FALSE(view->state().package);
    EXPECT_TRUE(failure().isEmpty());
    EXPECT_FALSE(shown("maker-save"));
    build();
    // Changing the target is enough to drop the package.
    find<QComboBox>(QStringLiteral("maker-target"))->setCurrentIndex(1);
    EXPECT_FALSE(view->state().package);
}

TEST_F(FirmwareMakerViewTest, RefusedSourcesAndFieldsSayWhyAndBuildNothing) {
    show();
    // A wrong extension is refused, and no source is kept.
    pick(QStringLiteral("fw.hex"));
    EXPECT_EQ(failure(), QStringLiteral("Выберите исходную прошивку .bin или .binary."));
    EXPECT_FALSE(view->state().source);
    // The program refuses the size before the screen sees the file; the
    // screen says so as it would itself.
    pick(QStringLiteral("empty.bin"), 0);
    EXPECT_EQ(failure(), QStringLiteral("Размер BIN должен быть от 1 байта до 1 МБ."));
    pick(QStringLiteral("big.bin"), 1'048'577);
    EXPECT_EQ(failure(), QStringLiteral("Размер BIN должен быть от 1 байта до 1 МБ."));
    // The failure message is on screen, not just in state.
    EXPECT_TRUE(shown("maker-failure"));
    pick(QStringLiteral("FW.BIN"));
    EXPECT_TRUE(failure().isEmpty());
    // Once a source is held, the open button's label changes to the text checked here.
    EXPECT_EQ(find<QPushButton>(QStringLiteral("maker-open"))->text(), QStringLiteral("Другой файл"));

    // A failed dialog reports the channel's error; a cancelled one only clears.
    dialogs->failNext();
    ASSERT_TRUE(click("maker-open"));
    ASSERT_TRUE(idle());
    EXPECT_FALSE(failure().isEmpty());
    dialogs->cancel();
    ASSERT_TRUE(click("maker-open"));
    ASSERT_TRUE(idle());
    EXPECT_TRUE(failure().isEmpty());
    EXPECT_EQ(view->state().source->name, QStringLiteral("FW.BIN"));

    // Field refusals stand under their fields and start nothing.
    setField("maker-address", QStringLiteral("abc"));
    setField("maker-version", QStringLiteral(" 1.0* "));
    ASSERT_TRUE(click("maker-build"));
    EXPECT_FALSE(view->state().busy);
    EXPECT_EQ(underField("maker-address"), QStringLiteral("Целое число или 0xHEX"));
    EXPECT_EQ(underField("maker-version"), QStringLiteral("1…19 символов ASCII без *"));
    EXPECT_EQ(underField("maker-revision"), QString());
    EXPECT_TRUE(failure().isEmpty());
    EXPECT_FALSE(view->state().package);

    // The newer model hides the number fields but still reads them.
    setField("maker-version", QStringLiteral("1.000"));
    find<QComboBox>(QStringLiteral("maker-target"))->setCurrentIndex(2);
    EXPECT_FALSE(shown("maker-address"));
    build();
    EXPECT_EQ(failure(), QStringLiteral("Введите целое число; для HEX используйте префикс 0x."));
    EXPECT_FALSE(view->state().package);
    // The options' own checks arrive the same way.
    find<QComboBox>(QStringLiteral("maker-target"))->setCurrentIndex(0);
    setField("maker-address", QStringLiteral("0x08000000"));
    build();
    EXPECT_FALSE(failure().isEmpty());
    EXPECT_FALSE(view->state().package);
}

// The newer model's package carries the DSP image named in the settings, read
// and checked again at every build, or the program alone; the hint and the
// result say which.
TEST_F(FirmwareMakerViewTest, TheNewerModelsPackageCarriesTheNamedDspImageOrTheProgramOnly) {
    show();
    // The program bytes are built by the test helpers from the two given numbers, and the file on
    // disk wraps them.
    const std::vector<uint8_t> bin = zelvo::testing::q40Bin(3000, 6012);
    const QString binPath = dir.filePath(QStringLiteral("q40_app.bin"));
    writeTestFile(binPath, zelvo::testing::q40FileBytes(bin));
    dialogs->choose(binPath);
    ASSERT_TRUE(click("maker-open"));
    ASSERT_TRUE(idle());
    // Index 2 selects the newer model, whose hint names the preference that holds the DSP image.
    find<QComboBox>(QStringLiteral("maker-target"))->setCurrentIndex(2);
    setField("maker-version", QStringLiteral("6.012"));
    const auto hint = [&] { return find<QLabel>(QStringLiteral("maker-hint"))->text(); };
    const auto eeprom = [&] { return find<FirmwareValue>(QStringLiteral("maker-eeprom"))->value(); };
    EXPECT_EQ(hint(),
              QStringLiteral("Q40: STM32 с адреса 0x08008000. Образ EEPROM DSP не задан (настройка "
                             "firmware.q40EepromImageFile): пакет из BIN содержит только STM32, EEPROM "
                             "DSP платформы не меняется. Рекомендуется загрузчик Q40 6.00."));
    build();
    ASSERT_TRUE(view->state().package) << failure().toStdString();
    // With no image set, the package must equal the helpers' program-only package byte for byte.
    EXPECT_EQ(view->state().package->bytes, zelvo::testing::q40ProgramOnlyPackage(bin));
    EXPECT_EQ(eeprom(), QStringLiteral("Без изменений"));
    EXPECT_EQ(find<QLabel>(QStringLiteral("maker-note"))->text(),
              QStringLiteral("Пакет содержит только STM32 · заголовок 256 байт · без шифрования"));
    QApplication::processEvents();
    zelvo::testing::keepScreenshot(*window, QStringLiteral("maker-q40-program-only"));

    const std::vector<uint8_t> image = sim::standInEepromImage().image;
    const QString imagePath = dir.filePath(QStringLiteral("dsp.bin"));
    writeTestFile(imagePath, zelvo::testing::q40FileBytes(image));
    // The preference is set directly on the store. The view only reflects it after its next
    // change.
    preferences->setString(kQ40EepromImagePreference, imagePath.toStdString());
    // The CRC text expected in the hint and result comes from the image's own CRC.
    const QString crc = QString::fromStdString(q40EepromCrcText(q40Crc(image)));
    setField("maker-revision", QStringLiteral("3")); // any change shows the setting anew
    EXPECT_TRUE(hint().contains(QStringLiteral("из образа dsp.bin · 128 КБ · ") + crc))
        << hint().toStdString();
    build();
    ASSERT_TRUE(view->state().package) << failure().toStdString();
    // Reading the package back confirms that the image went in with the full EEPROM size and the
    // image's CRC.
    const Q40FirmwarePackage full = Q40FirmwarePackage::read(view->state().package->bytes);
    EXPECT_EQ(full.eepromSize(), kQ40EepromSize);
    EXPECT_EQ(full.eepromCrc(), q40Crc(image));
    EXPECT_EQ(eeprom(), QStringLiteral("128 КБ · ") + crc);
    // At both widths, with the window made tall, no widget may be cut sideways.
    for (const int width : {1300, 400}) {
        view->resize(width, 2400);
        window->resize(width, 2400);
        zelvo::testing::drainPostedEvents();
        QApplication::processEvents();
        EXPECT_EQ(zelvo::testing::widgetsCutSideways(*window), QStringList()) << width;
        zelvo::testing::keepScreenshot(*window, QStringLiteral("maker-q40-with-eeprom-%1").arg(width));
    }

    // Changed on disk since: the build reads it again and refuses it.
    std::vector<uint8_t> damaged = image;
    // Changing one byte on disk must make the next build refuse the image. This shows the file is
    // read again rather than reused from the earlier build.
    damaged[0] = 0x55;
    writeTestFile(imagePath, zelvo::testing::q40FileBytes(damaged));
    build();
    EXPECT_FALSE(view->state().package);
    EXPECT_EQ(failure(), QStringLiteral("Образ EEPROM DSP \"") + imagePath +
                             QStringLiteral("\" из настройки firmware.q40EepromImageFile не принят: "
                                            "Некорректный selfboot-образ EEPROM."));
    QApplication::processEvents();
    zelvo::testing::keepScreenshot(*window, QStringLiteral("maker-q40-refused-eeprom"));
}

// Publishing needs a built package, a chosen catalog, a folder address and a target folder.
// Writing the catalog makes the same version unacceptable the next time.
TEST_F(FirmwareMakerViewTest, PublishingAddsTheVersionOnceAndTheSecondTimeIsRefused) {
    show();
    const QString catalog = dir.filePath(QStringLiteral("catalog.json"));
    writeTestFile(catalog, kEmptyReleaseCatalog);
    // The target folder the scripted folder picker will later return.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("files")));
    built();
    // Typed before the catalog is chosen. Choosing it replaces the name with the catalog's
    // suggestion but keeps the description and leaves the address empty.
    setField("maker-release-name", QStringLiteral("Typed"));
    find<QPlainTextEdit>(QStringLiteral("maker-release-description"))->setPlainText(QStringLiteral("Новое"));
    chooseCatalog(catalog);
    EXPECT_EQ(field("maker-release-name")->text(), view->state().catalog->suggestedName());
    EXPECT_EQ(find<QPlainTextEdit>(QStringLiteral("maker-release-description"))->toPlainText(),
              QStringLiteral("Новое"));
    EXPECT_EQ(field("maker-release-url")->text(), QString());
    EXPECT_EQ(find<QPushButton>(QStringLiteral("maker-catalog"))->text(), QStringLiteral("Другой JSON"));

    // Without a folder address the release is refused before any folder is asked for.
    const qsizetype asked = dialogs->asked.size();
    ASSERT_TRUE(click("maker-publish"));
    const auto [refusedTitle, refusedText] = resultDialog();
    EXPECT_EQ(refusedTitle, QStringLiteral("Прошивка не выпущена"));
    EXPECT_EQ(refusedText, failure());
    EXPECT_FALSE(failure().isEmpty());
    EXPECT_EQ(dialogs->asked.size(), asked);
    // Nothing is busy after a refusal, so no wait is needed.
    EXPECT_FALSE(view->state().busy);

    // A cancelled folder picker ends it silently.
    setField("maker-release-url", QStringLiteral("https://fw.example.com/zelvo"));
    dialogs->cancel();
    ASSERT_TRUE(click("maker-publish"));
    ASSERT_TRUE(idle());
    EXPECT_TRUE(dialogs->asked.last().startsWith(QStringLiteral("folder ")));
    EXPECT_TRUE(failure().isEmpty());
    EXPECT_EQ(find(QStringLiteral("maker-result-dialog")), nullptr);

    // The package is written into the chosen folder under its suggested name, and a backup of the
    // catalog is made. Both paths appear in the dialog and in the message on the page.
    dialogs->choose(dir.filePath(QStringLiteral("files")));
    ASSERT_TRUE(click("maker-publish"));
    const auto [title, text] = resultDialog();
    EXPECT_EQ(title, QStringLiteral("Новая прошивка выпущена"));
    const QString firmware = dir.filePath(QStringLiteral("files/board.r2_1.000_05.03.2027.zfw"));
    ASSERT_TRUE(view->state().releaseResult);
    const FirmwareReleaseResult result = *view->state().releaseResult;
    EXPECT_EQ(result.firmware, firmware);
    EXPECT_EQ(text, QStringLiteral("Версия 1.000 добавлена в выбранный JSON.\n\nПрошивка: ") + firmware +
                        QStringLiteral("\n\nКаталог: ") + catalog +
                        QStringLiteral("\n\nРезервная копия JSON: ") + result.backup);
    EXPECT_TRUE(QFile::exists(firmware));
    EXPECT_TRUE(QFile::exists(result.backup));
    EXPECT_TRUE(shown("maker-release-result"));
    EXPECT_EQ(find<FirmwareMessage>(QStringLiteral("maker-release-result"))->text(),
              QStringLiteral("Прошивка: ") + firmware + QStringLiteral("\nКаталог: ") + catalog +
                  QStringLiteral("\nКопия JSON: ") + result.backup);
    // After publishing, the saved-file message is hidden while reveal is offered, and savedPath
    // points at the published file, so reveal shows that file.
    EXPECT_FALSE(shown("maker-saved"));
    EXPECT_TRUE(shown("maker-reveal"));
    EXPECT_EQ(view->state().savedPath, firmware);

    // The second time the catalog as written refuses the version.
    ASSERT_TRUE(click("maker-publish"));
    const auto [againTitle, againText] = resultDialog();
    EXPECT_EQ(againTitle, QStringLiteral("Прошивка не выпущена"));
    EXPECT_EQ(againText,
              QStringLiteral("Версия 1.000 уже есть в JSON. Подготовьте прошивку с новым номером версии."));
    EXPECT_EQ(failure(), againText);
    EXPECT_TRUE(view->state().catalog);
    EXPECT_TRUE(view->state().package);

    // Choosing the catalog again offers the folder its entries now give.
    setField("maker-release-url", QString());
    chooseCatalog(catalog);
    EXPECT_EQ(field("maker-release-url")->text(), QStringLiteral("https://fw.example.com/zelvo/"));
}

// The view keeps what the catalog looked like when chosen and compares it before writing. Here a
// single appended space counts as a change: the publish is refused, and the edited file keeps
// exactly those bytes.
TEST_F(FirmwareMakerViewTest, ACatalogChangedOnDiskAfterChoosingIsNotOverwritten) {
    show();
    const QString catalog = dir.filePath(QStringLiteral("catalog.json"));
    writeTestFile(catalog, kEmptyReleaseCatalog);
    built();
    chooseCatalog(catalog);
    setField("maker-release-url", QStringLiteral("https://fw.example.com/zelvo"));
    find<QPlainTextEdit>(QStringLiteral("maker-release-description"))->setPlainText(QStringLiteral("Новое"));
    const QByteArray edited = kEmptyReleaseCatalog + " ";
    writeTestFile(catalog, edited);
    dialogs->choose(dir.path());
    ASSERT_TRUE(click("maker-publish"));
    const auto [title, text] = resultDialog();
    EXPECT_EQ(title, QStringLiteral("Прошивка не выпущена"));
    EXPECT_EQ(text, QStringLiteral("JSON изменился после выбора. Выберите его заново и повторите выпуск."));
    EXPECT_EQ(failure(), text);
    EXPECT_EQ(testFileBytes(catalog), edited);
    EXPECT_FALSE(view->state().releaseResult);
    // A catalog that does not read is told without a dialog and keeps the one chosen before.
    const QString broken = dir.filePath(QStringLiteral("broken.json"));
    writeTestFile(broken, "{");
    dialogs->choose(broken);
    ASSERT_TRUE(click("maker-catalog"));
    ASSERT_TRUE(idle());
    EXPECT_FALSE(failure().isEmpty());
    EXPECT_EQ(view->state().catalog->location(), catalog);
    EXPECT_EQ(find(QStringLiteral("maker-result-dialog")), nullptr);
}

// The build runs on a pool thread: held there, it leaves the UI thread free
// to run its events while the screen shows the busy text with every control
// off, and its outcome arrives when released.
TEST_F(FirmwareMakerViewTest, TheBuildRunsOffTheUiThreadWhileTheScreenStaysLive) {
    // One worker thread, occupied first by a task blocked on `gate`, so the build queued behind it
    // cannot run until the test releases it.
    QThreadPool pool;
    pool.setMaxThreadCount(1);
    QSemaphore gate;
    pool.start([&] { gate.acquire(); });
    show(1300, 800, darkTheme(), firmwareBuilderOn(&pool));
    // A source of one mebibyte less 128 KiB.
    pick(QStringLiteral("large.bin"), 1'048'576 - 131'072);
    setField("maker-sector", QStringLiteral("5"));
    auto* build = find<QPushButton>(QStringLiteral("maker-build"));
    settle();
    // The build button's position is recorded before the click, to show the busy line moves
    // nothing.
    const QPoint at = build->mapToGlobal(QPoint());
    ASSERT_TRUE(click("maker-build"));
    // The busy text is set synchronously by the click, before the build has run.
    EXPECT_EQ(view->state().busy, QStringLiteral("Подготовка и шифрование…"));
    EXPECT_TRUE(shown("maker-busy"));
    settle();
    // The busy line takes no room: nothing moves for it.
    EXPECT_EQ(build->mapToGlobal(QPoint()), at);
    zelvo::testing::keepScreenshot(*window, QStringLiteral("maker-busy"));
    // Every checked control is disabled while the build is held.
    for (const char* name : {"maker-open", "maker-build", "maker-catalog", "maker-version", "maker-target",
                             "maker-release-name"})
        EXPECT_FALSE(find(QString::fromLatin1(name))->isEnabled()) << name;
    bool ran = false;
    // A zero-delay timer firing proves the UI thread's event loop runs while the build is still
    // held.
    QTimer::singleShot(0, view, [&] { ran = true; });
    EXPECT_TRUE(waitFor([&] { return ran; }));
    EXPECT_TRUE(view->state().busy);
    // Releasing the gate lets the worker run the build, and its outcome is delivered back to the
    // view.
    gate.release();
    ASSERT_TRUE(idle());
    ASSERT_TRUE(view->state().package) << failure().toStdString();
    EXPECT_TRUE(find(QStringLiteral("maker-open"))->isEnabled());
}

// A build whose screen went meanwhile ends in nothing.
TEST_F(FirmwareMakerViewTest, ABuildOutlivingItsScreenChangesNothing) {
    // The same blocked one-thread pool, so the build is still queued when the window is destroyed.
    QThreadPool pool;
    QSemaphore gate;
    pool.setMaxThreadCount(1);
    pool.start([&] { gate.acquire(); });
    show(1300, 800, darkTheme(), firmwareBuilderOn(&pool));
    pick(QStringLiteral("fw.bin"));
    ASSERT_TRUE(click("maker-build"));
    // The screen goes while the build is queued. The pool is then drained and the events
    // processed, so any result arrives with no view left, and the test only needs to get through
    // that.
    window.reset();
    gate.release();
    pool.waitForDone();
    QApplication::processEvents();
    SUCCEED();
}

// Widths 999 and 1000 straddle the two-column breakpoint, and 400 is the narrowest. The window is
// made tall so the whole page fits, and no widget may be cut sideways.
TEST_F(FirmwareMakerViewTest, PanelsStandInTwoColumnsFromTheirBreakpointAndNothingIsCutAtAnyWidth) {
    const QString longName =
        QStringLiteral("очень_длинное_имя_исходной_прошивки_для_основной_платы_ревизии_2.bin");
    for (const AppTheme* theme : {&darkTheme(), &lightTheme()}) {
        for (int width : {1300, 999, 519, 400}) {
            const QString name = shotName("maker", width, *theme);
            SCOPED_TRACE(name.toStdString());
            show(width, 800, *theme);
            // A source name cut to 60 characters plus ".bin" stresses the width of the source and
            // name fields.
            built(longName.left(60) + QStringLiteral(".bin"));
            const QString catalog = dir.filePath(QStringLiteral("catalog.json"));
            writeTestFile(catalog, kEmptyReleaseCatalog);
            chooseCatalog(catalog);
            // An invalid name followed by a click on Save puts a refusal message on the page for
            // the layout check.
            setField("maker-name", QStringLiteral("a/b"));
            ASSERT_TRUE(click("maker-save"));
            view->resize(view->width(), 2400);
            window->resize(width, 2400);
            QApplication::processEvents();
            EXPECT_EQ(view->twoColumns(), width >= 1000);
            EXPECT_EQ(zelvo::testing::widgetsCutSideways(*window), QStringList());
            zelvo::testing::keepScreenshot(*window, name);
            // And once with the number fields hidden for the newer model.
            find<QComboBox>(QStringLiteral("maker-target"))->setCurrentIndex(2);
            zelvo::testing::drainPostedEvents();
            QApplication::processEvents();
            zelvo::testing::keepScreenshot(*window, name + QStringLiteral("-q40"));
        }
    }
}

TEST_F(FirmwareMakerViewTest, AFieldsMessageGoesOnceItsValueIsFixed) {
    show();
    pick(QStringLiteral("fw.bin"));
    // Only a failed build check shows a field's message.
    setField("maker-version", QStringLiteral(" 1.0* "));
    ASSERT_TRUE(click("maker-build"));
    EXPECT_EQ(underField("maker-version"), QStringLiteral("1…19 символов ASCII без *"));
    // Still refused while it is being fixed, then passed.
    setField("maker-version", QStringLiteral("1.0*5"));
    EXPECT_EQ(underField("maker-version"), QStringLiteral("1…19 символов ASCII без *"));
    setField("maker-version", QStringLiteral("1.005"));
    EXPECT_EQ(underField("maker-version"), QString());
    EXPECT_FALSE(field("maker-version")->property("invalid").toBool());
    // A field that showed nothing waits for the build to be checked.
    setField("maker-revision", QStringLiteral("2.*"));
    EXPECT_EQ(underField("maker-revision"), QString());
}

// At the narrowest window, a middle width and the desktop size, in both
// themes: a build that clears the message of an earlier operation leaves its
// button under the pointer, however the pointer moves on; the message's room
// goes with the user's next operation.
TEST_F(FirmwareMakerViewTest, ABuildThatClearsAMessageLeavesItsButtonUnderThePointer) {
    // An unreadable catalog is what puts a failure message on the page before the build.
    const QString broken = dir.filePath(QStringLiteral("broken.json"));
    writeTestFile(broken, "{");
    for (const auto& [width, height] : {std::pair{400, 600}, std::pair{900, 700}, std::pair{1300, 800}})
        for (const AppTheme* theme : {&darkTheme(), &lightTheme()}) {
            const QString name = shotName("maker-fit", width, *theme);
            SCOPED_TRACE(name.toStdString());
            show(width, height, *theme);
            auto* scroll = find<QScrollArea>(QStringLiteral("maker-scroll"));
            pick(QStringLiteral("fw.bin"));
            dialogs->choose(broken);
            ASSERT_TRUE(click("maker-catalog"));
            ASSERT_TRUE(idle());
            ASSERT_TRUE(shown("maker-failure"));
            settle();

            // Scrolled to the button, as the user would.
            auto* build = find<QPushButton>(QStringLiteral("maker-build"));
            // Scrolling first and resting the pointer over the button reproduce where the user's
            // click lands.
            scroll->ensureWidgetVisible(build);
            settle();
            QTest::mouseMove(build, build->rect().center());
            const QPoint before = build->mapToGlobal(QPoint());
            QTest::mouseClick(build, Qt::LeftButton);
            ASSERT_TRUE(idle());
            ASSERT_TRUE(view->state().package) << failure().toStdString();
            settle();
            // The build clears the earlier message yet keeps its room, so the button stays where
            // the pointer was.
            EXPECT_EQ(build->mapToGlobal(QPoint()), before)
                << "the build button moved from under the pointer";
            zelvo::testing::keepScreenshot(*window, name + QStringLiteral("-built"));
            // Moving the pointer away must not collapse that room either.
            QTest::mouseMove(window.get(), QPoint(2, 2));
            settle();
            EXPECT_EQ(build->mapToGlobal(QPoint()), before) << "the page closed up as the pointer moved";
            // The user's next operation gives the room back.
            dialogs->cancel();
            ASSERT_TRUE(click("maker-open"));
            ASSERT_TRUE(idle());
            settle();
            EXPECT_FALSE(shown("maker-status"));
        }
}

// The user picks a program, builds, saves and picks a catalog, heading for
// each button with the pointer and moving it on after: the fields and the
// two buttons stay where they stand but where the user's own action adds a
// message (the saved file's), and a pointer move never shifts them.
TEST_F(FirmwareMakerViewTest, ControlsMoveOnlyWhereTheUsersActionAddsAMessageNeverWithThePointer) {
    const QString source = dir.filePath(QStringLiteral("fw.bin"));
    writeTestFile(source, QByteArray(1000, '\x42'));
    const QString catalog = dir.filePath(QStringLiteral("catalog.json"));
    writeTestFile(catalog, kEmptyReleaseCatalog);
    // A saved path long enough to take lines of its own at any width.
    const QString folder =
        dir.filePath(QStringLiteral("папка_для_готовых_файлов_обновления_основной_платы_и_звуковой_карты/"
                                    "выпуски_для_установщиков_с_проверенными_параметрами_устройства"));
    // Creating the long folder before the loop lets every size and theme save into it.
    ASSERT_TRUE(QDir().mkpath(folder));
    for (const QSize size : {QSize(1300, 800), QSize(400, 600)})
        for (const AppTheme* theme : {&darkTheme(), &lightTheme()}) {
            const int width = size.width();
            const int height = size.height();
            const QString name = shotName("maker-steps", width, *theme);
            SCOPED_TRACE(name.toStdString());
            show(width, height, *theme);
            auto* scroll = find<QScrollArea>(QStringLiteral("maker-scroll"));
            // One user step: scroll to the button, bring the pointer over it, click, wait and
            // settle, then move the pointer on three times. Places are compared at each stage.
            // Only a step whose `addsMessage` is true may move controls on the click, and no
            // pointer move may move them.
            const auto step = [&](const char* button, bool addsMessage, const char* shot) {
                SCOPED_TRACE(button);
                auto* target = find<QPushButton>(QString::fromLatin1(button));
                // Scrolled to the button, as the user would.
                scroll->ensureWidgetVisible(target);
                settle();
                const std::map<QString, QRect> before = places();
                QTest::mouseMove(target, target->rect().center());
                settle();
                // Just hovering must not move anything.
                EXPECT_EQ(moved(before, places()), "") << "moved as the pointer came";
                QTest::mouseClick(target, Qt::LeftButton);
                ASSERT_TRUE(idle());
                settle();
                const std::map<QString, QRect> after = places();
                if (!addsMessage) {
                    EXPECT_EQ(moved(before, after), "") << "moved by an action that told nothing";
                }
                zelvo::testing::keepScreenshot(*window,
                                               name + QStringLiteral("-") + QString::fromLatin1(shot));
                // The pointer goes on: over a field, across the panels, off them.
                for (const QPoint at : {field("maker-version")->mapTo(window.get(), QPoint(4, 4)),
                                        QPoint(width / 2, height / 2), QPoint(2, 2)}) {
                    QTest::mouseMove(window.get(), at);
                    settle();
                    EXPECT_EQ(moved(after, places()), "") << "moved with the pointer";
                }
            };
            dialogs->choose(source);
            step("maker-open", false, "bin");
            ASSERT_TRUE(view->state().source);
            step("maker-build", false, "built");
            ASSERT_TRUE(view->state().package) << failure().toStdString();
            dialogs->choose(QDir(folder).filePath(QStringLiteral("fw.zfw")));
            // Saving is the one step allowed to move controls, because it adds the saved-file
            // message with the long path.
            step("maker-save", true, "saved");
            ASSERT_TRUE(view->state().savedPath);
            dialogs->choose(catalog);
            step("maker-catalog", false, "json");
            ASSERT_TRUE(view->state().catalog) << failure().toStdString();
        }
}
