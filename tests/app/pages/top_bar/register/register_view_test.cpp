/*
 * Drives the register screen through the widgets a user touches (typing into named fields,
 * clicking named buttons, picking a chip) and checks both the widgets' text and the view's model,
 * while the simulated platform's register store is seeded or read through `registers`. Reads are
 * seen from the platform side as the text commands it received, so tests can count them and check
 * the chip and address they name. The auto-read delay, the read time-out and the busy spinner move
 * only when a test advances the manual clock, so a read is always started before the clock passes
 * its limit. The later tests render the screen at several widths in both themes and check layout
 * and colours instead of traffic.
 */
#include "app/components/theme/app_theme_scope.h"
#include "app/components/theme/theme_definition.h"
#include "app/components/widgets/busy_arc.h"
#include "app/pages/top_bar/register/view/register.h"
#include "app/pages/top_bar/register/view/register_widgets.h"
#include "sim/features/registers.h"
#include "tests/app/driver/screen_on_link_fixture.h"
#include "tests/support/layout_checks.h"

#include <QApplication>
#include <QBoxLayout>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QProcessEnvironment>
#include <QTest>

using namespace zelvo;
using namespace zelvo::testing;
using namespace std::chrono_literals;

namespace {

// The register screen on the app's own link to a simulated platform; the
// screen's delays and time-outs run on a manual clock.
class RegisterViewSimTest : public ScreenOnLinkFixture<RegisterView> {
protected:
    // Looks a widget up by object name anywhere under the window and returns null when there is
    // none; the tests rely on that null to prove a widget is absent, as with the ninth bit cell.
    template <class T = QWidget> T* find(const QString& name) const { return window->findChild<T*>(name); }
    QLineEdit* field(const char* name) const { return find<QLineEdit>(QString::fromUtf8(name)); }
    QString text(const char* name) const { return field(name)->text(); }
    QString message() const { return find<QLabel>(QStringLiteral("register-message"))->text(); }
    QAbstractButton* button(const char* name) const { return find<QAbstractButton>(QString::fromUtf8(name)); }
    void click(const char* name) { QTest::mouseClick(button(name), Qt::LeftButton); }
    void type(const char* name, const QString& keys) { QTest::keyClicks(field(name), keys); }
    // Select-all followed by one Backspace empties the field through real key events, so the same
    // validation and hex/decimal sync run as when a user deletes the text. Typing an empty string
    // afterwards leaves the field empty.
    void clearAndType(const char* name, const QString& keys) {
        field(name)->selectAll();
        QTest::keyClick(field(name), Qt::Key_Backspace);
        type(name, keys);
    }
    // Switches the chip through the view's own method and not through the combo box, so no mouse
    // interaction with the list is needed.
    void choose(ControlDevice chip) { view->selectChip(chip); }
    // The change runs on the simulated platform's register feature, so values seeded here are what
    // later reads return.
    void registers(const std::function<void(sim::SimRegisters&)>& change) {
        platform().inspect<sim::SimRegisters>(change);
    }
    // Counts the commands the platform received that begin with "1 9 ", the form reads take in
    // these tests ("1 9 7 16" for chip 7, address 16). A write begins "1 9=", so the character
    // after 9 is '=' and not a space, and it is not counted.
    long readsSent() const {
        const auto sent = platformReceived();
        return std::count_if(sent.begin(), sent.end(),
                             [](const std::string& t) { return t.rfind("1 9 ", 0) == 0; });
    }
    // A read in flight sets the model's reading flag; waiting for it to clear covers a reply, a
    // dropped reply and a time-out alike.
    bool idle() const { return !view->model().reading; }
};

} // namespace

// Before any link exists the read and write buttons are disabled although the message already says
// ready. The first chip shows two hex digits for address and value and eight bit cells, so bit 7
// exists and bit 8 does not.
TEST_F(RegisterViewSimTest, OpensOnTheFirstChipWithNothingToReadWhileDisconnected) {
    show();
    EXPECT_EQ(find<QComboBox>(QStringLiteral("register-device"))->currentText(),
              QStringLiteral("ЦАП AK4440"));
    EXPECT_EQ(text("register-address-hex"), QStringLiteral("00"));
    EXPECT_EQ(text("register-address-dec"), QStringLiteral("0"));
    EXPECT_EQ(text("register-value-hex"), QStringLiteral("00"));
    EXPECT_EQ(find<QLabel>(QStringLiteral("register-value-validation"))->text(),
              QStringLiteral("0x00 – 0xFF"));
    EXPECT_EQ(message(), QStringLiteral("Готово к чтению"));
    EXPECT_FALSE(button("register-read")->isEnabled());
    EXPECT_FALSE(button("register-write")->isEnabled());
    EXPECT_EQ(find<RegisterBitCell>(QStringLiteral("register-bit-7"))->shown(), QStringLiteral("0"));
    EXPECT_EQ(find(QStringLiteral("register-bit-8")), nullptr);
}

TEST_F(RegisterViewSimTest, ReadsChipSevenAddressSixteenAndRejectsAValueOutOfRange) {
    // Chip 7 at address 16 holds a full 32-bit value; chip 0 at address 5 holds 256, one above the
    // first chip's 0xFF maximum, to provoke the range error.
    registers([](sim::SimRegisters& r) {
        r.values[{7, 16}] = 0xDEADBEEF;
        r.values[{0, 5}] = 256;
    });
    show();
    connectByHand();
    choose(ControlDevice::dspAdau1452);
    // Typing 16 in decimal updates the hex field to "0010": on this chip the address shows as four
    // hex digits.
    clearAndType("register-address-dec", QStringLiteral("16"));
    EXPECT_EQ(text("register-address-hex"), QStringLiteral("0010"));
    click("register-read");
    ASSERT_TRUE(waitFor([this] { return idle(); }));
    const auto sent = platformReceived();
    // The read reaches the platform as "1 9 7 16": chip 7, then the address in decimal.
    EXPECT_NE(std::find(sent.begin(), sent.end(), "1 9 7 16"), sent.end());
    EXPECT_EQ(view->model().value, 0xDEADBEEF);
    EXPECT_EQ(text("register-value-hex"), QStringLiteral("DEADBEEF"));
    EXPECT_EQ(message(), QStringLiteral("Прочитано с платформы"));

    choose(ControlDevice::dacAk4440);
    // Hex 5 is address 5 on chip 0, where the out-of-range 256 was stored.
    clearAndType("register-address-hex", QStringLiteral("5"));
    click("register-read");
    ASSERT_TRUE(waitFor([this] { return idle(); }));
    EXPECT_EQ(message(), QStringLiteral("Получено значение вне диапазона выбранного устройства."));
    // The refused reply does not reach the model: its value is 0 and not 256.
    EXPECT_EQ(view->model().value, 0);
}

TEST_F(RegisterViewSimTest, ABurstOfTypingWithAutoReadGivesOneRead250msAfterTheLastKey) {
    show();
    connectByHand();
    const long before = readsSent();
    // With auto-read on, each address change schedules a read after a quiet period instead of
    // reading at once.
    click("register-auto-read");
    ASSERT_TRUE(view->model().autoRead);
    field("register-address-dec")->selectAll();
    // Three keys 200 ms apart build the address 123; each gap is under 250 ms, so the pending read
    // is pushed back every time and none is sent.
    for (QChar key : QStringLiteral("123")) {
        QTest::keyClicks(field("register-address-dec"), QString(key));
        manualClock->advance(200ms);
    }
    EXPECT_EQ(readsSent(), before);
    // 50 ms more makes 250 ms since the last key, and exactly one read goes out, for the final
    // address 123 on chip 0.
    manualClock->advance(50ms);
    ASSERT_TRUE(waitFor(
        [this] { return idle() && view->model().message == QStringLiteral("Прочитано с платформы"); }));
    EXPECT_EQ(readsSent(), before + 1);
    EXPECT_EQ(platformReceived().back(), "1 9 0 123");

    // The same address again reads nothing.
    view->changeNumber(QStringLiteral("123"), 10, true);
    manualClock->advance(1s);
    // Delivers whatever the clock advance posted, so a scheduled read would have been counted
    // before the check.
    drainPostedEvents();
    EXPECT_EQ(readsSent(), before + 1);
}

TEST_F(RegisterViewSimTest, StepsWrapBitsToggleAndBadDecimalsAreRefused) {
    show();
    // Minus at address 0 wraps to the first chip's top address, 0xFF, which is 255 in decimal.
    click("register-address-minus");
    EXPECT_EQ(text("register-address-hex"), QStringLiteral("FF"));
    EXPECT_EQ(text("register-address-dec"), QStringLiteral("255"));

    choose(ControlDevice::dspAdau1452);
    // On the 32-bit chip, bit 31 alone is 2^31 = 2147483648, hex 80000000.
    click("register-bit-31");
    EXPECT_EQ(text("register-value-dec"), QStringLiteral("2147483648"));
    EXPECT_EQ(text("register-value-hex"), QStringLiteral("80000000"));
    // Typed with a "0x" prefix, the field keeps only the eight hex digits, and decimal follows at
    // 4294967295.
    clearAndType("register-value-hex", QStringLiteral("0xFFFFFFFF"));
    EXPECT_EQ(text("register-value-hex"), QStringLiteral("FFFFFFFF")) << "a pasted prefix is dropped";
    EXPECT_EQ(text("register-value-dec"), QStringLiteral("4294967295"));
    // Plus at 0xFFFFFFFF wraps to 0, in the field and in the model.
    click("register-value-plus");
    EXPECT_EQ(text("register-value-hex"), QStringLiteral("00000000"));
    EXPECT_EQ(view->model().value, 0);

    choose(ControlDevice::dacAk4440);
    // Back on the first chip the field already holds two digits, so none of the three keys is
    // taken.
    type("register-value-hex", QStringLiteral("ABC"));
    EXPECT_EQ(text("register-value-hex"), QStringLiteral("00")) << "two digits at most";
    // 300 is over 255: the decimal field keeps the text, but the value is refused, so the hex
    // field empties, write is disabled and each bit cell shows a dash in place of a digit.
    clearAndType("register-value-dec", QStringLiteral("300"));
    EXPECT_EQ(find<QLabel>(QStringLiteral("register-value-validation"))->text(),
              QStringLiteral("Допустимо от 0 до 255"));
    EXPECT_EQ(text("register-value-hex"), QString());
    EXPECT_FALSE(button("register-write")->isEnabled());
    EXPECT_EQ(find<RegisterBitCell>(QStringLiteral("register-bit-0"))->shown(), QStringLiteral("—"));
    // An empty address is refused in the same way: it gets its own validation text and its hex
    // field empties too.
    clearAndType("register-address-dec", QString());
    EXPECT_EQ(find<QLabel>(QStringLiteral("register-address-validation"))->text(),
              QStringLiteral("Введите адрес"));
    EXPECT_EQ(text("register-address-hex"), QString());
}

TEST_F(RegisterViewSimTest, ASilentPlatformTimesOutAndWritesGoOutWithoutReadBack) {
    show();
    connectByHand();
    // Value first, then address, both in decimal: the write goes out for address 3 with value 255
    // on chip 0.
    clearAndType("register-value-dec", QStringLiteral("255"));
    clearAndType("register-address-dec", QStringLiteral("3"));
    click("register-write");
    EXPECT_EQ(message(), QStringLiteral("Команда записи отправлена"));
    ASSERT_TRUE(waitFor([this] {
        const auto sent = platformReceived();
        // The write is sent as "1 9=0 3 255": chip 0, address 3, value 255. The message above
        // already reports it as sent before the platform has it, hence the wait.
        return !sent.empty() && sent.back() == "1 9=0 3 255";
    }));
    long values = 0;
    // The simulated store now holds 255 at chip 0, address 3, which confirms the write landed.
    registers([&values](sim::SimRegisters& r) { values = r.values.at({0, 3}); });
    EXPECT_EQ(values, 255);

    // From here the platform takes commands but sends no reply, so the next read can only end by
    // time-out.
    platform().setSilent(true);
    auto* read = button("register-read");
    // Icon cache keys tell pixmaps apart: a different key means another picture was set on the
    // button.
    const qint64 idleIcon = read->icon().cacheKey();
    click("register-read");
    EXPECT_EQ(read->text(), QStringLiteral("Чтение…"));
    const qint64 turning = read->icon().cacheKey();
    EXPECT_NE(turning, idleIcon) << "a spinner in place of the download icon";
    // One spinner step of the manual clock redraws the arc, so the icon changes again.
    manualClock->advance(kBusyArcStep);
    EXPECT_NE(read->icon().cacheKey(), turning) << "the spinner turns";
    // The rest of 3 s from the click reaches the read time-out: the busy state ends, the first
    // icon's key returns and the field keeps the written 255 instead of clearing.
    manualClock->advance(3s - kBusyArcStep);
    EXPECT_TRUE(idle());
    EXPECT_EQ(read->icon().cacheKey(), idleIcon);
    EXPECT_EQ(message(), QStringLiteral("Платформа не ответила. Повторите чтение."));
    EXPECT_EQ(text("register-value-dec"), QStringLiteral("255"));
}

TEST_F(RegisterViewSimTest, AReplyForAnotherChipAfterASwitchIsDropped) {
    registers([](sim::SimRegisters& r) {
        r.values[{7, 0}] = 77;
        // Replies come 150 ms late, which leaves time to switch chip while the read is out.
        r.replyDelay = 150ms;
    });
    show();
    connectByHand();
    choose(ControlDevice::dspAdau1452);
    click("register-read");
    // The switch happens before chip 7's reply of 77 arrives, so that value must not be shown as
    // chip 0's.
    choose(ControlDevice::dacAk4440);
    ASSERT_TRUE(waitFor([this] { return idle(); }));
    EXPECT_EQ(view->model().value, 0);
    EXPECT_EQ(text("register-value-dec"), QStringLiteral("0"));
    EXPECT_FALSE(view->model().error.has_value()) << "a dropped read shows no message";
    EXPECT_EQ(message(), QStringLiteral("Готово к чтению"));
}

// A refused value frames both its fields in the theme's error colour and
// keeps their themed background, also once the value is good again.
TEST_F(RegisterViewSimTest, ARefusedValueFramesItsFieldsInTheThemesErrorColour) {
    for (bool light : {false, true}) {
        SCOPED_TRACE(light ? "light" : "dark");
        const AppTheme& theme = light ? lightTheme() : darkTheme();
        show(600, 800, theme);
        // Grabs the field's own pixels at mid-height: column 0 is taken as the frame, a column 4
        // pixels in from the right edge as the background inside it.
        const auto look = [this](const char* name) {
            QLineEdit* shown = field(name);
            const QImage image = shown->grab().toImage();
            const int middle = shown->height() / 2;
            return std::pair{image.pixelColor(0, middle), image.pixelColor(shown->width() - 4, middle)};
        };
        // 300 is refused (over 255) and 30 is accepted, so the second pass proves the frame loses
        // the error colour again while the background stays the theme's surface.
        for (const char* text : {"300", "30"}) {
            clearAndType("register-value-dec", QString::fromUtf8(text));
            const bool refused = QString::fromUtf8(text) == QStringLiteral("300");
            for (const char* name : {"register-value-hex", "register-value-dec"}) {
                const auto [frame, background] = look(name);
                EXPECT_EQ(background, theme.palette.surface()) << name << " " << text;
                EXPECT_EQ(frame == toneColor(theme.palette, TextTone::error), refused) << name << " " << text;
            }
        }
    }
}

// From the narrowest width up nothing is cut sideways and every bit cell is
// at its full height, with the widest chip and a refused value.
TEST_F(RegisterViewSimTest, EveryWidthFromTheNarrowestShowsTheWholeScreen) {
    // Runs from 380 up to 1300 pixels wide, so each layout the screen switches between is met at
    // least once.
    for (int width : {380, 600, 760, 850, 1300}) {
        SCOPED_TRACE(width);
        show(width, 800);
        // The 32-bit chip has the most bit cells, and ten nines (over 4294967295) is refused, so
        // the validation line also takes room.
        choose(ControlDevice::stm32f405);
        clearAndType("register-value-dec", QStringLiteral("9999999999"));
        // Lets the layouts settle before any geometry is measured.
        QApplication::processEvents();
        // An empty list means no widget was reported as cut at its sides.
        EXPECT_EQ(widgetsCutSideways(*window), QStringList());
        for (auto* cell : window->findChildren<RegisterBitCell*>())
            EXPECT_GE(cell->height(), cell->sizeHint().height()) << cell->objectName().toStdString();
    }
}

// Wide, medium and narrow, both themes, plain and with every error line and
// the longest numbers; with ZELVO_SCREENSHOT_DIR set the pictures are kept there.
TEST_F(RegisterViewSimTest, RendersWideAndNarrowInBothThemes) {
    // Connects once before the loops; every pass then shows the screen on the same live link.
    connectByHand();
    for (int width : {1300, 900, 600, 380})
        for (bool light : {false, true})
            for (bool failed : {false, true}) {
                show(width, 800, light ? lightTheme() : darkTheme());
                // The failed pass uses the 32-bit chip with the largest address, 4294967295 (2^32
                // − 1), and a refused value, then lets a read time out, so the time-out message is
                // on screen as well.
                choose(failed ? ControlDevice::stm32f405 : ControlDevice::dspAdau1452);
                clearAndType("register-value-hex", QStringLiteral("80F0A5"));
                if (failed) {
                    clearAndType("register-address-dec", QStringLiteral("4294967295"));
                    clearAndType("register-value-dec", QStringLiteral("9999999999"));
                    // Silence is switched on only around this read, so the next pass gets replies
                    // again.
                    platform().setSilent(true);
                    click("register-read");
                    manualClock->advance(3s);
                    platform().setSilent(false);
                }
                QApplication::processEvents();
                // A positive width shows the byte group named register-byte-3 was laid out at this
                // width.
                const QRect bits = find(QStringLiteral("register-byte-3"))->geometry();
                EXPECT_GT(bits.width(), 0);
                // Names run like "register-380-light-error", or without the suffix for the plain
                // pass.
                keepScreenshot(*window, QStringLiteral("register-%1-%2%3")
                                            .arg(width)
                                            .arg(light ? "light" : "dark")
                                            .arg(failed ? "-error" : ""));
            }
}
