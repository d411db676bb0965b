#pragma once

#include "app/protocol/inspection/packet_reader.h"

namespace zelvo::inspection {

// Explains a message of section 1, the general parameters, from the reader's position
// right after the header.
void describeGeneral(PacketReader& reader);

} // namespace zelvo::inspection
