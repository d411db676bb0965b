#pragma once

#include "sim/sim_feature.h"

#include <array>

namespace zelvo::sim {

class SimulatedPlatform;

// The platform's exchange routing and the tool's disconnect notice.
//
// "0 5=t h c b" sets the interface the platform sends on (t: 0 USB HID, 1 USB
// CDC, 2 Bluetooth) and its mirrors (1 or 0 per interface); both it and the
// request "0 5" are answered with the routing reply "0 5 t h mh c mc b mb":
// per interface whether a peer is there and whether it is mirrored.
// "0 17 0" is counted and not answered.
class SimRouting : public SimFeature {
public:
    enum Interface : size_t { usbHid, usbCdc, bluetooth, interfaceCount };

    SimRouting();

    std::string reply() const;

    int transmitInterface = usbHid;
    // The tool is on USB HID; nothing else is attached.
    std::array<bool, interfaceCount> peers = {true, false, false};
    std::array<bool, interfaceCount> mirrors = {false, false, false};
    int disconnectNotices = 0;
};

// Other peers come to or leave the platform, or one of them changes the
// mirrors: the platform takes the peers and mirrors it now has and tells the
// tool at once with its routing reply.
void reportRouting(SimulatedPlatform& platform, const std::array<bool, SimRouting::interfaceCount>& peers,
                   const std::array<bool, SimRouting::interfaceCount>& mirrors);

} // namespace zelvo::sim
