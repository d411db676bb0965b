#pragma once

#include "app/pages/button/backend/button_model.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zelvo {

// The kind filters of the list, in the order of their chips; a kind text is
// also the kind shown on a card.
inline constexpr const char* kKindAll = "Все";
inline constexpr const char* kKindEncoders = "Энкодеры";
inline constexpr const char* kKindAdc = "АЦП";
inline constexpr const char* kKindCan = "CAN";
std::vector<std::string> kindFilters();

// "Энкодеры", "CAN" or "АЦП".
std::string inputKind(const OneButton& button);

// The channel label of an input: "CAN, ID 7", "АЦП канал 2, ID 2048",
// "Энкодер 1 · вправо, ID 1000".
std::string getChannel(int64_t type, int64_t id);

// "2-2048": what tells one input from another on the screen.
std::string inputIdentity(const OneButton& button);

// Lower case of a UTF-8 text (Cyrillic included).
std::string lowerText(std::string_view text);

// Whether the list shows the input under the kind filter and the query
// (already trimmed and in lower case): the query is looked for in the channel
// label, the name and the titles of all six actions.
bool buttonShown(const OneButton& button, std::string_view filter, std::string_view query);

// The shown inputs, in the list's order.
std::vector<OneButton> shownButtons(const ButtonList& list, std::string_view filter, std::string_view query);

// Field rules of the input editor: a time is an integer 0..65535, the ADC
// tolerance one of 1..255; none when the text is not such a number.
std::optional<int64_t> editorTime(std::string_view text);
std::optional<int64_t> editorTolerance(std::string_view text);

} // namespace zelvo
