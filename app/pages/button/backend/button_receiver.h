#pragma once

#include "app/driver/section_receiver.h"

namespace zelvo {

// Receiver of section 6 (external buttons and encoders): command 2 is an input
// setting, every other command a button packet. Its reset empties the button
// list and the input settings.
class ExternalControl : public ResettableReceiver {
public:
    void receiver(const CommandMsg& msg) override;
    void setDefault() override;
};

} // namespace zelvo
