#pragma once

#include "app/components/state/async_notifier.h"
#include "app/components/state/provider.h"
#include "app/firmware/firmware_failure.h"
#include "app/firmware/firmware_model.h"
#include "app/firmware/q40_firmware_package.h"
#include "app/pages/top_bar/update/backend/download_cancellation.h"

#include <QUrl>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

namespace zelvo {

// The smallest package a Q40 catalog may list; the largest is the update bank.
inline constexpr int64_t kQ40CatalogMinimumSize = 800;

// Reads the Q40 catalog from the firmware server, accepting only catalogs and
// entries that pass the Q40 rules, and downloads an entry as a package that is
// verified against the catalog before anyone may install it. It keeps no state
// between calls; each transfer has a client of its own.
class Q40FirmwareRepository {
public:
    explicit Q40FirmwareRepository(state::ProviderContainer& container) : _container(container) {}

    // The accepted catalog (at most 2 MiB, UTF-8 with an
    // optional byte order mark), or a failure.
    void catalog(FirmwareCallback<FirmwareModel> done);

    // The accepted catalog of a catalog text: device "Zelvo-Q40", entries
    // newest version first. Every rule is checked; one bad entry refuses the
    // whole catalog.
    static FirmwareResult<FirmwareModel> parseCatalog(std::string_view text);

    // Downloads an entry of the accepted catalog and hands it on only when it
    // is the package the entry promises: exactly its size (at most the update
    // bank), its CRC-32, a Q40 package that reads in full, of the entry's
    // version and with the complete EEPROM image. `progress` is told the
    // fraction after each chunk; a fired `cancellation` ends it at once with
    // Q40DownloadCancelled.
    void download(const FirmwareInfoModel& entry, std::shared_ptr<Q40DownloadCancellation> cancellation,
                  std::function<void(double)> progress, FirmwareCallback<Q40FirmwarePackage> done);

    // The response body of `address`: at most `limit` bytes, exactly `expected`
    // when given; `progress` is told the fraction after each chunk when an
    // expected length is given; a fired `cancellation` ends it at once.
    void _read(const QUrl& address, int64_t limit, std::optional<int64_t> expected,
               std::shared_ptr<Q40DownloadCancellation> cancellation, std::function<void(double)> progress,
               FirmwareCallback<std::vector<uint8_t>> done);

private:
    state::ProviderContainer& _container;
};

// One repository for the whole run.
extern const state::Provider<Q40FirmwareRepository> q40RepositoryProvider;
// The Q40 catalog of `q40RepositoryProvider`; discarded when no screen watches
// it, fetched again when invalidated.
extern const state::Provider<state::AsyncNotifier<FirmwareModel>> q40CatalogProvider;

} // namespace zelvo
