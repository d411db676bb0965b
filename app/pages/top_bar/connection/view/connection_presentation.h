#pragma once

#include "app/components/theme/app_palette.h"
#include "app/dataBase/device_constants.h"
#include "app/driver/connection_state.h"
#include "app/driver/interface_connection.h"

#include <QColor>
#include <QString>

#include <array>
#include <cstdint>

namespace zelvo {

class ConnectionActions;

// What the connection screen shows of the connection state, and what its
// controls call. Pure functions of the models: the screen only draws them.

// "USB HID", "USB CDC", "Bluetooth"; "Не выбран" for `none`.
QString interfaceTitle(ExchangeInterface interface);
// The interface's enum name, which the screen's identifiers carry.
QString interfaceEnumName(ExchangeInterface interface);

// The auto-connect switch of the interface in the connection state.
bool autoConnectionOf(const ConnectionModel& model, ExchangeInterface interface);
// The tool's own link state on the interface as the last check saw it.
WorkState linkStatusOf(const ConnectionModel& model, ExchangeInterface interface);

// The state badge: text, and the colour drawn on a tint of itself.
struct BadgeLook {
    QString text;
    QColor color;
};
BadgeLook connectionBadge(WorkState state, const AppPalette& palette);
inline constexpr double kBadgeTintOpacity = 0.09;
inline constexpr double kBadgeBorderOpacity = 0.30;

// The transport card's action button.
struct TransportActionLook {
    QString text;
    bool enabled;
    // The link is up: the action disconnects and shows a broken link.
    bool disconnects;
};
TransportActionLook transportAction(WorkState status, bool autoConnect, bool busy);

// The three directions of the exchange, in screen order.
enum class Routing { send, receive, mirror };
inline constexpr std::array<Routing, 3> routingDirections = {Routing::send, Routing::receive,
                                                             Routing::mirror};
QString routingEnumName(Routing direction);
QString routingTitle(Routing direction);
QString routingDescription(Routing direction);

struct RoutingChipLook {
    bool selected;
    bool enabled;
};
RoutingChipLook routingChip(Routing direction, ExchangeInterface interface, const ConnectionModel& model);
// What choosing a chip does: `send` sets the tool's sending interface, the
// other two ask the platform for a new routing, the model following only its
// reply.
void chooseRoutingChip(ConnectionActions& actions, Routing direction, ExchangeInterface interface,
                       const ConnectionModel& model);

// Tiles laid out in equal columns with a fixed gap.
inline constexpr double kTileGap = 8;
inline constexpr double kRoutingChipMinHeight = 24;
struct TileGrid {
    int columns;
    double tileWidth;
};
// `textScale`: the scaled size of a 12-point text divided by 12.
TileGrid routingChipGrid(double width, double textScale);
TileGrid counterTileGrid(double width, double textScale);

// The four packet counters of an interface, in tile order.
struct PacketCounterSpec {
    QString caption;
    int64_t InterfaceConnectionModel::*value;
    bool countsErrors;
};
inline constexpr int kPacketCounterCount = 4;
const PacketCounterSpec& packetCounter(int index);
// Accent; an error counter of 1 or more in red.
QColor packetCounterColor(int index, int64_t value, const AppPalette& palette);

} // namespace zelvo
