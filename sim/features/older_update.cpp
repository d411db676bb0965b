/*
 * Simulates the platform side of the older product line's firmware update. The constructor
 * registers text handlers for lock, check, restart and bootloader, and frame handlers for the
 * preparation and data frames. State moves in a fixed order: unlock, a preparation that resets the
 * body, data frames that append to it, a check that sets `checked`, then a restart that consumes
 * the check. A restart deciphers the body with the stored key and IV, reads the version record out
 * of the program and hands it to the device information feature. Fault flags change the replies at
 * each step until clearFaults resets them.
 */
#include "sim/features/older_update.h"

#include "app/firmware/crc32.h"
#include "sim/features/device_information.h"

#include <QtEndian>

#include <openssl/evp.h>

#include <algorithm>
#include <memory>

namespace zelvo::sim {

namespace {

constexpr int64_t kUpdateSection = 0;
constexpr int64_t kLock = 4;
constexpr int64_t kData = 7;
constexpr int64_t kPrepare = 8;
constexpr int64_t kRestart = 9;
constexpr int64_t kCheck = 10;
constexpr int64_t kBootloader = 12;

// A data frame's payload starts 4 bytes in and carries at most 58 body bytes, so a frame needs 62
// bytes to be accepted.
constexpr size_t kPayloadAt = 4;
constexpr size_t kPayload = 58;
// The last preparation field is the byte at offset 25, so a shorter frame is refused.
constexpr size_t kPreparationSize = 26;

// Every update reply is a notice in the form "0 1 code".
std::string notice(int code) {
    return "0 1 " + std::to_string(code);
}

// Reads a little-endian 32-bit word; the caller must make sure 4 bytes exist at `at`.
uint32_t word(std::span<const uint8_t> bytes, size_t at) {
    return qFromLittleEndian<uint32_t>(bytes.data() + at);
}

// The program an update body holds, deciphered block by block as the
// bootloader does (AES-256-CBC, the chain restarted with the IV at every block)
// and cut to the program's length; nothing when it does not decipher.
std::vector<uint8_t> decipherOlderBody(std::span<const uint8_t> body, const LegacyFirmwareCipher& cipher,
                                       size_t programLength) {
    std::vector<uint8_t> plain(body.size());
    std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> ctx(EVP_CIPHER_CTX_new(),
                                                                        EVP_CIPHER_CTX_free);
    // Padding is turned off because each block is deciphered on its own; a body that is not a
    // whole number of blocks deciphers to nothing.
    if (!ctx || body.size() % kFirmwareBlockSize != 0 ||
        EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_cbc(), nullptr, cipher.key.data(), nullptr) != 1 ||
        EVP_CIPHER_CTX_set_padding(ctx.get(), 0) != 1)
        return {};
    for (size_t at = 0; at < body.size(); at += kFirmwareBlockSize) {
        int written = 0;
        // Reinitialising with the IV before every block restarts the CBC chain, so each block is
        // deciphered as if it were the first.
        if (EVP_DecryptInit_ex(ctx.get(), nullptr, nullptr, nullptr, cipher.iv.data()) != 1 ||
            EVP_DecryptUpdate(ctx.get(), plain.data() + at, &written, body.data() + at,
                              static_cast<int>(kFirmwareBlockSize)) != 1 ||
            written != static_cast<int>(kFirmwareBlockSize))
            return {};
    }
    // Trailing bytes of the last block beyond the program's length are cut away; a programLength
    // larger than the body leaves the body at full length.
    plain.resize(std::min(plain.size(), programLength));
    return plain;
}

} // namespace

std::optional<std::string> olderProgramVersion(std::span<const uint8_t> program) {
    // Only the first marker in the program counts.
    const auto marker =
        std::search(program.begin(), program.end(), kOlderVersionMarker.begin(), kOlderVersionMarker.end(),
                    [](uint8_t byte, char c) { return byte == static_cast<uint8_t>(c); });
    if (marker == program.end())
        return std::nullopt;
    const auto text = marker + static_cast<std::ptrdiff_t>(kOlderVersionMarker.size());
    const auto end = std::find(text, program.end(), uint8_t{0});
    // The text must end with a NUL inside the program and must not be empty; otherwise there is no
    // version.
    if (end == program.end() || end == text)
        return std::nullopt;
    return std::string(text, end);
}

SimOlderUpdate::SimOlderUpdate(std::string unlockCode, LegacyFirmwareCipher cipher)
    : _unlockCode(std::move(unlockCode)), _cipher(std::move(cipher)) {
    on(kUpdateSection, kLock, [this](const SimCommand& cmd, SimContext& context) {
        // Locking sends no reply.
        if (cmd.args.empty() || cmd.args.front() == "0") {
            unlocked = false;
            return;
        }
        // A wrong code also locks a previously unlocked system, and so does any code while the
        // refuseUnlock fault is set.
        unlocked = !refuseUnlock && cmd.args.front() == _unlockCode;
        context.reply(notice(unlocked ? 9 : 10));
    });
    onFrame(kUpdateSection, kPrepare, [this](std::span<const uint8_t> frame, SimContext& context) {
        preparationFrame(frame, context);
    });
    onFrame(kUpdateSection, kData,
            [this](std::span<const uint8_t> frame, SimContext& context) { dataFrame(frame, context); });
    on(kUpdateSection, kCheck, [this](const SimCommand&, SimContext& context) { check(context); });
    on(kUpdateSection, kRestart, [this](const SimCommand&, SimContext& context) { restart(context); });
    on(kUpdateSection, kBootloader, [this](const SimCommand&, SimContext& context) { bootloader(context); });
}

void SimOlderUpdate::clearFaults() {
    refuseUnlock = false;
    refusePreparationWith.reset();
    loseAcknowledgementOf.reset();
    deliveryFailureAt.reset();
    failCheck = false;
    failBootloader = false;
}

void SimOlderUpdate::preparationFrame(std::span<const uint8_t> frame, SimContext& context) {
    // The unlock check comes before the refusal fault, so while locked a preparation is always
    // answered with 15.
    if (!unlocked || frame.size() < kPreparationSize) {
        context.reply(notice(15));
        return;
    }
    if (refusePreparationWith) {
        context.reply(notice(*refusePreparationWith));
        return;
    }
    // The five words sit at offsets 4, 8, 12, 16 and 20, followed by the first sector and the
    // sector count at 24 and 25.
    preparation = Preparation{word(frame, 4),  word(frame, 8), word(frame, 12), word(frame, 16),
                              word(frame, 20), frame[24],      frame[25]};
    // A new preparation discards any earlier body, the recorded frames and a passed check.
    body.clear();
    dataFrames.clear();
    checked = false;
    context.reply(notice(0));
}

void SimOlderUpdate::dataFrame(std::span<const uint8_t> frame, SimContext& context) {
    // The index is taken before the frame is recorded, and every frame is recorded, rejected or
    // not, so fault indexes count rejected frames too.
    const size_t index = dataFrames.size();
    dataFrames.emplace_back(frame.begin(), frame.end());
    if (!preparation || frame.size() < kPayloadAt + kPayload) {
        context.reply(notice(20));
        return;
    }
    // The platform takes no more than the body's length: a short last frame's
    // other bytes are left over from the frame before.
    const size_t remaining =
        preparation->bodyLength > body.size() ? preparation->bodyLength - body.size() : 0;
    // With a body length of 100, the first frame takes 58 bytes, the second 42 and any further
    // frame none.
    const size_t take = std::min(kPayload, remaining);
    body.insert(body.end(), frame.begin() + kPayloadAt,
                frame.begin() + static_cast<std::ptrdiff_t>(kPayloadAt + take));
    // A delivery failure still appends the frame's bytes; an empty fault optional never equals an
    // index.
    if (deliveryFailureAt == index)
        context.reply(notice(20));
    else if (loseAcknowledgementOf != index)
        context.reply(notice(16));
}

void SimOlderUpdate::check(SimContext& context) {
    // Passes only with a preparation, a body of exactly the announced length and a matching
    // CRC-32.
    checked = !failCheck && preparation && body.size() == preparation->bodyLength &&
              crc32Ieee(body) == preparation->bodyCrc;
    context.reply(notice(checked ? 1 : 2));
}

void SimOlderUpdate::restart(SimContext& context) {
    // Without a passed check the restart is ignored and nothing is replied.
    if (!checked)
        return;
    ++restarts;
    unlocked = false;
    checked = false;
    // The platform comes back running what it received.
    const std::vector<uint8_t> program = decipherOlderBody(body, _cipher, preparation->binLength);
    preparation.reset();
    // A program without a version record leaves the reported firmware version as it was.
    if (const std::optional<std::string> version = olderProgramVersion(program)) {
        if (auto* information = context.feature<SimDeviceInformation>())
            information->versions.firmware = *version;
    }
    context.restart(kRestartDowntime);
}

void SimOlderUpdate::bootloader(SimContext& context) {
    if (!unlocked) {
        context.reply(notice(15));
        return;
    }
    if (failBootloader) {
        context.reply(notice(13));
        return;
    }
    auto* information = context.feature<SimDeviceInformation>();
    // Answers 11 both when the offered bootloader is already installed and when the platform has
    // no device information feature.
    if (!information || information->versions.bootloader == information->offeredBootloader) {
        context.reply(notice(11));
        return;
    }
    // Installing leaves the update system unlocked.
    information->versions.bootloader = information->offeredBootloader;
    context.reply(notice(12));
}

} // namespace zelvo::sim
