/*
 * Routes section-6 messages to the notifier. Command 2 replies become input settings, and any
 * other command is merged into the button list, with the counter raised only when the merge
 * changed the list. The reset empties the list and returns the settings to their defaults.
 */
#include "app/pages/button/backend/button_receiver.h"

#include "app/components/state/app_ref.h"
#include "app/driver/command_msg.h"
#include "app/driver/reply_words.h"
#include "app/pages/button/backend/button_packets.h"
#include "app/pages/button/backend/button_provider.h"

namespace zelvo {

namespace {
constexpr int64_t kInputSetting = 2;
constexpr size_t kInputSettingWords = 4;
} // namespace

void ExternalControl::receiver(const CommandMsg& msg) {
    ExternalControlModelNotifier& model = appRef.read(externalControlPrdr);
    if (msg.command == kInputSetting) {
        const auto words = replyWords(msg.text);
        // A malformed setting reply is dropped whole. The setting is applied only when both of its
        // last two words read as integers.
        if (words.size() != kInputSettingWords)
            return;
        const auto setting = readInteger(words[2]);
        const auto value = readInteger(words[3]);
        if (setting && value)
            model.receiveInputSetting(*setting, *value);
        return;
    }
    // The current ADC interval is the tolerance given to new ADC and CAN inputs.
    if (mergeButtonPacket(model.buttons(), msg.text, model.state().adcInterval))
        model.btUpdate();
}

void ExternalControl::setDefault() {
    ExternalControlModelNotifier& model = appRef.read(externalControlPrdr);
    model.buttons().clear();
    model.resetInputSettings();
}

} // namespace zelvo
