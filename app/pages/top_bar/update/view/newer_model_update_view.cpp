/*
 * Joins the older line's update screen to the newer model's: it creates the newer model's screen
 * and reads or follows the busy flag of the update controller held in the provider container found
 * for the given widget.
 */
#include "app/pages/top_bar/update/view/newer_model_update_view.h"

#include "app/components/state/bind.h"
#include "app/components/state/view/provider_scope.h"
#include "app/pages/top_bar/update/backend/q40_update_controller.h"
#include "app/pages/top_bar/update/view/q40_firmware_update_view.h"

#include <QWidget>

namespace zelvo {

QWidget* createNewerModelUpdateView(QWidget* parent) {
    return new Q40FirmwareUpdateView(parent);
}

bool newerModelUpdateBusy(const QWidget* context) {
    return state::ProviderScope::containerOf(context).read(q40UpdateProvider).state().busy;
}

void onNewerModelUpdateBusyChanged(QWidget* owner, std::function<void()> changed) {
    // The selector narrows the controller's state to its busy flag; the callback ignores the new
    // value and only calls changed.
    state::bind(
        owner, state::ProviderScope::containerOf(owner).read(q40UpdateProvider),
        [](const Q40UpdateState& s) { return s.busy; }, [changed = std::move(changed)](bool) { changed(); });
}

} // namespace zelvo
