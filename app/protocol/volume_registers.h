#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace zelvo {

// The named volume registers of the platform; the index is the register
// number. Registers 50..247 exist but have no name.
enum class Volume : uint8_t {
    master,
    bluetoothMin,
    auxMin,
    radioMin,
    spdifMin,
    usbMin,
    bluetoothMax,
    auxMax,
    radioMax,
    spdifMax,
    masterDsp,
    usb,
    usbL,
    usbR,
    bluetooth,
    bluetoothL,
    bluetoothR,
    aux,
    auxL,
    auxR,
    radio,
    radioL,
    radioR,
    spdif,
    spdifL,
    spdifR,
    mic,
    micL,
    micR,
    ch1L_2R,
    ch1L,
    ch2R,
    ch3L_4R,
    ch3L,
    ch4R,
    ch5L_6R,
    ch5L,
    ch6R,
    ch7L_8R,
    ch7L,
    ch8R,
    ch9L_10R,
    ch9L,
    ch10R,
    ch11L_12R,
    ch11L,
    ch12R,
    spdifOutLR,
    spdifOutL,
    spdifOutR,
};

inline constexpr int kNamedVolumeCount = 50;

// The value's name as written in code ("usb", "ch1L_2R").
std::string_view volumeName(Volume volume);
// The named register with this number, or nothing outside 0..49.
std::optional<Volume> volumeFromIndex(int64_t index);

} // namespace zelvo
