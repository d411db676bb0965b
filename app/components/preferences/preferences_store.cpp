/*
 * Implements a typed in-memory store and an INI-backed `QSettings` store. A read returns nothing
 * when the key is missing or holds the other kind of value. Because the INI store keeps only text,
 * it returns any value as a string and parses booleans from their text. It escapes keys so that
 * '/' does not create a `QSettings` group, and syncs after every write.
 */
#include "app/components/preferences/preferences_store.h"

#include <QSettings>

namespace zelvo {

std::optional<std::string> MemoryPreferencesStore::getString(const std::string& key) const {
    auto it = _values.find(key);
    // A key set with `setBool` reads as no string, and a key set with `setString` reads as no
    // boolean.
    if (it == _values.end() || !std::holds_alternative<std::string>(it->second))
        return std::nullopt;
    return std::get<std::string>(it->second);
}

std::optional<bool> MemoryPreferencesStore::getBool(const std::string& key) const {
    auto it = _values.find(key);
    if (it == _values.end() || !std::holds_alternative<bool>(it->second))
        return std::nullopt;
    return std::get<bool>(it->second);
}

void MemoryPreferencesStore::setString(const std::string& key, const std::string& value) {
    // Assigning replaces the variant whatever kind it held, so a later `setBool` on the same key
    // changes its kind.
    _values[key] = value;
}
void MemoryPreferencesStore::setBool(const std::string& key, bool value) {
    _values[key] = value;
}
void MemoryPreferencesStore::remove(const std::string& key) {
    // Erasing a key that is absent does nothing.
    _values.erase(key);
}
bool MemoryPreferencesStore::contains(const std::string& key) const {
    return _values.count(key) != 0;
}

namespace {
// Keys hold dots and may hold slashes; QSettings treats '/' as a group
// separator, which would split one key into a group and a key.
QString settingsKey(const std::string& key) {
    QString k = QString::fromStdString(key);
    // For example, "a/b.c" becomes "a%2Fb.c".
    k.replace(QLatin1Char('/'), QStringLiteral("%2F"));
    return k;
}
} // namespace

// The user-scope INI file is named after the organisation and application, both "zelvo".
SettingsPreferencesStore::SettingsPreferencesStore()
    : _settings(std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope,
                                            QStringLiteral("zelvo"), QStringLiteral("zelvo"))) {}

SettingsPreferencesStore::SettingsPreferencesStore(const std::string& iniPath)
    : _settings(std::make_unique<QSettings>(QString::fromStdString(iniPath), QSettings::IniFormat)) {}

SettingsPreferencesStore::~SettingsPreferencesStore() = default;

std::optional<std::string> SettingsPreferencesStore::getString(const std::string& key) const {
    QVariant v = _settings->value(settingsKey(key));
    // An invalid variant means the key is absent.
    if (!v.isValid())
        return std::nullopt;
    // Any stored value is converted to text, so a boolean also reads back as "true" or "false".
    return v.toString().toStdString();
}

// An INI file keeps no types: a boolean reads back as the text "true" or
// "false", and anything else is not a boolean.
std::optional<bool> SettingsPreferencesStore::getBool(const std::string& key) const {
    QVariant v = _settings->value(settingsKey(key));
    if (!v.isValid())
        return std::nullopt;
    // A value still held as a bool, as `setBool` writes it, converts directly.
    if (v.typeId() == QMetaType::Bool)
        return v.toBool();
    const QString s = v.toString();
    if (s == QLatin1String("true"))
        return true;
    if (s == QLatin1String("false"))
        return false;
    // Other texts such as "1" or "yes" do not count as booleans.
    return std::nullopt;
}

void SettingsPreferencesStore::setString(const std::string& key, const std::string& value) {
    _settings->setValue(settingsKey(key), QString::fromStdString(value));
    _settings->sync();
}

void SettingsPreferencesStore::setBool(const std::string& key, bool value) {
    _settings->setValue(settingsKey(key), value);
    _settings->sync();
}

void SettingsPreferencesStore::remove(const std::string& key) {
    _settings->remove(settingsKey(key));
    _settings->sync();
}

bool SettingsPreferencesStore::contains(const std::string& key) const {
    // The key goes through the same escaping as the writes, so the same key is checked.
    return _settings->contains(settingsKey(key));
}

} // namespace zelvo
