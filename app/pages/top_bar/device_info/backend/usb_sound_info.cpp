/*
 * Stores the platform's USB audio reply in the UsbSoundModel held by usbSoundInfoPrdr's notifier,
 * and setDefault restores every "-". Both calls do nothing until appRef is set.
 */
#include "app/pages/top_bar/device_info/backend/usb_sound_info.h"

#include "app/components/state/app_ref.h"

namespace zelvo {

namespace {
constexpr size_t kUsbSoundWords = 7;
} // namespace

void UsbSoundNotifier::update(std::string firmware, std::string bootloader, std::string extra1,
                              std::string extra2) {
    setState(UsbSoundModel{std::move(firmware), std::move(bootloader), std::move(extra1), std::move(extra2)});
}

const state::Provider<UsbSoundNotifier> usbSoundInfoPrdr("usbSoundInfoPrdr", [](state::ProviderContainer&) {
    return std::make_shared<UsbSoundNotifier>();
});

void UsbSoundInformation::receiver(const CommandMsg& msg) {
    // Seven words are needed so that w[6] exists. Words 0–2 route the reply and 3–6 hold firmware,
    // bootloader and the two extras. Anything shorter is dropped.
    if (msg.split.size() < kUsbSoundWords || !appRef.isSet())
        return;
    const auto& w = msg.split;
    appRef.read(usbSoundInfoPrdr).update(w[3], w[4], w[5], w[6]);
}

void UsbSoundInformation::setDefault() {
    if (appRef.isSet())
        appRef.read(usbSoundInfoPrdr).updateModel();
}

} // namespace zelvo
