#include "app/components/controls/source_level_meters.h"

#include "app/components/controls/signal_level_meter.h"
#include "app/components/widgets/tone_label.h"

#include <QGridLayout>

namespace zelvo {

namespace {
constexpr double kMeterRange = 60; // dB shown by a full-scale meter
constexpr int kReadoutWidth = 64;
} // namespace

QString sourceLevelText(double level) {
    if (level <= 0)
        return QStringLiteral("≤-60 dB");
    return QStringLiteral("%1 dB").arg(level * kMeterRange - kMeterRange, 0, 'f', 1);
}

HomeSourceLevelMeters::HomeSourceLevelMeters(const QString& label, const QString& key, QWidget* parent)
    : QWidget(parent) {
    setObjectName(key);
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(4);
    const QString sides[2] = {QStringLiteral("L"), QStringLiteral("R")};
    const QString names[2] = {QStringLiteral("левый"), QStringLiteral("правый")};
    for (int i = 0; i < 2; ++i) {
        grid->addWidget(new ToneLabel(sides[i], TextTone::secondary, 11, QFont::DemiBold, this), i, 0);
        _meters[i] = new SignalLevelMeter(this);
        _meters[i]->setAccessibleName(QStringLiteral("%1 %2 канал").arg(label, names[i]));
        grid->addWidget(_meters[i], i, 1);
        _readouts[i] = new ToneLabel(sourceLevelText(0), TextTone::secondary, 11, QFont::Normal, this);
        _readouts[i]->setMinimumWidth(kReadoutWidth);
        _readouts[i]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        grid->addWidget(_readouts[i], i, 2);
    }
    grid->setColumnStretch(1, 1);
}

void HomeSourceLevelMeters::setLevels(double left, double right) {
    const double levels[2] = {left, right};
    for (int i = 0; i < 2; ++i) {
        _meters[i]->setLevels(levels[i]);
        _readouts[i]->setText(sourceLevelText(levels[i]));
    }
}

QString HomeSourceLevelMeters::readout(int channel) const {
    return _readouts[channel]->text();
}

} // namespace zelvo
