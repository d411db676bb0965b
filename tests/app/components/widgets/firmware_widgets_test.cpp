/*
 * Checks the firmware page widgets. It covers the size text, the value row that shows a dash for
 * blank input, the message whose title takes the accent or error tone, the logo render, and the
 * panels. Tests that call applyTheme set application-wide palette state. The fixture's TearDown
 * clears the palette property, style sheet and palette after each test, so the next one starts
 * from defaults. Colours are checked against a separately built AppPalette for the same
 * brightness, or against kDarkPalette.
 */
#include "app/components/theme/app_theme_scope.h"
#include "app/components/theme/theme_definition.h"
#include "app/components/widgets/firmware_widgets.h"
#include "app/components/widgets/selectable_text.h"
#include "app/components/widgets/text_tone.h"
#include "app/components/widgets/tone_label.h"
#include "tests/support/layout_checks.h"

#include <QApplication>
#include <QBoxLayout>
#include <QTextCursor>

#include <gtest/gtest.h>

using namespace zelvo;

namespace {

// A fixture for tests that theme the application, plus a helper that reads the colour text is
// drawn in.
class FirmwareWidgetsTest : public ::testing::Test {
protected:
    // Undoes applyTheme so themes never leak from one test into the next.
    void TearDown() override {
        qApp->setProperty("zelvoLightPalette", QVariant());
        qApp->setStyleSheet(QString());
        QApplication::setPalette(QPalette());
    }

    // The colour the first character of a selectable text is drawn in.
    static QColor textColor(const SelectableText& text) {
        QTextCursor cursor(text.document());
        // QTextCursor::charFormat gives the format of the character just before the cursor, so
        // stepping one character forward reads the first character.
        cursor.movePosition(QTextCursor::NextCharacter);
        return cursor.charFormat().foreground().color();
    }
};

} // namespace

TEST(FirmwareSize, BytesKibAndMibWithTheirDecimalsAndOtherTextsUnchanged) {
    // Under 1024 the size stays in bytes. From 1024 it is in KB with one decimal, so 1536/1024
    // shows 1.5. 1048575/1024 = 1023.999 rounds to 1024.0 while still in KB. From 1048576 it is in
    // MB with two decimals: 5767168/1048576 = 5.5, and 1048832 is 256 bytes over 1 MB, so it shows
    // 1.00. Text that is not a whole non-negative number, or is too large, comes back unchanged.
    const std::pair<const char*, const char*> cases[] = {
        {"0", "0 байт"},
        {"1023", "1023 байт"},
        {"1024", "1.0 КБ"},
        {"1536", "1.5 КБ"},
        {"1048575", "1024.0 КБ"},
        {"1048576", "1.00 МБ"},
        {"1048832", "1.00 МБ"},
        {"5767168", "5.50 МБ"},
        {"abc", "abc"},
        {"-5", "-5"},
        {"", ""},
        {"12.5", "12.5"},
        {"99999999999999999999", "99999999999999999999"},
    };
    for (const auto& [text, shown] : cases)
        EXPECT_EQ(formatFirmwareSize(QString::fromUtf8(text)), QString::fromUtf8(shown)) << text;
}

TEST_F(FirmwareWidgetsTest, ValuesShowADashForBlankAndKeepTheirColourWhenReplaced) {
    applyTheme(*qApp, darkTheme());
    // Two spaces count as blank, so the em dash is shown.
    FirmwareValue value(QStringLiteral("Версия"), QStringLiteral("  "));
    EXPECT_EQ(value.label(), QStringLiteral("Версия"));
    EXPECT_EQ(value.value(), QStringLiteral("—"));
    // A lone hyphen, padded or not, is treated as blank too.
    for (const char* blank : {"-", " - ", ""}) {
        value.setValue(QString::fromUtf8(blank));
        EXPECT_EQ(value.value(), QStringLiteral("—")) << '"' << blank << '"';
    }
    value.setValue(QStringLiteral("1.000"));
    EXPECT_EQ(value.value(), QStringLiteral("1.000"));
    auto* shown = value.findChild<SelectableText*>();
    ASSERT_NE(shown, nullptr);
    // Replacing the text must keep the primary tone of the dark palette.
    EXPECT_EQ(textColor(*shown), toneColor(kDarkPalette, TextTone::primary)) << "new text keeps the colour";
}

TEST_F(FirmwareWidgetsTest, MessagesTakeTheErrorOrAccentColourAndHideAnEmptyText) {
    for (bool light : {false, true}) {
        applyTheme(*qApp, light ? lightTheme() : darkTheme());
        // Built on its own, to compare against what the themed widget shows.
        const AppPalette palette(light);
        // The false makes it a plain message, so the title takes the accent tone.
        FirmwareMessage message(QStringLiteral("Файл сохранён"), QString(), false, AppGlyph::check);
        message.show();
        auto* title = message.findChild<ToneLabel*>();
        ASSERT_NE(title, nullptr);
        EXPECT_EQ(title->palette().color(QPalette::WindowText), toneColor(palette, TextTone::accent));
        EXPECT_EQ(message.text(), QString());
        // An empty text hides its selectable body.
        EXPECT_FALSE(message.findChild<SelectableText*>()->isVisible());

        // Switching to error moves the title to the error tone, while the body text takes the
        // secondary tone.
        message.setError(true);
        message.setTitle(QStringLiteral("Операция не выполнена"));
        message.setText(QStringLiteral("Версия: используйте 1…19 символов ASCII без звёздочки."));
        EXPECT_TRUE(message.isError());
        EXPECT_EQ(title->palette().color(QPalette::WindowText), toneColor(palette, TextTone::error));
        EXPECT_EQ(message.title(), QStringLiteral("Операция не выполнена"));
        EXPECT_EQ(message.text(), QStringLiteral("Версия: используйте 1…19 символов ASCII без звёздочки."));
        EXPECT_TRUE(message.findChild<SelectableText*>()->isVisible());
        EXPECT_EQ(textColor(*message.findChild<SelectableText*>()), toneColor(palette, TextTone::secondary));
    }
}

// The mark is drawn from the program's own resource, in nothing but the
// accent of the theme.
TEST_F(FirmwareWidgetsTest, TheLogoIsTheMarkInTheAccentColour) {
    for (bool light : {false, true}) {
        // The logo is drawn for each theme's accent without applying the theme.
        const QColor accent = AppPalette(light).accent();
        const QImage image =
            FirmwareLogo::render(accent, FirmwareLogo::kSize).convertToFormat(QImage::Format_ARGB32);
        int opaque = 0;
        int clear = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QColor pixel = image.pixelColor(x, y);
                // Only fully opaque and fully clear pixels are counted; anti-aliased edges fall in
                // neither count.
                if (pixel.alpha() == 255) {
                    // Every fully opaque pixel must be exactly the accent colour.
                    ++opaque;
                    EXPECT_EQ(pixel.rgb(), accent.rgb()) << x << "," << y;
                } else if (pixel.alpha() == 0) {
                    ++clear;
                }
            }
        // Both the sun and the name are there, and the rest is see-through.
        EXPECT_GT(opaque, 1500);
        // More than half the image must be fully clear.
        EXPECT_GT(clear, image.width() * image.height() / 2);
    }
}

// A highlighted panel is tinted inside its frame; a neutral one shows the surface.
TEST_F(FirmwareWidgetsTest, HighlightedPanelsAreTintedAndTheBrandReadsInBothThemes) {
    for (bool light : {false, true}) {
        applyTheme(*qApp, light ? lightTheme() : darkTheme());
        QWidget window;
        window.setAutoFillBackground(true);
        auto* column = new QVBoxLayout(&window);
        // A brand row, a neutral panel and a highlighted panel form a long-text page to check
        // against sideways cutting.
        column->addWidget(new FirmwareBrand(&window));
        auto* neutral = new FirmwarePanel(&window);
        neutral->content()->addWidget(
            new FirmwareHeading(QStringLiteral("Файл обновления"), AppGlyph::save, neutral));
        neutral->content()->addWidget(
            new FirmwareValue(QStringLiteral("Размер .zfw"), formatFirmwareSize("1048832"), neutral));
        auto* highlighted = new FirmwarePanel(&window, true);
        highlighted->content()->addWidget(
            new FirmwareMessage(QStringLiteral("Файл сохранён"),
                                QStringLiteral("/home/installer/Прошивки/очень длинная папка с релизами "
                                               "платформы/board.r2_1.000_05.03.2027.zfw"),
                                false, AppGlyph::check, highlighted));
        highlighted->content()->addWidget(
            new FirmwareMessage(QStringLiteral("Операция не выполнена"),
                                QStringLiteral("Размер BIN должен быть от 1 байта до 1 МБ."), true,
                                AppGlyph::error, highlighted));
        column->addWidget(neutral);
        column->addWidget(highlighted);
        column->addStretch(1);
        window.resize(420, 760);
        window.show();
        QApplication::processEvents();
        // An empty list means no widget in the window is cut off at its side.
        EXPECT_EQ(zelvo::testing::widgetsCutSideways(window), QStringList());
        EXPECT_EQ(window.findChild<FirmwareLogo*>(QStringLiteral("firmware-logo"))->size(),
                  FirmwareLogo::kSize);

        const QImage neutralImage = neutral->grab().toImage();
        const QImage highlightedImage = highlighted->grab().toImage();
        const QColor surface = AppPalette(light).surface();
        // Four pixels above the bottom centre, inside the panel's frame, where only its fill
        // shows.
        const QPoint inside(neutral->width() / 2, neutral->height() - 4);
        EXPECT_EQ(neutralImage.pixelColor(inside).rgb(), surface.rgb());
        // The same spot on the highlighted panel must differ from the plain surface, so it carries
        // a tint.
        EXPECT_NE(
            highlightedImage.pixelColor(QPoint(highlighted->width() / 2, highlighted->height() - 4)).rgb(),
            surface.rgb());
        // Keeps an image of each theme's page.
        zelvo::testing::keepScreenshot(window,
                                       QStringLiteral("firmware-widgets-%1").arg(light ? "light" : "dark"));
    }
}
