#pragma once

#include "app/components/state/async_notifier.h"
#include "app/components/state/provider.h"
#include "app/pages/top_bar/update/backend/download_cancellation.h"
#include "app/pages/top_bar/update/backend/firmware_catalog.h"
#include "app/pages/top_bar/update/backend/firmware_result.h"

#include <QUrl>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

namespace zelvo {

// A Q40 package is at most the platform's update bank; the smallest one a
// catalog may list.
inline constexpr int64_t kQ40PackageLimit = 262144;
inline constexpr int64_t kQ40CatalogMinimumSize = 800;
// A package without the complete EEPROM image cannot be installed from the catalog.
inline constexpr int64_t kQ40EepromSize = 131072;

// Reads the Q40 catalog from the firmware server, accepting only catalogs and
// entries that pass the Q40 rules, and downloads an entry as a package that is
// verified against the catalog before anyone may install it. It keeps no state
// between calls; each transfer has a client of its own.
class Q40FirmwareRepository {
public:
    explicit Q40FirmwareRepository(state::ProviderContainer& container) : _container(container) {}

    // The accepted catalog (at most kFirmwareCatalogLimit bytes, UTF-8 with an
    // optional byte order mark), or a failure.
    void catalog(FirmwareCallback<FirmwareModel> done);

    // The accepted catalog of a catalog text: device "Zelvo-Q40", entries
    // newest version first. Every rule is checked; one bad entry refuses the
    // whole catalog.
    static FirmwareResult<FirmwareModel> parseCatalog(std::string_view text);

    // The response body of `address`: at most `limit` bytes, exactly `expected`
    // when given; `progress` is told the fraction after each chunk when an
    // expected length is given; a fired `cancellation` ends it at once.
    void _read(const QUrl& address, int64_t limit, std::optional<int64_t> expected,
               std::shared_ptr<Q40DownloadCancellation> cancellation, std::function<void(double)> progress,
               FirmwareCallback<std::vector<uint8_t>> done);

    // The checks of a downloaded body against its catalog entry that come
    // before the package is read: the CRC, then the package's magic.
    static std::optional<FirmwareFailure> checkDownloadedBody(const FirmwareInfoModel& entry,
                                                              const std::vector<uint8_t>& body);

private:
    state::ProviderContainer& _container;
};

// One repository for the whole run.
extern const state::Provider<Q40FirmwareRepository> q40RepositoryProvider;
// The Q40 catalog of `q40RepositoryProvider`; discarded when no screen watches
// it, fetched again when invalidated.
extern const state::Provider<state::AsyncNotifier<FirmwareModel>> q40CatalogProvider;

} // namespace zelvo
