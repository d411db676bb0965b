/*
 * Draws one interface's packet counters as rounded tiles under the interface's title. Each
 * PacketCounter reads its starting value from the interface's connection model and then follows
 * only its own field of that model through a member pointer, repainting when the field changes.
 * TransportStatistics stacks a title label over a TileGridLayout whose column count a callback
 * works out from the current width and the text scale, and adds the tiles in index order.
 */
#include "app/pages/top_bar/connection/view/transport_statistics.h"

#include "app/components/theme/app_theme_scope.h"
#include "app/components/theme/text_styles.h"
#include "app/pages/connection/backend/connection_actions.h"
#include "app/pages/top_bar/connection/view/connection_blocks.h"
#include "app/pages/top_bar/connection/view/connection_presentation.h"
#include "app/pages/top_bar/connection/view/tile_grid_layout.h"

#include <QBoxLayout>
#include <QPainter>

namespace zelvo {

namespace {
constexpr int kTileHeight = 72;
constexpr int kTilePadding = 12;
constexpr int kTileRadius = 12;
constexpr int kCaptionSize = 12;
constexpr int kValueSize = 24;
constexpr double kTileTintOpacity = 0.06;
constexpr double kTileBorderOpacity = 0.45;
} // namespace

PacketCounter::PacketCounter(ExchangeInterface interface, int index, QWidget* parent)
    : QWidget(parent), _index(index) {
    // The name joins the interface's enum name and the counter index, so a tile with index 2 gets
    // a name ending in "-2".
    setObjectName(QStringLiteral("connection-counter-") + interfaceEnumName(interface) + QLatin1Char('-') +
                  QString::number(index));
    setAccessibleName(caption());
    // The grid sets the width freely, while the height stays at kTileHeight whatever the layout
    // offers.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    // A pointer to the model field this counter shows. The initial read and the selector both use
    // it, so the counter holds and watches that one field and no other.
    auto member = packetCounter(index).value;
    auto& notifier = screenContainer(this).read(connectionProviderFor(interface));
    // The value is read before subscribing, so the tile shows a number at once rather than 0 until
    // the first change.
    _value = notifier.state().*member;
    // The old value passed to the callback is ignored. A change stores the new value, updates the
    // accessible description and schedules a repaint.
    _subscription = notifier.select([member](const InterfaceConnectionModel& m) { return m.*member; },
                                    [this](int64_t next, int64_t) {
                                        _value = next;
                                        setAccessibleDescription(QString::number(next));
                                        update();
                                    });
    setAccessibleDescription(QString::number(_value));
}

QString PacketCounter::caption() const {
    return packetCounter(_index).caption;
}

QColor PacketCounter::valueColor() const {
    // The colour depends on both the counter index and its current value, so it is worked out
    // again at each paint.
    return packetCounterColor(_index, _value, appColors(this));
}

// Tiles prefer a width of 120 and can shrink to 60. The height is always kTileHeight.
QSize PacketCounter::sizeHint() const {
    return {120, kTileHeight};
}

QSize PacketCounter::minimumSizeHint() const {
    return {60, kTileHeight};
}

void PacketCounter::paintEvent(QPaintEvent*) {
    const AppPalette colors = appColors(this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(withOpacity(colors.outline(), kTileBorderOpacity), 1.0));
    p.setBrush(withOpacity(colors.accent(), kTileTintOpacity));
    // Moving each edge in by half a pixel keeps the 1-pixel antialiased border inside the widget
    // rather than half clipped.
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), kTileRadius, kTileRadius);

    // Padding is 12 at the sides and 10 at the top and bottom. With a height of 72 this leaves 52
    // pixels for the caption at the top and the value at the bottom.
    const QRect inner = rect().adjusted(kTilePadding, kTilePadding - 2, -kTilePadding, -kTilePadding + 2);
    const QFont captionFont = pixelFont(font(), kCaptionSize);
    p.setFont(captionFont);
    p.setPen(colors.secondaryText());
    p.drawText(inner, Qt::AlignLeft | Qt::AlignTop,
               QFontMetrics(captionFont).elidedText(caption(), Qt::ElideRight, inner.width()));
    const QFont valueFont = pixelFont(font(), kValueSize, QFont::Bold);
    p.setFont(valueFont);
    p.setPen(valueColor());
    // The value is elided as well, so a long number in a 60-pixel tile ends in an ellipsis instead
    // of running past the border.
    p.drawText(inner, Qt::AlignLeft | Qt::AlignBottom,
               QFontMetrics(valueFont).elidedText(QString::number(_value), Qt::ElideRight, inner.width()));
}

TransportStatistics::TransportStatistics(ExchangeInterface interface, QWidget* parent) : QWidget(parent) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    column->addWidget(
        new ToneLabel(interfaceTitle(interface), ToneLabel::Tone::primary, 14, QFont::DemiBold, this));
    // The callback is asked for a column count at the grid's width, so the number of tiles per
    // line follows the space available and the text scale.
    _grid = new TileGridLayout(
        [this](int width) { return counterTileGrid(width, textScaleFactor(this)).columns; },
        static_cast<int>(kTileGap));
    // The tiles are created and added to the grid in index order, so grid position matches the
    // counter index.
    for (int i = 0; i < kPacketCounterCount; ++i) {
        _counters[static_cast<size_t>(i)] = new PacketCounter(interface, i, this);
        _grid->addWidget(_counters[static_cast<size_t>(i)]);
    }
    column->addLayout(_grid);
}

int TransportStatistics::tileColumns() const {
    return _grid->columns();
}

} // namespace zelvo
