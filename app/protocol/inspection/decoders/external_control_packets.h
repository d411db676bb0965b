#pragma once

#include "app/protocol/inspection/packet_reader.h"

namespace zelvo::inspection {

// Explains a message of section 6, the external buttons and encoders, from the reader's position
// right after the header.
void describeExternalControl(PacketReader& reader);

} // namespace zelvo::inspection
