#pragma once

#include <cstdint>
#include <functional>
#include <vector>

namespace zelvo {

// The road from the UI thread to the USB HID link's writer worker. While its
// writer runs, the link attaches a port that posts one byte list to the writer
// thread (written there as one output report) and answers whether the list was
// accepted; the link may refuse a list it cannot write. When the writer stops
// the link detaches the port, and from then on nothing is posted. UI thread only.
using HidWriterPort = std::function<bool(std::vector<uint8_t> bytes)>;

void attachHidWriterPort(HidWriterPort port);
void detachHidWriterPort();
bool hidWriterPortAttached();

// True when a writer took the bytes; false when none is attached or it refused them.
bool postToHidWriter(std::vector<uint8_t> bytes);

} // namespace zelvo
