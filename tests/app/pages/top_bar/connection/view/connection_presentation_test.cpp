/*
 * Checks the pure presentation functions that turn connection state into what the screen shows.
 * These are the badge text and colour per theme, the action button's text, enabled flag and
 * whether it disconnects, and routing chip selection and enablement derived from a
 * ConnectionModel. Also covered are the column counts and tile widths of the chip and counter
 * grids by width and scale, and counter value colours. Every test is table-driven, with
 * SCOPED_TRACE naming the failing row.
 */
#include "app/pages/top_bar/connection/view/connection_presentation.h"

#include <gtest/gtest.h>

using namespace zelvo;

namespace {
using I = ExchangeInterface;
} // namespace

TEST(ConnectionPresentation, BadgeTextAndColourFollowTheStateInBothThemes) {
    struct Case {
        WorkState state;
        const char* text;
        QRgb light;
        QRgb dark;
    };
    // Connecting and disconnecting share one colour pair, and disconnected, notInitialized,
    // notFound and the other listed states share another, while only connected and error have
    // their own.
    const std::vector<Case> cases = {
        {WorkState::connected, "Подключено", 0xFF18734A, 0xFF58D69E},
        {WorkState::connecting, "Подключение…", 0xFF926000, 0xFFFFBE83},
        {WorkState::disconnecting, "Отключение…", 0xFF926000, 0xFFFFBE83},
        {WorkState::disconnected, "Нет подключения", 0xFF536773, 0xFFA6B3BD},
        {WorkState::notInitialized, "Нет подключения", 0xFF536773, 0xFFA6B3BD},
        {WorkState::notFound, "Платформа не найдена", 0xFF536773, 0xFFA6B3BD},
        {WorkState::error, "Ошибка", 0xFFB72E48, 0xFFFF6B7D},
        // Any other state shows its own label in grey.
        {WorkState::noPermission, "Нет разрешнеия", 0xFF536773, 0xFFA6B3BD},
        {WorkState::bluetoothOff, "Bluetooth не включен", 0xFF536773, 0xFFA6B3BD},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const BadgeLook light = connectionBadge(c.state, kLightPalette);
        const BadgeLook dark = connectionBadge(c.state, kDarkPalette);
        EXPECT_EQ(light.text, QString::fromUtf8(c.text));
        // The text never depends on the theme, only the colour does.
        EXPECT_EQ(dark.text, light.text);
        EXPECT_EQ(light.color.rgba(), c.light);
        EXPECT_EQ(dark.color.rgba(), c.dark);
    }
}

TEST(ConnectionPresentation, ActionButtonTextAndWhetherItCanBePressed) {
    struct Case {
        WorkState status;
        bool autoConnect;
        bool busy;
        const char* text;
        bool enabled;
        bool disconnects;
    };
    // With autoConnect on, every row is disabled, and disconnects still follows whether the status
    // is connected.
    const std::vector<Case> cases = {
        // While auto-connect is on, only its poll drives the link.
        {WorkState::connected, true, false, "Автоподключение", false, true},
        {WorkState::disconnected, true, false, "Автоподключение", false, false},
        {WorkState::connecting, true, false, "Подождите…", false, false},
        {WorkState::disconnecting, true, false, "Подождите…", false, false},
        {WorkState::connected, false, false, "Отключиться", true, true},
        {WorkState::disconnected, false, false, "Подключиться", true, false},
        {WorkState::notFound, false, false, "Подключиться", true, false},
        {WorkState::error, false, false, "Подключиться", true, false},
        {WorkState::connected, false, true, "Подождите…", false, true},
        {WorkState::disconnected, false, true, "Подождите…", false, false},
        // The link on its way up or down waits as a pressed button does.
        {WorkState::connecting, false, false, "Подождите…", false, false},
        {WorkState::disconnecting, false, false, "Подождите…", false, false},
    };
    for (const auto& c : cases) {
        // The trace is the state's label plus " auto" and " busy" when those flags are set.
        SCOPED_TRACE(std::string(workStateLabel(c.status)) + (c.autoConnect ? " auto" : "") +
                     (c.busy ? " busy" : ""));
        const TransportActionLook look = transportAction(c.status, c.autoConnect, c.busy);
        EXPECT_EQ(look.text, QString::fromUtf8(c.text));
        EXPECT_EQ(look.enabled, c.enabled);
        EXPECT_EQ(look.disconnects, c.disconnects);
    }
}

TEST(ConnectionPresentation, RoutingChipsSelectionAndEnabledRules) {
    // The tool is on USB HID; the platform sends on Bluetooth, mirrors on USB
    // HID and sees peers on USB HID and Bluetooth.
    ConnectionModel model;
    // Only the HID link is connected, so on the send row only the USB HID chip can be enabled.
    model.statusUsbHid = WorkState::connected;
    model.rxinterface = I::usbHid;
    model.txInterface = I::bluetoothSpp;
    model.connectionHid = true;
    model.connectionBluetooth = true;
    model.manualTxHid = true;
    model.manualTxCdc = true; // a mirror without a peer still shows

    struct Case {
        Routing direction;
        I interface;
        bool selected;
        bool enabled;
    };
    // Send selection follows rxinterface and receive selection follows txInterface. Receive and
    // mirror chips are enabled where a peer is seen, here HID and Bluetooth. Mirror selection
    // follows the manualTx flags, so USB CDC is selected yet disabled.
    const std::vector<Case> cases = {
        {Routing::send, I::usbHid, true, true},          {Routing::send, I::usbCdc, false, false},
        {Routing::send, I::bluetoothSpp, false, false},  {Routing::receive, I::usbHid, false, true},
        {Routing::receive, I::usbCdc, false, false},     {Routing::receive, I::bluetoothSpp, true, true},
        {Routing::mirror, I::usbHid, true, true},        {Routing::mirror, I::usbCdc, true, false},
        {Routing::mirror, I::bluetoothSpp, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE((routingEnumName(c.direction) + "-" + interfaceEnumName(c.interface)).toStdString());
        const RoutingChipLook look = routingChip(c.direction, c.interface, model);
        EXPECT_EQ(look.selected, c.selected);
        EXPECT_EQ(look.enabled, c.enabled);
    }
}

TEST(ConnectionPresentation, ChipsAndCounterTilesGoSideBySideOnlyWhenTheyFit) {
    struct Case {
        double width;
        double scale;
        int chipColumns;
        int counterColumns;
    };
    // Three chips need 420 px at scale 1 and 840 px at scale 2, so the chip threshold doubles with
    // scale; four tiles need 500 px at scale 1.
    const std::vector<Case> cases = {
        {419, 1.0, 1, 2},
        {420, 1.0, 3, 2},
        {499, 1.0, 3, 2},
        {500, 1.0, 3, 4},
        {839, 2.0, 1, 2},
        {840, 2.0, 3, 2},
        // 12 points scaled to 19.8 still leave room for four tiles; 20 do not.
        {1000, 1.65, 3, 4},
        {1000, 20.0 / 12, 3, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " at " + std::to_string(c.scale));
        const TileGrid chips = routingChipGrid(c.width, c.scale);
        const TileGrid tiles = counterTileGrid(c.width, c.scale);
        EXPECT_EQ(chips.columns, c.chipColumns);
        EXPECT_EQ(tiles.columns, c.counterColumns);
        // The tile width is the grid width less the gaps between columns, split evenly, so 420 px
        // in three columns gives (420 − 2·kTileGap) / 3.
        EXPECT_DOUBLE_EQ(chips.tileWidth, (c.width - (c.chipColumns - 1) * kTileGap) / c.chipColumns);
        EXPECT_DOUBLE_EQ(tiles.tileWidth, (c.width - (c.counterColumns - 1) * kTileGap) / c.counterColumns);
    }
}

TEST(ConnectionPresentation, OnlyErrorCountersTurnRedAndOnlyFromOne) {
    // Resolving the dark error value in the light palette must yield the light error value, as
    // checked at the end of the test.
    const QColor red = kLightPalette.resolve(QColor(0xFFFF6B7D));
    for (const AppPalette& palette : {kLightPalette, kDarkPalette}) {
        SCOPED_TRACE(palette.isLight() ? "light" : "dark");
        const QColor error = palette.isLight() ? QColor(0xFFB72E48) : QColor(0xFFFF6B7D);
        for (int index = 0; index < kPacketCounterCount; ++index) {
            SCOPED_TRACE(packetCounter(index).caption.toStdString());
            // A zero count is drawn in the accent colour on every counter, errors included.
            EXPECT_EQ(packetCounterColor(index, 0, palette), palette.accent());
            const QColor many = packetCounterColor(index, 1, palette);
            // From a count of one, only counters marked countsErrors turn to the palette's error
            // colour.
            EXPECT_EQ(many, packetCounter(index).countsErrors ? error : palette.accent());
        }
    }
    EXPECT_EQ(red, QColor(0xFFB72E48));
    // Pins the order of the counters: index 0 is the received count and index 3 the send errors.
    EXPECT_EQ(packetCounter(0).caption, QStringLiteral("Получено"));
    EXPECT_EQ(packetCounter(3).caption, QStringLiteral("Ошибки отправки"));
}
