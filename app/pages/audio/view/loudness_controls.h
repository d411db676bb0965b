#pragma once

#include "app/components/clock/ui_clock.h"
#include "app/components/state/provider.h"
#include "app/components/state/subscription.h"
#include "app/components/widgets/framed_panel.h"
#include "app/pages/audio/backend/audio_effects.h"

#include <QAbstractButton>
#include <QFrame>
#include <QPointer>
#include <QSizeF>

#include <array>
#include <functional>
#include <optional>
#include <vector>

class QLabel;
class QBoxLayout;

namespace zelvo {

class EncoderKnob;
class GlyphLabel;
class LoudnessGraph;
class ToggleSwitch;
class VolumeKnob;

// How the loudness page lays out its body in the box the page gives it.
struct LoudnessLayout {
    static constexpr double kDesktopWidth = 850;
    static constexpr double kDesignHeight = 700;

    bool empty = false;
    bool desktop = false;
    // Desktop: laid out at designWidth x designHeight, shown at `scale`.
    double designWidth = 0;
    double designHeight = 0;
    double scale = 1;
    bool sideBySide = false; // the two band panels
    bool compact = false;    // short band titles
    double knobSize = 100;

    bool operator==(const LoudnessLayout&) const = default;
};
LoudnessLayout loudnessLayout(QSizeF box, double textScale);

// A band panel's two columns stand side by side when this holds, else stacked.
bool loudnessBandColumnsSideBySide(double availableWidth, bool compact);
// The value change of one knob detent.
int loudnessDetentStep(LoudnessParram parram);
// The value text of a frequency ("15 Гц", "14000 Гц"; compact HF "14.0 кГц").
QString loudnessFrequencyText(bool low, int hz, bool compact);
QString loudnessSourceLabel(DspSource source);

// A framed box: the surface colour fading diagonally into the panel shade.
class LoudnessPanel : public FramedPanel {
    Q_OBJECT
public:
    explicit LoudnessPanel(QWidget* parent = nullptr, int padding = 16);
};

// The text button under a knob: a small muted label over the value text.
// Without an action it is disabled and the value is muted.
class LoudnessValueButton : public QAbstractButton {
    Q_OBJECT
public:
    struct Params {
        QString key;
        QString label;
        QString value;
        QColor color;
        std::function<void()> action;
        bool compact = false;
    };
    explicit LoudnessValueButton(Params params, QWidget* parent = nullptr);
    void setParams(Params params);
    const Params& params() const { return _params; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QFont labelFont() const;
    QFont valueFont() const;
    Params _params;
};

// One source's button: its icon and label, the speaker mark on the
// platform's current source, the accent on the edited one.
class LoudnessSourceButton : public QAbstractButton {
    Q_OBJECT
public:
    LoudnessSourceButton(DspSource source, bool fullWidth, QWidget* parent = nullptr);
    void setState(bool selected, bool current);
    DspSource source() const { return _source; }
    bool isCurrent() const { return _current; }
    bool isSelected() const { return _selected; }
    QSize sizeHint() const override;
    // Where the speaker mark is drawn; empty unless current.
    QRect speakerRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;

private:
    DspSource _source;
    bool _selected = false;
    bool _current = false;
};

// One band's panel: header, the frequency and level knobs and their value
// buttons.
class LoudnessBandPanel : public LoudnessPanel {
    Q_OBJECT
public:
    struct Params {
        bool low = true;
        bool enabled = false;
        bool compact = false;
        DspSource source = DspSource::usb;
        Loundess loudness;
        double knobSize = 100;
        std::function<void(LoudnessParram, int)> step;
        std::function<void(LoudnessParram, int value, int min, int max, QString title, QString unit)> edit;
    };
    explicit LoudnessBandPanel(Params params, QWidget* parent = nullptr);
    void setParams(Params params);

    EncoderKnob* frequencyKnob() const { return _frequencyKnob; }
    VolumeKnob* levelKnob() const { return _levelKnob; }
    LoudnessValueButton* frequencyButton() const { return _frequencyButton; }
    LoudnessValueButton* levelButton() const { return _levelButton; }
    bool columnsSideBySide() const { return _sideBySide; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void render();
    void arrange();

    Params _params;
    GlyphLabel* _icon;
    QLabel* _title;
    QLabel* _subtitle;
    QBoxLayout* _columns;
    EncoderKnob* _frequencyKnob;
    VolumeKnob* _levelKnob;
    LoudnessValueButton* _frequencyButton;
    LoudnessValueButton* _levelButton;
    double _columnKnob = 0;
    bool _sideBySide = true;
};

// The body of the loudness page: the source chosen for editing, its four
// loudness values by knob or typed number, the compensation switch, a reset
// to defaults, the help text and the graph of the estimated effect. It
// keeps no copy of the values: it shows the platform's model and changes it
// only through its notifier. The values are read from the platform each time
// the page becomes the visible route while connected.
class LoudnessControls : public QWidget {
    Q_OBJECT
public:
    explicit LoudnessControls(QWidget* parent = nullptr);
    ~LoudnessControls() override;

    DspSource source() const { return _source; }
    const LoudnessLayout& layoutInUse() const { return _built; }
    LoudnessBandPanel* band(bool low) const { return low ? _bands[0] : _bands[1]; }
    LoudnessGraph* graph() const { return _graph; }
    LoudnessSourceButton* sourceButton(DspSource source) const {
        return _sourceButtons[static_cast<size_t>(dspSourceCode(source))];
    }

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;

private:
    bool connected() const;
    void setActive(bool active);
    void refresh();
    void step(DspSource source, LoudnessParram parram, int delta);
    void change(DspSource source, LoudnessParram parram, int value);
    void edit(DspSource source, LoudnessParram parram, int value, int min, int max, const QString& title,
              const QString& unit);
    void reset();
    void help();
    void relayout();
    void rebuild();
    QWidget* buildHeader(QWidget* parent);
    QWidget* buildSources(QWidget* parent);
    QWidget* buildMain(QWidget* parent);
    LoudnessBandPanel::Params bandParams(bool low) const;
    void render();

    state::ProviderContainer& _container;
    DspSource _source;
    bool _active = false;
    LoudnessLayout _built;
    std::optional<LoudnessLayout> _pending;
    QWidget* _body = nullptr;
    ToggleSwitch* _toggle = nullptr;
    std::array<LoudnessSourceButton*, kDspSourceCount> _sourceButtons{};
    QLabel* _sourceTitle = nullptr;
    QAbstractButton* _reset = nullptr;
    LoudnessGraph* _graph = nullptr;
    std::array<LoudnessBandPanel*, 2> _bands{};
    QLabel* _hint = nullptr;
    std::vector<state::Subscription> _subscriptions;
    clock::Timer _refreshTimer;
};

} // namespace zelvo
