#pragma once

#include "app/components/widgets/card.h"
#include "app/dataBase/device_constants.h"
#include "app/pages/top_bar/connection/view/connection_blocks.h"

#include <optional>
#include <string>
#include <vector>

class QComboBox;
class QLabel;
class QToolButton;

namespace zelvo {

// The auto-connect switch of one interface. It shows the model's flag; a
// change goes to `ConnectionActions::setAutomatic`, with the switch disabled
// while that runs. A change that cannot be saved is shown in a snack bar and
// leaves the switch where the model has it.
class AutomaticConnectionOption : public ConnectionOption {
    Q_OBJECT
public:
    explicit AutomaticConnectionOption(ExchangeInterface interface, QWidget* parent = nullptr);
    bool saving() const { return _saving; }

private:
    void change(bool on);

    ExchangeInterface _interface;
    bool _saving = false;
};

// The paired-device chooser of the Bluetooth card: the saved choice, the
// names loaded from the exchange service, a refresh button, and the texts of
// an empty list or a failure. Calls that answer after it is gone change
// nothing.
class BluetoothDevices : public QWidget {
    Q_OBJECT
public:
    explicit BluetoothDevices(QWidget* parent = nullptr);

    QComboBox* list() const { return _list; }
    QToolButton* refreshButton() const { return _refresh; }
    const std::vector<std::string>& names() const { return _names; }
    bool busy() const { return _busy; }
    const std::optional<QString>& error() const { return _error; }

    void choose(const std::string& name);
    void reload();

private:
    void restoreSelection();
    void rebuild();

    std::vector<std::string> _names;
    bool _busy = false;
    bool _listLoaded = false;
    bool _savedLoading = true;
    std::optional<QString> _error;

    QComboBox* _list;
    QToolButton* _refresh;
    QLabel* _empty;
    QLabel* _errorLabel;
};

// One interface's card: its icon and title, the state badge, a description,
// the action button and the auto-connect option (and, for Bluetooth, the
// device chooser). Highlighted while the interface is connected.
class TransportCard : public Card {
    Q_OBJECT
public:
    explicit TransportCard(ExchangeInterface interface, std::optional<int> minimumHeight = std::nullopt,
                           QWidget* parent = nullptr);

    ConnectionStateBadge* badge() const { return _badge; }
    ConnectionActionButton* actionButton() const { return _action; }
    AutomaticConnectionOption* automaticOption() const { return _automatic; }
    bool busy() const { return _busy; }

private:
    void press();
    void refresh();

    ExchangeInterface _interface;
    bool _busy = false;
    ConnectionStateBadge* _badge;
    QLabel* _description;
    ConnectionActionButton* _action;
    AutomaticConnectionOption* _automatic;
};

} // namespace zelvo
