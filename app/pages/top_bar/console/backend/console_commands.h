#pragma once

#include <QString>

#include <vector>

namespace zelvo {

// A ready-made platform command of the quick commands panel; `command` is
// sent exactly as written.
struct ConsoleCommand {
    QString label;
    QString command;
};

struct ConsoleCommandGroup {
    QString title;
    std::vector<ConsoleCommand> commands;
};

// The panel's groups and commands in display order.
const std::vector<ConsoleCommandGroup>& consoleCommandGroups();

} // namespace zelvo
