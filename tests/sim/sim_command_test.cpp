/*
 * Checks SimCommand::parse against a table of command lines. Each line holds a section number, a
 * command number, an optional operator character and space-separated arguments. The test then
 * checks intArg and the texts that parse refuses.
 */
#include "sim/sim_command.h"

#include <gtest/gtest.h>

using zelvo::sim::SimCommand;

TEST(SimCommand, ReadsSectionCommandOperatorAndArguments) {
    struct Case {
        const char* text;
        int64_t section, command;
        char op;
        std::vector<std::string> args;
    };
    // An op of 0 means no operator. The trailing space in "1 4 " yields one empty argument, so
    // every space starts a new argument rather than runs of blanks being skipped.
    const std::vector<Case> cases = {
        {"0 3", 0, 3, 0, {}},
        {"1 4", 1, 4, 0, {}},
        {"4 3=0 45", 4, 3, '=', {"0", "45"}},
        {"0 5=0 1 0 0", 0, 5, '=', {"0", "1", "0", "0"}},
        {"4 44*", 4, 44, '*', {}},
        {"4 9~", 4, 9, '~', {}},
        {"1 2=31 125", 1, 2, '=', {"31", "125"}},
        {"7 1 1035", 7, 1, 0, {"1035"}},
        {"1 4 ", 1, 4, 0, {""}},
    };
    for (const Case& c : cases) {
        auto cmd = SimCommand::parse(c.text);
        ASSERT_TRUE(cmd) << c.text;
        EXPECT_EQ(cmd->text, c.text);
        EXPECT_EQ(cmd->section, c.section) << c.text;
        EXPECT_EQ(cmd->command, c.command) << c.text;
        EXPECT_EQ(cmd->op, c.op) << c.text;
        EXPECT_EQ(cmd->args, c.args) << c.text;
    }
    // intArg counts from zero, so index 1 of "0 45" is 45; a non-numeric argument or an index past
    // the end gives an empty result.
    EXPECT_EQ(SimCommand::parse("4 3=0 45")->intArg(1), 45);
    EXPECT_FALSE(SimCommand::parse("4 3=0 x")->intArg(1));
    EXPECT_FALSE(SimCommand::parse("4 3=0 45")->intArg(2));
}

TEST(SimCommand, RefusesWhatIsNotACommand) {
    // "03" is refused because no space separates section from command, and "0 =1" because no
    // command number precedes the operator.
    for (const char* text : {"", "0", "x 3", "0 y", "0 =1", "03"})
        EXPECT_FALSE(SimCommand::parse(text)) << text;
}
