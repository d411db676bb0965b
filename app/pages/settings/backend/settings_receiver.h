#pragma once

#include "app/driver/section_receiver.h"

namespace zelvo {

// Receiver of the platform's settings reports (general command 2: number,
// value). A report is stored and announced; nothing is sent back. The
// settings page is a different class, `GeneralSettingsPage`.
class GeneralSettings : public ResettableReceiver {
public:
    void receiver(const CommandMsg& msg) override;
    // Puts the settings table back to its defaults.
    void setDefault() override;
};

// Receiver of the clock replies (general command 11): value 0 the clock,
// value 1 the board temperature.
class Rtc : public ResettableReceiver {
public:
    void receiver(const CommandMsg& msg) override;
    // Leaves the last reply in place: screens show dashes while the link is
    // down and the settings page reads the clock afresh when it opens.
    void setDefault() override;
};

} // namespace zelvo
