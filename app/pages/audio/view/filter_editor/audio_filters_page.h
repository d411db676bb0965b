#pragma once

#include "app/components/clock/ui_clock.h"
#include "app/components/state/provider.h"
#include "app/pages/audio/backend/audio_out_model.h"
#include "app/pages/audio/backend/dsp_filter.h"
#include "app/pages/audio/backend/filter_preview_model.h"
#include "app/pages/audio/view/filter_editor/filter_page_logic.h"
#include "app/pages/audio/view/filter_editor/filter_response_geometry.h"

#include <QColor>
#include <QPointer>
#include <QWidget>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QAbstractButton;
class QBoxLayout;
class QLabel;
class QScrollArea;
class QStackedWidget;

namespace zelvo {

class AudioPresetControls;
class ChannelOutputControls;
class FilterBandControls;
class FilterCrossoverPanel;
class FilterEditActions;
class FilterGainControl;
struct FilterEditView;
class AudioPresetTransition;
class FilterBandCard;
class FilterPanel;
class FilterResponseGraph;
class GlyphButton;
class ToggleSwitch;

// What the response graph is built from; a graph is built anew only when
// this changes (previews compare by identity).
struct FilterGraphInputs {
    std::vector<PreviewChannelRef> previews;
    GraphGroups groups;
    std::vector<int> available;
    int activeChannel = 0;
    int selectedBand = 0;
    std::array<bool, kOutputCount> visible{};
    bool operator==(const FilterGraphInputs&) const = default;
};

// The channel filter page: the outputs' strip, the response graph with its
// toolbar (presets, EQ switch, resets) and the gain beside it, the strip of
// the 15 bands and the controls of the active output, in a wide layout from
// 720 px and a narrow one with tabs below. It keeps no edited copy of the
// filters: each output's model is turned into a preview when its object
// changes, and every edit goes to the filter platform, which changes the
// models. While a preset loads, its content stays as it was under the cover.
//
// While a node or crossover is dragged on the graph, each step of the drag
// builds the graph and the dragged band's readouts only; the rest of the page
// follows at most once a frame, and whole when the drag ends. Until then the
// platform's read-backs of the dragged output (and its group) wait, so that
// an answer to an earlier step never pulls the curve back.
class AudioFiltersPage : public QWidget {
    Q_OBJECT
public:
    static constexpr int kNarrowBelow = 720;
    // How often the rest of the page follows a drag.
    static constexpr clock::Duration kDragFollowInterval = std::chrono::milliseconds(16);

    explicit AudioFiltersPage(QWidget* parent = nullptr);
    ~AudioFiltersPage() override;

    // State, as the page holds it.
    int activeChannel() const { return _activeChannel; }
    int selectedBand() const { return _selectedBand; }
    bool editing() const { return _editing; }
    int mobileTab() const { return _mobileTab; }
    const OutputSet& visible() const { return _visible; }
    const PreviewChannelRef& preview(int output) const { return _previews[static_cast<size_t>(output)]; }
    bool narrow() const { return _narrow; }
    // How often the response graph was given new inputs, and the page built.
    int graphBuilds() const { return _graphBuilds; }
    int builds() const { return _builds; }

    // The user's actions (also reached through the page's controls).
    void setActiveChannel(int output);
    void selectBand(int band);
    void setEditing(bool editing);
    void setMobileTab(int tab);
    void toggleChannels(const std::vector<int>& outputs);
    void selectGroup(int group);
    void renameGroup(int group);
    void renameChannel(int output);
    void openVisibilityDialog();

    // Builds at once what is waiting (tests, and the preset cover's reveal).
    void buildNow();

    FilterResponseGraph* graph() const { return _graph; }
    AudioPresetTransition* transition() const { return _transition; }
    AudioPresetControls* presetControls() const { return _presets; }
    FilterBandCard* bandCard(int band) const { return _bandCards[static_cast<size_t>(band)]; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;

private:
    // Derived values.
    const std::vector<int>& available() const;
    const AudioOutModel& outModel() const;
    std::vector<int> members(int group) const;
    QString name(int output) const;
    PreviewChannelRef channel() const;
    QColor filterColor() const;
    GraphGroups graphGroups() const;
    double scaled(double size) const;

    void requestBuild();
    void build();
    // One build: a drag step's (graph and readouts only) or the whole page's.
    void buildFrame(bool step);
    // One step of a drag: `edit` goes to the platform, and the graph follows.
    void dragStep(bool crossover, const std::function<void()>& edit);
    void endDrag();
    // Brings the rest of the page up to date within a frame.
    void followDrag();
    // Outputs whose records a drag holds back: the active one and its group.
    bool heldByDrag(int output) const;
    void updateBandCard(int band);
    void synchronizeGroups();
    void buildLayout();
    void buildContent();
    void updateGraph();
    void updateBandStrip();
    void updateToolbar();
    void updateTabs();
    void applyMetrics();

    // The channel strip, group editor and narrow header (channel strip file).
    QWidget* desktopChannels(QWidget* parent);
    QWidget* mobileChannels(QWidget* parent);
    QWidget* groupEditor(QWidget* parent);
    QWidget* channelCard(int output, QWidget* parent);
    QWidget* clusterPanel(const std::vector<int>& cluster, QWidget* parent);
    GlyphButton* editButton(QWidget* parent);
    GlyphButton* renameButton(bool group, int number, QWidget* parent);
    QWidget* outputSummary(int output, bool centred, QWidget* parent);
    QWidget* channelPicker(QWidget* parent);
    void rebuildStrip();

    QWidget* buildToolbar(QWidget* parent);
    QWidget* buildGraphPanel(QWidget* parent);
    QWidget* buildBandStrip(QWidget* parent);
    QWidget* buildWideControls(QWidget* parent);
    QWidget* buildTabs(QWidget* parent);
    QWidget* outputControls(bool compact, QWidget* parent);
    QWidget* bandControls(QWidget* parent);
    QWidget* crossoverPanel(bool highPass, bool compact, QWidget* parent);
    QWidget* gainControl(QWidget* parent);
    // What the band, crossover and gain controls show, and their update.
    FilterEditView editView() const;
    QString editingName() const;
    void updateControls();

    state::ProviderContainer& _container;

    std::array<PreviewChannelRef, kOutputCount> _previews{};
    std::array<std::shared_ptr<const DspFilterModel>, kOutputCount> _sourceModels{};
    std::array<PreviewChannelRef, kOutputCount> _sourcePreviews{};
    OutputSet _visible;
    OutputSet _knownChannels;
    int _activeChannel = 0;
    int _selectedBand = 4;
    bool _editing = false;
    int _mobileTab = 1;
    std::optional<FilterGraphInputs> _graphInputs;

    bool _buildQueued = false;
    bool _dragging = false;
    bool _dragStep = false;
    bool _crossoverDrag = false;
    // The records the last drag step made of the held outputs: a step shows
    // these, even when an earlier step's read-back has replaced them since.
    std::array<std::shared_ptr<const DspFilterModel>, kOutputCount> _dragRecords{};
    // The once-a-frame build of the rest of the page during a drag.
    clock::Timer _dragFollow;
    bool _contentBuilt = false;
    bool _narrow = false;
    int _graphBuilds = 0;
    int _builds = 0;

    // The edits of the active output, shared by every control of the page.
    std::unique_ptr<FilterEditActions> _actions;

    // Widgets.
    AudioPresetTransition* _transition = nullptr;
    QScrollArea* _scroll = nullptr;
    QWidget* _column = nullptr;
    QBoxLayout* _columnLayout = nullptr;
    QWidget* _strip = nullptr;
    QWidget* _editor = nullptr;
    QWidget* _graphPanel = nullptr;
    AudioPresetControls* _presets = nullptr;
    ToggleSwitch* _eqSwitch = nullptr;
    FilterResponseGraph* _graph = nullptr;
    QWidget* _bandStrip = nullptr;
    std::array<FilterBandCard*, 15> _bandCards{};
    QWidget* _controls = nullptr;
    QWidget* _controlsRow = nullptr;
    QWidget* _tabs = nullptr;
    QStackedWidget* _tabPages = nullptr;
    std::array<QAbstractButton*, 3> _tabButtons{};
    QPointer<QWidget> _visibilityDialog;
    std::vector<QPointer<ChannelOutputControls>> _outputPanels;
    std::vector<QPointer<FilterBandControls>> _bandPanels;
    std::vector<QPointer<FilterCrossoverPanel>> _crossoverPanels;
    FilterGainControl* _gain = nullptr;
    // What the strip was built from, to rebuild it only when that changed.
    struct StripKey {
        std::vector<int> available, groups;
        std::vector<std::optional<std::string>> names;
        std::vector<std::string> groupNames;
        int active = -1;
        OutputSet visible;
        bool editing = false, narrow = false;
        double textScale = 1;
        bool operator==(const StripKey&) const = default;
    };
    std::optional<StripKey> _stripKey;
};

} // namespace zelvo
