/*
 * Registers handlers for the restart command of section 0 and for the general commands of section
 * 1, which keep no section state. Each handler checks the command's shape and silently ignores
 * anything else. Apart from restart, each accepted command replies through message(), which
 * prefixes "1 0 <command>". The public counters saves, dacRestarts and resets record what a test
 * can check afterwards.
 */
#include "sim/features/system_commands.h"

#include <array>
#include <string>

namespace zelvo::sim {

namespace {

constexpr int64_t kSystemSection = 0;
constexpr int64_t kRestart = 6;

constexpr int64_t kGeneralCommandSection = 1;
constexpr int64_t kMessage = 0;
constexpr int64_t kSave = 5;
constexpr int64_t kReset = 6;
constexpr int64_t kDacRestart = 7;
constexpr int64_t kScanI2c1 = 12;
constexpr int64_t kScanI2c2 = 13;
constexpr int64_t kExchangeTest = 19;

// A settings group that a reset may name: its wire number and the text placed in the reset reply.
struct Group {
    int number;
    const char* name;
};
constexpr std::array<Group, 5> kGroups = {{
    {1, "системные настройки"},
    {2, "внешние кнопки"},
    {3, "DSP"},
    {5, "FM-радио"},
    {10, "CAN-шина"},
}};

// The chips of the simulated board, by bus (7-bit addresses).
constexpr const char* kI2c1Chips = "I2C1: 0x11";
constexpr const char* kI2c2Chips = "I2C2: 0x10 0x50 0x68";

// For example, message(5, text) gives "1 0 5 " followed by the text.
std::string message(int64_t command, const std::string& text) {
    return std::to_string(kGeneralCommandSection) + " " + std::to_string(kMessage) + " " +
           std::to_string(command) + " " + text;
}

// A bare command: no operator and no argument.
bool bare(const SimCommand& cmd) {
    return cmd.op == 0 && cmd.args.empty();
}

} // namespace

SimSystemCommands::SimSystemCommands() {
    on(kSystemSection, kRestart, [](const SimCommand& cmd, SimContext& context) {
        // A restart sends no reply; the context carries out the drop and the downtime.
        if (bare(cmd))
            context.restart(kRestartDowntime);
    });
    on(kGeneralCommandSection, kSave, [this](const SimCommand& cmd, SimContext& context) {
        if (!bare(cmd))
            return;
        ++saves;
        context.reply(message(kSave, "Настройки сохранены"));
    });
    on(kGeneralCommandSection, kDacRestart, [this](const SimCommand& cmd, SimContext& context) {
        if (!bare(cmd))
            return;
        ++dacRestarts;
        context.reply(message(kDacRestart, "ЦАП перезапущен"));
    });
    on(kGeneralCommandSection, kReset, [this](const SimCommand& cmd, SimContext& context) {
        if (cmd.op != '=' || cmd.args.size() != 1)
            return;
        // An empty optional compares unequal to every group number, so an argument that is not an
        // integer, or a number missing from kGroups such as 4, matches nothing and gets no reply.
        const std::optional<int64_t> number = cmd.intArg(0);
        for (const Group& group : kGroups) {
            if (number != group.number)
                continue;
            // Recorded before the defaults are restored; repeated resets of the same group are all
            // kept.
            resets.push_back(group.number);
            context.restoreDefaults(group.number);
            context.reply(message(kReset, std::string("Сброшены: ") + group.name));
            return;
        }
    });
    on(kGeneralCommandSection, kScanI2c1, [](const SimCommand& cmd, SimContext& context) {
        if (bare(cmd))
            context.reply(message(kScanI2c1, kI2c1Chips));
    });
    on(kGeneralCommandSection, kScanI2c2, [](const SimCommand& cmd, SimContext& context) {
        if (bare(cmd))
            context.reply(message(kScanI2c2, kI2c2Chips));
    });
    on(kGeneralCommandSection, kExchangeTest, [](const SimCommand& cmd, SimContext& context) {
        // The received text is echoed as is, only when there is no operator and both arguments
        // parse as integers: "1 19 10 64" comes back unchanged.
        if (cmd.op == 0 && cmd.args.size() == 2 && cmd.intArg(0) && cmd.intArg(1))
            context.reply(cmd.text);
    });
}

} // namespace zelvo::sim
