#pragma once

#include "app/components/state/provider.h"

#include <optional>

namespace zelvo {

// With the simulated platform, the firmware client talks to a local demo server
// instead of the maker's: the server is started here, on 127.0.0.1 with an
// authority of its own, and the override gives the client its address and
// that one authority in addition to the system's (for this run only; nothing
// is stored). The server lives as long as the container the override goes
// into. Nothing without the simulated platform, or when the server cannot start.
std::optional<state::Override> simulatedFirmwareServer();

// With the simulated platform, packages built from a bare program carry the
// simulated platform's stand-in DSP image, whatever the settings name: no real
// platform is attached to such a run. Nothing without the simulated platform;
// the tool itself never falls back to that image.
std::optional<state::Override> simulatedEepromImage();

} // namespace zelvo
