#include "app/components/translation/app_translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <algorithm>
#include <cctype>

namespace zelvo {

namespace {

// Qt 6 asks for the file dialog's type texts (a folder, a drive, a file)
// under a context of their own, which the installed catalogs do not have yet:
// they still keep them under the file dialog's, and are asked there.
class MovedToolkitTexts : public QTranslator {
public:
    explicit MovedToolkitTexts(const QTranslator& catalog) : _catalog(catalog) {}

    bool isEmpty() const override { return false; }
    QString translate(const char* context, const char* source, const char* disambiguation,
                      int n) const override {
        if (qstrcmp(context, "QAbstractFileIconProvider") != 0)
            return {};
        return _catalog.translate("QFileDialog", source, disambiguation, n);
    }

private:
    const QTranslator& _catalog;
};

// Supported locales, in the order they are tried.
constexpr const char* kSupportedLocales[] = {"en", "ru"};

// Language codes that were withdrawn and replaced.
struct Replacement {
    const char* deprecated;
    const char* current;
};
constexpr Replacement kDeprecatedLanguages[] = {
    {"in", "id"}, {"iw", "he"}, {"ji", "yi"}, {"jw", "jv"}, {"mo", "ro"},
};

std::string languageCode(const std::string& locale) {
    std::string language = locale.substr(0, locale.find_first_of("_-.@"));
    std::transform(language.begin(), language.end(), language.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    for (const auto& r : kDeprecatedLanguages)
        if (language == r.deprecated)
            return r.current;
    return language;
}

} // namespace

std::string chooseLocale(const std::optional<std::string>& saved, const std::string& systemLocaleName) {
    const std::string candidate = languageCode(saved ? *saved : systemLocaleName);
    for (const char* supported : kSupportedLocales)
        if (candidate == supported)
            return supported;
    return kFallbackLocale;
}

AppTranslations::AppTranslations() = default;

// A translator takes itself out of the application when destroyed.
AppTranslations::~AppTranslations() = default;

void AppTranslations::initialize(const PreferencesStore& store) {
    initialize(store.getString(kLocaleKey), QLocale::system().name().toStdString());
}

void AppTranslations::initialize(const std::optional<std::string>& saved,
                                 const std::string& systemLocaleName) {
    _locale = chooseLocale(saved, systemLocaleName);
    _table = CodegenLoader::load({}, _locale);
    QLocale::setDefault(QLocale(QString::fromStdString(_locale)));
}

QString AppTranslations::text(const std::string& key) const {
    auto it = _table.find(key);
    return QString::fromStdString(it != _table.end() ? it->second : key);
}

bool AppTranslations::installToolkitTranslations(QCoreApplication& app) {
    _movedToolkitTexts.reset();
    _toolkit.reset();
    if (_locale == "en")
        return false;
    auto translator = std::make_unique<QTranslator>();
    if (!translator->load(QStringLiteral("qtbase_") + QString::fromStdString(_locale),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        return false;
    app.installTranslator(translator.get());
    _toolkit = std::move(translator);
    _movedToolkitTexts = std::make_unique<MovedToolkitTexts>(*_toolkit);
    app.installTranslator(_movedToolkitTexts.get());
    return true;
}

AppTranslations& appTranslations() {
    static AppTranslations instance;
    return instance;
}

} // namespace zelvo
