/*
 * Simulates the external controls section. It holds a list of stored inputs, each made of fifteen
 * wire numbers and an optional name, plus three input settings. The constructor's handlers read
 * and set the settings, list the inputs, restore the standard list, and write, update or delete an
 * input matched by its type and id. The two free functions push reports the tool did not ask for
 * through the platform. Naming also renames the matching stored inputs through inspect, so a later
 * listing carries the new name.
 */
#include "sim/features/external_controls.h"

#include "app/driver/command_msg.h"
#include "sim/simulated_platform.h"

#include <algorithm>

namespace zelvo::sim {

namespace {

constexpr int64_t kControlsSection = 6;
constexpr int64_t kInputSetting = 2;
constexpr int64_t kInput = 3;
constexpr int64_t kNewInput = 4;
constexpr int64_t kInputName = 5;
constexpr size_t kWriteWords = 15;
constexpr size_t kDeleteWords = 7;

// The seventh and eighth wire numbers start at 500 and 350, and the rest are zero.
SimExternalControls::Input input(int64_t type, int64_t id, int64_t tolerance, int64_t click, int64_t hold,
                                 int64_t double_, std::string name = {}) {
    SimExternalControls::Input in;
    in.values = {type, id, tolerance, click, hold, double_, 500, 350, 0, 0, 0, 0, 0, 0, 0};
    in.name = std::move(name);
    return in;
}

// The arguments without the empty word that a trailing blank leaves.
std::vector<std::string> words(const SimCommand& command) {
    std::vector<std::string> out;
    for (const std::string& a : command.args) {
        if (!a.empty())
            out.push_back(a);
    }
    return out;
}

} // namespace

std::vector<SimExternalControls::Input> SimExternalControls::standardInputs() {
    return {
        input(0, 1000, 10, 23, 0, 0),                  // encoder 1 right: volume up
        input(0, 500, 10, 24, 0, 0),                   // encoder 1 left: volume down
        input(0, 2000, 10, 47, 0, 0),                  // encoder 2 right: next
        input(0, 1500, 10, 48, 0, 0),                  // encoder 2 left: previous
        input(1, 620, 150, 42, 25, 60, "Руль · Play"), // steering wheel, ADC channel 1
        input(1, 1480, 150, 23, 0, 0),
        input(1, 2350, 150, 24, 0, 0),
        input(5, 7, 150, 17, 0, 0, "Кнопка на руле CAN"),
    };
}

SimExternalControls::SimExternalControls() : inputs(standardInputs()) {
    on(kControlsSection, kInputSetting, [this](const SimCommand& command, SimContext& context) {
        // '*' lists all three settings, whatever the arguments are.
        if (command.op == '*') {
            for (const std::string& reply : settingReplies())
                context.reply(reply);
            return;
        }
        const auto setting = command.intArg(0);
        const auto value = command.intArg(1);
        if (command.op != '=' || !setting || !value)
            return;
        // Setting 0 is the ADC interval and accepts 1 to 255; settings 1 and 2 are the encoder
        // types and accept 0 or 1. Anything else is dropped silently. An accepted write is echoed
        // back: "6 2=0 200" answers "6 2 0 200".
        if (*setting == 0 && *value >= 1 && *value <= 255)
            adcInterval = *value;
        else if ((*setting == 1 || *setting == 2) && (*value == 0 || *value == 1))
            (*setting == 1 ? encoder1Type : encoder2Type) = *value;
        else
            return;
        context.reply(simWords({kControlsSection, kInputSetting, *setting, *value}));
    });

    on(kControlsSection, kInput, [this](const SimCommand& command, SimContext& context) {
        if (command.op == '#') {
            for (const std::string& reply : inputReplies())
                context.reply(reply);
            return;
        }
        // The standard list comes back, but the three settings are kept and no reply is sent.
        if (command.op == '~') {
            inputs = standardInputs();
            return;
        }
        if (command.op != '=')
            return;
        // Empty words are dropped first, so a trailing blank cannot change the count that picks a
        // write (15) from a delete (7).
        const std::vector<std::string> args = words(command);
        if (args.size() != kWriteWords && args.size() != kDeleteWords)
            return;
        Input written;
        // A single non-integer word drops the whole command and leaves the list untouched. For a
        // delete, only the first seven values are filled.
        for (size_t i = 0; i < args.size(); ++i) {
            const auto n = readInteger(args[i]);
            if (!n)
                return;
            written.values[i] = *n;
        }
        // Inputs are keyed by type and id, and only the first match is changed.
        auto it = std::find_if(inputs.begin(), inputs.end(), [&](const Input& in) {
            return in.type() == written.type() && in.id() == written.id();
        });
        // Deleting an unknown input does nothing. Writing an unknown one appends it without a
        // name. Writing a known one replaces its numbers and keeps its name.
        if (args.size() == kDeleteWords) {
            if (it != inputs.end())
                inputs.erase(it);
        } else if (it != inputs.end()) {
            it->values = written.values;
        } else {
            inputs.push_back(std::move(written));
        }
    });
}

std::vector<std::string> SimExternalControls::settingReplies() const {
    return {simWords({kControlsSection, kInputSetting, 0, adcInterval}),
            simWords({kControlsSection, kInputSetting, 1, encoder1Type}),
            simWords({kControlsSection, kInputSetting, 2, encoder2Type})};
}

std::vector<std::string> SimExternalControls::inputReplies() const {
    std::vector<std::string> replies;
    // A named input adds a second reply right after its own. The standard list therefore answers
    // with ten replies for eight inputs.
    for (const Input& in : inputs) {
        std::vector<int64_t> numbers{kControlsSection, kInput};
        numbers.insert(numbers.end(), in.values.begin(), in.values.end());
        replies.push_back(simWords(numbers));
        if (!in.name.empty())
            replies.push_back(simWords({kControlsSection, kInputName, in.type(), in.id()}) + " " + in.name);
    }
    return replies;
}

// The pointer points into inputs, so any later write, delete or restore can invalidate it.
const SimExternalControls::Input* SimExternalControls::find(int64_t type, int64_t id) const {
    for (const Input& in : inputs) {
        if (in.type() == type && in.id() == id)
            return &in;
    }
    return nullptr;
}

void reportNewInput(SimulatedPlatform& platform, int64_t type, int64_t id) {
    platform.push(simWords({kControlsSection, kNewInput, type, id}));
}

void reportInputName(SimulatedPlatform& platform, int64_t type, int64_t id, const std::string& name) {
    platform.inspect<SimExternalControls>([&](SimExternalControls& controls) {
        for (SimExternalControls::Input& in : controls.inputs) {
            if (in.type() == type && in.id() == id)
                in.name = name;
        }
    });
    // The report is pushed whether or not a stored input matched.
    platform.push(simWords({kControlsSection, kInputName, type, id}) + " " + name);
}

} // namespace zelvo::sim
