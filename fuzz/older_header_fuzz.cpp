// The older line's update file as the install reads it after a download: its
// text header gives the values of the preparation frame, or nothing, and the
// body is cut into data frames that cover it exactly. And every file the
// packaging tool builds from options it accepts has a header that reads back
// with what it was built from.
//
// Input: one mode byte (taken modulo 2), then
//   0  an update file
//   1  the build: revision, version, date, address, first sector, sector
//      count and target (0 or 1), one line each, then the BIN

#include "app/components/preferences/preferences_store.h"
#include "app/firmware/firmware_package.h"
#include "app/pages/firmware_maker/backend/firmware_keys.h"
#include "app/pages/top_bar/update/backend/older_update_protocol.h"
#include "fuzz/fuzz_input.h"

#include <QString>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace {

using namespace zelvo;
using zelvo::fuzz::require;
using zelvo::fuzz::takeLine;

enum HeaderFuzzMode : uint8_t { updateFile, builtFile, headerModeCount };

void readUpdateFile(std::span<const uint8_t> file) {
    const std::optional<OlderUpdateHeader> header = readOlderUpdateHeader(file);
    if (!header)
        return;
    const size_t body = file.size() - olderUpdate::kHeaderSize;
    const std::vector<uint8_t> preparation = olderPreparationFrame(
        *header, static_cast<uint32_t>(body), firmwareCrc32(file.subspan(olderUpdate::kHeaderSize)));
    require(preparation.size() == olderUpdate::kFrameSize, "the preparation is one frame");

    OlderDataFrames frames(file);
    size_t count = 0;
    while (!frames.done()) {
        const std::vector<uint8_t> frame = frames.next();
        require(frame.size() == olderUpdate::kFrameSize, "a data frame is one frame");
        ++count;
    }
    require(count == (body + olderUpdate::kFramePayload - 1) / olderUpdate::kFramePayload,
            "the data frames cover the body");
    require(frames.lastPosition() == file.size() - 1, "the last data frame ends with the file");
}

int64_t number(const std::string& line) {
    try {
        return std::stoll(line);
    } catch (const std::exception&) {
        return 0;
    }
}

void buildAndRead(std::span<const uint8_t> input) {
    FirmwarePackageOptions options;
    options.revision = QString::fromStdString(takeLine(input));
    options.version = QString::fromStdString(takeLine(input));
    options.date = QString::fromStdString(takeLine(input));
    options.address = number(takeLine(input));
    options.firstSector = number(takeLine(input));
    options.sectorCount = number(takeLine(input));
    options.target =
        number(takeLine(input)) % 2 == 0 ? FirmwareTarget::zelvoRBase : FirmwareTarget::zelvoRSound;
    const std::vector<uint8_t> bin(input.begin(), input.end());
    try {
        options.validate(bin.size());
    } catch (const FirmwareFailure&) {
        return;
    }
    const FirmwarePackage package =
        buildFirmwarePackage(firmwarePackageRequest(bin, options, MemoryPreferencesStore()));
    const std::optional<OlderUpdateHeader> header = readOlderUpdateHeader(package.bytes);
    require(header.has_value(), "a built update file's header reads");
    require(header->binLength == bin.size() && header->binCrc == package.crcPadded &&
                header->address == options.address && header->firstSector == options.firstSector &&
                header->sectorCount == options.sectorCount,
            "a built update file's header gives what it was built from");
    readUpdateFile(package.bytes);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::span<const uint8_t> input(data, size);
    switch (zelvo::fuzz::takeByte(input) % headerModeCount) {
    case updateFile:
        readUpdateFile(input);
        break;
    case builtFile:
        buildAndRead(input);
        break;
    }
    return 0;
}
