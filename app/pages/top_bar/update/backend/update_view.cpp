#include "app/pages/top_bar/update/backend/update_view.h"

#include "app/components/state/copy_with.h"
#include "app/driver/connection_state.h"

namespace zelvo {

UpdateViewModel UpdateViewModel::copyWith(const Change& c) const {
    UpdateViewModel next = *this;
    state::takeChange(next.progress, c.progress);
    state::takeChange(next.btnAction, c.btnAction);
    state::takeChange(next.updateUi, c.updateUi);
    state::takeChange(next.status, c.status);
    return next;
}

UpdateViewNotifier::UpdateViewNotifier(ConnectionNotifier& connection) : UpdateViewNotifier() {
    _connection = connection.select([](const ConnectionModel& model) { return model.generalStatus; },
                                    [this](WorkState next, WorkState) {
                                        if (next == WorkState::disconnected)
                                            update({.btnAction = UpdateBtnAction::getJson});
                                    });
}

void UpdateViewNotifier::update(const Fields& f) {
    setState(state().copyWith({.progress = f.progress, .btnAction = f.btnAction, .status = f.status}));
}

void UpdateViewNotifier::updateUi() {
    setState(state().copyWith({.updateUi = state().updateUi + 1}));
}

const state::Provider<UpdateViewNotifier>
    frimwareUpdateViewPrdr("frimwareUpdateViewPrdr", [](state::ProviderContainer& c) {
        return std::make_shared<UpdateViewNotifier>(c.read(connectionState));
    });

} // namespace zelvo
