/*
 * Describes the general settings position for position, with indices 0 to `kSettingsCount` - 1.
 * Four tables share these indices: the rows (type, range and options), the default values, the
 * display texts for some lists, and each setting's title and description. `makeGeneralSettings`
 * merges rows and defaults into `Parameter`s and then gives the `setting::accCutOff` entry a
 * decimal place and a unit. `displayOptions` and `settingsCopy` look texts up by index. Adding or
 * moving a setting means changing a row, a default and a copy at the same index, and any
 * display-text key that points past it.
 */
#include "app/pages/settings/backend/settings_const.h"

#include <map>

namespace zelvo {

namespace {

using T = SettingsType;

// One setting's fixed description. `min` and `max` matter only for sliders, and `options` only for
// lists.
struct Row {
    SettingsType type;
    int min;
    int max;
    QStringList options;
};

// Shared by rows 9 and 10, so both USB ports offer the same four modes.
const QStringList kUsbPortModes = {QStringLiteral("Отключен"), QStringLiteral("Включен"),
                                   QStringLiteral("Включение по таймеру"),
                                   QStringLiteral("Камера заднего хода")};
// Shared by the mode rows 19, 21 and 23.
const QStringList kTriggerModes = {QStringLiteral("Включить при удерживании"),
                                   QStringLiteral("переключать без сохранения"),
                                   QStringLiteral("переключать с сохранением")};
// Shared by the three theme rows 25 to 27.
const QStringList kDisplayThemes = {QStringLiteral("Тема 1"), QStringLiteral("Тема 2"),
                                    QStringLiteral("Тема 3")};
const QStringList kManualAutomatic = {QStringLiteral("Ручной"), QStringLiteral("Автоматический")};

// Switches and lists carry the range 0..60, which has no effect for them.
const std::array<Row, kSettingsCount>& rows() {
    // Built once, on the first call. Only the sliders use their own ranges: row 14 runs 1..5, row
    // 15 0..60, row 29 0..16 and row 31 100..130.
    static const std::array<Row, kSettingsCount> table = {{
        {T::togle, 0, 60, {}},
        {T::togle, 0, 60, {}},
        {T::togle, 0, 60, {}},
        {T::list, 0, 60, {QStringLiteral("Stop"), QStringLiteral("Pause")}},
        {T::togle, 0, 60, {}},
        {T::list, 0, 60, {QStringLiteral("PowerDown"), QStringLiteral("Sleep")}},
        {T::togle, 0, 60, {}},
        {T::list,
         0,
         60,
         {QStringLiteral("Клавиша F7"), QStringLiteral("Движение мыши"), QStringLiteral("Клавиша WakeUp"),
          QStringLiteral("Клавиша F8")}},
        {T::togle, 0, 60, {}},
        {T::list, 0, 60, kUsbPortModes},
        {T::list, 0, 60, kUsbPortModes},
        {T::list, 0, 60, {QStringLiteral("+12 на провод сигнала кзх"), QStringLiteral("CAN шина")}},
        {T::togle, 0, 60, {}},
        {T::togle, 0, 60, {}},
        {T::slider, 1, 5, {}},
        {T::slider, 0, 60, {}},
        {T::togle, 0, 60, {}},
        {T::togle, 0, 60, {}},
        {T::list, 0, 60, {QStringLiteral("Английский")}},
        {T::list, 0, 60, kTriggerModes},
        {T::togle, 0, 60, {}},
        {T::list, 0, 60, kTriggerModes},
        {T::togle, 0, 60, {}},
        {T::list, 0, 60, kTriggerModes},
        {T::togle, 0, 60, {}},
        {T::list, 0, 60, kDisplayThemes},
        {T::list, 0, 60, kDisplayThemes},
        {T::list, 0, 60, kDisplayThemes},
        {T::togle, 0, 60, {}},
        {T::slider, 0, 16, {}},
        {T::list, 0, 60, kManualAutomatic},
        {T::slider, 100, 130, {}},
        {T::togle, 0, 60, {}},
        {T::list, 0, 60, kManualAutomatic},
        {T::togle, 0, 60, {}},
        {T::togle, 0, 60, {}},
        {T::togle, 0, 60, {}},
    }};
    return table;
}

// Four texts, one for each entry of `kUsbPortModes` in the same order.
const QStringList kUsbPortModeTexts = {QStringLiteral("Выключено"), QStringLiteral("Всегда включено"),
                                       QStringLiteral("По таймеру"), QStringLiteral("При заднем ходе")};
// Three texts, one for each entry of `kTriggerModes` in the same order.
const QStringList kTriggerModeTexts = {QStringLiteral("Пока удерживается"),
                                       QStringLiteral("Переключать без сохранения"),
                                       QStringLiteral("Переключать с сохранением")};

// Texts shown in place of `options`, index for index; `options` still feed
// the search.
const std::map<int, QStringList>& displayTexts() {
    // Keys are setting indices, and each list must have as many entries as that row's options,
    // because it is shown index for index. Lists without an entry here, such as rows 7, 18, 25 to
    // 27, 30 and 33, show their options directly.
    static const std::map<int, QStringList> texts = {
        {3, {QStringLiteral("Остановить · Stop"), QStringLiteral("Пауза · Pause")}},
        {5, {QStringLiteral("Выключить · PowerDown"), QStringLiteral("Сон · Sleep")}},
        {9, kUsbPortModeTexts},
        {10, kUsbPortModeTexts},
        {11, {QStringLiteral("Сигнал +12 В"), QStringLiteral("Шина CAN")}},
        {19, kTriggerModeTexts},
        {21, kTriggerModeTexts},
        {23, kTriggerModeTexts},
    };
    return texts;
}

const std::array<SettingsCopy, kSettingsCount>& copies() {
    // One title and one description per setting, in the same order as `rows()`.
    static const std::array<SettingsCopy, kSettingsCount> texts = {{
        {QStringLiteral("Автовоспроизведение"),
         QStringLiteral("Отправлять команду Play после включения платформы.")},
        {QStringLiteral("Повторная команда Play"),
         QStringLiteral("Отправлять Play дважды, если планшет не реагирует на одну команду.")},
        {QStringLiteral("Останавливать музыку при выключении"),
         QStringLiteral("Отправлять команду остановки перед отключением платформы.")},
        {QStringLiteral("Команда остановки"),
         QStringLiteral("Stop останавливает воспроизведение, Pause ставит его на паузу.")},
        {QStringLiteral("Сон при выключении"),
         QStringLiteral("Переводить планшет в сон при отключении платформы.")},
        {QStringLiteral("Команда сна"), QStringLiteral("Команда питания, которую получит планшет.")},
        {QStringLiteral("Не выключать экран (устаревшая функция)"),
         QStringLiteral(
             "Периодически отправляет команду, которая не даёт планшету заснуть.\n"
             "Сначала используйте настройку «Не отключать дисплей, пока есть подключение к "
             "платформе». Устаревшую функцию включайте только в том случае, если она не помогает.")},
        {QStringLiteral("Команда поддержания активности"),
         QStringLiteral("Способ удерживать планшет и его экран активными.")},
        {QStringLiteral("Пробуждать подачей зарядки"),
         QStringLiteral("При включении временно переключать OTG в режим зарядки. Требуется пятипроводный "
                        "OTG-кабель.")},
        {QStringLiteral("Питание USB-порта 1"), QStringLiteral("Когда подавать питание на первый USB-порт.")},
        {QStringLiteral("Питание USB-порта 2"), QStringLiteral("Когда подавать питание на второй USB-порт.")},
        {QStringLiteral("Сигнал заднего хода"),
         QStringLiteral("Камера включается по CAN или при подаче +12 В на вход заднего хода. Оба сигнала "
                        "учитываются автоматически.")},
        {QStringLiteral("Возврат через Alt + Tab"),
         QStringLiteral("Для внешнего приложения камеры: переключиться на предыдущее окно после выключения "
                        "заднего хода.")},
        {QStringLiteral("Возобновлять музыку после камеры"),
         QStringLiteral("Отправлять Play, если приложение камеры прервало воспроизведение.")},
        {QStringLiteral("Приглушение при заднем ходе"),
         QStringLiteral("Делить текущую громкость на выбранное число.")},
        {QStringLiteral("Минимальная громкость при заднем ходе"),
         QStringLiteral("Не уменьшать громкость ниже этого уровня.")},
        {QStringLiteral("USB-звуковая карта"), QStringLiteral("Включить Zelvo Hi-Res Audio.")},
        {QStringLiteral("Опрос USB-звуковой карты"),
         QStringLiteral("Проверять её состояние постоянно. На некоторых устройствах возможны зависания.")},
        {QStringLiteral("Язык платформы"), QStringLiteral("Язык внутренних сообщений платформы.")},
        {QStringLiteral("Режим триггера 1"), QStringLiteral("Как изменяется состояние первого выхода.")},
        {QStringLiteral("Триггер 1"), QStringLiteral("Текущее состояние первого выхода.")},
        {QStringLiteral("Режим триггера 2"), QStringLiteral("Как изменяется состояние второго выхода.")},
        {QStringLiteral("Триггер 2"), QStringLiteral("Текущее состояние второго выхода.")},
        {QStringLiteral("Режим триггера 3"), QStringLiteral("Как изменяется состояние третьего выхода.")},
        {QStringLiteral("Триггер 3"), QStringLiteral("Текущее состояние третьего выхода.")},
        {QStringLiteral("Тема текстового дисплея"),
         QStringLiteral("Оформление подключённого текстового экрана.")},
        {QStringLiteral("Тема OLED-дисплея"), QStringLiteral("Оформление подключённого OLED-экрана.")},
        {QStringLiteral("Тема Nextion"), QStringLiteral("Оформление подключённого экрана Nextion.")},
        {QStringLiteral("Экран Nextion"), QStringLiteral("Отправлять информацию на подключённый экран.")},
        {QStringLiteral("Яркость дисплеев"), QStringLiteral("Уровень яркости внешних экранов.")},
        {QStringLiteral("Управление яркостью"),
         QStringLiteral("Ручная настройка или автоматический режим, который находится в разработке.")},
        {QStringLiteral("Порог отключения ACC"),
         QStringLiteral("Отключать ACC при падении напряжения ниже порога, чтобы защитить аккумулятор от "
                        "глубокого разряда.")},
        {QStringLiteral("Повышать громкость планшета"),
         QStringLiteral(
             "Восстанавливать громкость, если планшет снижает её при подключении USB-звуковой карты.")},
        {QStringLiteral("Выбор интерфейса связи"),
         QStringLiteral("Как выбирать интерфейс для обмена данными с платформой.")},
        {QStringLiteral("Всегда отправлять через USB HID"),
         QStringLiteral("Использовать USB HID при наличии подключения.")},
        {QStringLiteral("Всегда отправлять через USB CDC"),
         QStringLiteral("Использовать USB CDC при наличии подключения.")},
        {QStringLiteral("Всегда отправлять через Bluetooth"),
         QStringLiteral("Использовать Bluetooth при наличии подключения.")},
    }};
    return texts;
}

} // namespace

// The switch names all three enumerators in the form "SettingsType.<name>". The empty result after
// it is reached only by a value outside the enum, for example one made by a cast.
QString settingsTypeName(SettingsType type) {
    switch (type) {
    case SettingsType::togle:
        return QStringLiteral("SettingsType.togle");
    case SettingsType::slider:
        return QStringLiteral("SettingsType.slider");
    case SettingsType::list:
        return QStringLiteral("SettingsType.list");
    }
    return {};
}

// Default values, index for index with the rows. For a list the value is an option index: entry 7
// is 3, the last of row 7's four keys. For a slider it lies within the row's range: entry 14 is 2
// in 1..5, and entry 31 is 110 in 100..130.
const std::array<int, kSettingsCount> defaultGenralSettings = {
    1, 0, 1, 0, 1, 1, 1, 3, 0, 0, 3,  0, 0,   0, 2, 20, 1, 0, 0,
    0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 16, 0, 110, 0, 1, 0,  0, 0,
};

std::array<Parameter, kSettingsCount> makeGeneralSettings() {
    std::array<Parameter, kSettingsCount> table;
    // Each `Parameter` gets its row's type, range and options and its default value. Fields not
    // set here keep the values `Parameter` starts with.
    for (int n = 0; n < kSettingsCount; ++n) {
        const Row& row = rows()[static_cast<size_t>(n)];
        Parameter& p = table[static_cast<size_t>(n)];
        p.value = defaultGenralSettings[static_cast<size_t>(n)];
        p.min = row.min;
        p.max = row.max;
        p.type = row.type;
        p.options = row.options;
    }
    // Only this entry is given a decimal place and a unit; every other setting keeps the defaults.
    Parameter& acc = table[setting::accCutOff];
    acc.decimals = 1;
    acc.unit = QStringLiteral("Вольт");
    return table;
}

QStringList displayOptions(const Parameter& parameter, int n) {
    // Example: for n = 9 the four texts of `kUsbPortModeTexts` are returned while the parameter's
    // options stay `kUsbPortModes`. For slider 14, which has no key, its empty options are
    // returned. `n` is not checked against `parameter`.
    auto it = displayTexts().find(n);
    return it != displayTexts().end() ? it->second : parameter.options;
}

const SettingsCopy& settingsCopy(int n) {
    // `at` throws `std::out_of_range` for any n outside 0..`kSettingsCount` - 1. A negative n
    // becomes a huge `size_t` and throws too.
    return copies().at(static_cast<size_t>(n));
}

} // namespace zelvo
