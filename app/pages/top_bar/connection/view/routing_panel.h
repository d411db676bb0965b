#pragma once

#include "app/components/state/subscription.h"
#include "app/pages/top_bar/connection/view/connection_blocks.h"
#include "app/pages/top_bar/connection/view/connection_presentation.h"

#include <array>

namespace zelvo {

class TileGridLayout;

// One direction of the exchange: its title, description and a chip per
// selectable interface; the mirror row ends with an example.
class InterfaceChoices : public QWidget {
    Q_OBJECT
public:
    explicit InterfaceChoices(Routing direction, QWidget* parent = nullptr);
    ChoiceChip* chip(ExchangeInterface interface) const;
    // Chips per line at the current width: 3 side by side, or 1.
    int chipColumns() const;

private:
    void refresh(const ConnectionModel& model);

    Routing _direction;
    std::array<ChoiceChip*, 3> _chips{};
    TileGridLayout* _grid;
    state::Subscription _subscription;
};

// The exchange routing: which interface the tool sends on, which the platform
// sends on, and where the platform mirrors its messages.
class RoutingPanel : public ConnectionPanel {
    Q_OBJECT
public:
    explicit RoutingPanel(QWidget* parent = nullptr);
    InterfaceChoices* row(Routing direction) const;

private:
    std::array<InterfaceChoices*, 3> _rows{};
};

} // namespace zelvo
