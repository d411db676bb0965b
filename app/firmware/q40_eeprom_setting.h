#pragma once

#include "app/components/preferences/preferences_store.h"
#include "app/components/state/provider.h"
#include "app/firmware/q40_firmware_package.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace zelvo {

// The setting that names the file of the DSP image which packages built from
// a bare program carry: the whole 128 KiB of the 25AA1024 EEPROM the DSP boots
// from, as the platform's maker delivers it. The tool carries no DSP image of
// its own: while no file is named, such packages carry the program only and
// the platform keeps the image its EEPROM holds.
inline constexpr const char* kQ40EepromImagePreference = "firmware.q40EepromImageFile";

// Where packages built from a bare program take the DSP image from.
class Q40EepromSource {
public:
    // The file named in the tool's settings, read and checked anew on every
    // call: a file changed since it was named is taken as it is now.
    explicit Q40EepromSource(std::shared_ptr<PreferencesStore> store);
    // A fixed image: the simulated run's stand-in.
    explicit Q40EepromSource(Q40EepromImage fixed);

    // Nothing while no file is named. A file that cannot be read, or whose
    // image breaks a rule of the DSP's boot chain, throws a format failure
    // that names the setting.
    std::optional<Q40EepromImage> image() const;

private:
    std::shared_ptr<PreferencesStore> _store;
    std::optional<Q40EepromImage> _fixed;
};

// "CRC32 0x1A2B3C4D": how the screens give an image's CRC-32.
std::string q40EepromCrcText(uint32_t crc);

// What a package built from a bare program gets as its DSP image now, in the
// screens' words; `refused` when the named file is not taken.
struct Q40EepromNote {
    std::string text;
    bool refused = false;
};
Q40EepromNote q40EepromNote(const Q40EepromSource& source);

// By default the settings of `preferencesProvider`.
extern const state::Provider<Q40EepromSource> q40EepromSourceProvider;

} // namespace zelvo
