#pragma once

// Public API
// - `ChannelOutputControls(parent)` with `setParams({output, compact, color,
//   active, volumeEntry, delayEntry})`: the output panel of the filter page
//   ("filter-output-panel"). It follows `audioOutPdr`, the link and the level
//   detector by itself and changes outputs only through
//   `AudioOutModelNotifier`. `volumeEntry` / `delayEntry` are called with the
//   shown value and the function that applies a confirmed number; left empty,
//   the value dialog opens with the page's titles ("Громкость выхода" 0..60,
//   "Задержка выхода, мс" 0..30). While the link is down every control is
//   disabled.
// - `FilterChannelLevel(parent)` with `setParams({output, active})`: the
//   upright level meter of one output, keyed "filter-meter-N-true|false".
// - Pure helpers: `channelOutputTitle`, `filterLevelText`,
//   `channelOutputVolumeDelta`, `channelOutputDelayTarget`.

#include "app/components/state/subscription.h"
#include "app/components/widgets/framed_panel.h"
#include "app/pages/audio/view/filter_editor/channel_output_summary.h"

#include <QAbstractButton>
#include <QColor>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>
#include <string>
#include <vector>

class QPainter;
class QVariantAnimation;

namespace zelvo {

class EncoderKnob;
class FilterElidedLabel;
class FilterValueButton;
class SignalLevelMeter;
class VolumeKnob;

// "Выход CH1 Channel 1"; "Выход SPDIF L" when the name is the id itself.
QString channelOutputTitle(int output, const std::vector<std::optional<std::string>>& channelNames);
// A level 0..1 as the meter reads it out: "-29.9 дБ", or "−60 дБ или ниже" at 0.
QString filterLevelText(double level);
// The volume change a confirmed entry asks for: the entry taken to the
// nearest whole number (halves away from zero) less the shown volume.
int channelOutputVolumeDelta(double entry, int shownVolume);
// The delay that `detents` of the delay knob ask for (one detent 0.01 ms).
double channelOutputDelayTarget(double delay, int detents);

// The output's level, upright, with its read-out as tooltip and value.
class FilterChannelLevel : public QWidget {
    Q_OBJECT
public:
    struct Params {
        int output = 0;
        bool active = true;
    };
    explicit FilterChannelLevel(QWidget* parent = nullptr);
    void setParams(Params params);
    const Params& params() const { return _params; }

    bool displayOn() const { return _displayOn; }
    double level() const { return _level; }
    QString levelText() const { return filterLevelText(_level); }
    SignalLevelMeter* meter() const { return _meter; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void refresh();
    void followActivity();

    Params _params{-1, false};
    SignalLevelMeter* _meter;
    QPointer<QObject> _watch;
    state::Subscription _activity;
    bool _connected = false;
    bool _detectorOn = false;
    bool _current = true;
    bool _displayOn = false;
    double _level = 0;
};

// A small button of the output panel: an icon beside its text, tinted while
// its state is on. It keeps no state of its own: the owner sets it.
class OutputToggleButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit OutputToggleButton(QWidget* parent = nullptr);
    QSize sizeHint() const override;

protected:
    void showState(bool on, const QColor& color, const QString& text);
    QColor color() const { return _color; }
    virtual QSizeF iconSize() const = 0;
    virtual void paintIcon(QPainter& painter, const QRectF& box) const = 0;
    // The longest text the button shows, for its size.
    virtual QString widestText() const = 0;
    void paintEvent(QPaintEvent* event) override;
    void nextCheckState() override {}

private:
    QColor _color;
};

// "Фаза 0°" / "Фаза 180°" beside a waveform that turns over in 180 ms.
class OutputPhaseButton : public OutputToggleButton {
    Q_OBJECT
public:
    static constexpr int kTurnMs = 180;
    explicit OutputPhaseButton(QWidget* parent = nullptr);
    void setState(bool inverted, const QColor& color, int output);
    bool inverted() const { return _inverted; }
    // 0 normal .. 1 inverted, animated.
    double turn() const { return _turn; }

protected:
    QSizeF iconSize() const override;
    void paintIcon(QPainter& painter, const QRectF& box) const override;
    QString widestText() const override;

private:
    bool _inverted = false;
    bool _initialised = false;
    double _turn = 0;
    QVariantAnimation* _animation;
};

// The speaker and "Mute" / "Mute •", tinted while muted.
class OutputMuteButton : public OutputToggleButton {
    Q_OBJECT
public:
    explicit OutputMuteButton(QWidget* parent = nullptr);
    void setState(bool muted, const QColor& color);

protected:
    QSizeF iconSize() const override;
    void paintIcon(QPainter& painter, const QRectF& box) const override;
    QString widestText() const override;

private:
    bool _muted = false;
};

class ChannelOutputControls : public FramedPanel {
    Q_OBJECT
public:
    using NumberEntry = std::function<void(double current, std::function<void(double)> apply)>;
    struct Params {
        int output = 0;
        bool compact = false;
        QColor color{};
        bool active = true;
        NumberEntry volumeEntry{};
        NumberEntry delayEntry{};
    };
    static constexpr int kKnob = 76;
    static constexpr int kCompactKnob = 68;

    explicit ChannelOutputControls(QWidget* parent = nullptr);
    void setParams(Params params);
    const Params& params() const { return _params; }

    const ChannelOutputValues& values() const { return _values; }
    bool controlsEnabled() const { return _connected; }
    QColor accent() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void rebuild();
    void openVolume();
    void openDelay();

    Params _params{-1};
    ChannelOutputValues _values;
    std::vector<std::optional<std::string>> _names;
    bool _connected = false;
    QPointer<QObject> _watch;
    FilterElidedLabel* _title;
    QWidget* _headerIcon;
    FilterChannelLevel* _level;
    VolumeKnob* _volumeKnob;
    FilterValueButton* _volumeValue;
    EncoderKnob* _delayKnob;
    FilterValueButton* _delayValue;
    FilterElidedLabel* _volumeCaption;
    FilterElidedLabel* _delayCaption;
    OutputPhaseButton* _phase;
    OutputMuteButton* _mute;
};

} // namespace zelvo
