#pragma once

#include "app/components/preferences/preferences_store.h"
#include "app/generated/codegen_loader.h"

#include <QString>
#include <memory>
#include <optional>
#include <string>

class QCoreApplication;
class QTranslator;

namespace zelvo {

inline constexpr const char* kLocaleKey = "locale";
inline constexpr const char* kFallbackLocale = "ru";

// The interface locale for a saved locale text (language with optional script
// and country, "_" or "-" between them) or, when none is saved, the operating
// system's locale name: "en" for an English one, "ru" for every other.
std::string chooseLocale(const std::optional<std::string>& saved, const std::string& systemLocaleName);

// The process-wide translation service: picks the locale once, at start, and
// serves the built-in table for it. The locale never changes during a run and
// nothing here writes the saved locale.
class AppTranslations {
public:
    AppTranslations();
    ~AppTranslations();
    AppTranslations(const AppTranslations&) = delete;
    AppTranslations& operator=(const AppTranslations&) = delete;

    // Chooses the locale from the saved "locale" preference or the system
    // locale, and makes it the default locale for number and date formats.
    void initialize(const PreferencesStore& store);
    void initialize(const std::optional<std::string>& saved, const std::string& systemLocaleName);

    const std::string& locale() const { return _locale; }

    // The text of a key in the chosen locale; the key itself when unknown.
    QString text(const std::string& key) const;

    // Loads the toolkit's own translations of standard dialogs and controls for
    // the chosen locale where they are installed. Returns whether any were
    // loaded; English needs none.
    bool installToolkitTranslations(QCoreApplication& app);

private:
    std::string _locale = kFallbackLocale;
    CodegenLoader::Table _table = CodegenLoader::load({}, kFallbackLocale);
    std::unique_ptr<QTranslator> _toolkit;
    // Looks up in `_toolkit` what Qt asks for under a context the catalog
    // does not have yet; gone before it.
    std::unique_ptr<QTranslator> _movedToolkitTexts;
};

// The one instance the application entry initialises.
AppTranslations& appTranslations();

} // namespace zelvo
