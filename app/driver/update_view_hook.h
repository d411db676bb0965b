#pragma once

namespace zelvo {

// Sets the firmware update screen's button back to fetching the catalog; the
// connection state calls it whenever a connection ends. Declared here so the
// link needs nothing of the update page; the page defines it.
void resetUpdateViewAction();

} // namespace zelvo
