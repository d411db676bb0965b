#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>

namespace zelvo {

// One message for the writer, lent for the call that posts it: the bytes for
// the platform, and, for a message that carries a secret, the text a log of
// the exchange shows in their place (see `TransferLogMask`). The port copies
// what it keeps.
struct HidOutgoing {
    std::span<const uint8_t> bytes;
    const std::string* loggedAs = nullptr;
};

// The road from the UI thread to the USB HID link's writer worker. While its
// writer runs, the link attaches a port that posts one message to the writer
// thread (written there as one output report) and answers whether it was
// accepted; the link may refuse a message it cannot write. When the writer
// stops the link detaches the port, and from then on nothing is posted. UI
// thread only.
using HidWriterPort = std::function<bool(const HidOutgoing& message)>;

void attachHidWriterPort(HidWriterPort port);
void detachHidWriterPort();
bool hidWriterPortAttached();

// True when a writer took the message; false when none is attached or it refused it.
bool postToHidWriter(const HidOutgoing& message);

} // namespace zelvo
