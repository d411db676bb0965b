/*
 * Keeps the process's one backend and the factory that makes it in a mutex-guarded function-local
 * static. The factory can be changed only until the first usbBackend call builds the backend;
 * after that the same backend is returned every time.
 */
#include "app/brimlet/usb_backend_factory.h"

#include "app/brimlet/libusb_backend.h"

#include <mutex>

namespace zelvo {

namespace {

struct BackendChoice {
    std::mutex mutex;
    UsbBackendFactory factory;
    std::shared_ptr<UsbBackend> backend;
};

BackendChoice& choice() {
    static BackendChoice instance;
    return instance;
}

} // namespace

bool setUsbBackendFactory(UsbBackendFactory factory) {
    BackendChoice& c = choice();
    std::lock_guard lock(c.mutex);
    if (c.backend)
        return false;
    c.factory = std::move(factory);
    return true;
}

std::shared_ptr<UsbBackend> usbBackend() {
    BackendChoice& c = choice();
    std::lock_guard lock(c.mutex);
    if (!c.backend)
        c.backend = c.factory ? c.factory() : std::make_shared<LibusbBackend>();
    return c.backend;
}

} // namespace zelvo
