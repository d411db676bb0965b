#pragma once

#include "app/components/state/provider.h"
#include "app/components/state/state_notifier.h"
#include "app/driver/transmitter.h"
#include "app/pages/button/backend/button_model.h"

#include <memory>

namespace zelvo {

// The input list of the whole run (see `ButtonList`). Screens read it
// directly and rebuild on `ExternalControlModel::btUpdate`.
extern const state::Provider<ButtonList> buttonList;

// The input settings and the change counter of the input list, with the
// operations of the external-control screens. UI thread only.
class ExternalControlModelNotifier : public state::StateNotifier<ExternalControlModel> {
public:
    static constexpr int64_t kAdcIntervalSetting = 0;
    static constexpr int64_t kEncoder1Setting = 1;
    static constexpr int64_t kEncoder2Setting = 2;
    static constexpr int64_t kMinAdcInterval = 1;
    static constexpr int64_t kMaxAdcInterval = 255;

    ExternalControlModelNotifier(std::shared_ptr<ButtonList> buttons, DeviceCommandSender sender);

    ButtonList& buttons() { return *_buttons; }

    // Tells the watchers that the input list changed.
    void btUpdate();
    // Setting 0 with 1..255 is the tolerance of new ADC buttons; settings 1
    // and 2 with 0 or 1 the pulse type of encoder 1 and 2. Any other pair is
    // ignored. Sends nothing; the list counter stays.
    void receiveInputSetting(int64_t setting, int64_t value);
    // `receiveInputSetting`, then "6 2=" with the setting and the value to the platform.
    void setInputSetting(int64_t setting, int64_t value);
    // The settings back to the platform's defaults; the counter ends at 1.
    void resetInputSettings();
    // Empties the list and asks the platform for every input setting and
    // configured input ("6 2*", "6 3#"); with `restore` the platform first
    // puts back its standard assignments ("6 3~"). The replies fill the list.
    void readInputs(bool restore);
    // Stores the edited input at `index` and sends its write command. An
    // input whose command would not fit one report is neither stored nor
    // sent (false), so the list keeps what the platform holds.
    bool setButton(size_t index, const OneButton& button);
    // Sends the delete command of the input and removes the entry at `index`.
    void deleteButton(size_t index, const OneButton& button);

private:
    void send(const std::string& text) const;

    std::shared_ptr<ButtonList> _buttons;
    DeviceCommandSender _sender;
};

extern const state::Provider<ExternalControlModelNotifier> externalControlPrdr;

} // namespace zelvo
