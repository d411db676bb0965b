/*
 * Builds the channel filter editor from three parts: a graph panel (toolbar, gain control and
 * response graph), a strip of 15 band cards, and the output, band and crossover controls. Those
 * controls appear as one row on wide pages and as three tabs on narrow ones. Provider changes are
 * merged into one queued build. Each build turns every output's EQ record into a preview and gives
 * grouped outputs their representative's preview, then pushes views to the widgets. During a drag,
 * only the drag's own steps redraw the dragged curve, and other changes catch up on a timer. While
 * a preset load is reported, a page already built only updates the transition cover.
 */
#include "app/pages/audio/view/filter_editor/audio_filters_page.h"

#include "app/components/controls/toggle_switch.h"
#include "app/components/glyphs/app_glyphs.h"
#include "app/components/state/bind.h"
#include "app/components/state/view/provider_scope.h"
#include "app/components/theme/app_theme_scope.h"
#include "app/components/theme/text_styles.h"
#include "app/components/utilities/responsive.h"
#include "app/components/widgets/text_tone.h"
#include "app/components/widgets/themed_icon.h"
#include "app/pages/audio/backend/audio_filters_platform.h"
#include "app/pages/audio/backend/audio_out_notifier.h"
#include "app/pages/audio/backend/available_outputs.h"
#include "app/pages/audio/backend/dsp_snapshot.h"
#include "app/pages/audio/view/filter_editor/audio_preset_controls.h"
#include "app/pages/audio/view/filter_editor/audio_preset_transition.h"
#include "app/pages/audio/view/filter_editor/channel_output_controls.h"
#include "app/pages/audio/view/filter_editor/filter_band_card.h"
#include "app/pages/audio/view/filter_editor/filter_band_controls.h"
#include "app/pages/audio/view/filter_editor/filter_crossover_panel.h"
#include "app/pages/audio/view/filter_editor/filter_edit_actions.h"
#include "app/pages/audio/view/filter_editor/filter_edit_rules.h"
#include "app/pages/audio/view/filter_editor/filter_page_parts.h"
#include "app/pages/audio/view/filter_editor/filter_response_graph.h"

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace zelvo {

namespace {

constexpr int kBands = 15;
constexpr int kSectionGap = 4;
constexpr int kToolbarGap = 8;
constexpr int kToolbarIcon = 16;
constexpr double kToolbarText = 11;
constexpr int kSwitchHeight = 26;
constexpr int kBandGap = 5;
constexpr int kControlsGap = 6;
constexpr int kTabRow = 28;
constexpr int kGraphGap = 2;

QString text(const char* utf8) {
    return QString::fromUtf8(utf8);
}

} // namespace

AudioFiltersPage::AudioFiltersPage(QWidget* parent)
    : QWidget(parent), _container(state::ProviderScope::containerOf(this)) {
    setObjectName(QStringLiteral("audio-filters-page"));
    // Every output starts with a demo preview, so the first build has a channel to show before any
    // record arrives.
    for (int o = 0; o < kOutputCount; ++o)
        _previews[static_cast<size_t>(o)] = PreviewChannel::demo(o);
    // The callbacks read the page's fields when called, so edits always target the current active
    // channel, preview and band.
    _actions = std::make_unique<FilterEditActions>(
        _container, FilterEditActions::Page{[this] { return _activeChannel; }, [this] { return channel(); },
                                            [this] { return _selectedBand; }});

    _scroll = new QScrollArea(this);
    _scroll->setObjectName(QStringLiteral("filter-preview-scroll"));
    _scroll->setFrameShape(QFrame::NoFrame);
    _scroll->setWidgetResizable(true);
    _scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Both the scroll area and its viewport are made transparent, so whatever is painted behind
    // the page shows through.
    _scroll->setStyleSheet(
        QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
    _column = new QWidget(_scroll);
    _columnLayout = new QVBoxLayout(_column);
    _columnLayout->setSpacing(kSectionGap);
    _scroll->setWidget(_column);

    // The graph panel and band strip are created once. buildLayout removes only their layout
    // items, so both survive every layout switch.
    _graphPanel = buildGraphPanel(_column);
    _bandStrip = buildBandStrip(_column);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    _transition = new AudioPresetTransition(_scroll, _container.read(dspPresetLoadProvider).state(), this);
    // Revealing the content builds at once rather than queued, so the cover lifts off an
    // up-to-date page.
    _transition->setOnReveal([this] { buildNow(); });
    layout->addWidget(_transition);

    // Watches: each ends in one build of the page, after the change; the
    // page is built once below from all of them.
    auto rebuild = [this](const auto&...) { requestBuild(); };
    auto& out = _container.read(audioOutPdr);
    state::keepWith(this, _container.read(dspPresetLoadProvider).listen(rebuild));
    state::keepWith(this, _container.read(availableOutputChannelsProvider).listen(rebuild));
    state::keepWith(this, out.select([](const AudioOutModel& m) { return m.channelNames; }, rebuild));
    state::keepWith(this, out.select([](const AudioOutModel& m) { return m.groupNames; }, rebuild));
    // A group change also reshapes the visible set before the build, so the graph never draws
    // against stale groups.
    state::keepWith(this, out.select([](const AudioOutModel& m) { return m.group; },
                                     [this](const std::vector<int>&, const std::vector<int>&) {
                                         synchronizeGroups();
                                         requestBuild();
                                     }));
    // Keeps the filter platform (its write queue and refreshes) alive.
    _container.read(audioFiltersPlatformProvider);
    for (const auto& provider : soundEqProvider)
        state::keepWith(this, _container.read(provider).listen(rebuild));

    // The visible set is fitted to the current groups before the first build. The narrow flag uses
    // the width at construction, and resizeEvent corrects it once the real width is known.
    synchronizeGroups();
    _narrow = width() < kNarrowBelow;
    buildLayout();
    build();
}

AudioFiltersPage::~AudioFiltersPage() = default;

// Derived values.

const std::vector<int>& AudioFiltersPage::available() const {
    return _container.read(availableOutputChannelsProvider).state();
}

const AudioOutModel& AudioFiltersPage::outModel() const {
    return _container.read(audioOutPdr).state();
}

std::vector<int> AudioFiltersPage::members(int group) const {
    return filterGroupMembers(group, available(), outModel().group);
}

QString AudioFiltersPage::name(int output) const {
    return filterOutputName(output, outModel().channelNames);
}

PreviewChannelRef AudioFiltersPage::channel() const {
    // Outputs of one group share their representative's preview, so editing any member shows the
    // group's curve.
    return _previews[static_cast<size_t>(previewRepresentative(_activeChannel, outModel().group))];
}

QColor AudioFiltersPage::filterColor() const {
    return previewCurveColor(_activeChannel, appColors(this), outModel().group);
}

GraphGroups AudioFiltersPage::graphGroups() const {
    return filterGraphGroups(available(), outModel().group);
}

double AudioFiltersPage::scaled(double size) const {
    // Sizes follow the user's text scale; for example, scaled(12) at a scale of 1.5 gives 18.
    return size * Responsive::textScale(this);
}

// Build.

void AudioFiltersPage::requestBuild() {
    // Only one build is queued at a time. Several changes in the same event-loop turn produce one
    // build after the current event finishes.
    if (_buildQueued)
        return;
    _buildQueued = true;
    QMetaObject::invokeMethod(
        this, [this] { build(); }, Qt::QueuedConnection);
}

// Runs synchronously; the transition's reveal uses it.
void AudioFiltersPage::buildNow() {
    build();
}

void AudioFiltersPage::build() {
    // The flag is cleared first, so a change made during this build queues a new one instead of
    // being lost.
    _buildQueued = false;
    // The step flag is consumed here, so only one build counts as a given drag step.
    const bool step = std::exchange(_dragStep, false);
    // Anything else that changes during a drag waits for the next frame.
    if (_dragging && !step) {
        followDrag();
        return;
    }
    buildFrame(step);
}

void AudioFiltersPage::followDrag() {
    // At most one catch-up timer runs at a time. Its build passes step false, which skips the
    // dragged curves but refreshes everything else.
    if (_dragFollow.active())
        return;
    _dragFollow = _container.read(clock::uiClockProvider).singleShot(kDragFollowInterval, [this] {
        if (_dragging)
            buildFrame(false);
    });
}

void AudioFiltersPage::dragStep(bool crossover, const std::function<void()>& edit) {
    // The flags are set before the edit, so the build the edit queues is recognised as this step.
    _dragging = true;
    _crossoverDrag = crossover;
    _dragStep = true;
    edit();
    // An edit that changed nothing builds nothing; the next build is not its.
    if (!_buildQueued)
        _dragStep = false;
    // After the edit, the records of the dragged group's outputs are pinned. Later builds during
    // the drag show those instead of what other writers put in the providers.
    for (int o = 0; o < kOutputCount; ++o)
        _dragRecords[static_cast<size_t>(o)] =
            heldByDrag(o) ? _container.read(soundEqProvider[static_cast<size_t>(o)]).record() : nullptr;
}

void AudioFiltersPage::endDrag() {
    // Repeated drag-ended callbacks are harmless. The first clears the pinned records, stops the
    // timer and queues a full build that shows anything held back.
    if (!_dragging)
        return;
    _dragging = false;
    _dragStep = false;
    _dragRecords = {};
    _dragFollow.cancel();
    requestBuild();
}

bool AudioFiltersPage::heldByDrag(int output) const {
    const std::vector<int>& groups = outModel().group;
    // Outputs with the same preview representative as the active channel form the dragged group.
    return previewRepresentative(output, groups) == previewRepresentative(_activeChannel, groups);
}

void AudioFiltersPage::buildFrame(bool step) {
    // The build counter rises on every frame build, including frozen and step builds.
    ++_builds;
    const std::optional<DspPresetLoad> load = _container.read(dspPresetLoadProvider).state();
    // A load freezes the content: the cover stays over what was there.
    if (load && _contentBuilt) {
        _transition->setLoad(load);
        return;
    }
    const std::vector<int>& outputs = available();
    // An active channel no longer available moves to the first available output. With an empty
    // list, the active channel is kept as it is.
    if (!outputs.empty() && std::find(outputs.begin(), outputs.end(), _activeChannel) == outputs.end())
        _activeChannel = outputs.front();
    // The upkeep compares against the previous known set, so it can tell newly appeared outputs
    // apart. The known set is then stored sorted.
    _visible = filterVisibleUpkeep(_visible, _knownChannels, outputs);
    _knownChannels = OutputSet(outputs.begin(), outputs.end());
    std::sort(_knownChannels.begin(), _knownChannels.end());

    for (int o = 0; o < kOutputCount; ++o) {
        // Only the drag's own edits reach the dragged curve until it ends.
        const bool dragged = _dragging && heldByDrag(o);
        // Outside a drag step, the dragged group keeps the preview its last step produced.
        if (dragged && !step)
            continue;
        // During a drag, the pinned record wins when there is one. Otherwise the provider's
        // current record is read.
        const auto& model = dragged && _dragRecords[static_cast<size_t>(o)]
                                ? _dragRecords[static_cast<size_t>(o)]
                                : _container.read(soundEqProvider[static_cast<size_t>(o)]).record();
        auto& held = _sourceModels[static_cast<size_t>(o)];
        // An unchanged record skips the conversion entirely, so steady builds do no preview work.
        if (model != held) {
            // A read-back marks the band the platform last reported; the
            // preview does not show that, so an otherwise equal record keeps
            // the preview and the graph is not built again.
            const bool samePreview = held && model && [&] {
                DspFilterModel marked = *model;
                marked.currentControl = held->currentControl;
                return marked == *held;
            }();
            held = model;
            if (!samePreview)
                _sourcePreviews[static_cast<size_t>(o)] = platformFilterChannel(*model);
        }
    }
    const std::vector<int>& groups = outModel().group;
    // Each output takes its group representative's source preview. For example, if outputs 2 and 3
    // share representative 2, both show output 2's curve.
    for (int o = 0; o < kOutputCount; ++o)
        _previews[static_cast<size_t>(o)] =
            _sourcePreviews[static_cast<size_t>(previewRepresentative(o, groups))];

    // A drag step touches only the graph and the panels that the drag can change: the crossover
    // panels for a crossover drag, and otherwise the selected band's card and the band panels. It
    // then schedules a catch-up build.
    if (step) {
        updateGraph();
        const FilterEditView view = editView();
        if (_crossoverDrag) {
            for (const auto& panel : _crossoverPanels)
                if (panel)
                    panel->setView(view);
        } else {
            updateBandCard(_selectedBand);
            for (const auto& panel : _bandPanels)
                if (panel)
                    panel->setView(view);
        }
        followDrag();
        return;
    }
    buildContent();
    // Once content exists, later loads freeze it. A load of nullopt here removes the cover.
    _contentBuilt = true;
    _transition->setLoad(load);
}

void AudioFiltersPage::synchronizeGroups() {
    _visible = filterSynchronizeGroups(_visible, available(), outModel().group);
}

void AudioFiltersPage::buildContent() {
    // Metrics come last, so sizes apply to controls that buildLayout has just created.
    rebuildStrip();
    updateToolbar();
    updateGraph();
    updateBandStrip();
    updateTabs();
    updateControls();
    applyMetrics();
}

void AudioFiltersPage::buildLayout() {
    // Deleting the layout items does not delete their widgets, which is why the graph panel and
    // band strip can be re-added below.
    while (_columnLayout->count() > 0)
        delete _columnLayout->takeAt(0);
    delete _strip;
    _strip = nullptr;
    delete _editor;
    _editor = nullptr;
    _stripKey.reset();
    // The old controls widget is deleted, so every pointer into it is cleared. The panel lists are
    // emptied and refilled as the new controls are built.
    delete _controls;
    _controls = nullptr;
    _controlsRow = nullptr;
    _tabs = nullptr;
    _tabPages = nullptr;
    _tabButtons = {};
    _outputPanels.clear();
    _bandPanels.clear();
    _crossoverPanels.clear();

    _columnLayout->addWidget(_graphPanel, 1);
    _columnLayout->addWidget(_bandStrip);
    // The narrow layout gets the tabbed controls; the wide layout gets one row.
    _controls = _narrow ? buildTabs(_column) : buildWideControls(_column);
    _columnLayout->addWidget(_controls);
}

void AudioFiltersPage::applyMetrics() {
    const FilterPageMetrics m = filterPageMetrics(width(), height(), scaled(12), _editing);
    _columnLayout->setContentsMargins(m.inset, m.inset, m.inset, m.inset);
    // Below the minimum the column keeps its height and the view scrolls.
    const double minimum = filterPageMetrics(width(), 0, scaled(12), _editing).contentHeight;
    _column->setMinimumHeight(static_cast<int>(std::ceil(minimum + 2 * m.inset)));
    auto* bandScroll = static_cast<QScrollArea*>(_bandStrip);
    // The strip is made taller by the scroll bar's height, so the bar sits below the cards rather
    // than over them.
    _bandStrip->setFixedHeight(static_cast<int>(std::round(m.bandStripHeight)) +
                               bandScroll->horizontalScrollBar()->sizeHint().height());
    // Negative widths clamp to 0. For example, a page 800 wide with an inset of 10 gives a strip
    // 780 wide to share among the cards.
    const double stripWidth = std::max(0, width() - 2 * m.inset);
    const int cardWidth = static_cast<int>(std::floor(filterBandCardWidth(stripWidth, scaled(60))));
    for (FilterBandCard* card : _bandCards)
        card->setFixedSize(cardWidth, static_cast<int>(std::round(m.bandStripHeight)));
    // The inner row keeps its natural width, so cards that do not fit scroll sideways instead of
    // squeezing.
    bandScroll->widget()->setMinimumWidth(bandScroll->widget()->sizeHint().width());
    if (_controlsRow)
        _controlsRow->setFixedHeight(static_cast<int>(std::round(m.controlsHeight)));
    if (_tabPages)
        _tabPages->setFixedHeight(std::max(0, static_cast<int>(std::round(m.tabBoxHeight))));
}

void AudioFiltersPage::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    const bool narrow = width() < kNarrowBelow;
    // Crossing kNarrowBelow replaces the controls, so layout and content are rebuilt at once. Any
    // other resize only updates sizes.
    if (narrow != _narrow) {
        _narrow = narrow;
        buildLayout();
        buildContent();
    } else {
        applyMetrics();
    }
}

bool AudioFiltersPage::event(QEvent* event) {
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange) {
        // Colours are baked into the strip, so its key is reset. A rebuild is requested only after
        // the first build, since the constructor builds anyway.
        _stripKey.reset();
        if (_contentBuilt)
            requestBuild();
    }
    return QWidget::event(event);
}

// The graph panel: toolbar over the gain control and the response graph.

QWidget* AudioFiltersPage::buildToolbar(QWidget* parent) {
    auto* bar = new QWidget(parent);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(kToolbarGap);
    // The preset controls sit first in the toolbar row, ahead of the EQ switch and reset buttons.
    _presets = new AudioPresetControls(bar);
    row->addWidget(_presets);

    auto* eq = new FilterLabel(QStringLiteral("EQ"), kToolbarText, false, {}, bar);
    row->addWidget(eq);
    _eqSwitch = new ToggleSwitch(bar);
    _eqSwitch->setObjectName(QStringLiteral("filter-eq-enabled"));
    _eqSwitch->setFixedSize(_eqSwitch->sizeHint().width(), kSwitchHeight);
    connect(_eqSwitch, &ToggleSwitch::changeRequested, this,
            [this](bool on) { _actions->change(*channel()->copyWith({.eqEnabled = on})); });
    row->addWidget(_eqSwitch);

    // The lambda builds a flat tool button with the refresh icon, scaled font and object name,
    // then wires its click to the given action.
    auto reset = [this, bar](const char* label, const char* key, auto action) {
        auto* button = new QToolButton(bar);
        button->setObjectName(QString::fromLatin1(key));
        button->setText(text(label));
        button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        button->setAutoRaise(true);
        button->setFont(scaledPixelFont(QApplication::font(), kToolbarText));
        setThemedIcon(button, AppGlyph::refresh, kToolbarIcon);
        connect(button, &QToolButton::clicked, this, action);
        return button;
    };
    row->addWidget(reset("Сброс эквалайзера", "filter-reset-eq",
                         [this] { _actions->change(*channel()->resetEqualizer(), false, true); }));
    row->addWidget(reset("Сброс ФВЧ/ФНЧ", "filter-reset-crossovers",
                         [this] { _actions->change(*channel()->resetCrossovers(), true, false); }));
    row->addStretch(1);
    // The toolbar scrolls sideways when the page is too narrow to show it whole.
    return filterSidewaysScroll(bar, parent);
}

QWidget* AudioFiltersPage::buildGraphPanel(QWidget* parent) {
    auto* panel = new FilterPanel(parent, 6);
    panel->setObjectName(QStringLiteral("filter-graph-panel"));
    panel->content()->addWidget(buildToolbar(panel));
    panel->content()->addSpacing(kGraphGap);
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(kGraphGap);
    // The gain control sits to the left of the graph, and the graph takes all remaining space.
    row->addWidget(gainControl(panel));
    _graph = new FilterResponseGraph(panel);
    _graph->setObjectName(QStringLiteral("filter-preview-graph"));
    _graph->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    row->addWidget(_graph, 1);
    panel->content()->addLayout(row, 1);
    return panel;
}

void AudioFiltersPage::updateToolbar() {
    _eqSwitch->setChecked(channel()->eqEnabled());
}

void AudioFiltersPage::updateGraph() {
    FilterGraphInputs inputs;
    // The inputs capture everything the graph draws. A build whose inputs equal the last ones
    // skips setParams.
    inputs.previews.assign(_previews.begin(), _previews.end());
    inputs.groups = graphGroups();
    inputs.available = available();
    inputs.activeChannel = _activeChannel;
    inputs.selectedBand = _selectedBand;
    // Out-of-range outputs in the visible list are dropped from the flag array.
    for (int o : _visible)
        if (o >= 0 && o < kOutputCount)
            inputs.visible[static_cast<size_t>(o)] = true;
    if (_graphInputs && *_graphInputs == inputs)
        return;
    ++_graphBuilds;
    FilterResponseGraph::Params params;
    params.previews = inputs.previews;
    params.visible = _visible;
    params.groups = inputs.groups;
    params.activeOutput = _activeChannel;
    params.selectedBand = _selectedBand;
    params.onBandSelected = [this](int band) { selectBand(band); };
    params.onBandDragged = [this](int index, double frequency, double gain) {
        // Callbacks read the current channel when fired. An index outside its band list is
        // ignored.
        const auto& bands = channel()->bands();
        if (index < 0 || index >= static_cast<int>(bands.size()))
            return;
        const PreviewBand& band = *bands[static_cast<size_t>(index)];
        // Frequency always follows the drag. Gain follows only for peak and shelf bands, so other
        // types keep their gain on vertical movement.
        const bool gained = band.type == DspFilterType::peak || band.type == DspFilterType::lowShelf ||
                            band.type == DspFilterType::highShelf;
        PreviewBand::Change edit{.frequency = frequency};
        if (gained)
            edit.gain = gain;
        dragStep(false, [&] { _actions->changeBand(band.copyWith(edit), index); });
    };
    params.onCrossoverDragged = [this](bool highPass, double frequency) {
        const PreviewChannelRef current = channel();
        // Only the dragged side's frequency changes; the other side is copied unchanged.
        const PreviewCrossoverRef& side = highPass ? current->highPass() : current->lowPass();
        PreviewCrossoverRef moved = side->copyWith({.frequency = frequency});
        dragStep(true, [&] {
            _actions->change(highPass ? *current->copyWith({.highPass = moved})
                                      : *current->copyWith({.lowPass = moved}));
        });
    };
    params.onDragEnded = [this] { endDrag(); };
    // The inputs are stored only when new params are sent, so the next comparison is against what
    // the graph actually has.
    _graphInputs = std::move(inputs);
    _graph->setParams(std::move(params));
}

// The band strip.

QWidget* AudioFiltersPage::buildBandStrip(QWidget* parent) {
    auto* inner = new QWidget(parent);
    auto* row = new QHBoxLayout(inner);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(kBandGap);
    // Fifteen cards are created once and reused; each build refreshes them through updateBandCard.
    for (int i = 0; i < kBands; ++i) {
        auto* card = new FilterBandCard(inner);
        _bandCards[static_cast<size_t>(i)] = card;
        row->addWidget(card);
    }
    row->addStretch(1);
    // The strip scrolls sideways, and the trailing stretch keeps the cards left-aligned when there
    // is spare room.
    auto* scroll = filterSidewaysScroll(inner, parent);
    scroll->setObjectName(QStringLiteral("filter-band-strip"));
    return scroll;
}

void AudioFiltersPage::updateBandStrip() {
    for (int i = 0; i < kBands; ++i)
        updateBandCard(i);
}

void AudioFiltersPage::updateBandCard(int i) {
    // Indices outside 0..14 are ignored, which covers a drag step with no valid selection.
    if (i < 0 || i >= kBands)
        return;
    FilterBandCard* card = _bandCards[static_cast<size_t>(i)];
    const PreviewBandRef& band = channel()->bands()[static_cast<size_t>(i)];
    FilterBandCard::Params p;
    p.index = i;
    p.frequencyText = filterFrequencyText(band->frequency);
    // Before the card has been laid out, its width is 0, so the Params default width is kept.
    p.width = card->width() > 0 ? card->width() : p.width;
    p.color = filterColor();
    p.enabled = band->enabled;
    p.selected = i == _selectedBand;
    p.onTap = [this, i] { selectBand(i); };
    // A long press reads the band again when fired and flips its enabled flag through the edit
    // actions.
    p.onLongPress = [this, i] {
        const PreviewBandRef& b = channel()->bands()[static_cast<size_t>(i)];
        _actions->changeBand(b->copyWith({.enabled = !b->enabled}), i);
    };
    card->setParams(std::move(p));
}

// The controls: a row when wide, three tabs when narrow.

QWidget* AudioFiltersPage::buildWideControls(QWidget* parent) {
    _controlsRow = new QWidget(parent);
    _controlsRow->setObjectName(QStringLiteral("filter-controls-row"));
    auto* row = new QHBoxLayout(_controlsRow);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(kControlsGap);
    // Widths are shared 3:3:2:2 between the output controls, the band controls and the high-pass
    // and low-pass panels.
    row->addWidget(outputControls(false, _controlsRow), 3);
    row->addWidget(bandControls(_controlsRow), 3);
    row->addWidget(crossoverPanel(true, false, _controlsRow), 2);
    row->addWidget(crossoverPanel(false, false, _controlsRow), 2);
    return _controlsRow;
}

QWidget* AudioFiltersPage::buildTabs(QWidget* parent) {
    _tabs = new QWidget(parent);
    _tabs->setObjectName(QStringLiteral("filter-controls-tabs"));
    auto* column = new QVBoxLayout(_tabs);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* row = new QHBoxLayout;
    row->setSpacing(0);
    const char* labels[] = {"Выход", "Полоса EQ", "ФВЧ / ФНЧ"};
    const char* keys[] = {"filter-controls-output", "filter-controls-band", "filter-controls-crossovers"};
    // The three buttons match the three stacked pages in order: output, band and crossovers.
    for (int tab = 0; tab < 3; ++tab) {
        auto* button = new QPushButton(text(labels[tab]), _tabs);
        button->setObjectName(QString::fromLatin1(keys[tab]));
        button->setFlat(true);
        button->setFixedHeight(kTabRow);
        button->setFont(scaledPixelFont(QApplication::font(), kToolbarText));
        button->setStyleSheet(QStringLiteral("QPushButton { border: none; }"));
        connect(button, &QPushButton::clicked, this, [this, tab] { setMobileTab(tab); });
        _tabButtons[static_cast<size_t>(tab)] = button;
        row->addWidget(button, 1);
    }
    column->addLayout(row);
    _tabPages = new QStackedWidget(_tabs);
    _tabPages->addWidget(outputControls(true, _tabPages));
    _tabPages->addWidget(bandControls(_tabPages));
    // Both crossover sides share the third tab, side by side with equal widths.
    auto* sides = new QWidget(_tabPages);
    auto* sidesRow = new QHBoxLayout(sides);
    sidesRow->setContentsMargins(0, 0, 0, 0);
    sidesRow->setSpacing(kControlsGap);
    sidesRow->addWidget(crossoverPanel(true, true, sides), 1);
    sidesRow->addWidget(crossoverPanel(false, true, sides), 1);
    _tabPages->addWidget(sides);
    column->addWidget(_tabPages);
    return _tabs;
}

void AudioFiltersPage::updateTabs() {
    // Does nothing in the wide layout, which has no stacked pages.
    if (!_tabPages)
        return;
    _tabPages->setCurrentIndex(_mobileTab);
    for (int tab = 0; tab < 3; ++tab)
        setTextTone(_tabButtons[static_cast<size_t>(tab)],
                    tab == _mobileTab ? TextTone::accent : TextTone::secondary);
}

// The controls of the active output.
QWidget* AudioFiltersPage::outputControls(bool, QWidget* parent) {
    auto* panel = new ChannelOutputControls(parent);
    // Each panel is recorded so updateControls can reach it; the list is cleared when buildLayout
    // deletes the controls.
    _outputPanels.emplace_back(panel);
    return panel;
}

QWidget* AudioFiltersPage::bandControls(QWidget* parent) {
    auto* panel = new FilterBandControls(*_actions, parent);
    _bandPanels.emplace_back(panel);
    return panel;
}

QWidget* AudioFiltersPage::crossoverPanel(bool highPass, bool compact, QWidget* parent) {
    auto* panel = new FilterCrossoverPanel(*_actions, highPass, compact, parent);
    _crossoverPanels.emplace_back(panel);
    return panel;
}

QWidget* AudioFiltersPage::gainControl(QWidget* parent) {
    _gain = new FilterGainControl(*_actions, parent);
    return _gain;
}

QString AudioFiltersPage::editingName() const {
    const AudioOutModel& model = outModel();
    const int g = filterGroupOf(_activeChannel, model.group);
    // Group 0, or a group with no stored name, falls back to the output's own name.
    if (g != 0 && g < static_cast<int>(model.groupNames.size()))
        return QString::fromStdString(model.groupNames[static_cast<size_t>(g)]);
    return name(_activeChannel);
}

FilterEditView AudioFiltersPage::editView() const {
    return {channel(), _selectedBand, filterColor(), editingName()};
}

void AudioFiltersPage::updateControls() {
    const FilterEditView view = editView();
    for (const auto& panel : _bandPanels)
        if (panel)
            panel->setView(view);
    for (const auto& panel : _crossoverPanels)
        if (panel)
            panel->setView(view);
    if (_gain)
        _gain->setView(view);
    ChannelOutputControls::Params output;
    output.output = _activeChannel;
    output.compact = _narrow;
    output.color = previewChannelColor(_activeChannel, appColors(this));
    // The narrow layout's meter runs only while its tab is shown.
    output.active = !_narrow || _mobileTab == 0;
    for (const auto& panel : _outputPanels)
        if (panel)
            panel->setParams(output);
}

// State changes.

void AudioFiltersPage::setActiveChannel(int output) {
    // Re-selecting the active channel causes no rebuild.
    if (output == _activeChannel)
        return;
    _activeChannel = output;
    requestBuild();
}

void AudioFiltersPage::selectBand(int band) {
    // Bands outside 0..14 and the already selected band are ignored.
    if (band < 0 || band >= kBands || band == _selectedBand)
        return;
    _selectedBand = band;
    requestBuild();
}

void AudioFiltersPage::setEditing(bool editing) {
    // Rebuilds even if the value is unchanged, because editing also changes the metrics.
    _editing = editing;
    requestBuild();
}

void AudioFiltersPage::setMobileTab(int tab) {
    // Out-of-range tabs are clamped; for example, 5 becomes 2 and -1 becomes 0.
    _mobileTab = std::clamp(tab, 0, 2);
    requestBuild();
}

void AudioFiltersPage::toggleChannels(const std::vector<int>& outputs) {
    _visible = filterToggleChannels(_visible, outputs, available(), outModel().group);
    requestBuild();
}

void AudioFiltersPage::selectGroup(int group) {
    // If the active channel already belongs to the group, nothing changes. Otherwise its first
    // member becomes active, and a group with no available members does nothing.
    if (filterGroupOf(_activeChannel, outModel().group) == group)
        return;
    const std::vector<int> list = members(group);
    if (!list.empty())
        setActiveChannel(list.front());
}

} // namespace zelvo
