/*
 * Maps the named volume registers to their names, and register numbers back to the enum. The name
 * table is indexed by the enum's value, so its entries must stay in the enum's declaration order.
 */
#include "app/protocol/volume_registers.h"

#include <array>

namespace zelvo {

namespace {
constexpr std::array<std::string_view, kNamedVolumeCount> kNames = {
    "master",    "bluetoothMin", "auxMin",     "radioMin",  "spdifMin", "usbMin",     "bluetoothMax",
    "auxMax",    "radioMax",     "spdifMax",   "masterDsp", "usb",      "usbL",       "usbR",
    "bluetooth", "bluetoothL",   "bluetoothR", "aux",       "auxL",     "auxR",       "radio",
    "radioL",    "radioR",       "spdif",      "spdifL",    "spdifR",   "mic",        "micL",
    "micR",      "ch1L_2R",      "ch1L",       "ch2R",      "ch3L_4R",  "ch3L",       "ch4R",
    "ch5L_6R",   "ch5L",         "ch6R",       "ch7L_8R",   "ch7L",     "ch8R",       "ch9L_10R",
    "ch9L",      "ch10R",        "ch11L_12R",  "ch11L",     "ch12R",    "spdifOutLR", "spdifOutL",
    "spdifOutR",
};
// Stops the build if the enum gains or loses a value without the count following: spdifOutR is 49,
// so the count must be 50.
static_assert(static_cast<int>(Volume::spdifOutR) + 1 == kNamedVolumeCount);
} // namespace

std::string_view volumeName(Volume volume) {
    return kNames[static_cast<size_t>(volume)];
}

std::optional<Volume> volumeFromIndex(int64_t index) {
    if (index < 0 || index >= kNamedVolumeCount)
        return std::nullopt;
    return static_cast<Volume>(index);
}

} // namespace zelvo
