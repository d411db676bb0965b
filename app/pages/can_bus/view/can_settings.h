#pragma once

#include "app/components/state/provider.h"

#include <QWidget>

class QVBoxLayout;

namespace zelvo {

// The body of "Параметры CAN-шины": bit rate, frames per packet, the two
// switches and the vehicle profile, all through the CAN state notifier; every
// control is disabled while the platform is not connected. It follows the CAN
// state and the link and rebuilds its controls when either changes.
class CanSetup : public QWidget {
    Q_OBJECT
public:
    explicit CanSetup(state::ProviderContainer& container, QWidget* parent = nullptr);

signals:
    void done();

private:
    void rebuild();

    state::ProviderContainer& _container;
    QVBoxLayout* _body;
};

// Opens the dialog over the page that holds `context`.
void canSetup(QWidget* context);

} // namespace zelvo
