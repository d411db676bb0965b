#pragma once

#include "app/protocol/inspection/packet_reader.h"

namespace zelvo::inspection {

// Explains a message of section 3, the CAN bus, from the reader's position
// right after the header.
void describeCan(PacketReader& reader);

} // namespace zelvo::inspection
