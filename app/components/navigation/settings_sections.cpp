/*
 * Holds the fixed list of settings sections that the menus show. Each section has an id, a Russian
 * title, an optional subtitle, a glyph and the indices of the platform settings it gathers.
 */
#include "app/components/navigation/settings_sections.h"

namespace zelvo {

// Built once, on the first call, as a function-local static, and returned by reference, so a
// caller may keep the reference for the life of the program. The list order is the menu order.
// "all" and "interface" hold no indices. The other sections together cover indices 0–10 and 12–36,
// each index in exactly one section.
const std::vector<SettingsSection>& settingsSections() {
    // Setting 11 belongs to no section.
    static const std::vector<SettingsSection> sections = {
        {"all", "Все настройки", "", AppGlyph::dashboard, {}},
        {"interface", "Интерфейс", "", AppGlyph::palette, {}},
        {"playback",
         "Воспроизведение",
         "Музыка при включении и отключении платформы",
         AppGlyph::playCircle,
         {0, 1, 2, 3}},
        {"tablet", "Планшет", "Сон, пробуждение и включённый экран", AppGlyph::tablet, {4, 5, 6, 7, 8}},
        {"usb", "USB и звук", "Питание портов и USB-звуковая карта", AppGlyph::usb, {9, 10, 16, 17, 32}},
        {"camera",
         "Задний ход",
         "Камера, питание USB и звук при парковке",
         AppGlyph::videoCamera,
         {12, 13, 14, 15}},
        {"triggers",
         "Триггеры",
         "Режимы и состояние трёх выходов",
         AppGlyph::toggle,
         {19, 20, 21, 22, 23, 24}},
        {"displays",
         "Дисплеи",
         "Оформление и яркость внешних экранов",
         AppGlyph::desktop,
         {25, 26, 27, 28, 29, 30}},
        {"power", "Питание", "Порог отключения ACC", AppGlyph::batteryCharging, {31}},
        {"exchange",
         "Обмен данными",
         "Выбор интерфейсов связи с платформой",
         AppGlyph::swapArrows,
         {33, 34, 35, 36}},
        {"system", "Система", "Общие параметры платформы", AppGlyph::gear, {18}},
    };
    return sections;
}

} // namespace zelvo
