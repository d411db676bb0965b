/*
 * Decodes the platform's DAC reply into a DacInfoModel and publishes it through the dacInfoPrdr
 * notifier. DacInformation::receiver does this for each message it gets, and setDefault restores
 * the start record; both do nothing until appRef is set. analogChannelCount derives the number of
 * analog outputs from the model's decimal texts.
 */
#include "app/pages/top_bar/device_info/backend/dac_info.h"

#include "app/components/state/app_ref.h"

#include <algorithm>

namespace zelvo {

namespace {
constexpr size_t kDacWords = 12;
constexpr int64_t kMaxPerField = 12;

int64_t integerOrZero(const std::string& text) {
    // A text that readInteger gives no value for counts as 0, which makes analogChannelCount
    // return 0.
    return readInteger(text).value_or(0);
}
} // namespace

int DacInfoModel::analogChannelCount() const {
    const int64_t chips = integerOrZero(chipCount);
    const int64_t channels = integerOrZero(channelsPerChip);
    if (chips < 1 || channels < 1)
        return 0;
    int64_t product = 0;
    // 3 chips of 4 channels give 12; 4 × 4 = 16 is capped at 12; a product that overflows gives 0.
    if (__builtin_mul_overflow(chips, channels, &product))
        return 0;
    return static_cast<int>(std::min<int64_t>(product, kMaxAnalogChannels));
}

const state::Provider<DacInfoNotifier> dacInfoPrdr("dacInfoPrdr", [](state::ProviderContainer&) {
    return std::make_shared<DacInfoNotifier>();
});

std::optional<DacInfoModel> decodeDacInformation(const CommandMsg& msg) {
    const auto& w = msg.split;
    // Only a 12-word record whose first three words are exactly "0", "3" and "4" is decoded.
    if (w.size() != kDacWords || w[0] != "0" || w[1] != "3" || w[2] != "4")
        return std::nullopt;
    const auto id = msg.intAt(3), chips = msg.intAt(4), channels = msg.intAt(5);
    if (!id || !chips || !channels || *id < 0)
        return std::nullopt;
    // Chips and channels must each lie from 0 to 12; the id is only required not to be negative.
    const auto inRange = [](int64_t v) { return v >= 0 && v <= kMaxPerField; };
    if (!inRange(*chips) || !inRange(*channels))
        return std::nullopt;
    return DacInfoModel{std::to_string(*id), std::to_string(*chips), std::to_string(*channels)};
}

void DacInformation::receiver(const CommandMsg& msg) {
    if (!appRef.isSet())
        return;
    if (auto model = decodeDacInformation(msg))
        appRef.read(dacInfoPrdr).updateModel(std::move(*model));
}

void DacInformation::setDefault() {
    if (appRef.isSet())
        appRef.read(dacInfoPrdr).updateModel(DacInfoModel{});
}

} // namespace zelvo
