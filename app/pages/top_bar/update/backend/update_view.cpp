/*
 * Holds the older line's update screen state. copyWith merges only the fields a change sets,
 * update and updateUi publish new states, and the bootloader update sends its three commands, arms
 * a deadline timer and waits for bootloaderReported to cancel it. A connection that reaches
 * disconnected sends the flow back to the catalog through backToCatalog.
 */
#include "app/pages/top_bar/update/backend/update_view.h"

#include "app/components/preferences/preferences_provider.h"
#include "app/components/state/copy_with.h"
#include "app/driver/connection_state.h"
#include "app/driver/interface_connection.h"
#include "app/driver/transmitter.h"
#include "app/pages/top_bar/update/backend/older_update_protocol.h"

namespace zelvo {

UpdateViewModel UpdateViewModel::copyWith(const Change& c) const {
    // Starts from a copy, so fields the change leaves unset carry over.
    UpdateViewModel next = *this;
    state::takeChange(next.progress, c.progress);
    state::takeChange(next.btnAction, c.btnAction);
    state::takeChange(next.updateUi, c.updateUi);
    state::takeChange(next.status, c.status);
    return next;
}

UpdateViewNotifier::UpdateViewNotifier(ConnectionNotifier& connection, std::optional<Platform> platform)
    : UpdateViewNotifier() {
    _platform = std::move(platform);
    _connection = connection.select([](const ConnectionModel& model) { return model.generalStatus; },
                                    [this](WorkState next, WorkState) {
                                        // Only a move to disconnected resets the flow; other work
                                        // states are ignored.
                                        if (next == WorkState::disconnected)
                                            backToCatalog();
                                    });
}

void UpdateViewNotifier::backToCatalog(std::optional<double> progress) {
    std::optional<UpdateStatus> status;
    // Example: after notice 12 the status is bootloaderUpdatedSucces, and going back replaces it
    // with appNoUpdateRequired. A status such as uploadError leaves status empty here, so it stays
    // as it is.
    if (isBootloaderResult(state().status))
        status = UpdateStatus::appNoUpdateRequired;
    update({.btnAction = UpdateBtnAction::getJson, .progress = progress, .status = status});
}

void UpdateViewNotifier::update(const Fields& f) {
    // updateUi is not passed, so this path never touches the redraw counter.
    setState(state().copyWith({.progress = f.progress, .btnAction = f.btnAction, .status = f.status}));
}

void UpdateViewNotifier::updateUi() {
    setState(state().copyWith({.updateUi = state().updateUi + 1}));
}

void UpdateViewNotifier::updateBootloader() {
    updateUi();
    const std::optional<std::string> code = _platform ? _platform->unlockCode() : std::nullopt;
    // A missing platform and an unreadable code setting both end here with appUnlockCodeBroken.
    // The counter has already been bumped, and nothing has been sent yet.
    if (!code) {
        update({.status = UpdateStatus::appUnlockCodeBroken});
        return;
    }
    const DeviceCommandSender& send = *_platform->send;
    send(unlockCommand(*code), SendRecord::masked(std::string(olderUpdate::kUnlockMask)));
    send(olderUpdate::kBootloaderCommand);
    send(olderUpdate::kLockAfterBootloaderCommand);
    // The deadline sets a failure only if the status is still appUpdateBootloader, so a result
    // already reported, or another status set in the meantime, is left alone.
    _bootloaderDeadline = _platform->clock->singleShot(olderUpdate::kBootloaderUpdateTimeout, [this] {
        if (state().status == UpdateStatus::appUpdateBootloader)
            update({.status = UpdateStatus::bootloaderUpdateFail});
    });
}

void UpdateViewNotifier::bootloaderReported(UpdateStatus result) {
    // Cancelling first keeps the deadline from overwriting this result with bootloaderUpdateFail.
    _bootloaderDeadline.cancel();
    update({.status = result});
    if (result != UpdateStatus::bootloaderUpdateFail && _platform)
        (*_platform->send)(kDeviceInformationRequest);
}

const state::Provider<UpdateViewNotifier>
    frimwareUpdateViewPrdr("frimwareUpdateViewPrdr", [](state::ProviderContainer& c) {
        UpdateViewNotifier::Platform platform{
            .send = c.readShared(deviceCommandSenderProvider),
            .clock = c.readShared(clock::uiClockProvider),
            .unlockCode = [&c] { return readUnlockCode(c.read(preferencesProvider)); },
        };
        return std::make_shared<UpdateViewNotifier>(c.read(connectionState), std::move(platform));
    });

} // namespace zelvo
