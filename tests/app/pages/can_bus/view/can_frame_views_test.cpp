/*
 * Widget tests for the CAN page views: byte-cell colours and geometry, the frame details panel,
 * the frame list with its accessibility tree, and the timing dialog. Views are fed fixed frames
 * from viewFrame and sample. They are checked through object names, accessible texts and the
 * clipboard, and saved as PNGs when ZELVO_SCREENSHOT_DIR is set. Extended id 0x18DA00F1 is
 * 416940273 in decimal and 0x123 is 291, which gives keys such as "1:416940273" and "1:291".
 */
#include "app/components/theme/app_theme_scope.h"
#include "app/components/theme/theme_definition.h"
#include "app/pages/can_bus/view/can_frame_details.h"
#include "app/pages/can_bus/view/can_frame_list.h"
#include "app/pages/can_bus/view/can_frame_style.h"
#include "app/pages/can_bus/view/can_timing_dialog.h"
#include "tests/support/accessible_tree.h"
#include "tests/support/event_loop.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace zelvo;

namespace {

QString screenshotDir() {
    // This is empty when the variable is unset, which turns screenshots off.
    return qEnvironmentVariable("ZELVO_SCREENSHOT_DIR");
}

void save(QWidget& widget, const QString& name) {
    if (!screenshotDir().isEmpty())
        widget.grab().save(QDir(screenshotDir()).filePath(QStringLiteral("can-%1.png").arg(name)));
}

CanFrame viewFrame(CanIdType type, uint32_t id, std::vector<uint8_t> data, int64_t count = 0,
                   int64_t periodUs = 0) {
    // dlc follows the data length. Every frame gets one fixed receive time, so anything drawn from
    // it is the same on each run.
    const int dlc = static_cast<int>(data.size());
    return CanFrame{type,
                    id,
                    dlc,
                    CanMicroseconds{periodUs},
                    count,
                    std::move(data),
                    CanTimePoint{CanMicroseconds{1741079103007000}}};
}

std::shared_ptr<CanFrameListData> sample(bool compact) {
    auto data = std::make_shared<CanFrameListData>();
    data->compact = compact;
    // The three rows are an 8-byte standard frame, a 2-byte extended frame and an empty frame,
    // with counts 41, 0 and 3 and periods 12345 µs, 100 ms and 0.
    data->frames = {viewFrame(CanIdType::standard, 0x7E8, {0x10, 0xFF, 0, 1, 2, 3, 4, 5}, 41, 12345),
                    viewFrame(CanIdType::extended, 0x18DA00F1, {0xA0, 0xFF}, 0, 100000),
                    viewFrame(CanIdType::standard, 7, {}, 3, 0)};
    // The 0x7E8 row ends with a level of 2.0, which is above 1. The extended row has a level for
    // its first byte only.
    data->activity = {{"0:2024", {0.98, 0.28, 0, 0, 0, 0, 0, 2.0}}, {"1:416940273", {0.5}}};
    CanTimingResult matched;
    matched.matches[0] = "≈5 с";
    data->timing = {{"0:2024", matched}, {"1:416940273", CanTimingResult{{}, true}}};
    // Selecting the extended row is what the list test later reads as the selected accessible
    // state.
    data->selectedKey = "1:416940273";
    return data;
}

} // namespace

TEST(CanFrameViewsTest, ByteCellsBlendFromNeutralToAlertAndWrap) {
    const CanColors dark = CanColors(kDarkPalette);
    // Level 0 unmatched and level 5 matched are the two extremes being compared.
    const CanHexByteLook still = canHexByteLook(dark, 0, false);
    const CanHexByteLook busy = canHexByteLook(dark, 5, true);
    EXPECT_EQ(still.text, dark.primaryText());
    EXPECT_EQ(busy.text, dark.alert()) << "levels above 1 are drawn as 1";
    // Fill opacity is about 0.19 for the busy cell and about 0.09 for the still one. The border is
    // transparent when still and uses the accent colour when busy.
    EXPECT_NEAR(busy.fill.alphaF(), 0.19, 0.01);
    EXPECT_NEAR(still.fill.alphaF(), 0.09, 0.01);
    EXPECT_EQ(still.border.alpha(), 0);
    EXPECT_EQ(busy.border, dark.accent());

    // Eight 30×20 cells fit in 100 px as follows. x steps by 34 (0, 34, 68). The fourth cell would
    // end at 132, past 100, so it starts a new line at y = 20 + 5 = 25.
    const auto rects = canByteCellRects(8, 100, QSize(30, 20));
    EXPECT_EQ(rects[2].topLeft(), QPoint(68, 0));
    EXPECT_EQ(rects[3].topLeft(), QPoint(0, 25)) << "wraps 5 px below";
    const auto columns = canTableColumnRects(1000, 10);
    // At a width of 1000 px, the fourth column gets 568 px.
    EXPECT_EQ(columns[3].width(), 1000 - 32 - 400);
}

TEST(CanFrameViewsTest, DetailsShowTheFrameByteByByte) {
    CanTimingResult timing;
    timing.matches[1] = "≈5 с";
    // Activity {0.5} covers byte 0 only, while the timing match is on byte 1.
    CanFrameDetails details(viewFrame(CanIdType::extended, 0x123, {0x10, 0xFF}, 0, 12345), {0.5}, timing);
    // Extended ids are written with eight hex digits.
    EXPECT_EQ(details.findChild<QLabel*>("can-details-id")->text(), "0x00000123");
    const auto* byte0 = details.findChild<CanHexByte*>("can-byte-1:291-0");
    const auto* byte1 = details.findChild<CanHexByte*>("can-byte-1:291-1");
    ASSERT_TRUE(byte0 && byte1);
    EXPECT_EQ(byte0->activity(), 0.5);
    EXPECT_EQ(byte1->activity(), 0.0) << "a short activity list leaves later bytes still";
    EXPECT_TRUE(byte1->matched());
    const QString facts = details.findChild<QLabel*>("can-details-facts")->text();
    // A frame count of 0 shows as one frame. 12345 µs shows as 12.3 ms, with a dot rather than the
    // comma that canSeconds uses.
    EXPECT_TRUE(facts.contains(QString::fromUtf8("Кадров: 1"))) << facts.toStdString();
    EXPECT_TRUE(facts.contains(QString::fromUtf8("Период: 12.3 мс"))) << facts.toStdString();
    EXPECT_EQ(details.findChild<QLabel*>("can-details-timing")->text(), QString::fromUtf8("B1 · ≈5 с"));
    details.findChild<QPushButton*>("can-details-copy")->click();
    // The copied text is the id, the length in brackets, then each byte in hex.
    EXPECT_EQ(QApplication::clipboard()->text(), "0x00000123 [2] 10 FF");

    // An empty frame with no timing result gets the empty label and neither byte cells nor a
    // timing label.
    CanFrameDetails empty(viewFrame(CanIdType::standard, 7, {}), {}, std::nullopt);
    EXPECT_EQ(empty.findChild<QLabel*>("can-details-empty")->text(), QString::fromUtf8("Пустой кадр"));
    EXPECT_EQ(empty.findChild<CanHexByte*>(), nullptr);
    EXPECT_EQ(empty.findChild<QLabel*>("can-details-timing"), nullptr);
}

TEST(CanFrameViewsTest, ListRowsReportTapsAndRenderInBothThemes) {
    // Four passes run: dark and light themes, each wide and compact. The wide pass adds a details
    // panel next to the list.
    for (const bool light : {false, true}) {
        for (const bool compact : {false, true}) {
            QWidget host;
            applyTheme(host, light ? lightTheme() : darkTheme());
            auto* layout = new QVBoxLayout(&host);
            auto* list = new CanFrameList(&host);
            layout->addWidget(list);
            if (!compact)
                layout->addWidget(new CanFrameDetails(sample(compact)->frames[0], {0.98, 0.28},
                                                      sample(compact)->timing.at("0:2024"), &host));
            list->setListData(sample(compact), "", "");
            std::optional<CanFrame> tapped;
            list->setOnSelect([&](const CanFrame& f) { tapped = f; });
            host.resize(compact ? QSize(420, 700) : QSize(1100, 900));
            host.show();
            // Row geometry is read only after pending events are drained and the items are laid
            // out.
            zelvo::testing::drainPostedEvents();
            list->view().doItemsLayout();
            // Row keys are "can-row-" plus the frame key; index 1 holds the extended frame.
            EXPECT_EQ(list->model().data(list->model().index(1), CanFrameListModel::keyRole).toString(),
                      "can-row-1:416940273");
            const QRect row = list->view().visualRect(list->model().index(1));
            ASSERT_TRUE(row.isValid());
            EXPECT_GT(row.height(), compact ? 32 : 24);
            // A tool outside the program finds the painted row and its byte
            // cell by their keys, with what they show and where.
            QAccessibleInterface* rowNode = zelvo::testing::findAccessible(&host, "can-row-1:416940273");
            ASSERT_TRUE(rowNode);
            EXPECT_TRUE(rowNode->text(QAccessible::Name).startsWith("0x18DA00F1"))
                << rowNode->text(QAccessible::Name).toStdString();
            // There are two children, one per byte of the two-byte extended frame, and no third
            // cell exists.
            EXPECT_EQ(rowNode->childCount(), 2);
            QAccessibleInterface* cell = zelvo::testing::findAccessible(&host, "can-byte-1:416940273-1");
            ASSERT_TRUE(cell);
            EXPECT_EQ(cell->text(QAccessible::Value), "FF");
            EXPECT_EQ(cell->parent(), rowNode);
            EXPECT_TRUE(rowNode->rect().contains(cell->rect())) << "the cell lies within its row";
            // The row is selected because selectedKey names it.
            EXPECT_TRUE(rowNode->state().selected);
            EXPECT_EQ(zelvo::testing::findAccessible(&host, "can-byte-1:416940273-2"), nullptr);
            // Pressing the accessible row runs the setOnSelect callback with that row's frame.
            rowNode->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
            ASSERT_TRUE(tapped);
            EXPECT_EQ(tapped->id, 0x18DA00F1u);
            save(host,
                 QStringLiteral("list-%1-%2").arg(compact ? "narrow" : "wide", light ? "light" : "dark"));
        }
    }
    QWidget host;
    auto* list = new CanFrameList(&host);
    // With empty list data the view is hidden and the given title appears in the empty-state
    // label.
    list->setListData(std::make_shared<CanFrameListData>(), QString::fromUtf8("Ожидание CAN-кадров"), "hint");
    EXPECT_FALSE(list->view().isVisibleTo(&host));
    EXPECT_EQ(list->findChild<QLabel*>("can-empty-title")->text(), QString::fromUtf8("Ожидание CAN-кадров"));
}

TEST(CanFrameViewsTest, TimingDialogRefusesBadFieldsAndAppliesGoodOnes) {
    for (const bool light : {false, true}) {
        CanTimingDialog dialog(CanTimingFilter{});
        applyTheme(dialog, light ? lightTheme() : darkTheme());
        // The outer optional records whether finished fired at all, and the inner one whether it
        // carried a filter. This keeps cancel distinct from no signal.
        std::optional<std::optional<CanTimingFilter>> result;
        QObject::connect(&dialog, &CanTimingDialog::finished,
                         [&](std::optional<CanTimingFilter> f) { result = f; });
        const auto field = [&](const char* name) {
            return dialog.findChild<QLineEdit*>(QString("can-timing-") + name);
        };
        EXPECT_EQ(field("tolerance")->text(), "0,5");
        // Tolerance 5 equals the default interval of 5, and 2,5 is not whole, so apply must
        // refuse.
        field("tolerance")->setText("5");
        field("confirmations")->setText("2,5");
        dialog.findChild<QPushButton*>("can-timing-apply")->click();
        // finished is not emitted while a field is wrong. Each bad field shows its own message in
        // its own error label.
        EXPECT_FALSE(result);
        EXPECT_EQ(dialog.findChild<QLabel*>("can-timing-error-tolerance")->text(),
                  QString::fromUtf8("Допуск должен быть меньше интервала"));
        EXPECT_EQ(dialog.findChild<QLabel*>("can-timing-error-confirmations")->text(),
                  QString::fromUtf8("От 2 до 20, целое число"));
        dialog.resize(640, 720);
        dialog.show();
        save(dialog, QStringLiteral("timing-dialog-%1").arg(light ? "light" : "dark"));

        field("tolerance")->setText("0,5");
        // With both fields corrected, "3,0" is read as 3 confirmations.
        field("confirmations")->setText("3,0");
        dialog.findChild<QPushButton*>("can-timing-apply")->click();
        ASSERT_TRUE(result && *result);
        EXPECT_EQ((*result)->confirmations, 3);
        // Cancel emits finished with no filter, which replaces the earlier result.
        dialog.findChild<QPushButton*>("can-timing-cancel")->click();
        EXPECT_FALSE(*result);
    }
}
