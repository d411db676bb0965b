// The older line's catalog as the firmware server may send it (up to 2 MiB,
// in the charset its content type names): every body ends in a catalog or in
// a format failure, and a catalog written out again reads the same.
//
// Input: the response's content type up to the first line feed, then the body.

#include "app/firmware/firmware_model.h"
#include "app/pages/top_bar/update/backend/firmware_repository.h"
#include "fuzz/catalog_text.h"
#include "fuzz/fuzz_input.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace {

using namespace zelvo;
using zelvo::fuzz::require;

std::optional<FirmwareModel> readOlderCatalog(const std::string& text) {
    try {
        return FirmwareModel::fromJson(text);
    } catch (const FirmwareFailure& failure) {
        require(failure.kind() == FirmwareFailure::Kind::format, "a refused catalog is a format failure");
        return std::nullopt;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::span<const uint8_t> input(data, size);
    const std::string contentType = zelvo::fuzz::takeLine(input);
    const FirmwareResult<std::string> text =
        decodeCatalogText(std::vector<uint8_t>(input.begin(), input.end()), contentType);
    if (!text.ok()) {
        require(text.failure().kind() == FirmwareFailure::Kind::format,
                "an unknown charset is a format failure");
        return 0;
    }
    const std::optional<FirmwareModel> model = readOlderCatalog(text.value());
    if (!model)
        return 0;
    const std::optional<FirmwareModel> again = readOlderCatalog(zelvo::fuzz::writtenCatalog(*model));
    require(again == model, "a catalog written out again reads the same");
    return 0;
}
