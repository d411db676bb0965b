/*
 * Builds the key-to-text translation table for a locale from a fixed in-code list of rows, each
 * holding a key with its English and Russian text. load picks one column per row and never reads
 * the path.
 */
#include "app/generated/codegen_loader.h"

namespace zelvo {

namespace {

struct Row {
    const char* key;
    const char* en;
    const char* ru;
};

constexpr Row kTable[] = {
    {LocaleKeys::consoleTime, "Time", "Время"},
    {LocaleKeys::consoleConnection, "Connection", "Интерфейс"},
    {LocaleKeys::consoleDirection, "Direction", "Направление"},
    {LocaleKeys::consolePackage, "Package", "Пакет"},
    {LocaleKeys::consoleParam, "Parameter", "Параметр"},
    {LocaleKeys::consoleData, "Data", "Данные"},
    {LocaleKeys::pageHome, "Home", "Дом"},
    {LocaleKeys::pageCan, "Can bus", "Кан шина"},
    {LocaleKeys::pageSettings, "Settings", "Настройки"},
    {LocaleKeys::pageSound, "Sound", "Звук"},
    {LocaleKeys::pageConsole, "Console", "Консоль"},
    {LocaleKeys::usbConnectionNone, "Connection lost", "Соединение разорвано"},
    {LocaleKeys::usbConnectionYes, "Connection Ok", "Соединение установлено"},
    {LocaleKeys::appLanguage, "English", "Русский"},
};

} // namespace

CodegenLoader::Table CodegenLoader::load(const std::string&, const std::string& locale) {
    Table table;
    // Only the exact strings "en" and "ru" match, so "EN" or "en_US" gets an empty map.
    if (locale != "en" && locale != "ru")
        return table;
    for (const Row& row : kTable)
        table.emplace(row.key, locale == "en" ? row.en : row.ru);
    return table;
}

} // namespace zelvo
