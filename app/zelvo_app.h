#pragma once

#include "app/components/state/provider.h"

#include <QWidget>
#include <memory>

namespace zelvo {

class ApplicationTheme;
class MyCustomScrollBehavior;
class Navigator;
class WheelPolicy;

// The one-time initialisation of the root application: sets `appRef` to the
// root's container, writes "windowsAutoConnectUsbHid" = true when it is
// missing and, when it is true, starts the USB HID auto-connect poll; the
// connection model's `autoConnectionHid` follows the stored flag. Only the
// first call in the process does anything.
void appInitialization(state::ProviderContainer& root);
// Lets a test run the initialisation again in the same process.
void resetAppInitializationForTests();

// The root application: the light and dark themes (the chosen one applied at
// once, without transition), the locale chosen at start, the scroll
// behaviour, the wheel policy and the named routes in their stacked page host, starting at "/".
// It must sit inside the ProviderScope that holds the app-wide container.
class ZelvoApp : public QWidget {
    Q_OBJECT
public:
    explicit ZelvoApp(QWidget* parent);
    ~ZelvoApp() override;

    Navigator* navigator() const { return _navigator; }

private:
    std::unique_ptr<ApplicationTheme> _theme;
    std::unique_ptr<MyCustomScrollBehavior> _scrollBehavior;
    std::unique_ptr<WheelPolicy> _wheelPolicy;
    Navigator* _navigator = nullptr;
};

} // namespace zelvo
