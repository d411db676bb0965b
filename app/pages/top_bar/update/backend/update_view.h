#pragma once

#include "app/components/state/provider.h"
#include "app/components/state/state_notifier.h"
#include "app/components/state/subscription.h"
#include "app/pages/top_bar/update/backend/update_status.h"

#include <cstdint>
#include <optional>

namespace zelvo {

class ConnectionNotifier;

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
    UpdateViewNotifier() : StateNotifier(UpdateViewModel{}) {}
    // Follows the connection: a connection that ends sets `btnAction` to `getJson`.
    explicit UpdateViewNotifier(ConnectionNotifier& connection);

    struct Fields {
        std::optional<UpdateBtnAction> btnAction{};
        std::optional<double> progress{};
        std::optional<UpdateStatus> status{};
    };
    // Replaces the given fields and keeps the others, `updateUi` included.
    void update(const Fields& fields);
    // Adds one to `updateUi`.
    void updateUi();

private:
    state::Subscription _connection;
};

extern const state::Provider<UpdateViewNotifier> frimwareUpdateViewPrdr;

} // namespace zelvo
