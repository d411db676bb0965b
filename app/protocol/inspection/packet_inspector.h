#pragma once

#include "app/protocol/inspection/packet_description.h"

namespace zelvo {

// Explains one message of either direction. A pure computation that never
// fails: whatever the bytes, it gives a description, and every problem it
// meets becomes a note.
PacketDescription inspectPacket(const PacketSnapshot& snapshot);

} // namespace zelvo
