#pragma once

// Public API
// - `FilterCrossoverPanel(actions, highPass, compact, parent)` with
//   `setView(FilterEditView)`: the page's `_crossover` for the high-pass
//   ("filter-hp-…") or low-pass ("filter-lp-…") crossover of `_channel`:
//   shape icon, "ФВЧ"/"ФНЧ", the switch "-enabled", the frequency knob
//   "-knob" with its value button "-value" (dialog "Частота ФВЧ, Гц" /
//   "Частота ФНЧ, Гц"), the type selector "-type" and the slope selector
//   "-slope". It frames itself, its border in the filter colour at 40 %
//   while the crossover is on and 15 % while it is off. Every edit goes
//   through `FilterEditActions::change`.

#include "app/components/widgets/framed_panel.h"
#include "app/pages/audio/view/filter_editor/filter_edit_actions.h"

#include <QColor>
#include <QWidget>

namespace zelvo {

class EncoderKnob;
class FilterElidedLabel;
class FilterSelector;
class FilterShapeIcon;
class FilterValueButton;
class ToggleSwitch;

class FilterCrossoverPanel : public FramedPanel {
    Q_OBJECT
public:
    FilterCrossoverPanel(FilterEditActions& actions, bool highPass, bool compact, QWidget* parent = nullptr);
    void setView(FilterEditView view);
    const FilterEditView& view() const { return _view; }

    bool highPass() const { return _highPass; }
    QColor borderColor() const;
    FilterSelector* typeSelector() const { return _type; }
    FilterSelector* slopeSelector() const { return _slope; }
    ToggleSwitch* enabledSwitch() const { return _enabled; }
    EncoderKnob* knob() const { return _knob; }
    FilterValueButton* valueButton() const { return _value; }
    FilterShapeIcon* shapeIcon() const { return _icon; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void rebuild();
    PreviewCrossoverRef crossover() const;
    void change(const PreviewCrossover::Change& change);

    FilterEditActions& _actions;
    bool _highPass;
    bool _compact;
    FilterEditView _view;
    FilterShapeIcon* _icon;
    FilterElidedLabel* _title;
    ToggleSwitch* _enabled;
    QWidget* _knobRow;
    EncoderKnob* _knob;
    FilterValueButton* _value;
    FilterSelector* _type;
    FilterSelector* _slope;
    double _knobSize = 64;
};

} // namespace zelvo
