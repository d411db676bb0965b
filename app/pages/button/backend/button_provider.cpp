/*
 * Holds the input list shared for the whole run and a notifier that keeps the input settings and a
 * change counter for that list. The notifier turns screen edits into section-6 commands through
 * the injected sender. Each list edit ends with `btUpdate`. The notifier is built on the same list
 * object that `buttonList` provides, so the receiver's merges and the screens' edits land in one
 * list.
 */
#include "app/pages/button/backend/button_provider.h"

#include "app/pages/button/backend/button_packets.h"

namespace zelvo {

const state::Provider<ButtonList> buttonList("buttonList", [](state::ProviderContainer&) {
    return std::make_shared<ButtonList>();
});

ExternalControlModelNotifier::ExternalControlModelNotifier(std::shared_ptr<ButtonList> buttons,
                                                           DeviceCommandSender sender)
    : StateNotifier(ExternalControlModel{}), _buttons(std::move(buttons)), _sender(std::move(sender)) {}

void ExternalControlModelNotifier::send(const std::string& text) const {
    _sender(text);
}

void ExternalControlModelNotifier::btUpdate() {
    // The list lives outside the model state, so raising this counter is the only state change
    // that tells watchers the list was altered.
    modify([](ExternalControlModel& m) { ++m.btUpdate; });
}

void ExternalControlModelNotifier::receiveInputSetting(int64_t setting, int64_t value) {
    switch (setting) {
    case kAdcIntervalSetting:
        // An out-of-range value, for example 0 or 256, is dropped and the state is left unchanged.
        if (value >= kMinAdcInterval && value <= kMaxAdcInterval)
            modify([value](ExternalControlModel& m) { m.adcInterval = value; });
        break;
    case kEncoder1Setting:
    case kEncoder2Setting:
        // Only 0 or 1 is taken, and one lambda writes whichever encoder field the setting names.
        if (value == 0 || value == 1)
            modify([setting, value](ExternalControlModel& m) {
                (setting == kEncoder1Setting ? m.encoder1Type : m.encoder2Type) = value;
            });
        break;
    default:
        break;
    }
}

void ExternalControlModelNotifier::setInputSetting(int64_t setting, int64_t value) {
    receiveInputSetting(setting, value);
    // The command is sent even when `receiveInputSetting` ignored the pair locally.
    send("6 2=" + std::to_string(setting) + " " + std::to_string(value));
}

void ExternalControlModelNotifier::readInputs(bool restore) {
    // Clearing first makes the replies to the requests below fill an empty list instead of adding
    // to stale entries.
    _buttons->clear();
    btUpdate();
    if (restore)
        send("6 3~");
    send("6 2*");
    send("6 3#");
}

void ExternalControlModelNotifier::resetInputSettings() {
    batch([this] {
        // The default model resets the counter to 0 and `btUpdate` then raises it, both inside one
        // `batch`.
        setState(ExternalControlModel{});
        btUpdate();
    });
}

bool ExternalControlModelNotifier::setButton(size_t index, const OneButton& button) {
    // An index past the end, for example 3 in a list of 3, returns false and sends nothing.
    if (index >= _buttons->size() || !buttonSettingsFit(button))
        return false;
    (*_buttons)[index] = button;
    send(buttonSettingsCommand(button));
    btUpdate();
    return true;
}

void ExternalControlModelNotifier::deleteButton(size_t index, const OneButton& button) {
    if (index >= _buttons->size())
        return;
    // The command is built from the passed input, not from the list entry, so the caller must pass
    // the input that sits at `index`.
    send(buttonDeleteCommand(button));
    _buttons->erase(_buttons->begin() + static_cast<std::ptrdiff_t>(index));
    btUpdate();
}

const state::Provider<ExternalControlModelNotifier>
    externalControlPrdr("externalControlPrdr", [](state::ProviderContainer& c) {
        return std::make_shared<ExternalControlModelNotifier>(c.readShared(buttonList),
                                                              c.read(deviceCommandSenderProvider));
    });

} // namespace zelvo
