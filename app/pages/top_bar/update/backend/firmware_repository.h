#pragma once

#include "app/components/state/async_notifier.h"
#include "app/components/state/provider.h"
#include "app/firmware/firmware_failure.h"
#include "app/firmware/firmware_model.h"
#include "app/pages/top_bar/update/backend/update_status.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace zelvo {

// The older line's catalog fetch. It keeps no state and is made for each fetch.
class FirmwareRepositiry {
public:
    explicit FirmwareRepositiry(state::ProviderContainer& container) : _container(container) {}

    // Fetches the older line's catalog from the firmware server (status 200,
    // at most 2 MiB, the transfer's time limits), reads
    // it strictly and, when it lists an entry, decides whether the platform
    // needs an update: the first entry's version against the platform's
    // firmware version, as exact text. On any failure the update state is left
    // as it was.
    void getFurmwareInfo(FirmwareCallback<FirmwareModel> done);

private:
    state::ProviderContainer& _container;
};

// The catalog text of a response body: in the charset the content type names,
// as UTF-8 for application/json without one, as ISO-8859-1 otherwise. A
// charset this tool cannot decode fails.
FirmwareResult<std::string> decodeCatalogText(const std::vector<uint8_t>& body, std::string_view contentType);

// The older line's catalog, fetched on first read and kept until invalidated.
extern const state::Provider<state::AsyncNotifier<FirmwareModel>> frimwareInfoPrdr;

// The bytes of a verified update file, or the status that ends the install
// instead: `appDownloadDamaged` for a file that is not the one the entry
// describes (another size or CRC-32), `appDownloadError` for every other
// failure, `cancel` when the user cancelled.
using FirmwareDownload = std::variant<std::vector<uint8_t>, UpdateStatus>;

// Downloads the update file of an older-line catalog entry into memory. The
// entry's address must be https with a host, its size a whole number from 1 to
// 1 MiB + 256 bytes (the update file limit) and its checksum a 32-bit number, all before
// anything is requested or allocated; the file must come with status 200,
// exactly `size` bytes and the CRC-32 of the entry. Each chunk publishes
// `progress`; the download stops as soon as `btnAction` is `download` (the
// user cancelled), with `status` `cancel` and `progress` 0. A verified file
// ends with `progress` 1.
void downloadFirmware(state::ProviderContainer& container, const FirmwareInfoModel& entry,
                      std::function<void(FirmwareDownload)> done);

} // namespace zelvo
