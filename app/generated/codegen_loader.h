#pragma once

#include <map>
#include <string>

namespace zelvo {

// The built-in translation table: the same keys in "en" and "ru".
namespace LocaleKeys {
inline constexpr const char* consoleTime = "consoleTime";
inline constexpr const char* consoleConnection = "consoleConnection";
inline constexpr const char* consoleDirection = "consoleDirection";
inline constexpr const char* consolePackage = "consolePackage";
inline constexpr const char* consoleParam = "consoleParam";
inline constexpr const char* consoleData = "consoleData";
inline constexpr const char* pageHome = "pageHome";
inline constexpr const char* pageCan = "pageCan";
inline constexpr const char* pageSettings = "pageSettings";
inline constexpr const char* pageSound = "pageSound";
inline constexpr const char* pageConsole = "pageConsole";
inline constexpr const char* usbConnectionNone = "usbConnectionNone";
inline constexpr const char* usbConnectionYes = "usbConnectionYes";
inline constexpr const char* appLanguage = "appLanguage";
} // namespace LocaleKeys

class CodegenLoader {
public:
    using Table = std::map<std::string, std::string>;

    // The key-to-text table of a locale ("en" or "ru"); the path is not read,
    // the table is built in. Any other locale gets an empty table.
    static Table load(const std::string& path, const std::string& locale);
};

} // namespace zelvo
