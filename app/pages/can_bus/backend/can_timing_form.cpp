/*
 * Turns the texts of the timing filter dialog into a CanTimingFilter. `canTimingTexts` fills the
 * six fields from a filter, and `readCanTimingField` reads one text as a number.
 * `validateCanTimingField` checks one field against its row in `kCanTimingFields` and against the
 * field it depends on. `applyCanTimingForm` validates only the fields of the chosen mode and then
 * copies them over the given filter.
 */
#include "app/pages/can_bus/backend/can_timing_form.h"

#include "app/driver/decimal_words.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace zelvo {

namespace {

// Looks up the range row of a field by its name; callers pass only names that appear in
// `kCanTimingFields`.
const CanTimingField& field(const std::string& name) {
    return *std::find_if(kCanTimingFields.begin(), kCanTimingFields.end(),
                         [&](const CanTimingField& f) { return name == f.name; });
}

// A field missing from the texts reads as not-a-number, the same as a text that does not parse, so
// each check treats both alike.
double valueOf(const CanTimingTexts& texts, const std::string& name) {
    const auto it = texts.find(name);
    return it == texts.end() ? std::numeric_limits<double>::quiet_NaN() : readCanTimingField(it->second);
}

} // namespace

std::vector<std::string> canTimingFieldsOf(CanTimingMode mode) {
    if (mode == CanTimingMode::interval)
        return {"interval", "tolerance", "confirmations"};
    return {"window", "minimum", "maximum"};
}

// Whole-number fields go through `canSeconds` too, so 3 confirmations opens as "3".
CanTimingTexts canTimingTexts(const CanTimingFilter& f) {
    return {{"interval", canSeconds(f.interval)},
            {"tolerance", canSeconds(f.tolerance)},
            {"confirmations", canSeconds(f.confirmations)},
            {"window", canSeconds(f.window)},
            {"minimum", canSeconds(f.minimum)},
            {"maximum", canSeconds(f.maximum)}};
}

// Example: " 0,5 " is trimmed to "0,5" and becomes "0.5" before `readDecimal`; a text of blanks
// only gives not-a-number without calling it.
double readCanTimingField(const std::string& text) {
    const size_t begin = text.find_first_not_of(" \t\r\n");
    if (begin == std::string::npos)
        return std::numeric_limits<double>::quiet_NaN();
    std::string number = text.substr(begin, text.find_last_not_of(" \t\r\n") - begin + 1);
    std::replace(number.begin(), number.end(), ',', '.');
    return readDecimal(number).value_or(std::numeric_limits<double>::quiet_NaN());
}

std::optional<std::string> validateCanTimingField(const std::string& name, const CanTimingTexts& texts) {
    const CanTimingField& f = field(name);
    const double value = valueOf(texts, name);
    // Not-a-number fails `isfinite`, so an empty or unreadable text gets the range message.
    // Example: confirmations "2,5" is in range but not whole.
    const bool passes = std::isfinite(value) && value >= f.minimum && value <= f.maximum &&
                        (!f.whole || value == std::floor(value));
    if (!passes)
        return "От " + canSeconds(f.minimum) + " до " + canSeconds(f.maximum) +
               (f.whole ? ", целое число" : "");
    if (name == "tolerance") {
        const double interval = valueOf(texts, "interval");
        // The cross-check is skipped when interval does not read, since interval then shows its
        // own error. Tolerance 5 with interval 5 is refused; 4.9 passes.
        if (!std::isnan(interval) && interval <= value)
            return "Допуск должен быть меньше интервала";
    } else if (name == "maximum") {
        const double minimum = valueOf(texts, "minimum");
        // Minimum and maximum may be equal: 2–2 passes, while 3 over a maximum of 2 is refused.
        if (!std::isnan(minimum) && minimum > value)
            return "Не меньше минимума";
    }
    return std::nullopt;
}

CanTimingApply applyCanTimingForm(const CanTimingFilter& given, bool enabled, bool showMeasuring,
                                  CanTimingMode mode, std::optional<int> byte, const CanTimingTexts& texts) {
    CanTimingApply result;
    for (const std::string& name : canTimingFieldsOf(mode))
        if (auto error = validateCanTimingField(name, texts))
            result.errors[name] = *error;
    // When any shown field has an error, no filter is returned, so the caller keeps its current
    // one.
    if (!result.errors.empty())
        return result;
    CanTimingFilter next = given;
    next.enabled = enabled;
    next.showMeasuring = showMeasuring;
    next.mode = mode;
    next.byte = byte;
    if (mode == CanTimingMode::interval) {
        next.interval = valueOf(texts, "interval");
        next.tolerance = valueOf(texts, "tolerance");
        // The cast cannot drop a fraction because validation has already required a whole number.
        next.confirmations = static_cast<int>(valueOf(texts, "confirmations"));
    } else {
        next.window = valueOf(texts, "window");
        next.minimum = static_cast<int>(valueOf(texts, "minimum"));
        next.maximum = static_cast<int>(valueOf(texts, "maximum"));
    }
    result.filter = next;
    return result;
}

} // namespace zelvo
