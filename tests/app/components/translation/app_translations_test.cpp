/*
 * Checks how the application picks its language and what the translation service serves.
 * chooseLocale takes a saved choice when one is present, otherwise the system locale, and always
 * ends at English or Russian. AppTranslations, once initialized from a store or from explicit
 * values, returns table texts, sets the default QLocale and can install Qt's own Russian catalog.
 * That catalog is removed again when the service is destroyed. The test saves the default locale
 * first and restores it at the end.
 */
#include "app/components/translation/app_translations.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QLocale>
#include <gtest/gtest.h>

using namespace zelvo;

TEST(AppTranslations, SavedLocaleElseSystemLocaleEnglishOrRussian) {
    struct Case {
        std::optional<std::string> saved;
        std::string system;
        std::string expected;
    };
    // A saved choice beats the system one, and a region or script still reads as English. A saved
    // but unsupported language such as "de" gives Russian, not the system's English. Any system
    // locale other than English, "C" included, also falls to Russian.
    const Case cases[] = {
        {std::nullopt, "en_GB", "en"}, {std::nullopt, "de_DE", "ru"}, {std::nullopt, "ru_RU", "ru"},
        {"ru", "en_US", "ru"},         {"en", "ru_RU", "en"},         {"en_US", "de_DE", "en"},
        {"en-Latn-US", "ru", "en"},    {"de", "en_GB", "ru"},         {"", "en_GB", "ru"},
        {std::nullopt, "C", "ru"},     {"iw", "en_GB", "ru"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(chooseLocale(c.saved, c.system), c.expected)
            << c.saved.value_or("<nothing>") << " / " << c.system;
}

TEST(AppTranslations, ServesTheChosenLocalesTableAndToolkitTexts) {
    // QLocale() copies the current default, which initialize changes below.
    const QLocale before;
    MemoryPreferencesStore store;
    // The saved preference is the only input to the first service.
    store.setString(kLocaleKey, "en");
    {
        AppTranslations translations;
        translations.initialize(store);
        EXPECT_EQ(translations.locale(), "en");
        EXPECT_EQ(translations.text(LocaleKeys::pageHome), QStringLiteral("Home"));
        EXPECT_EQ(QLocale().language(), QLocale::English);
        // With English chosen, the call installs nothing and reports false.
        EXPECT_FALSE(translations.installToolkitTranslations(*QCoreApplication::instance()));
    }
    {
        AppTranslations translations;
        // Nothing saved and a German system, so Russian is chosen.
        translations.initialize(std::nullopt, "de_DE");
        EXPECT_EQ(translations.text(LocaleKeys::pageHome), QStringLiteral("Дом"));
        // An unknown key comes back as itself.
        EXPECT_EQ(translations.text("noSuchKey"), QStringLiteral("noSuchKey"));
        EXPECT_EQ(QLocale().language(), QLocale::Russian);

        const QString qm =
            QLibraryInfo::path(QLibraryInfo::TranslationsPath) + QStringLiteral("/qtbase_ru.qm");
        // Runs only where Qt's Russian catalog is installed, so a machine without it skips the
        // check rather than failing.
        if (QFileInfo::exists(qm)) {
            ASSERT_TRUE(translations.installToolkitTranslations(*QCoreApplication::instance()));
            EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Отмена"));
            // Texts Qt 6 asks for under a context the catalog does not have yet.
            EXPECT_EQ(
                QCoreApplication::translate("QAbstractFileIconProvider", "Folder", "All other platforms"),
                QStringLiteral("Папка"));
        }
    }
    // The translators leave with their service.
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Cancel"));
    // Both texts are back in English once the service is gone.
    EXPECT_EQ(QCoreApplication::translate("QAbstractFileIconProvider", "Folder", "All other platforms"),
              QStringLiteral("Folder"));
    QLocale::setDefault(before);
}
