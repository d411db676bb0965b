#pragma once

#include "app/pages/can_bus/backend/can_timing_filter.h"

#include <array>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace zelvo {

// The number fields of the timing filter dialog, and the rules that read and
// check them. The dialog keeps six texts; only the fields of the shown mode
// are checked and used.
struct CanTimingField {
    const char* name;
    const char* label;
    double minimum;
    double maximum;
    bool whole;
};

inline constexpr std::array<CanTimingField, 6> kCanTimingFields = {{
    {"interval", "Интервал, с", 0.2, 300, false},
    {"tolerance", "Допуск ±, с", 0, 299.9, false},
    {"confirmations", "Подтверждение, изменений", 2, 20, true},
    {"window", "Окно наблюдения, с", 0.2, 60, false},
    {"minimum", "Изменений: минимум", 0, 600, true},
    {"maximum", "Изменений: максимум", 0, 600, true},
}};

using CanTimingTexts = std::map<std::string, std::string>;

// The field names shown for a mode, in order.
std::vector<std::string> canTimingFieldsOf(CanTimingMode mode);
// The texts a dialog opens with: each value as `canSeconds` writes it.
CanTimingTexts canTimingTexts(const CanTimingFilter& filter);
// Blanks trimmed, commas read as points; not-a-number when it does not read.
double readCanTimingField(const std::string& text);
// The error under one field, or none.
std::optional<std::string> validateCanTimingField(const std::string& name, const CanTimingTexts& texts);

// What Apply gives: the errors of the shown fields, or the new filter, in
// which the fields of the other mode keep the values of `given`.
struct CanTimingApply {
    std::map<std::string, std::string> errors;
    std::optional<CanTimingFilter> filter;
};
CanTimingApply applyCanTimingForm(const CanTimingFilter& given, bool enabled, bool showMeasuring,
                                  CanTimingMode mode, std::optional<int> byte, const CanTimingTexts& texts);

} // namespace zelvo
