#pragma once

#include "app/protocol/inspection/packet_reader.h"

namespace zelvo::inspection {

// Explains a message of section 0, the platform's system commands, from the reader's position
// right after the header.
void describeSystem(PacketReader& reader);

} // namespace zelvo::inspection
