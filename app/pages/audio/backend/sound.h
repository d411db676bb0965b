#pragma once

#include "app/driver/section_receiver.h"

namespace zelvo {

// Receiver of section 4 (sound): routes each reply by its command number to
// the notifier that owns the data; its reset puts the audio models back to
// their defaults.
class Sound : public ResettableReceiver {
public:
    void receiver(const CommandMsg& msg) override;
    void setDefault() override;
};

} // namespace zelvo
