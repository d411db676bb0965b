#pragma once

#include <QString>
#include <QWidget>

class QLabel;

namespace zelvo {

class SignalLevelMeter;

// The readout of a source meter: level x 60 - 60 dB with one decimal, or
// "≤-60 dB" for silence; levels are fractions of full scale.
QString sourceLevelText(double level);

// The two small meters of one sound source, left and right, each with its
// readout; named by the owner's key.
class HomeSourceLevelMeters : public QWidget {
    Q_OBJECT
public:
    HomeSourceLevelMeters(const QString& label, const QString& key, QWidget* parent = nullptr);
    void setLevels(double left, double right);

    SignalLevelMeter* left() const { return _meters[0]; }
    SignalLevelMeter* right() const { return _meters[1]; }
    QString readout(int channel) const;

private:
    SignalLevelMeter* _meters[2];
    QLabel* _readouts[2];
};

} // namespace zelvo
