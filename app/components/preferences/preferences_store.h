#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>

class QSettings;

namespace zelvo {

// The tool's key-value store of its own settings: texts and booleans.
class PreferencesStore {
public:
    virtual ~PreferencesStore() = default;
    virtual std::optional<std::string> getString(const std::string& key) const = 0;
    virtual std::optional<bool> getBool(const std::string& key) const = 0;
    virtual void setString(const std::string& key, const std::string& value) = 0;
    virtual void setBool(const std::string& key, bool value) = 0;
    virtual void remove(const std::string& key) = 0;
    virtual bool contains(const std::string& key) const = 0;
};

// Kept in memory only: for tests.
class MemoryPreferencesStore : public PreferencesStore {
public:
    std::optional<std::string> getString(const std::string& key) const override;
    std::optional<bool> getBool(const std::string& key) const override;
    void setString(const std::string& key, const std::string& value) override;
    void setBool(const std::string& key, bool value) override;
    void remove(const std::string& key) override;
    bool contains(const std::string& key) const override;

private:
    std::map<std::string, std::variant<std::string, bool>> _values;
};

// An INI file in the user's configuration folder. Every write is flushed at
// once so that a crash loses nothing that was set.
class SettingsPreferencesStore : public PreferencesStore {
public:
    // The default file: <config>/zelvo/zelvo.ini.
    SettingsPreferencesStore();
    // A given file: for tests and portable runs.
    explicit SettingsPreferencesStore(const std::string& iniPath);
    ~SettingsPreferencesStore() override;

    std::optional<std::string> getString(const std::string& key) const override;
    std::optional<bool> getBool(const std::string& key) const override;
    void setString(const std::string& key, const std::string& value) override;
    void setBool(const std::string& key, bool value) override;
    void remove(const std::string& key) override;
    bool contains(const std::string& key) const override;

private:
    std::unique_ptr<QSettings> _settings;
};

} // namespace zelvo
