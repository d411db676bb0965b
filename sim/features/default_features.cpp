/*
 * Gives a simulated platform its common features in a fixed order. It then adds at most one
 * firmware-update feature, chosen by the product id in the platform's setup: product 6 gets the
 * older update protocol, products 8 and 9 get the newer one, and every other product gets neither.
 * The device information feature takes the same product id, so its version replies match the
 * product.
 */
#include "sim/features/default_features.h"

#include "app/pages/firmware_maker/backend/firmware_keys.h"
#include "app/pages/top_bar/update/backend/older_update_protocol.h"
#include "sim/features/can_bus.h"
#include "sim/features/device_information.h"
#include "sim/features/external_controls.h"
#include "sim/features/fm_radio.h"
#include "sim/features/general_settings.h"
#include "sim/features/older_update.h"
#include "sim/features/platform_log.h"
#include "sim/features/q40_update.h"
#include "sim/features/registers.h"
#include "sim/features/routing.h"
#include "sim/features/sound.h"
#include "sim/features/sound_presets.h"
#include "sim/features/system_commands.h"
#include "sim/simulated_platform.h"

namespace zelvo::sim {

void installDefaultFeatures(SimulatedPlatform& platform) {
    platform.addFeature(std::make_unique<SimDeviceInformation>(platform.setup().productId));
    platform.addFeature(std::make_unique<SimGeneralSettings>());
    platform.addFeature(std::make_unique<SimRouting>());
    platform.addFeature(std::make_unique<SimSystemCommands>());
    platform.addFeature(std::make_unique<SimPlatformLog>());
    platform.addFeature(std::make_unique<SimRegisters>());
    platform.addFeature(std::make_unique<SimFmRadio>());
    platform.addFeature(std::make_unique<SimFmScanner>());
    platform.addFeature(std::make_unique<SimSound>());
    platform.addFeature(std::make_unique<SimSoundPresets>());
    platform.addFeature(std::make_unique<SimCanBus>());
    platform.addFeature(std::make_unique<SimExternalControls>());
    // The older line's firmware, with the unlock code and the main board's key
    // the platforms leave the factory with.
    if (platform.setup().productId == 6) {
        // The store is built fresh here and is const, so nothing the program writes elsewhere can
        // change the key and IV read from it.
        const MemoryPreferencesStore factory;
        // The cipher is given the main board's key and IV, while the unlock code is the shared
        // default constant.
        platform.addFeature(std::make_unique<SimOlderUpdate>(
            kDefaultUnlockCode, LegacyFirmwareCipher{legacyFirmwareKey(factory, FirmwareTarget::zelvoRBase),
                                                     legacyFirmwareIv(factory, FirmwareTarget::zelvoRBase)}));
    }
    // The newer model's firmware and bootloader.
    if (platform.setup().productId == 8 || platform.setup().productId == 9)
        platform.addFeature(std::make_unique<SimQ40Update>());
}

} // namespace zelvo::sim
