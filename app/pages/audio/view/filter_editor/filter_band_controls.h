#pragma once

// Public API
// - `FilterParameterKnob(parent)` with `setParams(...)`: the page's
//   `_parameterKnob`: an encoder knob ("<key>-knob"), its caption and its
//   value button ("<key>-value"); drawn at 35 % and inert when not enabled.
// - `FilterBandControls(actions, parent)` with `setView(FilterEditView)`: the
//   band panel (`_bandControls`) of the selected band of `_channel`: "EQ n",
//   the type selector "filter-band-type", the switch "filter-band-enabled" and
//   the frequency, gain and Q knobs ("filter-frequency", "filter-band-gain",
//   "filter-q"), each with its value dialog. Frames itself.
// - `FilterGainControl(actions, parent)` with `setView(FilterEditView)`: the
//   gain fader column (`_gainControl`, "filter-gain-control" holding
//   "filter-channel-gain"), 28 wide, its travel lined up with the response
//   graph's dB axis at the same height; a long press opens "Gain · <name>".
// Every edit goes through `FilterEditActions`; the controls show the new value
// once the page hands them the rebuilt `_channel`.

#include "app/components/widgets/framed_panel.h"
#include "app/pages/audio/view/filter_editor/filter_edit_actions.h"

#include <QColor>
#include <QString>
#include <QWidget>

#include <array>
#include <functional>
#include <optional>

namespace zelvo {

class EncoderKnob;
class FilterElidedLabel;
class FilterSelector;
class FilterValueButton;
class ToggleSwitch;
class VerticalFader;

class FilterParameterKnob : public QWidget {
    Q_OBJECT
public:
    struct Params {
        QString label{};
        QString valueText{};
        QString keyName{};
        std::function<void(int detents)> onStep{};
        std::function<void()> onOpen{};
        double size = 64;
        double value = 0;
        double min = 0;
        double max = 1;
        double step = 1;
        QColor color{};
        bool enabled = true;
        std::optional<QString> displayLabel{};
    };

    explicit FilterParameterKnob(QWidget* parent = nullptr);
    void setParams(Params params);
    const Params& params() const { return _params; }
    EncoderKnob* knob() const { return _knob; }
    FilterValueButton* valueButton() const { return _value; }
    QString caption() const;

private:
    Params _params;
    EncoderKnob* _knob;
    FilterElidedLabel* _caption;
    FilterValueButton* _value;
};

class FilterBandControls : public FramedPanel {
    Q_OBJECT
public:
    explicit FilterBandControls(FilterEditActions& actions, QWidget* parent = nullptr);
    void setView(FilterEditView view);
    const FilterEditView& view() const { return _view; }

    FilterSelector* typeSelector() const { return _type; }
    ToggleSwitch* enabledSwitch() const { return _enabled; }
    FilterParameterKnob* frequencyKnob() const { return _knobs[0]; }
    FilterParameterKnob* gainKnob() const { return _knobs[1]; }
    FilterParameterKnob* qKnob() const { return _knobs[2]; }
    double knobSize() const { return _knobSize; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void rebuild();
    PreviewBandRef band() const;
    void changeBand(const PreviewBand::Change& change);
    void number(const QString& title, double value, double minimum, double maximum, int digits,
                std::function<PreviewBand::Change(double)> toChange);

    FilterEditActions& _actions;
    FilterEditView _view;
    QWidget* _tag;
    FilterSelector* _type;
    ToggleSwitch* _enabled;
    QWidget* _knobRow;
    std::array<FilterParameterKnob*, 3> _knobs{};
    double _knobSize = 64;
};

class FilterGainControl : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWidth = 28;
    explicit FilterGainControl(FilterEditActions& actions, QWidget* parent = nullptr);
    void setView(FilterEditView view);
    VerticalFader* fader() const { return _fader; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void rebuild();

    FilterEditActions& _actions;
    FilterEditView _view;
    VerticalFader* _fader;
};

} // namespace zelvo
