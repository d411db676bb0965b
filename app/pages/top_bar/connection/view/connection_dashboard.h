#pragma once

#include <QWidget>

class QScrollArea;

namespace zelvo {

class Disclosure;
class RoutingPanel;
class TransportCard;
class TransportStatistics;

// The connection screen: the USB HID card, the exchange routing and the
// statistics, in one scrolling column. It keeps nothing of its own: it shows
// the connection state and hands every action to `ConnectionActions`.
class ConnectionDashboard : public QWidget {
    Q_OBJECT
public:
    explicit ConnectionDashboard(QWidget* parent = nullptr);

    QScrollArea* scroll() const { return _scroll; }
    TransportCard* card() const { return _card; }
    RoutingPanel* routing() const { return _routing; }
    Disclosure* statistics() const { return _statistics; }
    TransportStatistics* transportStatistics() const { return _transportStatistics; }

private:
    QScrollArea* _scroll;
    TransportCard* _card;
    RoutingPanel* _routing;
    Disclosure* _statistics;
    TransportStatistics* _transportStatistics;
};

// The page of the platform tool "connection": the connection screen.
class ConnectionView : public QWidget {
    Q_OBJECT
public:
    explicit ConnectionView(QWidget* parent = nullptr);
    ConnectionDashboard* dashboard() const { return _dashboard; }

private:
    ConnectionDashboard* _dashboard;
};

} // namespace zelvo
