/*
 * Turns the connection models into what the connection screen shows: badge text and colour, the
 * action button's look, routing chip states, tile grids and packet counter colours. Per-interface
 * fields are reached through a table of member pointers: fieldsOf picks the table for an
 * interface, and flagOf and linkStatusOf read through it. They return false or disconnected for
 * `none`. chooseRoutingChip is the one function with an effect: it forwards a chip choice to
 * ConnectionActions.
 */
#include "app/pages/top_bar/connection/view/connection_presentation.h"

#include "app/pages/connection/backend/connection_actions.h"

namespace zelvo {

namespace {

// State colours of the dark design; the light theme has its own green, the
// others come through the palette's light counterparts.
constexpr QRgb kConnectedLight = 0xFF18734A;
// Except for the connected light colour, these are passed through palette.resolve, so the theme
// decides the final colour.
constexpr QRgb kConnectedDark = 0xFF58D69E;
constexpr QRgb kPendingDark = 0xFFFFBE83;
constexpr QRgb kIdleDark = 0xFFA6B3BD;
constexpr QRgb kErrorDark = 0xFFFF6B7D;

// A 12-point text that scales to this size or more leaves room for two
// counter tiles a line only.
constexpr double kCounterTextLimit = 20;
// Below this width in pixels, the counters go two to a line whatever the text size.
constexpr double kCounterRowMinWidth = 500;
// This threshold is multiplied by the text scale, so larger text needs a wider panel before the
// chips go three across.
constexpr double kChipRowMinWidth = 420;
constexpr double kReferenceTextSize = 12;

QColor linkErrorColor(const AppPalette& palette) {
    return palette.resolve(QColor::fromRgba(kErrorDark));
}

// Worked example: width 500, 3 columns, gap 8 gives (500 − 16) / 3 ≈ 161.33. A width narrower than
// the gaps would give a negative tile, which is clamped to 0.
TileGrid grid(double width, int columns) {
    const double tile = (width - (columns - 1) * kTileGap) / columns;
    return {columns, tile > 0 ? tile : 0};
}

// The static table is built on the first call. Its order is the tile order. Only the last two
// entries are flagged as error counters, which drives packetCounterColor.
const std::array<PacketCounterSpec, kPacketCounterCount>& counters() {
    static const std::array<PacketCounterSpec, kPacketCounterCount> table = {{
        {QStringLiteral("Получено"), &InterfaceConnectionModel::succesIn, false},
        {QStringLiteral("Отправлено"), &InterfaceConnectionModel::succesOut, false},
        {QStringLiteral("Ошибки приёма"), &InterfaceConnectionModel::errorIn, true},
        {QStringLiteral("Ошибки отправки"), &InterfaceConnectionModel::errorOut, true},
    }};
    return table;
}

// Where the connection state keeps each interface's own fields.
struct InterfaceFields {
    // The interface's WorkState member in ConnectionModel.
    WorkState ConnectionModel::*status;
    // Read as the peer flag. It gates receive and mirror chips.
    bool ConnectionModel::*peer;
    // Read as the mirror flag for the mirror routing row.
    bool ConnectionModel::*mirror;
    bool ConnectionModel::*autoConnection;
};

// Each table is static and built once. For `none` or a value outside the cases, the function
// returns null, and every caller checks for that.
const InterfaceFields* fieldsOf(ExchangeInterface interface) {
    static const InterfaceFields hid{&ConnectionModel::statusUsbHid, &ConnectionModel::connectionHid,
                                     &ConnectionModel::manualTxHid, &ConnectionModel::autoConnectionHid};
    static const InterfaceFields cdc{&ConnectionModel::statusUsbCdc, &ConnectionModel::connectionCdc,
                                     &ConnectionModel::manualTxCdc, &ConnectionModel::autoConnectionCdc};
    static const InterfaceFields bluetooth{
        &ConnectionModel::statusBluetooth, &ConnectionModel::connectionBluetooth,
        &ConnectionModel::manualTxBluetooth, &ConnectionModel::autoConnectionBluetooth};
    switch (interface) {
    case ExchangeInterface::usbHid:
        return &hid;
    case ExchangeInterface::usbCdc:
        return &cdc;
    case ExchangeInterface::bluetoothSpp:
        return &bluetooth;
    case ExchangeInterface::none:
        break;
    }
    return nullptr;
}

// `field` is a pointer to a member of InterfaceFields, and that member is itself a pointer to a
// member of ConnectionModel. Example: peerOf(model, usbCdc) selects cdc.peer, which is
// &ConnectionModel::connectionCdc, and returns model.connectionCdc. A null table yields false.
bool flagOf(const ConnectionModel& model, ExchangeInterface interface,
            bool ConnectionModel::*InterfaceFields::*field) {
    const InterfaceFields* fields = fieldsOf(interface);
    return fields && model.*(fields->*field);
}

bool peerOf(const ConnectionModel& model, ExchangeInterface interface) {
    return flagOf(model, interface, &InterfaceFields::peer);
}

bool mirrorOf(const ConnectionModel& model, ExchangeInterface interface) {
    return flagOf(model, interface, &InterfaceFields::mirror);
}

} // namespace

QString interfaceTitle(ExchangeInterface interface) {
    if (interface == ExchangeInterface::none)
        return QStringLiteral("Не выбран");
    // The other titles come from exchangeInterfaceTitle, decoded from UTF-8.
    return QString::fromUtf8(exchangeInterfaceTitle(interface));
}

QString interfaceEnumName(ExchangeInterface interface) {
    switch (interface) {
    case ExchangeInterface::usbHid:
        return QStringLiteral("usbHid");
    case ExchangeInterface::usbCdc:
        return QStringLiteral("usbCdc");
    case ExchangeInterface::bluetoothSpp:
        return QStringLiteral("bluetoothSpp");
    case ExchangeInterface::none:
        break;
    }
    // Covers `none` and any value outside the named cases.
    return QStringLiteral("none");
}

// Only the connected colour bypasses resolve: it is picked directly by palette.isLight().
// Disconnected and notInitialized share one text. Error uses workStateLabel with the error colour.
// Any other state uses its workStateLabel in the idle colour.
BadgeLook connectionBadge(WorkState state, const AppPalette& palette) {
    const QColor idle = palette.resolve(QColor::fromRgba(kIdleDark));
    const QColor pending = palette.resolve(QColor::fromRgba(kPendingDark));
    switch (state) {
    case WorkState::connected:
        return {QStringLiteral("Подключено"),
                QColor::fromRgba(palette.isLight() ? kConnectedLight : kConnectedDark)};
    case WorkState::connecting:
        return {QStringLiteral("Подключение…"), pending};
    case WorkState::disconnecting:
        return {QStringLiteral("Отключение…"), pending};
    case WorkState::disconnected:
    case WorkState::notInitialized:
        return {QStringLiteral("Нет подключения"), idle};
    case WorkState::notFound:
        return {QStringLiteral("Платформа не найдена"), idle};
    case WorkState::error:
        return {QString::fromUtf8(workStateLabel(state)), linkErrorColor(palette)};
    default:
        return {QString::fromUtf8(workStateLabel(state)), idle};
    }
}

TransportActionLook transportAction(WorkState status, bool autoConnect, bool busy) {
    // Waiting outranks auto-connect, and auto-connect outranks the link direction. Example: status
    // connected, autoConnect true, busy false gives the auto-connect text, enabled false and
    // disconnects true. The glyph still shows a broken link.
    const bool waiting = busy || status == WorkState::connecting || status == WorkState::disconnecting;
    const bool disconnects = status == WorkState::connected;
    QString text;
    if (waiting)
        text = QStringLiteral("Подождите…");
    else if (autoConnect)
        text = QStringLiteral("Автоподключение");
    else if (disconnects)
        text = QStringLiteral("Отключиться");
    else
        text = QStringLiteral("Подключиться");
    // While auto-connect is on, only its poll connects and disconnects; while
    // the link is on its way up or down there is nothing to press.
    return {text, !waiting && !autoConnect, disconnects};
}

bool autoConnectionOf(const ConnectionModel& model, ExchangeInterface interface) {
    return flagOf(model, interface, &InterfaceFields::autoConnection);
}

WorkState linkStatusOf(const ConnectionModel& model, ExchangeInterface interface) {
    const InterfaceFields* fields = fieldsOf(interface);
    // A missing table (`none`) reads as disconnected.
    return fields ? model.*(fields->status) : WorkState::disconnected;
}

QString routingEnumName(Routing direction) {
    switch (direction) {
    case Routing::send:
        return QStringLiteral("send");
    case Routing::receive:
        return QStringLiteral("receive");
    case Routing::mirror:
        break;
    }
    // Mirror and any value outside the named cases fall through to here.
    return QStringLiteral("mirror");
}

QString routingTitle(Routing direction) {
    switch (direction) {
    case Routing::send:
        return QStringLiteral("Приложение → платформа");
    case Routing::receive:
        return QStringLiteral("Платформа → приложение");
    case Routing::mirror:
        break;
    }
    // As in routingEnumName, the mirror title is the fall-through.
    return QStringLiteral("Дополнительная отправка");
}

QString routingDescription(Routing direction) {
    switch (direction) {
    case Routing::send:
        return QStringLiteral("Выберите интерфейс, через который это приложение отправляет команды "
                              "аудиоплатформе: изменение громкости, источника звука и других настроек.");
    case Routing::receive:
        return QStringLiteral("Выберите интерфейс, через который платформа отправляет данные и сообщения "
                              "в приложение. По ним приложение получает текущие значения настроек и "
                              "обновляет экран.");
    case Routing::mirror:
        break;
    }
    return QStringLiteral("Платформа также отправляет данные через выбранные здесь интерфейсы, даже если они "
                          "не выбраны в «Платформа → приложение». Можно включить несколько интерфейсов, "
                          "чтобы синхронизировать отображение настроек в приложениях на разных "
                          "устройствах.");
}

// Send is selected when model.rxinterface matches, and is enabled only while the tool's own link
// on that interface is connected. Receive is selected when model.txInterface matches and is
// enabled by the peer flag. Mirror is selected by the mirror flag and is also enabled by the peer
// flag.
RoutingChipLook routingChip(Routing direction, ExchangeInterface interface, const ConnectionModel& model) {
    switch (direction) {
    case Routing::send:
        return {model.rxinterface == interface, linkStatusOf(model, interface) == WorkState::connected};
    case Routing::receive:
        return {model.txInterface == interface, peerOf(model, interface)};
    case Routing::mirror:
        break;
    }
    return {mirrorOf(model, interface), peerOf(model, interface)};
}

void chooseRoutingChip(ConnectionActions& actions, Routing direction, ExchangeInterface interface,
                       const ConnectionModel& model) {
    switch (direction) {
    case Routing::send:
        actions.sendInterface(interface);
        return;
    case Routing::receive:
        actions.receiveInterface(interface);
        return;
    case Routing::mirror:
        // Mirror toggles: it asks for the opposite of the current flag, so clicking a lit chip
        // asks to turn it off.
        actions.mirrorInterface(interface, !mirrorOf(model, interface));
        return;
    }
}

TileGrid routingChipGrid(double width, double textScale) {
    // The row threshold scales with text. Example: textScale 1.25 gives 420 × 1.25 = 525, so a
    // width of 500 gets 1 column with a 500-wide tile.
    return grid(width, width >= kChipRowMinWidth * textScale ? 3 : 1);
}

TileGrid counterTileGrid(double width, double textScale) {
    // Both width and text size must allow a row. Example: width 600 at scale 1.5 gives 18 < 20, so
    // 4 columns with (600 − 24) / 4 = 144. At scale 1.75 it gives 21, so 2 columns at 296 each.
    const bool row = width >= kCounterRowMinWidth && kReferenceTextSize * textScale < kCounterTextLimit;
    return grid(width, row ? 4 : 2);
}

const PacketCounterSpec& packetCounter(int index) {
    // std::array::at throws std::out_of_range for an index outside 0 to kPacketCounterCount − 1.
    return counters().at(static_cast<size_t>(index));
}

QColor packetCounterColor(int index, int64_t value, const AppPalette& palette) {
    // Only error counters with a nonzero count take the error colour. Every other counter uses the
    // accent colour, whatever its value.
    if (packetCounter(index).countsErrors && value >= 1)
        return linkErrorColor(palette);
    return palette.accent();
}

} // namespace zelvo
