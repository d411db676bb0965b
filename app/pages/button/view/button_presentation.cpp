/*
 * Turns inputs into the text the list shows and filters them. It gives each input a kind, a
 * channel label and an identity, and searches a lower-cased text made of the label, name and
 * action titles for the query. It also parses the editor's numeric fields.
 */
#include "app/pages/button/view/button_presentation.h"

#include "app/pages/button/backend/action_catalogue.h"

#include <QString>

namespace zelvo {

namespace {
constexpr int64_t kMaxTime = 65535;
constexpr int64_t kMinTolerance = 1;
constexpr int64_t kMaxTolerance = 255;

// Only ASCII digits are accepted, with no sign or blanks. Nine digits at most keeps `n` far below
// int64 overflow. For example "065535" gives 65535 within 0..65535, while "65536" and "" give
// none.
std::optional<int64_t> digitsWithin(std::string_view text, int64_t low, int64_t high) {
    if (text.empty() || text.size() > 9)
        return std::nullopt;
    int64_t n = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        n = n * 10 + (c - '0');
    }
    if (n < low || n > high)
        return std::nullopt;
    return n;
}
} // namespace

std::vector<std::string> kindFilters() {
    return {kKindAll, kKindEncoders, kKindAdc, kKindCan};
}

// Encoder is tested before CAN, and any other input counts as ADC.
std::string inputKind(const OneButton& button) {
    if (isEncoder(button))
        return kKindEncoders;
    if (isCanButton(button))
        return kKindCan;
    return kKindAdc;
}

std::string getChannel(int64_t type, int64_t id) {
    // Built by appending: GCC 12 at -O3 misreads a literal prepended to a
    // temporary string as an overlapping copy.
    std::string text;
    if (type == kCanButtonType) {
        text = "CAN";
    } else if (type == kEncoderType) {
        // An encoder label is built from the id, read for the encoder number and the turn
        // direction, while an ADC label takes its channel from the type.
        text = "Энкодер ";
        text += std::to_string(encoderNumber(id));
        text += " · ";
        text += encoderTurnsRight(id) ? "вправо" : "влево";
    } else {
        text = "АЦП канал ";
        text += std::to_string(adcChannel(type));
    }
    text += ", ID ";
    text += std::to_string(id);
    return text;
}

std::string inputIdentity(const OneButton& button) {
    return std::to_string(button.type) + "-" + std::to_string(button.id);
}

std::string lowerText(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())).toLower().toStdString();
}

bool buttonShown(const OneButton& b, std::string_view filter, std::string_view query) {
    if (filter != kKindAll && inputKind(b) != filter)
        return false;
    if (query.empty())
        return true;
    // Only the haystack is lowered here, so a query that still holds capitals never matches.
    std::string haystack = getChannel(b.type, b.id) + " " + b.name;
    // The title of each action is added, unassigned ones included, so the text of action 0 can
    // also match.
    for (int64_t action : {b.click, b.hold, b.double_, b.click2, b.hold2, b.double2}) {
        haystack += ' ';
        haystack += getStrAction(action);
    }
    return lowerText(haystack).find(query) != std::string::npos;
}

std::vector<OneButton> shownButtons(const ButtonList& list, std::string_view filter, std::string_view query) {
    std::vector<OneButton> shown;
    for (const OneButton& b : list) {
        if (buttonShown(b, filter, query))
            shown.push_back(b);
    }
    return shown;
}

std::optional<int64_t> editorTime(std::string_view text) {
    return digitsWithin(text, 0, kMaxTime);
}

std::optional<int64_t> editorTolerance(std::string_view text) {
    return digitsWithin(text, kMinTolerance, kMaxTolerance);
}

} // namespace zelvo
