#pragma once

#include "app/components/preferences/preferences_store.h"
#include "app/pages/firmware_maker/backend/firmware_keys.h"
#include "sim/firmware_server/demo_programs.h"
#include "tests/support/firmware_packaging.h"

#include <cstdint>
#include <vector>

namespace zelvo::testing {

// An older-line update file of a BIN of `binLength` bytes that tells its
// version (see sim::olderDemoProgram), built as the packaging tool builds it.
inline std::vector<uint8_t> olderUpdateFile(size_t binLength, const char* version = "1.000") {
    std::vector<uint8_t> bin = sim::olderDemoProgram(binLength, version);
    FirmwarePackageOptions options = olderLineOptions();
    options.version = version;
    return buildFirmwarePackage(firmwarePackageRequest(std::move(bin), options, MemoryPreferencesStore()))
        .bytes;
}

} // namespace zelvo::testing
