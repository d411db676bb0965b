#pragma once

#include "app/driver/section_receiver.h"

namespace zelvo {

// Receiver of the platform settings replies (general command 2: index, value);
// its reset puts the platform settings table back to its defaults. The
// settings page is a different class of the same name in its own file.
class GeneralSettings : public ResettableReceiver {
public:
    void receiver(const CommandMsg& msg) override;
    void setDefault() override;
};

// Receiver of the clock replies (general command 11): value 0 the clock,
// value 1 the board temperature.
class Rtc : public ResettableReceiver {
public:
    void receiver(const CommandMsg& msg) override;
    void setDefault() override;
};

} // namespace zelvo
