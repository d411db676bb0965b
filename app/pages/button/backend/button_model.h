#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zelvo {

// One external input the platform knows, and the actions it runs on the
// input's events. The 15 numbers are in wire order: the order of the reply
// "6 3" and of the command "6 3=". An input is identified by (`type`, `id`).
struct OneButton {
    int64_t type = 0; // 0 encoder; 1..4 ADC channels 1..4; 5 CAN; 6, 7 ADC channels 5, 6
    int64_t id = 0;   // encoder direction code, ADC reading or CAN code
    int64_t tolerance = 0;
    int64_t click = 0;
    int64_t hold = 0;
    int64_t double_ = 0; // `double` of the wire record
    int64_t holdTime = 0;
    int64_t doubleTime = 0;
    int64_t click2 = 0;
    int64_t hold2 = 0;
    int64_t double2 = 0;
    // Stored and sent back unchanged; nothing shows or edits them.
    int64_t param1 = 0;
    int64_t param2 = 0;
    int64_t param3 = 0;
    int64_t param4 = 0;
    std::string name; // not among the wire fields; "" when the input has none

    bool operator==(const OneButton&) const = default;
    bool sameInput(const OneButton& other) const { return type == other.type && id == other.id; }
};

inline constexpr int64_t kEncoderType = 0;
inline constexpr int64_t kCanButtonType = 5;
inline constexpr int64_t kEncoderTolerance = 10;
inline constexpr int64_t kDefaultHoldTime = 500;
inline constexpr int64_t kDefaultDoubleTime = 350;

inline bool isEncoder(const OneButton& b) {
    return b.type == kEncoderType;
}
inline bool isCanButton(const OneButton& b) {
    return b.type == kCanButtonType;
}
inline bool isAdcButton(const OneButton& b) {
    return !isEncoder(b) && !isCanButton(b);
}

// The inputs the platform reported, in the order they first arrived; at most
// one entry per (type, id). It lives for the whole run; every change of it is
// announced through `ExternalControlModel::btUpdate`.
using ButtonList = std::vector<OneButton>;

// The position of the input (type, id) in `list`, or -1.
int buttonIndex(const ButtonList& list, int64_t type, int64_t id);

// An independent copy that an editor may change without touching the listed
// input.
OneButton buttonDraft(const OneButton& button);

// The input settings of the platform and the change counter of the input list.
struct ExternalControlModel {
    static constexpr int64_t kDefaultAdcInterval = 150;

    int64_t btUpdate = 0;
    int64_t adcInterval = kDefaultAdcInterval; // input setting 0: tolerance of new ADC buttons, 1..255
    int64_t encoder1Type = 0;                  // input setting 1: 0 one pulse a step, 1 two
    int64_t encoder2Type = 0;                  // input setting 2

    bool operator==(const ExternalControlModel&) const = default;
};

} // namespace zelvo
