/*
 * Resolves the cipher key and IV that the older line's update files need. A target's enum value
 * picks its row in a table of shipped values; the row's name forms the preference entry names, and
 * each entry is read as hexadecimal text, with the shipped value used only when the entry is
 * missing. Decoding checks length and digits before converting, so every result fills its
 * fixed-size array exactly. firmwarePackageRequest attaches both values to a build request for
 * every target except zelvoQ40.
 */
#include "app/pages/firmware_maker/backend/firmware_keys.h"

#include "app/firmware/firmware_failure.h"

#include <QByteArray>

#include <algorithm>
#include <cctype>
#include <optional>
#include <span>
#include <stdexcept>

namespace zelvo {

namespace {

// One row of shipped values: the name used in the preference entries and the hex text of the key
// and the IV.
struct ShippedEntry {
    const char* name;
    const char* key;
    const char* iv;
};

// The values the older line's bootloaders are made with, by target index.
constexpr std::array<ShippedEntry, 2> kShipped = {{
    {"zelvoRBase", "7d2f9a41c6e08b35f1a4d7c29e60b853a1f4c8e27d9b0635e2c7a14f8b3d6091",
     "3f8a1c6e9d2b5f704a1e8c3d6b9f2a57"},
    {"zelvoRSound", "c4a81f6e2d97b03a5e1c8f4a7b2d6093e8f1a5c7d2b4096e3a7f1c5d8e2b4a60",
     "e5b2d8f1a4c7e03b6d9f2a5c8e1b4d70"},
}};

const ShippedEntry& shipped(FirmwareTarget target) {
    // The target's enum value is the row index; a value at or beyond the table's size throws
    // before any store is read.
    const auto index = static_cast<size_t>(target);
    if (index >= kShipped.size())
        throw std::invalid_argument("the newer model's packages are not enciphered");
    return kShipped[index];
}

bool decodeHex(const std::string& text, std::span<uint8_t> out) {
    // The text must be exactly two digits per output byte and only hex digits, in either case. A
    // 16-byte IV needs 32 digits, so 31 digits, an empty string or a single 'g' gives false.
    if (text.size() != out.size() * 2 ||
        !std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isxdigit(c) != 0; }))
        return false;
    const QByteArray bytes = QByteArray::fromHex(QByteArray::fromStdString(text));
    // After that check fromHex yields exactly out.size() bytes, so the whole output is filled.
    std::copy(bytes.begin(), bytes.end(), out.begin());
    return true;
}

template <size_t N>
std::array<uint8_t, N> readEntry(const PreferencesStore& store, const std::string& entry,
                                 const char* fallback) {
    std::array<uint8_t, N> bytes{};
    // A stored entry always wins over the fallback, even when it is damaged: bad stored text
    // throws instead of falling back to the shipped value.
    const std::optional<std::string> stored = store.getString(entry);
    if (!decodeHex(stored.value_or(fallback), bytes))
        throw formatFailure("Настройка " + entry + " повреждена: нужна строка из " + std::to_string(N * 2) +
                            " шестнадцатеричных цифр.");
    return bytes;
}

} // namespace

std::string legacyFirmwareKeyEntry(FirmwareTarget target) {
    // For the row named zelvoRBase this gives "firmware.zelvoRBase.key".
    return std::string("firmware.") + shipped(target).name + ".key";
}

std::string legacyFirmwareIvEntry(FirmwareTarget target) {
    return std::string("firmware.") + shipped(target).name + ".iv";
}

std::array<uint8_t, kFirmwareKeySize> legacyFirmwareKey(const PreferencesStore& store,
                                                        FirmwareTarget target) {
    // Both the entry name and the fallback call shipped, so an unknown target throws
    // invalid_argument from whichever of them runs first.
    return readEntry<kFirmwareKeySize>(store, legacyFirmwareKeyEntry(target), shipped(target).key);
}

std::array<uint8_t, kFirmwareIvSize> legacyFirmwareIv(const PreferencesStore& store, FirmwareTarget target) {
    return readEntry<kFirmwareIvSize>(store, legacyFirmwareIvEntry(target), shipped(target).iv);
}

FirmwarePackageRequest firmwarePackageRequest(std::vector<uint8_t> bin, FirmwarePackageOptions options,
                                              const PreferencesStore& store) {
    // The request starts with the binary and options moved in and its last two members empty.
    FirmwarePackageRequest request{std::move(bin), std::move(options), {}, {}};
    // Every target other than zelvoQ40 reads both values here, so a damaged entry fails the
    // request before any build starts.
    if (request.options.target != FirmwareTarget::zelvoQ40)
        request.cipher = {legacyFirmwareKey(store, request.options.target),
                          legacyFirmwareIv(store, request.options.target)};
    return request;
}

} // namespace zelvo
