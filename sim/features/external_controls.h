#pragma once

#include "sim/sim_feature.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace zelvo::sim {

class SimulatedPlatform;

// The platform's external buttons and encoders (section 6): the assignments
// it stores per input, the input settings, and the inputs it reports.
//
// "6 2*" is answered with the three input settings "6 2 s v"; "6 2=s v" sets
// one and answers with it. "6 3#" is answered with every stored input
// ("6 3 t id" and 13 numbers), each named one followed by its name
// ("6 5 t id name"). "6 3~" puts the standard assignments back. "6 3=" with
// 15 numbers stores an input's assignment; with the type, the id and five
// zeros it forgets the input. Writes are not answered.
class SimExternalControls : public SimFeature {
public:
    struct Input {
        std::array<int64_t, 15> values{}; // wire order: type, id, tolerance, click, ...
        std::string name;
        int64_t type() const { return values[0]; }
        int64_t id() const { return values[1]; }
    };

    SimExternalControls();

    // What the platform holds when it leaves the workshop: both encoders in
    // both directions, three steering-wheel buttons on ADC channel 1 and one
    // CAN button.
    static std::vector<Input> standardInputs();

    std::vector<std::string> settingReplies() const;
    std::vector<std::string> inputReplies() const;
    const Input* find(int64_t type, int64_t id) const;

    std::vector<Input> inputs;
    int64_t adcInterval = 150;
    int64_t encoder1Type = 0;
    int64_t encoder2Type = 0;
};

// The user presses a button or turns an encoder the platform has not been
// told about: it reports the input at once ("6 4 t id").
void reportNewInput(SimulatedPlatform& platform, int64_t type, int64_t id);

// The input gets a name on the platform, which tells the tool at once
// ("6 5 t id name").
void reportInputName(SimulatedPlatform& platform, int64_t type, int64_t id, const std::string& name);

} // namespace zelvo::sim
