#pragma once

#include "app/pages/button/backend/button_model.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace zelvo {

// One action the platform runs on an input's event (or a transport key of the
// home dashboard), by its number.
struct Action {
    int64_t number;
    std::string_view title;
    std::string_view description;
};

// The catalogue, in ascending number: the order in which editors offer the
// actions. The titles are the platform's own, spelling included.
std::span<const Action> actionCatalogue();
// The entry of a number, or null.
const Action* findAction(int64_t number);

// The title of an action, or "Действие <number>" for a number outside the
// catalogue.
std::string getStrAction(int64_t number);

// The card title of an input: its name, else what the input is (the encoder
// and its direction, the CAN button, the ADC channel).
std::string buttonTitle(const OneButton& button);

// The encoder an encoder input belongs to (1 or 2), and whether it is the
// clockwise direction, from its direction code.
int encoderNumber(int64_t id);
bool encoderTurnsRight(int64_t id);
// The ADC channel (1..6) of an ADC input type.
int64_t adcChannel(int64_t type);

} // namespace zelvo
