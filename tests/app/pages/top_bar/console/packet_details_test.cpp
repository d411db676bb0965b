/*
 * Tests the packet details view that showPacketDetails opens over a page hosted in a Navigator.
 * The fixture builds a window whose navigator has the single route "/", which creates a QLineEdit
 * and stores it in page. It then opens the details over that page and drains posted events so the
 * popup is shown and laid out before any checks. Depending on the window width the popup is a
 * ModalDialog or a BottomSheet, and the static helpers find the PacketDetails, its panel and its
 * named parts in either case. The closed counter counts calls of the close callback.
 */
#include "app/pages/top_bar/console/view/packet_details.h"

#include "app/components/navigation/bottom_sheet.h"
#include "app/components/navigation/modal_dialog.h"
#include "app/components/navigation/navigator.h"
#include "app/components/theme/text_styles.h"
#include "app/components/utilities/responsive.h"
#include "app/components/widgets/selectable_text.h"
#include "app/components/widgets/text_tone.h"
#include "tests/support/event_loop.h"
#include "tests/support/input_events.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using namespace zelvo;
using zelvo::testing::drainPostedEvents;

namespace {

// Builds a received message from raw text bytes over usbHid. The size is passed explicitly, so
// high or control bytes reach the decoder unchanged and an empty view gives a zero-length message.
CommandMsg incoming(std::string_view bytes) {
    return byteToCommandMsg(bytes.size(), reinterpret_cast<const uint8_t*>(bytes.data()),
                            ExchangeInterface::usbHid);
}

// A window with a navigator whose one page the details open over.
class PacketDetailsTest : public ::testing::Test {
protected:
    // The text scale is reset so a scaled test does not leak into the next one. The window is
    // destroyed with its navigator and popups, and then posted events are drained so whatever that
    // destruction posted is handled before the next test starts.
    void TearDown() override {
        Responsive::setTextScale(1.0);
        window.reset();
        drainPostedEvents();
    }

    void makeWindow(QSize size) {
        window = std::make_unique<QWidget>();
        auto* layout = new QVBoxLayout(window.get());
        layout->setContentsMargins(0, 0, 0, 0);
        RouteTable routes;
        // The route factory also records the widget it creates in page, so page stays null until
        // the navigator builds the "/" route.
        routes.add(QStringLiteral("/"), [this](QWidget* parent) { return page = new QLineEdit(parent); });
        // The navigator is parented to the window, so replacing or resetting window also deletes
        // the navigator, its routes and any popup open over them.
        navigator = new Navigator(std::move(routes), QStringLiteral("/"), window.get());
        layout->addWidget(navigator);
        window->resize(size);
    }

    // The dialog or sheet with the details.
    QWidget* openOver(QSize size, const CommandMsg& message) {
        // The window is shown before opening so the popup is sized against the real navigator
        // geometry.
        makeWindow(size);
        window->show();
        // The close callback only counts calls, letting tests check that each way of closing
        // reports exactly once.
        QWidget* popup = showPacketDetails(page, message, [this] { ++closed; });
        drainPostedEvents();
        return popup;
    }

    static PacketDetails* detailsOf(const QWidget* popup) { return popup->findChild<PacketDetails*>(); }
    // A dialog exposes its panel directly. A sheet's panel is looked up as the child named
    // "bottom-sheet", and the result is null if none exists.
    static QWidget* panelOf(QWidget* popup) {
        if (auto* dialog = qobject_cast<ModalDialog*>(popup))
            return dialog->panel();
        return popup->findChild<QWidget*>(QStringLiteral("bottom-sheet"));
    }
    static void dismiss(QWidget* popup) {
        if (auto* dialog = qobject_cast<ModalDialog*>(popup))
            dialog->dismiss();
        else
            qobject_cast<BottomSheet*>(popup)->dismiss();
    }

    // Accessible names are collected in the order findChildren returns them, so comparing the
    // whole list also checks badge order.
    static QStringList badges(const QWidget* details) {
        QStringList texts;
        for (const QWidget* badge : details->findChildren<QWidget*>(QStringLiteral("packet-badge")))
            texts << badge->accessibleName();
        return texts;
    }

    // Returns null when no child has that name and type; tests rely on that null to assert that a
    // part is absent.
    template <class T = QWidget> static T* part(const QWidget* details, const char* name) {
        return details->findChild<T*>(QString::fromLatin1(name));
    }

    std::unique_ptr<QWidget> window;
    Navigator* navigator = nullptr;
    QLineEdit* page = nullptr;
    int closed = 0;
};

} // namespace

TEST_F(PacketDetailsTest, AReceivedVolumeReplyIsExplained) {
    // This reply is eight bytes long, which is where the "8 байт" badge below comes from. The time
    // badge must match the message's own time text.
    CommandMsg message = incoming("4 3 0 30");
    QWidget* popup = openOver({1000, 800}, message);
    ASSERT_NE(popup, nullptr);
    PacketDetails* details = detailsOf(popup);
    ASSERT_NE(details, nullptr);
    EXPECT_EQ(part<QLabel>(details, "packet-title")->text(), QStringLiteral("Звук → Громкость"));
    EXPECT_EQ(part<SelectableText>(details, "packet-source-text")->text(), QStringLiteral("4 3 0 30"));
    EXPECT_EQ(badges(details),
              (QStringList{"RX · Платформа → приложение", "Usb-Hid", QString::fromStdString(message.time),
                           "8 байт", "Формат распознан"}));
    EXPECT_EQ(part<SelectableText>(details, "packet-summary")->text(),
              QStringLiteral("Принято значение громкости: 30 из 60."));
    // A recognised reply carries no notes, so the notes box must not exist.
    EXPECT_EQ(part(details, "packet-notes"), nullptr);

    QStringList fields;
    // Each row is flattened to "name | value | meaning". A failed contains check then prints every
    // row for comparison.
    for (QWidget* row : details->findChildren<QWidget*>(QStringLiteral("packet-field")))
        fields << part<QLabel>(row, "packet-field-name")->text() + " | " +
                      part<SelectableText>(row, "packet-field-value")->text() + " | " +
                      part<QLabel>(row, "packet-field-meaning")->text();
    EXPECT_TRUE(fields.contains(QStringLiteral("Код регулятора | 0 | Общая громкость")))
        << fields.join('\n').toStdString();
    EXPECT_TRUE(fields.contains(QStringLiteral("Громкость | 30 | Шкала приложения 0…60")))
        << fields.join('\n').toStdString();
}

TEST_F(PacketDetailsTest, TheWindowWidthChoosesDialogOrSheet) {
    struct Case {
        QSize window;
        bool dialog;
    };
    // The first two widths sit either side of 700: width 700 gives a dialog and width 699 gives a
    // sheet. The 1600 case checks that a wide window keeps the dialog panel bounded and centred.
    for (const Case c : {Case{{700, 800}, true}, Case{{699, 800}, false}, Case{{1600, 900}, true}}) {
        SCOPED_TRACE(c.window.width());
        QWidget* popup = openOver(c.window, incoming("4 3 0 30"));
        EXPECT_EQ(qobject_cast<ModalDialog*>(popup) != nullptr, c.dialog);
        EXPECT_EQ(qobject_cast<BottomSheet*>(popup) != nullptr, !c.dialog);
        const QRect panel = panelOf(popup)->geometry();
        // For a dialog the panel is at most 920 wide, at least 24 from the left edge, at most 88%
        // of the window height (704 of 800) and horizontally centred. For a sheet it is 90% tall
        // within one pixel (720 of 800), ends on the last row (799) and spans the full width.
        if (c.dialog) {
            EXPECT_LE(panel.width(), 920);
            EXPECT_GE(panel.left(), 24);
            EXPECT_LE(panel.height(), static_cast<int>(c.window.height() * 0.88));
            EXPECT_EQ(panel.center().x(), QRect(QPoint(), c.window).center().x());
        } else {
            EXPECT_NEAR(panel.height(), c.window.height() * 0.9, 1);
            EXPECT_EQ(panel.bottom(), c.window.height() - 1);
            EXPECT_EQ(panel.width(), c.window.width());
        }
    }
}

TEST_F(PacketDetailsTest, CloseButtonOutsideTapEscapeAndDragAwayCloseIt) {
    // Each act gets a freshly opened popup, and closed is zeroed after opening so only closings
    // caused by the act itself are counted.
    const auto closeBy = [&](const std::function<void(QWidget*)>& act, QSize size) {
        QWidget* popup = openOver(size, incoming("0 3 1"));
        closed = 0;
        act(popup);
        drainPostedEvents();
        return closed;
    };
    EXPECT_EQ(closeBy(
                  [](QWidget* o) {
                      QTest::mouseClick(
                          o->findChild<QAbstractButton*>(QStringLiteral("packet-details-close")),
                          Qt::LeftButton);
                  },
                  {900, 700}),
              1);
    // At 900 wide the popup is a dialog, and (3, 3) on the popup lies outside its panel, so the
    // click lands on the surrounding area.
    EXPECT_EQ(closeBy([](QWidget* o) { QTest::mouseClick(o, Qt::LeftButton, {}, QPoint(3, 3)); }, {900, 700}),
              1);
    EXPECT_EQ(closeBy([](QWidget* o) { QTest::keyClick(o, Qt::Key_Escape); }, {900, 700}), 1);
    EXPECT_EQ(closeBy([](QWidget* o) { QTest::mouseClick(panelOf(o), Qt::LeftButton, {}, QPoint(40, 40)); },
                      {900, 700}),
              0)
        << "a tap inside keeps it open";
    // At 500 wide the popup is a sheet. Its handle is dragged 600 pixels down in two moves and
    // released, which must close it.
    EXPECT_EQ(closeBy(
                  [](QWidget* o) {
                      QWidget* handle = o->findChild<QWidget*>(QStringLiteral("bottom-sheet-handle"));
                      ASSERT_NE(handle, nullptr);
                      const QPoint start = handle->rect().center();
                      QTest::mousePress(handle, Qt::LeftButton, {}, start);
                      QTest::mouseMove(handle, start + QPoint(0, 300));
                      QTest::mouseMove(handle, start + QPoint(0, 600));
                      QTest::mouseRelease(handle, Qt::LeftButton, {}, start + QPoint(0, 600));
                  },
                  {500, 800}),
              1);
    // Dragged a little, the sheet stays between its two heights.
    auto* sheet = qobject_cast<BottomSheet*>(openOver({500, 800}, incoming("0 3 1")));
    ASSERT_NE(sheet, nullptr);
    EXPECT_DOUBLE_EQ(sheet->heightFraction(), 0.9);
    // Height fractions are clamped: 0.2 rises to 0.5 and 1.0 falls to 0.98, while a fresh sheet
    // opens at 0.9.
    sheet->setHeightFraction(0.2);
    EXPECT_DOUBLE_EQ(sheet->heightFraction(), 0.5);
    sheet->setHeightFraction(1.0);
    EXPECT_DOUBLE_EQ(sheet->heightFraction(), 0.98);
}

TEST_F(PacketDetailsTest, AnEmptyMessageShowsADashAndZeroBytes) {
    // An empty message is invalid. It shows a dash as its source text, reports zero bytes and gets
    // an error-toned notes box.
    CommandMsg empty = incoming("");
    QWidget* details = detailsOf(openOver({900, 700}, empty));
    EXPECT_EQ(part<SelectableText>(details, "packet-source-text")->text(), QStringLiteral("—"));
    EXPECT_TRUE(badges(details).contains(QStringLiteral("0 байт")));
    EXPECT_TRUE(badges(details).contains(QStringLiteral("Ошибка формата")));
    ASSERT_NE(part(details, "packet-notes"), nullptr);
    EXPECT_EQ(part<SelectableText>(details, "packet-notes-text")->tone(), TextTone::error);
}

TEST_F(PacketDetailsTest, ARawCanFrameShowsItsBytesAsEscapedText) {
    // The length 3 is given explicitly so all three bytes are kept. The expectation shows the
    // control byte escaped as \x01, the 0xff byte replaced by U+FFFD and the printable byte kept
    // as A.
    const std::string frame = std::string("3 0 0 ") + std::string("\x01\xff\x41", 3);
    EXPECT_EQ(
        part<SelectableText>(detailsOf(openOver({900, 700}, incoming(frame))), "packet-source-text")->text(),
        QStringLiteral("3 0 0 \\x01\uFFFDA"));
}

TEST_F(PacketDetailsTest, NotesAreDrawnByStatusAndTheFieldHeadingAlwaysShows) {
    struct Case {
        PacketDecodeStatus status;
        std::vector<std::string> notes;
        std::optional<TextTone> tone; // none: no notes box
        const char* badge;
    };
    const Case cases[] = {
        {PacketDecodeStatus::partial,
         {"Первая заметка.", "Вторая."},
         TextTone::secondary,
         "Частичный разбор"},
        {PacketDecodeStatus::invalid, {"Ошибка."}, TextTone::error, "Ошибка формата"},
        {PacketDecodeStatus::decoded, {}, std::nullopt, "Формат распознан"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.badge);
        // The view is built straight from a hand-made description with no fields, so only the
        // status decides the badge and the notes box. The fields heading must still appear with
        // zero field rows.
        PacketDescription description;
        description.title = "Заголовок";
        description.summary = "Итог.";
        description.status = c.status;
        description.notes = c.notes;
        PacketDetails details(PacketSnapshot::of(incoming("2 1")), description);
        EXPECT_TRUE(badges(&details).contains(QString::fromUtf8(c.badge)));
        EXPECT_NE(part(&details, "packet-fields-heading"), nullptr);
        EXPECT_TRUE(details.findChildren<QWidget*>(QStringLiteral("packet-field")).isEmpty());
        auto* notes = part<SelectableText>(&details, "packet-notes-text");
        ASSERT_EQ(notes != nullptr, c.tone.has_value());
        if (notes) {
            EXPECT_EQ(notes->tone(), *c.tone);
            // Notes are joined one per line, so the line count equals the number of notes.
            EXPECT_EQ(notes->text().split('\n').size(), static_cast<qsizetype>(c.notes.size()));
        }
    }
}

TEST_F(PacketDetailsTest, FieldRowsStackWhenNarrowOrAtALargeTextScale) {
    // The boundaries are asserted directly. At scale 1.0 width 650 stays side by side and 649
    // stacks. At width 900, scale 1.4 stays side by side and 1.5 stacks.
    EXPECT_FALSE(packetFieldsStacked(650, 1.0));
    EXPECT_TRUE(packetFieldsStacked(649, 1.0));
    EXPECT_FALSE(packetFieldsStacked(900, 1.4));
    EXPECT_TRUE(packetFieldsStacked(900, 1.5));

    struct Case {
        QSize window;
        double scale;
        bool stacked;
    };
    // The 1200-wide window stacks only at scale 1.5, while the 500-wide window stacks by width
    // alone. The scale is set before opening so the view is built under it.
    for (const Case c :
         {Case{{1200, 800}, 1.0, false}, Case{{1200, 800}, 1.5, true}, Case{{500, 800}, 1.0, true}}) {
        SCOPED_TRACE(std::to_string(c.window.width()) + " at " + std::to_string(c.scale));
        Responsive::setTextScale(c.scale);
        PacketDetails* details = detailsOf(openOver(c.window, incoming("4 3 0 30")));
        EXPECT_EQ(details->fieldsStacked(), c.stacked);
        QWidget* row = details->findChildren<QWidget*>(QStringLiteral("packet-field")).value(0);
        ASSERT_NE(row, nullptr);
        const QRect name = part(row, "packet-field-name")->geometry();
        const QRect value = part(row, "packet-field-value")->geometry();
        // In a stacked row the value sits below the name. Side by side, the name column is exactly
        // 170 wide.
        EXPECT_EQ(value.top() > name.top(), c.stacked);
        if (!c.stacked) {
            EXPECT_EQ(name.width(), 170);
        }
    }
}

TEST_F(PacketDetailsTest, KeyboardFocusStaysInsideTheOpenView) {
    for (QSize size : {QSize(900, 700), QSize(500, 800)}) {
        SCOPED_TRACE(size.width());
        makeWindow(size);
        // The window must really be active for keyboard focus to move. The page gets focus first,
        // so focus escaping the view would land on it.
        ASSERT_TRUE(zelvo::testing::showActive(*window));
        page->setFocus();
        ASSERT_EQ(QApplication::focusWidget(), page);
        QWidget* popup = showPacketDetails(page, incoming("4 3 0 30"));
        drainPostedEvents();
        // More presses than the view has focusable parts: a chain that leaves
        // the view would reach the field beneath.
        for (int i = 0; i < 30; ++i) {
            QWidget* focused = QApplication::focusWidget();
            ASSERT_NE(focused, nullptr);
            ASSERT_TRUE(focused == popup || popup->isAncestorOf(focused)) << "focus left the view";
            QTest::keyClick(focused, Qt::Key_Tab);
        }
        // The popup is closed before the next size, whose makeWindow replaces the whole window.
        dismiss(popup);
        drainPostedEvents();
    }
}

TEST_F(PacketDetailsTest, TheViewIsARouteOfItsOwnOverThePage) {
    makeWindow({900, 700});
    window->show();
    Route* pageRoute = Navigator::routeOf(page);
    ASSERT_NE(pageRoute, nullptr);
    ASSERT_TRUE(pageRoute->isCurrent());

    // Opening pushes a popup route, so the page's route stops being current and the popup fills
    // the navigator's rectangle.
    QWidget* popup = showPacketDetails(page, incoming("4 3 0 30"), [this] { ++closed; });
    EXPECT_FALSE(pageRoute->isCurrent()) << "the page beneath is not the current route";
    ASSERT_NE(navigator->current(), nullptr);
    EXPECT_TRUE(navigator->current()->isPopup());
    EXPECT_EQ(popup->geometry(), navigator->rect());

    // The QPointer observes the popup's destruction. waitFor polls because removal may finish
    // after the click returns.
    QPointer<QWidget> gone = popup;
    QTest::mouseClick(popup->findChild<QAbstractButton*>(QStringLiteral("packet-details-close")),
                      Qt::LeftButton);
    EXPECT_TRUE(pageRoute->isCurrent());
    EXPECT_EQ(closed, 1);
    EXPECT_TRUE(zelvo::testing::waitFor([&] { return gone.isNull(); }));

    // Taken away with its route: the closing is reported all the same.
    showPacketDetails(page, incoming("0 3 1"), [this] { ++closed; });
    // Popping the route without using the view's own controls must still run the close callback
    // once.
    navigator->pop();
    EXPECT_TRUE(zelvo::testing::waitFor([&] { return closed == 2; }));
    EXPECT_TRUE(pageRoute->isCurrent());

    // Under no navigator there is nothing to open it over.
    QWidget loose;
    EXPECT_EQ(showPacketDetails(&loose, incoming("0 3 1")), nullptr);
}
