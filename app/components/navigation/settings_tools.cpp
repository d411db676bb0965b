/*
 * Backs each SettingsTool value with one row of a static table holding its name, title, subtitle,
 * glyph and diagnostic flag. Every accessor looks up that row by the enum's integer value, so
 * kTools and SettingsTool::Value must list the tools in the same order. The section id built from
 * the name ties a tool to the menus, and fromSection maps an id back to a tool by scanning
 * values().
 */
#include "app/components/navigation/settings_tools.h"

namespace zelvo {

namespace {

// One tool's fixed data. The strings are literals: the name is read as Latin-1, and the title and
// subtitle as UTF-8.
struct ToolRow {
    const char* name;
    const char* title;
    const char* subtitle;
    AppGlyph icon;
    bool isDiagnostic;
};

// In the order of SettingsTool::Value.
constexpr ToolRow kTools[] = {
    {"connection", "Подключение", "USB и Bluetooth", AppGlyph::link, false},
    {"information", "Информация", "Устройство и версии прошивок", AppGlyph::info, false},
    {"update", "Обновление", "Установка прошивки платформы", AppGlyph::systemUpdate, false},
    {"firmwareMaker", "Подготовка прошивки", "Создание файла обновления из BIN", AppGlyph::build, false},
    {"console", "Консоль", "Команды и сообщения платформы", AppGlyph::terminal, true},
    {"registers", "Регистры", "Чтение и запись регистров", AppGlyph::memory, true},
    {"log", "Журнал", "Статистика и ошибки обмена", AppGlyph::receipt, true},
};

// The enum's number is the row index: connection is 0 and log is 6, the last of the seven rows.
const ToolRow& row(SettingsTool tool) {
    return kTools[static_cast<int>(static_cast<SettingsTool::Value>(tool))];
}

} // namespace

QString SettingsTool::name() const {
    return QString::fromLatin1(row(*this).name);
}
QString SettingsTool::title() const {
    return QString::fromUtf8(row(*this).title);
}
QString SettingsTool::subtitle() const {
    return QString::fromUtf8(row(*this).subtitle);
}
AppGlyph SettingsTool::icon() const {
    return row(*this).icon;
}
bool SettingsTool::isDiagnostic() const {
    return row(*this).isDiagnostic;
}

// For example, console gives "tool-console".
QString SettingsTool::section() const {
    return QStringLiteral("tool-") + name();
}

// A linear search over the seven tools. "tool-console" yields console, while "console" without the
// prefix yields nullopt.
std::optional<SettingsTool> SettingsTool::fromSection(const QString& section) {
    for (SettingsTool tool : values())
        if (tool.section() == section)
            return tool;
    return std::nullopt;
}

// Lists the values in enum order, matching kTools, so the first match fromSection returns is also
// the first in table order.
const std::array<SettingsTool, 7>& SettingsTool::values() {
    static const std::array<SettingsTool, 7> all = {connection, information, update, firmwareMaker,
                                                    console,    registers,   log};
    return all;
}

} // namespace zelvo
