/*
 * Builds the exchange routing panel: one InterfaceChoices row per entry of routingDirections, with
 * a divider between rows. Each row shows a title, a description and one chip per entry of
 * connectionInterfaces, laid out in a TileGridLayout whose column count comes from routingChipGrid
 * at the row's current text scale. A chip click reads the actions and the current model from the
 * widget's provider scope and calls chooseRoutingChip. A binding to the connection state feeds
 * each model to refresh, which sets every chip's selected and enabled state from routingChip. The
 * mirror row also carries an example note.
 */
#include "app/pages/top_bar/connection/view/routing_panel.h"

#include "app/components/state/bind.h"
#include "app/components/state/view/provider_scope.h"
#include "app/components/theme/app_theme_scope.h"
#include "app/components/widgets/framed_panel.h"
#include "app/components/widgets/tone_label.h"
#include "app/pages/connection/backend/connection_actions.h"
#include "app/pages/top_bar/connection/view/tile_grid_layout.h"

#include <QBoxLayout>

namespace zelvo {

namespace {

constexpr double kExampleTintOpacity = 0.08;
constexpr double kExampleBorderOpacity = 0.30;
constexpr int kExampleRadius = 12;
constexpr int kExamplePadding = 12;

// Returns connectionInterfaces.size() as a not-found value, so chip() gives null for any interface
// not in the list.
size_t slotOf(ExchangeInterface interface) {
    for (size_t i = 0; i < connectionInterfaces.size(); ++i)
        if (connectionInterfaces[i] == interface)
            return i;
    return connectionInterfaces.size();
}

// The example's note on an accent tint.
PanelStyle routingExampleStyle() {
    // The style ignores its bool argument, so the panel looks the same in either of the states it
    // passes.
    return [](const AppPalette& colors, bool) {
        PanelLook look;
        look.radius = kExampleRadius;
        look.border = withOpacity(colors.accent(), kExampleBorderOpacity);
        look.fill = withOpacity(colors.accent(), kExampleTintOpacity);
        return look;
    };
}

} // namespace

InterfaceChoices::InterfaceChoices(Routing direction, QWidget* parent)
    : QWidget(parent), _direction(direction) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    column->addWidget(new ToneLabel(routingTitle(direction), TextTone::primary, 15, QFont::DemiBold, this));
    auto* description =
        new ToneLabel(routingDescription(direction), TextTone::secondary, 13, QFont::Normal, this);
    description->setWordWrap(true);
    column->addWidget(description);
    column->addSpacing(4);

    _grid = new TileGridLayout(
        [this](int width) { return routingChipGrid(width, textScaleFactor(this)).columns; },
        static_cast<int>(kTileGap), static_cast<int>(kRoutingChipMinHeight));
    for (size_t i = 0; i < connectionInterfaces.size(); ++i) {
        const ExchangeInterface interface = connectionInterfaces[i];
        auto* chip = new Chip(interfaceTitle(interface), this);
        chip->setObjectName(QStringLiteral("connection-") + routingEnumName(direction) + QLatin1Char('-') +
                            interfaceEnumName(interface));
        // The container and model are read at click time, not captured, so a mirror toggle inverts
        // the flag as it stands when clicked.
        connect(chip, &QAbstractButton::clicked, this, [this, interface] {
            state::ProviderContainer& container = state::ProviderScope::containerOf(this);
            chooseRoutingChip(container.read(connectionActionsProvider), _direction, interface,
                              container.read(connectionState).state());
        });
        // _chips has three slots indexed like connectionInterfaces. refresh and chip() rely on
        // that shared indexing.
        _chips[i] = chip;
        _grid->addWidget(chip);
    }
    column->addLayout(_grid);

    if (direction == Routing::mirror) {
        auto* example = new FramedPanel(
            routingExampleStyle(),
            QMargins(kExamplePadding, kExamplePadding, kExamplePadding, kExamplePadding), 0, this);
        example->setObjectName(QStringLiteral("connection-sync-example"));
        auto* note = new ToneLabel(
            QStringLiteral(
                "Например, планшет регулирует громкость по USB, а смартфон подключён по Bluetooth. "
                "Включите здесь Bluetooth — смартфон будет получать новые значения громкости и "
                "отображать изменения вместе с планшетом."),
            TextTone::primary, 12, QFont::Normal, example);
        note->setWordWrap(true);
        example->content()->addWidget(note);
        column->addSpacing(6);
        column->addWidget(example);
    }

    // Every model delivered by the connection state goes to refresh, keeping the chips in step
    // with it.
    state::bindRecord(this, state::ProviderScope::containerOf(this).read(connectionState),
                      [this](const ConnectionModel& model) { refresh(model); });
}

Chip* InterfaceChoices::chip(ExchangeInterface interface) const {
    const size_t slot = slotOf(interface);
    return slot < _chips.size() ? _chips[slot] : nullptr;
}

int InterfaceChoices::chipColumns() const {
    return _grid->columns();
}

void InterfaceChoices::refresh(const ConnectionModel& model) {
    for (size_t i = 0; i < connectionInterfaces.size(); ++i) {
        const RoutingChipLook look = routingChip(_direction, connectionInterfaces[i], model);
        _chips[i]->setSelected(look.selected);
        _chips[i]->setEnabled(look.enabled);
    }
}

RoutingPanel::RoutingPanel(QWidget* parent) : Card(parent, kPanelPadding, kPanelRadius) {
    setObjectName(QStringLiteral("connection-routing-panel"));
    content()->setSpacing(16);
    content()->addWidget(
        new ConnectionHeading(QStringLiteral("Обмен с платформой"), AppGlyph::swapArrows, this));
    for (size_t i = 0; i < routingDirections.size(); ++i) {
        if (i > 0)
            content()->addWidget(new Divider(this));
        _rows[i] = new InterfaceChoices(routingDirections[i], this);
        content()->addWidget(_rows[i]);
    }
}

InterfaceChoices* RoutingPanel::row(Routing direction) const {
    // Indexing by the enum's value works because rows were built in routingDirections order: send,
    // receive, mirror, which are 0, 1 and 2.
    return _rows[static_cast<size_t>(direction)];
}

} // namespace zelvo
