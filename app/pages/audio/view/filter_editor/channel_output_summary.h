#pragma once

// Public API
// - `ChannelOutputValues` / `channelOutputValues(model, output)`: the shown
//   volume (the saved one while muted), mute, delay and phase of one output.
// - `outputMuteColor(palette)`, `channelOutputAccent(...)`: the error colour of
//   a muted output and the accent rule shared by the output views.
// - `paintOutputSpeaker(...)`: the speaker symbol, crossed out when muted.
// - `ChannelOutputSummary(parent)` with `setParams({output, centred})`: one
//   read-only row of volume, delay and phase that follows `audioOutPdr` by
//   itself; items keyed "channel-summary-volume-N", "-delay-N", "-phase-N".

#include "app/components/theme/app_palette.h"
#include "app/pages/audio/backend/audio_out_model.h"

#include <QColor>
#include <QPointer>
#include <QRectF>
#include <QString>
#include <QWidget>

#include <array>

class QPainter;

namespace zelvo {

struct ChannelOutputValues {
    int volume = 0; // the shown volume: the saved volume while muted
    bool muted = false;
    double delay = 0; // ms
    bool inverted = false;
    bool operator==(const ChannelOutputValues&) const = default;
};
ChannelOutputValues channelOutputValues(const AudioOutModel& model, int output);

// The delay as the output views write it: two decimals and " мс".
QString channelOutputDelayText(double milliseconds);
QString channelOutputPhaseText(bool inverted);

// A muted output is drawn in this colour wherever its views are.
QColor outputMuteColor(const AppPalette& palette);
QColor channelOutputAccent(bool muted, const QColor& normal, const AppPalette& palette);

void paintOutputSpeaker(QPainter& painter, const QRectF& box, const QColor& color, bool muted);

// The read-only line of an output's volume, delay and phase, scaled down to
// fit its width (never enlarged).
class ChannelOutputSummary : public QWidget {
    Q_OBJECT
public:
    struct Params {
        int output = 0;
        bool centred = true;
    };

    explicit ChannelOutputSummary(QWidget* parent = nullptr);
    void setParams(Params params);
    const Params& params() const { return _params; }
    const ChannelOutputValues& values() const { return _values; }

    // The row's width and height before it is scaled down.
    QSizeF naturalSize() const;
    double scale() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void apply(const ChannelOutputValues& values);
    void place();
    QColor accent() const;

    Params _params;
    ChannelOutputValues _values;
    QPointer<QObject> _watch;
    std::array<QWidget*, 3> _items{};
};

} // namespace zelvo
