#include "app/driver/app_lifecycle_observer.h"

#include "app/driver/usb_custom_hid.h"

#include <QCoreApplication>

namespace zelvo {

void AppLifecycleObserver::didChangeAppLifecycleState(AppLifecycleState state) {
    if (state == AppLifecycleState::detached)
        usbHid().disconnectUsb();
}

void AppLifecycleObserver::watchApplicationQuit(QCoreApplication& application) {
    connect(&application, &QCoreApplication::aboutToQuit, this, [this] {
        didChangeAppLifecycleState(AppLifecycleState::detached);
        // The event loop is over, so the link's delayed stop would never come:
        // its workers are stopped and joined now, after the disconnect notice
        // was handed to the writer.
        usbHid().shutdown();
    });
}

} // namespace zelvo
