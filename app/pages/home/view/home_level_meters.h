#pragma once

#include <QString>
#include <QWidget>

#include <array>

namespace zelvo {

class AccessibleValue;
class SignalLevelMeter;

// The level meters of the current source: a bar for each channel in a dark
// well, with a decibel scale under them. Desktop form (`wide`) or the narrow
// form (`compact`). The owner gives both levels on every update.
class HomeLevelMeters : public QWidget {
    Q_OBJECT
public:
    HomeLevelMeters(bool wide, bool compact, QWidget* parent = nullptr);
    void setLevels(double left, double right);
    bool wide() const { return _wide; }
    SignalLevelMeter* meter(int channel) const { return _meters[static_cast<size_t>(channel)]; }

private:
    bool _wide;
    std::array<AccessibleValue*, 2> _values{};
    std::array<SignalLevelMeter*, 2> _meters{};
};

// The decibel labels under the home meters: the roomiest set that fits.
class HomeMeterScale : public QWidget {
    Q_OBJECT
public:
    explicit HomeMeterScale(QWidget* parent = nullptr);
    QStringList labels() const;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return {0, sizeHint().height()}; }

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace zelvo
