// The newer model's catalog as the firmware server may send it (up to 2 MiB):
// every text ends in an accepted catalog or in a format failure. An accepted
// catalog written out again, as a server would list it, is accepted as the
// same catalog: its entries are all the download takes, newest first.
//
// Input: the catalog text.

#include "app/firmware/firmware_model.h"
#include "app/pages/top_bar/update/backend/q40_firmware_repository.h"
#include "fuzz/catalog_text.h"
#include "fuzz/fuzz_input.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace {

using namespace zelvo;
using zelvo::fuzz::require;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const FirmwareResult<FirmwareModel> result =
        Q40FirmwareRepository::parseCatalog(zelvo::fuzz::asText(std::span(data, size)));
    if (!result.ok()) {
        require(result.failure().kind() == FirmwareFailure::Kind::format,
                "a refused catalog is a format failure");
        return 0;
    }
    const FirmwareModel& model = result.value();
    require(!model.frimwareList.empty(), "an accepted catalog lists firmware");
    // Read again, the catalog must pass every rule once more (each entry's
    // address as the download checks it) and keep its order.
    const FirmwareResult<FirmwareModel> again =
        Q40FirmwareRepository::parseCatalog(zelvo::fuzz::writtenCatalog(model));
    require(again.ok(), "an accepted catalog written out again is accepted");
    require(again.value() == model, "an accepted catalog written out again reads the same");
    return 0;
}
