/*
 * Installs the single handler for section 1 command 9, which reads or writes values by chip and
 * address and sends each read reply after replyDelay.
 */
#include "sim/features/registers.h"

#include <string>

namespace zelvo::sim {

namespace {
constexpr int64_t kRegisterSection = 1;
constexpr int64_t kRegisterCommand = 9;
} // namespace

SimRegisters::SimRegisters() {
    on(kRegisterSection, kRegisterCommand, [this](const SimCommand& command, SimContext& context) {
        const auto chip = command.intArg(0), address = command.intArg(1);
        // A request missing the chip or the address is dropped with no answer, not even the
        // not-found notice.
        if (!chip || !address)
            return;
        if (*chip < 0 || *chip >= kChips) {
            context.reply("1 9 3");
            return;
        }
        if (command.op == '=') {
            if (auto value = command.intArg(2))
                values[{*chip, *address}] = *value;
            return;
        }
        // The lookup uses find, so reading a register that was never written adds no entry to
        // values.
        const auto found = values.find({*chip, *address});
        const int64_t value = found == values.end() ? 0 : found->second;
        context.reply("1 9 0 " + std::to_string(*address) + " " + std::to_string(value), replyDelay);
    });
}

} // namespace zelvo::sim
