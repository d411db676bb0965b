#pragma once

namespace zelvo::runner {

// The program: loads the module from data/ beside the program, shows its view
// and runs until the window is closed. Returns the process exit code.
int runZelvo(int argc, char** argv);

} // namespace zelvo::runner
