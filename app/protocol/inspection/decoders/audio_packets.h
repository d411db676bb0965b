#pragma once

#include "app/protocol/inspection/packet_reader.h"

namespace zelvo::inspection {

// Explains a message of section 4, the sound section, from the reader's position
// right after the header.
void describeAudio(PacketReader& reader);

} // namespace zelvo::inspection
