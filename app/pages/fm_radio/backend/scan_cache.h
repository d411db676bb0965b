#pragma once

#include "app/components/preferences/preferences_store.h"
#include "app/components/state/provider.h"
#include "app/components/state/state_notifier.h"
#include "app/pages/fm_radio/backend/scan_model.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace zelvo {

// The last band scan, kept as the scan background of the tuner and across
// runs under "fm.scan.background.v1" in the preferences store. A background
// record has id, status and pass 0, `count` = its measured points, and no
// maxima or history.
class FmScanBackgroundNotifier : public state::StateNotifier<std::optional<FmScanData>> {
public:
    static constexpr const char* kKey = "fm.scan.background.v1";
    static constexpr int kVersion = 1;

    // Restores the stored scan; a text that fails any check counts as none.
    explicit FmScanBackgroundNotifier(std::shared_ptr<PreferencesStore> store);
    ~FmScanBackgroundNotifier() override;

    // Makes a scan with at least one point the background at once and queues
    // its write behind the earlier ones; a scan without points changes nothing.
    void save(const FmScanData& scan);

    // The stored text's background, or nothing.
    static std::optional<FmScanData> _load(const std::optional<std::string>& text);
    // The stored text of a scan: compact JSON, keys in the stored order.
    static std::string encode(const FmScanData& scan);

private:
    struct WriteChain;
    std::shared_ptr<PreferencesStore> _store;
    std::shared_ptr<WriteChain> _chain;
};

// The preferences store of the scan cache is `fmScanPreferencesProvider`.
extern const state::Provider<FmScanBackgroundNotifier> fmScanBackgroundProvider;

} // namespace zelvo
