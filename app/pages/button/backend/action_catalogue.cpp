/*
 * Keeps a fixed table of action numbers and titles, and builds from it, once, the Action records
 * that every lookup shares. findAction binary-searches those records by number, and getStrAction
 * falls back to a generated title for numbers outside the table. buttonTitle builds an input's
 * card title from its name, or else from its type and id through the encoder and ADC helpers
 * below.
 */
#include "app/pages/button/backend/action_catalogue.h"

#include <algorithm>
#include <array>

namespace zelvo {

namespace {

// Direction codes carried in an encoder input's id. Only the second encoder's two codes map to
// encoder 2, and only the two right codes count as clockwise; every other id, unknown codes
// included, reads as encoder 1 turning left.
constexpr int64_t kEncoder2Left = 1500;
constexpr int64_t kEncoder1Right = 1000;
constexpr int64_t kEncoder2Right = 2000;
// ADC channels 5 and 6 travel as types 6 and 7 (5 is the CAN bus).
constexpr int64_t kFirstUpperAdcType = 6;

// A plain pair so the table can be constexpr; catalogue() turns each row into an Action whose
// string_views point at these literals, which live for the whole program.
struct Row {
    int64_t number;
    const char* title;
};

// Number and title of every action, ascending.
constexpr Row kRows[] = {
    {0, "Не назначено"},
    {1, "Перезагрузка платформы"},
    {10, "Камера заднего хода"},
    {11, "Управление триггером 1"},
    {12, "Управление триггером 2"},
    {13, "Управление триггером 3"},
    {17, "Мультируль настраиваемый"},
    {18, "Мултируль выбор"},
    {19, "Мультируль клик вперёд"},
    {20, "Мультируль клик назад"},
    {21, "Мультируль удерживаение вперёд"},
    {22, "Мультируль удерживаение назад"},
    {23, "Увеличить громкость"},
    {24, "Уменьшить громкость"},
    {25, "Муте"},
    {26, "ATT"},
    {42, "HID Play/Pause"},
    {43, "HID Play"},
    {44, "HID Pause"},
    {45, "HID Stop"},
    {46, "HID Mute"},
    {47, "HID next"},
    {48, "HID previus"},
    {49, "HID forward"},
    {50, "HID rewind"},
    {51, "HID Alt Tab"},
    {52, "HID Sleep"},
    {53, "HID PowerDown"},
    {54, "HID WakeUP"},
    {60, "Переключить источник звук +"},
    {61, "Переключить источник звук -"},
    {62, "Выбрать источник звука USB Audio"},
    {63, "Выбрать источник звука Bluetooth"},
    {64, "Выбрать источник звука Aux"},
    {65, "Выбрать источник звука FM Radio"},
    {66, "Выбрать источник звука Spdif"},
    {67, "Выбрать источник звука Microphone"},
    {75, "Включить/отключить USB Audio"},
    {76, "Включить/отключить Bluetooth"},
    {77, "Включить/отключить Aux"},
    {78, "Включить/отключить FM Radio"},
    {79, "Включить/отключить Spdif"},
    {80, "Включить/отключить Microphone"},
    {100, "Меню дисплея Налево"},
    {101, "Меню дисплея Вверх"},
    {102, "Меню дисплея Вниз"},
    {103, "Меню дисплея Направо"},
    {104, "Меню дисплея Выбор"},
    {105, "Меню дисплея Ничего"},
    {106, "Меню дисплея Назад"},
    {107, "Меню дисплея Открыть меню"},
    {108, "Меню дисплея Закрыть меню"},
    {130, "Громкость + USB Audio"},
    {131, "Громкость - USB Audio"},
    {132, "Громкость + Bluetooth"},
    {133, "Громкость - Bluetooth"},
    {134, "Громкость + Aux"},
    {135, "Громкость - Aux"},
    {136, "Громкость + FM Radio"},
    {137, "Громкость - FM Radio"},
    {138, "Громкость + SPDIF"},
    {139, "Громкость - SPDIF"},
    {140, "Громкость + Микрофон"},
    {141, "Громкость - Микрофон"},
    {142, "Громкость + Beep"},
    {143, "Громкость - Beep"},
    {150, "Громкость + Группа каналов 1 и 2"},
    {151, "Громкость - Группа каналов 1 и 2"},
    {152, "Громкость + Группа каналов 3 и 4"},
    {153, "Громкость - Группа каналов 3 и 4"},
    {154, "Громкость + Группа каналов 5 и 6"},
    {155, "Громкость - Группа каналов 5 и 6"},
    {156, "Громкость + Группа каналов 7 и 8"},
    {157, "Громкость - Группа каналов 7 и 8"},
    {158, "Громкость + Группа каналов 9 и 10"},
    {159, "Громкость - Группа каналов 9 и 10"},
    {160, "Громкость + Группа каналов 11 и 12"},
    {161, "Громкость - Группа каналов 11 и 12"},
    {162, "Громкость + Группа SPDIF L и R"},
    {163, "Громкость - Группа SPDIF L и R"},
    {170, "Громкость + Канал 1"},
    {171, "Громкость - Канал 1"},
    {172, "Громкость + Канал 2"},
    {173, "Громкость - Канал 2"},
    {174, "Громкость + Канал 3"},
    {175, "Громкость - Канал 3"},
    {176, "Громкость + Канал 4"},
    {177, "Громкость - Канал 4"},
    {178, "Громкость + Канал 5"},
    {179, "Громкость - Канал 5"},
    {180, "Громкость + Канал 6"},
    {181, "Громкость - Канал 6"},
    {182, "Громкость + Канал 7"},
    {183, "Громкость - Канал 7"},
    {184, "Громкость + Канал 8"},
    {185, "Громкость - Канал 8"},
    {186, "Громкость + Канал 9"},
    {187, "Громкость - Канал 9"},
    {188, "Громкость + Канал 10"},
    {189, "Громкость - Канал 10"},
    {190, "Громкость + Канал 11"},
    {191, "Громкость - Канал 11"},
    {192, "Громкость + Канал 12"},
    {193, "Громкость - Канал 12"},
    {194, "Громкость + SPDIF L"},
    {195, "Громкость - SPDIF L "},
    {196, "Громкость + SPDIF R "},
    {197, "Громкость - SPDIF R "},
    {230, "DSP пресет слудующий"},
    {231, "DSP пресет предыдущий"},
    {232, "DSP пресет 1"},
    {233, "DSP пресет 2"},
    {234, "DSP пресет 3"},
    {290, "FM пресет слудующий"},
    {291, "FM пресет предыдущий"},
    {292, "FM пресет 1"},
    {293, "FM пресет 2"},
    {294, "FM пресет 3"},
    {295, "FM пресет 4"},
    {296, "FM пресет 5"},
    {297, "FM пресет 6"},
    {298, "FM пресет 7"},
    {299, "FM пресет 8"},
    {300, "FM пресет 9"},
    {301, "FM пресет 10"},
    {331, "Мультируль произвольный"},
};

// Only action 0 carries this help text; every other entry gets an empty description.
constexpr const char* kUnassignedHelp = "Для настройки кнопки выберите необходимые параметры";

// The function-local static is built on the first call and shared by all later ones, so the
// returned reference stays valid for the run. Entries copy kRows in order, so kRows must stay
// ascending and free of duplicates for findAction's binary search to work.
const std::array<Action, std::size(kRows)>& catalogue() {
    static const std::array<Action, std::size(kRows)> table = [] {
        std::array<Action, std::size(kRows)> t{};
        for (size_t i = 0; i < t.size(); ++i)
            t[i] = {kRows[i].number, kRows[i].title, kRows[i].number == 0 ? kUnassignedHelp : ""};
        return t;
    }();
    return table;
}

} // namespace

// A view over the static table; it never dangles and keeps the ascending order.
std::span<const Action> actionCatalogue() {
    return catalogue();
}

// lower_bound finds the first entry whose number is not below the one asked for, and the equality
// test rejects gaps. For example, 14 lands on 17 and yields null, while 17 returns its entry.
const Action* findAction(int64_t number) {
    const auto& t = catalogue();
    auto it =
        std::lower_bound(t.begin(), t.end(), number, [](const Action& a, int64_t n) { return a.number < n; });
    return it != t.end() && it->number == number ? &*it : nullptr;
}

// Numbers missing from the table still get a readable title, e.g. 999 yields the generic prefix
// followed by "999".
std::string getStrAction(int64_t number) {
    if (const Action* a = findAction(number))
        return std::string(a->title);
    return "Действие " + std::to_string(number);
}

// 1500 and 2000 give 2; any other id gives 1.
int encoderNumber(int64_t id) {
    return id == kEncoder2Left || id == kEncoder2Right ? 2 : 1;
}

// Clockwise only for 1000 and 2000; 1500 and any unlisted code read as turning left.
bool encoderTurnsRight(int64_t id) {
    return id == kEncoder1Right || id == kEncoder2Right;
}

// Types 1..4 pass through unchanged and types 6 and 7 become channels 5 and 6. Type 5 is CAN and
// never reaches this from buttonTitle, because the CAN check comes first.
int64_t adcChannel(int64_t type) {
    return type >= kFirstUpperAdcType ? type - 1 : type;
}

// A non-empty name wins for every kind of input. Otherwise the encoder check comes first, then
// CAN, and any other type is titled as an ADC channel; e.g. an encoder with id 2000 becomes
// encoder 2 turning right.
std::string buttonTitle(const OneButton& b) {
    if (!b.name.empty())
        return b.name;
    if (isEncoder(b))
        return "Энкодер " + std::to_string(encoderNumber(b.id)) + " · " +
               (encoderTurnsRight(b.id) ? "вправо" : "влево");
    if (isCanButton(b))
        return "Кнопка CAN";
    return "Кнопка · АЦП " + std::to_string(adcChannel(b.type));
}

} // namespace zelvo
