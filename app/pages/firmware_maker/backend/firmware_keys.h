#pragma once

#include "app/components/preferences/preferences_store.h"
#include "app/firmware/firmware_package.h"

#include <array>
#include <string>
#include <vector>

namespace zelvo {

// The older line's bootloaders decipher an update file with the key and IV of
// its target, so those are set up where the bootloaders are made and must
// match them. They live in the preferences, one hexadecimal entry each; an
// entry the user has not set gives the value shipped with the program. Their
// values are never written to a log, the console or an error text.

// The preference entries of an older-line target.
std::string legacyFirmwareKeyEntry(FirmwareTarget target);
std::string legacyFirmwareIvEntry(FirmwareTarget target);

// Throw a format failure that names the entry, not its value, when an entry is
// not 64 (key) or 32 (IV) hexadecimal digits; std::invalid_argument for the
// newer model, which has no entry.
std::array<uint8_t, kFirmwareKeySize> legacyFirmwareKey(const PreferencesStore& store, FirmwareTarget target);
std::array<uint8_t, kFirmwareIvSize> legacyFirmwareIv(const PreferencesStore& store, FirmwareTarget target);

// A build request with the target's key and IV from the store (none for the
// newer model).
FirmwarePackageRequest firmwarePackageRequest(std::vector<uint8_t> bin, FirmwarePackageOptions options,
                                              const PreferencesStore& store);

} // namespace zelvo
