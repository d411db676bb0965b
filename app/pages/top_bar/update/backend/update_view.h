#pragma once

#include "app/components/clock/ui_clock.h"
#include "app/components/state/provider.h"
#include "app/components/state/state_notifier.h"
#include "app/components/state/subscription.h"
#include "app/pages/top_bar/update/backend/update_status.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace zelvo {

class ConnectionNotifier;
class DeviceCommandSender;

// What the older line's update screen shows: the progress of the running step
// (0 to 1), the phase of the flow, a change counter that forces a redraw, and
// the status.
struct UpdateViewModel {
    double progress = 0.0;
    UpdateBtnAction btnAction = UpdateBtnAction::getJson;
    int64_t updateUi = 0;
    UpdateStatus status = UpdateStatus::appNoUpdateRequired;

    struct Change {
        std::optional<double> progress{};
        std::optional<UpdateBtnAction> btnAction{};
        std::optional<int64_t> updateUi{};
        std::optional<UpdateStatus> status{};
    };
    UpdateViewModel copyWith(const Change& change) const;

    bool operator==(const UpdateViewModel&) const = default;
};

// The older line's update state. It lives for the whole run, so an update keeps
// running, and is shown again, when its screen is left and reopened. When the
// link to the platform is lost the flow goes back to fetching the catalog.
class UpdateViewNotifier : public state::StateNotifier<UpdateViewModel> {
public:
    // What the bootloader update needs of the platform: the sender, the
    // clock of its time limit and the unlock code's setting, read when used.
    struct Platform {
        std::shared_ptr<DeviceCommandSender> send;
        std::shared_ptr<clock::UiClock> clock;
        std::function<std::optional<std::string>()> unlockCode;
    };

    UpdateViewNotifier() : StateNotifier(UpdateViewModel{}) {}
    // Follows the connection: a connection that ends goes `backToCatalog`.
    explicit UpdateViewNotifier(ConnectionNotifier& connection,
                                std::optional<Platform> platform = std::nullopt);

    struct Fields {
        std::optional<UpdateBtnAction> btnAction{};
        std::optional<double> progress{};
        std::optional<UpdateStatus> status{};
    };
    // Replaces the given fields and keeps the others, `updateUi` included.
    void update(const Fields& fields);
    // Back to fetching the catalog, on the user's check or when the link ends:
    // `btnAction` becomes `getJson`, and a bootloader update's result, which
    // answered the operation before and belongs to the platform that was on
    // the link, goes. Other statuses stay.
    void backToCatalog(std::optional<double> progress = std::nullopt);
    // Adds one to `updateUi`.
    void updateUi();
    // Asks the platform to update its bootloader: unlock, "0 12", lock. The
    // caller has set `status` to `appUpdateBootloader`; the platform's notice
    // 11, 12 or 13 sets the result, and without one the update ends with
    // `bootloaderUpdateFail` after a time limit. A broken unlock code setting
    // ends it at once.
    void updateBootloader();
    // The platform's answer to a bootloader update (notice 11, 12 or 13)
    // becomes the status. After 11 or 12 the bootloader the platform runs is
    // no longer the one read at connect: its versions are asked for again, so
    // that the offer gives way to the catalog.
    void bootloaderReported(UpdateStatus result);

private:
    state::Subscription _connection;
    std::optional<Platform> _platform;
    clock::Timer _bootloaderDeadline;
};

extern const state::Provider<UpdateViewNotifier> frimwareUpdateViewPrdr;

} // namespace zelvo
