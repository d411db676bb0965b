#pragma once

#include "app/components/state/provider.h"
#include "app/firmware/firmware_failure.h"
#include "app/pages/top_bar/update/backend/download_cancellation.h"

#include <QUrl>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace zelvo {

// Time limits of one transfer: from the request to the response head; from the
// head to the first body chunk and between two chunks; the whole transfer.
inline constexpr std::chrono::seconds kFirmwareHeadLimit{20};
inline constexpr std::chrono::seconds kFirmwareChunkGapLimit{20};
inline constexpr std::chrono::seconds kFirmwareTransferLimit{60};
// Redirects are followed to https addresses only, and only this many.
inline constexpr int kFirmwareRedirectLimit = 5;
// What the HTTP client may hold for us between two reads; the body itself is
// bounded by the transfer's limit.
inline constexpr qint64 kFirmwareReadBuffer = 64 * 1024;

// One GET of a catalog or an update file.
struct FirmwareRead {
    QUrl address{};
    // The body may hold at most this many bytes.
    int64_t limit = 0;
    // The body must hold exactly this many bytes.
    std::optional<int64_t> expected{};
    std::shared_ptr<Q40DownloadCancellation> cancellation{};
    // Told the fraction received (bytes held / expected) after each chunk, when
    // an expected length is given.
    std::function<void(double)> progress{};
};

struct FirmwareBody {
    std::vector<uint8_t> bytes{};
    // The response's Content-Type as sent, empty when it sent none.
    std::string contentType{};
};

// Reads one resource over HTTPS with its own client, which is closed when the
// transfer ends in any way: status 200 only, a declared length within the
// limit (and equal to the expected length when one is given) before the body,
// every chunk checked before it is kept, the three time limits on the UI clock,
// certificates verified against the trust of `firmwareServerProvider`. A cancel
// ends it at once with Q40DownloadCancelled. `done` is called exactly once, on
// a later turn of the event loop than the call.
void readFirmwareResource(state::ProviderContainer& container, FirmwareRead request,
                          FirmwareCallback<FirmwareBody> done);

} // namespace zelvo
