#pragma once

#include "app/brimlet/usb_records.h"

namespace zelvo::sim {

// The configuration a platform of that product shows: one HID interface with
// an OUT endpoint 0x01 and an IN endpoint, 0x82 for the application firmware
// and 0x81 for the bootloaders.
UsbConfiguration standardConfiguration(int productId);

} // namespace zelvo::sim
