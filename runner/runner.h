#pragma once

#include "app/engine/engine.h"

#include <memory>

namespace zelvo::runner {

class HostWindow;

// The program's window for a loaded module: it hosts the module's view, owns
// the dialogs of the native file channels it serves, and is shown at once:
// its first expose paints the module's first frame.
std::unique_ptr<HostWindow> openHostWindow(engine::Engine& engine);

// The program: loads the module from data/ beside the program, shows its view
// and runs until the window is closed. Returns the process exit code.
int runZelvo(int argc, char** argv);

} // namespace zelvo::runner
