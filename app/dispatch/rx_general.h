#pragma once

#include "app/driver/section_receiver.h"
#include "app/pages/settings/backend/settings_receiver.h"
#include "app/pages/top_bar/log/backend/device_log.h"
#include "app/pages/top_bar/register/backend/register.h"

#include <memory>

namespace zelvo {

// Router of section 1 (general): command 2 the platform settings, 9 the
// register tool's notices, 10 the USB port timers (through
// `usbTimersProvider`), 11 the clock. Every other command, the exchange log's
// 8 among them, is left to the broadcast and the console.
class RxGeneral : public ResettableReceiver {
public:
    enum Command : int64_t {
        settings = 2,
        registerNotice = 9,
        usbTimers = 10,
        clock = 11,
    };

    // The receivers it holds, made in this order when left empty.
    struct Receivers {
        std::unique_ptr<RxEchangeLog> exchangeLog;
        std::unique_ptr<RxRegister> registers;
        std::unique_ptr<GeneralSettings> settings;
        std::unique_ptr<Rtc> rtc;
    };

    explicit RxGeneral(Receivers receivers = {});

    void receiver(const CommandMsg& msg) override;
    // Resets the settings table, the USB port timers and the clock, in this
    // order; the register tool and the exchange log keep theirs.
    void setDefault() override;

private:
    Receivers _receivers;
};

} // namespace zelvo
