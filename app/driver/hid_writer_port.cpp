#include "app/driver/hid_writer_port.h"

#include <utility>

namespace zelvo {

namespace {
HidWriterPort& attachedPort() {
    static HidWriterPort port;
    return port;
}
} // namespace

void attachHidWriterPort(HidWriterPort port) {
    attachedPort() = std::move(port);
}

void detachHidWriterPort() {
    attachedPort() = nullptr;
}

bool hidWriterPortAttached() {
    return static_cast<bool>(attachedPort());
}

bool postToHidWriter(const HidOutgoing& message) {
    // A copy: the port may detach itself while it posts. The link's port
    // holds one pointer, which the copy keeps in place.
    HidWriterPort port = attachedPort();
    return port && port(message);
}

} // namespace zelvo
