#pragma once

namespace zelvo::sim {

class SimulatedPlatform;

// Gives a new platform every feature of the platform's side.
void installDefaultFeatures(SimulatedPlatform& platform);

} // namespace zelvo::sim
