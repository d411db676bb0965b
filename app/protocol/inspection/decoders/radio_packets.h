#pragma once

#include "app/protocol/inspection/packet_reader.h"

namespace zelvo::inspection {

// Explains a message of section 7, the FM radio, from the reader's position
// right after the header.
void describeRadio(PacketReader& reader);

} // namespace zelvo::inspection
