#pragma once

#include "app/pages/can_bus/backend/can_timing_filter.h"

#include <QWidget>

#include <optional>
#include <vector>

namespace zelvo {

// One data byte: two hex digits in a box coloured by its activity, outlined
// when the timing filter matched it.
class CanHexByte : public QWidget {
    Q_OBJECT
public:
    CanHexByte(int value, double activity, bool matched, QWidget* parent = nullptr);
    QSize sizeHint() const override;

    double activity() const { return _activity; }
    bool matched() const { return _matched; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int _value;
    double _activity;
    bool _matched;
};

// The selected frame byte by byte: its identifier and kind, the byte cells
// ("Пустой кадр" for DLC 0), the timing label, "Копировать кадр", each byte
// in decimal and binary, and the count, period and reception time.
class CanFrameDetails : public QWidget {
    Q_OBJECT
public:
    CanFrameDetails(const CanFrame& frame, std::vector<double> activity,
                    std::optional<CanTimingResult> timing, QWidget* parent = nullptr);
};

} // namespace zelvo
