#pragma once

#include "app/dataBase/device_constants.h"

#include <QColor>
#include <QWidget>

#include <array>
#include <cstdint>

namespace zelvo {

class TileGridLayout;

// One packet counter of an interface: its caption small, its value large in
// the accent colour (an error counter above 0 in red). Watches only its own
// counter.
class PacketCounter : public QWidget {
    Q_OBJECT
public:
    PacketCounter(ExchangeInterface interface, int index, QWidget* parent = nullptr);
    int64_t value() const { return _value; }
    QColor valueColor() const;
    QString caption() const;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int _index;
    int64_t _value = 0;
};

// The interface's title over its four counter tiles.
class TransportStatistics : public QWidget {
    Q_OBJECT
public:
    explicit TransportStatistics(ExchangeInterface interface, QWidget* parent = nullptr);
    PacketCounter* counter(int index) const { return _counters.at(static_cast<size_t>(index)); }
    // Tiles per line at the current width: 4, or 2.
    int tileColumns() const;

private:
    std::array<PacketCounter*, 4> _counters{};
    TileGridLayout* _grid;
};

} // namespace zelvo
