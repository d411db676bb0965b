#include "sim/features/default_features.h"

#include "sim/features/can_bus.h"
#include "sim/features/device_information.h"
#include "sim/features/general_settings.h"
#include "sim/features/routing.h"
#include "sim/simulated_platform.h"

namespace zelvo::sim {

void installDefaultFeatures(SimulatedPlatform& platform) {
    platform.addFeature(std::make_unique<SimDeviceInformation>(platform.setup().productId));
    platform.addFeature(std::make_unique<SimGeneralSettings>());
    platform.addFeature(std::make_unique<SimRouting>());
    platform.addFeature(std::make_unique<SimCanBus>());
}

} // namespace zelvo::sim
