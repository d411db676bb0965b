/*
 * Builds the connection screen as one scroll area holding a vertical column of blocks: the USB HID
 * transport card, the routing panel, and a collapsible statistics section that wraps the HID
 * transport statistics. A stretch at the end keeps the blocks packed at the top. The dashboard
 * keeps a pointer to each block so its accessors can reach them, while Qt parenting owns every
 * widget. ConnectionView only wraps one dashboard in a layout with no margins.
 */
#include "app/pages/top_bar/connection/view/connection_dashboard.h"

#include "app/components/widgets/disclosure.h"
#include "app/pages/top_bar/connection/view/connection_blocks.h"
#include "app/pages/top_bar/connection/view/routing_panel.h"
#include "app/pages/top_bar/connection/view/transport_card.h"
#include "app/pages/top_bar/connection/view/transport_statistics.h"

#include <QBoxLayout>
#include <QScrollArea>

namespace zelvo {

namespace {
constexpr int kBlockGap = 14;
} // namespace

ConnectionDashboard::ConnectionDashboard(QWidget* parent) : QWidget(parent) {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    _scroll = new QScrollArea(this);
    _scroll->setObjectName(QStringLiteral("connection-scroll"));
    // A resizable scroll widget follows the viewport's width, so the blocks lay out to the visible
    // width. Only their height can scroll, since the horizontal bar is always off.
    _scroll->setWidgetResizable(true);
    _scroll->setFrameShape(QFrame::NoFrame);
    _scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The page's background shows through.
    _scroll->viewport()->setAutoFillBackground(false);
    outer->addWidget(_scroll);

    // Built under the scroll area, so that its parts find the screen's state.
    auto* column = new QWidget(_scroll);
    column->setAutoFillBackground(false);
    auto* blocks = new QVBoxLayout(column);
    blocks->setContentsMargins(0, 0, 0, 0);
    blocks->setSpacing(kBlockGap);

    // The desktop has one transport: the USB cable.
    _card = new TransportCard(ExchangeInterface::usbHid, std::nullopt, column);
    blocks->addWidget(_card);
    _routing = new RoutingPanel(column);
    blocks->addWidget(_routing);
    _statistics = new Disclosure(QStringLiteral("Статистика обмена"),
                                 QStringLiteral("Полученные и отправленные пакеты, ошибки"),
                                 AppGlyph::statistics, column, kPanelRadius);
    _statistics->setObjectName(QStringLiteral("connection-statistics"));
    // The statistics widget is parented to the disclosure and added as its content, so it sits
    // inside the collapsible section rather than in the column.
    _transportStatistics = new TransportStatistics(ExchangeInterface::usbHid, _statistics);
    _statistics->addContent(_transportStatistics);
    blocks->addWidget(_statistics);
    // When the column is taller than its blocks, the stretch takes the spare height, so the blocks
    // do not spread apart.
    blocks->addStretch(1);
    _scroll->setWidget(column);
}

ConnectionView::ConnectionView(QWidget* parent) : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    _dashboard = new ConnectionDashboard(this);
    layout->addWidget(_dashboard);
}

} // namespace zelvo
