#include "app/driver/app_lifecycle_observer.h"

#include "app/driver/usb_custom_hid.h"

#include <QCoreApplication>

namespace zelvo {

void AppLifecycleObserver::didChangeAppLifecycleState(AppLifecycleState state) {
    if (state == AppLifecycleState::detached)
        usbHid().disconnectUsb();
}

void AppLifecycleObserver::watchApplicationQuit(QCoreApplication& application) {
    connect(&application, &QCoreApplication::aboutToQuit, this,
            [this] { didChangeAppLifecycleState(AppLifecycleState::detached); });
}

} // namespace zelvo
