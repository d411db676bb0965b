/*
 * Builds the quick-command table as a function-local static on the first call and returns it by
 * reference. Every caller therefore shares one set of groups, kept in display order, for the life
 * of the program. Each command string is passed on as written and nothing here parses it.
 */
#include "app/pages/top_bar/console/backend/console_commands.h"

namespace zelvo {

const std::vector<ConsoleCommandGroup>& consoleCommandGroups() {
    // C++ initialises a local static once, even when the first calls come from several threads,
    // and the returned reference stays valid until the program exits.
    static const std::vector<ConsoleCommandGroup> groups = {
        {QStringLiteral("Информация и диагностика"),
         {
             {QStringLiteral("Версия прошивки"), QStringLiteral("0 3")},
             {QStringLiteral("Все изменённые параметры"), QStringLiteral("1 4")},
             {QStringLiteral("Журнал обмена"), QStringLiteral("1 8")},
             {QStringLiteral("Сканировать I2C1"), QStringLiteral("1 12")},
             {QStringLiteral("Сканировать I2C2"), QStringLiteral("1 13")},
             {QStringLiteral("Проверка интерфейса"), QStringLiteral("1 19 100 1")},
         }},
        {QStringLiteral("Управление платформой"),
         {
             {QStringLiteral("Сохранить настройки"), QStringLiteral("1 5")},
             {QStringLiteral("Перезагрузить платформу"), QStringLiteral("0 6")},
             {QStringLiteral("Перезагрузить ЦАП"), QStringLiteral("1 7")},
             {QStringLiteral("Включить ЦАП"), QStringLiteral("4 2=2 2")},
             {QStringLiteral("Выключить ЦАП"), QStringLiteral("4 2=2 1")},
             {QStringLiteral("Выбрать пресет 0"), QStringLiteral("4 11=0")},
         }},
        {QStringLiteral("Сброс настроек"),
         {
             {QStringLiteral("Системные настройки"), QStringLiteral("1 6=1")},
             {QStringLiteral("Внешние кнопки"), QStringLiteral("1 6=2")},
             {QStringLiteral("DSP"), QStringLiteral("1 6=3")},
             {QStringLiteral("FM-радио"), QStringLiteral("1 6=5")},
             {QStringLiteral("CAN-шина"), QStringLiteral("1 6=10")},
         }},
    };
    // Callers get a reference rather than a copy, so the same table can be read many times without
    // rebuilding it.
    return groups;
}

} // namespace zelvo
