#pragma once

namespace zelvo {

// Sets the firmware update screen's button back to fetching the catalog; the
// connection state calls it whenever a connection ends.
void resetUpdateViewAction();

} // namespace zelvo
