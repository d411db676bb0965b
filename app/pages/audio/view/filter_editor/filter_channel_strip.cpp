// The filter page's channel strip: the clusters of output cards, the group
// headers, the visibility buttons and dialog, the group editor, the rename
// dialogs and the narrow header. Members of `AudioFiltersPage`.

#include "app/components/glyphs/glyph_button.h"
#include "app/components/navigation/modal_dialog.h"
#include "app/components/state/bind.h"
#include "app/components/state/view/provider_scope.h"
#include "app/components/theme/app_theme_scope.h"
#include "app/components/theme/text_styles.h"
#include "app/components/utilities/responsive.h"
#include "app/components/widgets/chip.h"
#include "app/components/widgets/value_input_dialog.h"
#include "app/pages/audio/backend/audio_out_notifier.h"
#include "app/pages/audio/backend/available_outputs.h"
#include "app/pages/audio/backend/channel_labels.h"
#include "app/pages/audio/view/filter_editor/audio_filters_page.h"
#include "app/pages/audio/view/filter_editor/channel_output_summary.h"
#include "app/pages/audio/view/filter_editor/filter_channel_card.h"
#include "app/pages/audio/view/filter_editor/filter_page_parts.h"
#include "app/pages/audio/view/filter_editor/mobile_channel_picker.h"

#include <QApplication>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace zelvo {

namespace {

constexpr int kClusterGap = 6;
constexpr int kCardGap = 2;
constexpr int kGroupNamePerMember = 70;
constexpr double kBorderIdle = 0.4;
constexpr double kStripChipText = 11;
constexpr double kGroupChipText = 14;
constexpr double kActiveBorder = 1.6;
constexpr int kStripDialogWidth = 320;
constexpr int kDialogHeight = 360;

QString stripText(const char* utf8) {
    return QString::fromUtf8(utf8);
}

} // namespace

// Every input that shapes the strip is packed into a StripKey. If it equals the last key, the call
// returns without rebuilding, so calling this often is cheap. Any difference throws away the strip
// and the group editor and builds both again.
void AudioFiltersPage::rebuildStrip() {
    const AudioOutModel& model = outModel();
    StripKey key{available(),      model.group,    model.channelNames,
                 model.groupNames, _activeChannel, _visible,
                 _editing,         _narrow,        Responsive::textScale(this)};
    if (_stripKey && *_stripKey == key)
        return;
    _stripKey = std::move(key);
    // The old strip is taken out of the layout and hidden at once. `deleteLater` defers deletion
    // to the event loop, so a rebuild reached from one of its widgets' signals does not destroy
    // that sender mid-call.
    if (_strip) {
        _columnLayout->removeWidget(_strip);
        _strip->hide();
        _strip->deleteLater();
    }
    if (_editor) {
        _columnLayout->removeWidget(_editor);
        _editor->hide();
        _editor->deleteLater();
        _editor = nullptr;
    }
    // The strip always goes to index 0, and the editor, when editing, to index 1, directly beneath
    // it.
    _strip = _narrow ? mobileChannels(_column) : desktopChannels(_column);
    _columnLayout->insertWidget(0, _strip);
    if (_editing) {
        _editor = groupEditor(_column);
        _columnLayout->insertWidget(1, _editor);
    }
    // Brings an open visibility dialog's checkboxes back in line with `_visible`. The blocker
    // matters: without it `setChecked` would emit `toggled`, whose handler calls `toggleChannels`
    // and would flip the output again.
    if (_visibilityDialog)
        for (auto* line : _visibilityDialog->findChildren<QCheckBox*>()) {
            const int o = line->property("output").toInt();
            const QSignalBlocker block(line);
            line->setChecked(std::find(_visible.begin(), _visible.end(), o) != _visible.end());
        }
}

// The wide strip: the clusters side by side, then the edit button.
QWidget* AudioFiltersPage::desktopChannels(QWidget* parent) {
    auto* strip = new QWidget(parent);
    strip->setObjectName(QStringLiteral("filter-desktop-channels"));
    auto* row = new QHBoxLayout(strip);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    auto* clusters = new QWidget(strip);
    auto* clusterRow = new QHBoxLayout(clusters);
    clusterRow->setContentsMargins(0, 0, 0, 0);
    clusterRow->setSpacing(kClusterGap);
    // One panel per cluster. Bottom alignment lines up the cards when the headers differ in
    // height. The trailing stretch keeps the panels packed to the left, and the sideways scroll
    // lets the row overflow while the edit button stays put.
    for (const std::vector<int>& cluster : filterChannelClusters(available(), outModel().group))
        clusterRow->addWidget(clusterPanel(cluster, clusters), 0, Qt::AlignBottom);
    clusterRow->addStretch(1);
    auto* scroll = filterSidewaysScroll(clusters, strip);
    row->addWidget(scroll, 1);
    row->addWidget(editButton(strip), 0, Qt::AlignTop);
    return strip;
}

QWidget* AudioFiltersPage::clusterPanel(const std::vector<int>& cluster, QWidget* parent) {
    const AppPalette colors = appColors(this);
    const std::vector<int>& groups = outModel().group;
    // The group is read from the first member only, so every member of a cluster is taken to share
    // that group. Group 0 means ungrouped: no coloured border and a plain caption.
    const int g = filterGroupOf(cluster.front(), groups);
    auto* panel = new FilterPanel(parent, 4);
    panel->setObjectName(QStringLiteral("filter-cluster-%1").arg(cluster.front()));
    if (g != 0) {
        const bool active = filterOutputIsActive(cluster.front(), _activeChannel, groups);
        // Group border in the group's colour: full opacity when the cluster holds the active
        // output, 0.4 otherwise.
        panel->setBorder(withOpacity(previewGroupColor(g, colors), active ? 1.0 : kBorderIdle));
    }
    auto* header = new QWidget(panel);
    // Header height is 1.5 × scaled(14), never below 27 px.
    header->setFixedHeight(static_cast<int>(std::max(1.5 * scaled(14), 27.0)));
    auto* headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(0, 0, 0, 0);
    headerRow->setSpacing(2);
    headerRow->addStretch(1);
    if (g == 0) {
        auto* none = new FilterLabel(stripText("Нет группы"), 14, false, colors.secondaryText(), header);
        headerRow->addWidget(none);
    } else {
        const QString groupName = QString::fromStdString(outModel().groupNames[static_cast<size_t>(g)]);
        // The group eye reads as shown only when every member is visible. Clicking it toggles the
        // whole cluster in one `toggleChannels` call.
        const bool shown = filterAllVisible(_visible, cluster);
        auto* eye =
            new GlyphButton(shown ? AppGlyph::visibility : AppGlyph::visibilityOff,
                            (shown ? stripText("Скрыть ") : stripText("Показать ")) + groupName, 28, header);
        eye->setObjectName(QStringLiteral("filter-group-visible-%1").arg(g));
        eye->setFixedSize(28, 26);
        eye->setInk(shown ? previewCurveColor(cluster.front(), colors, groups) : colors.secondaryText());
        connect(eye, &GlyphButton::clicked, this, [this, cluster] { toggleChannels(cluster); });
        headerRow->addWidget(eye);
        auto* label = new FilterLabel(groupName, 14, false, previewGroupColor(g, colors), header);
        label->setObjectName(QStringLiteral("filter-group-name-%1").arg(g));
        label->setElide(true);
        label->setAlignment(Qt::AlignCenter);
        // Name width is 70 px per member; for example, a three-output cluster gives a 210 px
        // label, elided if longer.
        label->setFixedWidth(kGroupNamePerMember * static_cast<int>(cluster.size()));
        label->setCursor(Qt::PointingHandCursor);
        connect(label, &FilterLabel::clicked, this, [this, g] { selectGroup(g); });
        headerRow->addWidget(label);
        if (_editing)
            headerRow->addWidget(renameButton(true, g, header));
    }
    headerRow->addStretch(1);
    panel->content()->addWidget(header);
    auto* cards = new QHBoxLayout;
    cards->setContentsMargins(0, 0, 0, 0);
    // Gap between cards is twice `kCardGap`, so 4 px.
    cards->setSpacing(2 * kCardGap);
    for (int o : cluster)
        cards->addWidget(channelCard(o, panel));
    panel->content()->addLayout(cards);
    return panel;
}

QWidget* AudioFiltersPage::channelCard(int output, QWidget* parent) {
    FilterChannelCard::Params p;
    p.output = output;
    p.name = name(output);
    // `active` covers the active output and its group, and `selected` only the active output
    // itself; the card frames them differently.
    p.active = filterOutputIsActive(output, _activeChannel, outModel().group);
    p.selected = output == _activeChannel;
    p.grouped = filterGroupOf(output, outModel().group) != 0;
    p.visible = std::find(_visible.begin(), _visible.end(), output) != _visible.end();
    p.editing = _editing;
    // Width scale follows the text scale but never drops below 1. For example, scaled(16) = 20
    // gives 1.25, while a smaller result stays at 1.
    p.widthScale = std::max(scaled(16) / 16, 1.0);
    p.textScale = Responsive::textScale(this);
    auto* card = new FilterChannelCard(p, parent);
    connect(card, &FilterChannelCard::selected, this, [this, output] { setActiveChannel(output); });
    connect(card, &FilterChannelCard::visibilityToggled, this, [this, output] { toggleChannels({output}); });
    connect(card, &FilterChannelCard::renameRequested, this, [this, output] { renameChannel(output); });
    // Wide cards use the left-aligned summary; only the narrow header centres it.
    card->setSummary(outputSummary(output, false, card));
    return card;
}

GlyphButton* AudioFiltersPage::editButton(QWidget* parent) {
    auto* button = new GlyphButton(
        AppGlyph::edit,
        _editing ? stripText("Завершить редактирование") : stripText("Названия и группировка"), 36, parent);
    button->setObjectName(QStringLiteral("filter-preview-edit"));
    // Accent and checked state both mirror `_editing`. A click flips editing, which changes the
    // key and makes `rebuildStrip` build a new button with the other caption.
    button->setAccent(_editing);
    button->setCheckable(true);
    button->setChecked(_editing);
    connect(button, &GlyphButton::clicked, this, [this] { setEditing(!_editing); });
    return button;
}

// `number` is a group index when `group` is set and an output index otherwise; the object name and
// the handler follow the same switch.
GlyphButton* AudioFiltersPage::renameButton(bool group, int number, QWidget* parent) {
    const QString subject =
        group ? QString::fromStdString(outModel().groupNames[static_cast<size_t>(number)]) : name(number);
    auto* button = new GlyphButton(AppGlyph::edit, stripText("Переименовать ") + subject, 28, parent);
    button->setObjectName(group ? QStringLiteral("filter-rename-group-%1").arg(number)
                                : QStringLiteral("filter-rename-channel-%1").arg(number));
    // Height matches its row: 26 px in a group header, 22 px in a channel name row.
    button->setFixedSize(28, group ? 26 : 22);
    if (group)
        connect(button, &GlyphButton::clicked, this, [this, number] { renameGroup(number); });
    else
        connect(button, &GlyphButton::clicked, this, [this, number] { renameChannel(number); });
    return button;
}

// The group editor: a chip per group the active output may join.
QWidget* AudioFiltersPage::groupEditor(QWidget* parent) {
    auto* panel = new FilterPanel(parent, 6, 2);
    panel->setObjectName(QStringLiteral("filter-group-editor"));
    auto* inner = new QWidget(panel);
    auto* row = new QHBoxLayout(inner);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    const AudioOutModel& model = outModel();
    for (const FilterGroupChoice& choice :
         filterGroupChoices(_activeChannel, model.group, model.groupNames)) {
        auto* chip = new Chip(choice.label, inner);
        chip->setObjectName(QStringLiteral("filter-assign-group-%1").arg(choice.group));
        Chip::Look look;
        look.textSize = kStripChipText;
        look.height = 30;
        chip->setLook(look);
        chip->setSelected(choice.selected);
        chip->setEnabled(choice.enabled);
        // `_activeChannel` is read when the chip is clicked, not captured, so the output assigned
        // is whichever one is active at that moment.
        connect(chip, &Chip::clicked, this, [this, group = choice.group] {
            _container.read(audioOutPdr).assignOutputGroup(_activeChannel, group);
        });
        row->addWidget(chip);
    }
    row->addStretch(1);
    auto* scroll = filterSidewaysScroll(inner, panel);
    panel->content()->addWidget(scroll);
    return panel;
}

// The narrow header: picker, summary and the group chips.
QWidget* AudioFiltersPage::mobileChannels(QWidget* parent) {
    const AppPalette colors = appColors(this);
    const AudioOutModel& model = outModel();
    auto* header = new QWidget(parent);
    header->setObjectName(QStringLiteral("filter-mobile-channels"));
    auto* column = new QVBoxLayout(header);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* top = new QHBoxLayout;
    top->setSpacing(4);
    top->addWidget(channelPicker(header), 1);
    if (_editing)
        top->addWidget(renameButton(false, _activeChannel, header));
    top->addWidget(editButton(header));
    column->addLayout(top);
    column->addWidget(outputSummary(_activeChannel, true, header));
    column->addSpacing(2);

    auto* inner = new QWidget(header);
    auto* row = new QHBoxLayout(inner);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    const int activeGroup = filterGroupOf(_activeChannel, model.group);
    // An ungrouped active output is marked with a plain caption, since group 0 gets no chip.
    if (activeGroup == 0) {
        row->addWidget(new FilterLabel(stripText("Нет группы"), 14, false, colors.secondaryText(), inner));
        row->addSpacing(8);
    }
    // One chip per group from 1 up to `kGroupCount` − 1, skipping groups with no members.
    for (int g = 1; g < kGroupCount; ++g) {
        const std::vector<int> list = members(g);
        if (list.empty())
            continue;
        // The chip is selected only when every member is visible, and clicking toggles the whole
        // member list.
        const bool shown = filterAllVisible(_visible, list);
        const QColor color = previewGroupColor(g, colors);
        auto* chip = new Chip(QString::fromStdString(model.groupNames[static_cast<size_t>(g)]), inner);
        chip->setObjectName(QStringLiteral("filter-group-visible-%1").arg(g));
        Chip::Look look;
        look.color = color;
        look.textColor = color;
        look.checkMark = false;
        look.glyph = shown ? AppGlyph::visibility : AppGlyph::visibilityOff;
        look.textSize = kGroupChipText;
        // Chip height is 1.5 × scaled(14) + 10, never below 32 px.
        look.height = static_cast<int>(std::max(1.5 * scaled(14) + 10, 32.0));
        // The active output's group is outlined at 1.6 px in the curve colour of its first member;
        // the other groups get a faint outline.
        if (activeGroup == g) {
            look.border = previewCurveColor(list.front(), colors, model.group);
            look.borderWidth = kActiveBorder;
        } else {
            look.border = withOpacity(colors.outline(), kBorderIdle);
        }
        chip->setLook(look);
        chip->setSelected(shown);
        connect(chip, &Chip::clicked, this, [this, list] { toggleChannels(list); });
        row->addWidget(chip);
        if (_editing)
            row->addWidget(renameButton(true, g, inner));
        row->addSpacing(5);
    }
    // Not checkable: this chip only opens the per-channel visibility dialog.
    auto* layers = new Chip(stripText("Каналы на графике"), inner);
    layers->setObjectName(QStringLiteral("filter-mobile-visibility"));
    Chip::Look look;
    look.checkMark = false;
    look.glyph = AppGlyph::layers;
    look.textSize = kStripChipText;
    look.height = 32;
    layers->setLook(look);
    layers->setCheckable(false);
    connect(layers, &Chip::clicked, this, [this] { openVisibilityDialog(); });
    row->addWidget(layers);
    row->addStretch(1);
    // Minimum height is 1.5 × scaled(14) + 18, never below 42 px, so the sideways scroll row keeps
    // room for the chips.
    inner->setMinimumHeight(static_cast<int>(std::max(1.5 * scaled(14) + 18, 42.0)));
    auto* scroll = filterSidewaysScroll(inner, header);
    column->addWidget(scroll);
    return header;
}

void AudioFiltersPage::openVisibilityDialog() {
    // Each checkbox stores its output in the "output" property; `rebuildStrip` reads it back to
    // resync the boxes. `_visibilityDialog` keeps the body so that resync can find it.
    auto* body = new DialogAnswer;
    body->setObjectName(QStringLiteral("filter-visibility-dialog"));
    const DialogFrame frame =
        dialogFrame(stripText("Каналы на графике"), kStripDialogWidth + 2 * kDialogFramePadding, body,
                    QStringLiteral("filter-visibility-title"));
    // Fixed 360 px body height, so a long list of outputs scrolls inside the dialog.
    frame.scroll->setFixedHeight(kDialogHeight);
    for (int o : available()) {
        auto* line = new QCheckBox(filterChannelSelectionLabel(o, name(o)), body);
        line->setObjectName(QStringLiteral("filter-visibility-line-%1").arg(o));
        line->setProperty("output", o);
        line->setChecked(std::find(_visible.begin(), _visible.end(), o) != _visible.end());
        // Each toggle updates visibility and then calls `buildNow`, so the graph changes while the
        // dialog stays open.
        connect(line, &QCheckBox::toggled, this, [this, o] {
            toggleChannels({o});
            buildNow();
        });
        frame.body->addWidget(line);
    }
    frame.body->addStretch(1);
    auto* done = dialogAction(stripText("Готово"), QStringLiteral("filter-visibility-done"), true, body);
    frame.actions->addWidget(done);
    // The done button only answers the dialog; the answer callback ignores the result, since every
    // change was already applied as each box toggled.
    connect(done, &QPushButton::clicked, body, [body] { emit body->answered(true); });
    _visibilityDialog = body;
    ModalDialog::showForAnswer(this, body, ModalDialog::Placement{}, &DialogAnswer::answered, [](bool) {});
}

void AudioFiltersPage::renameGroup(int group) {
    const auto& names = outModel().groupNames;
    // Group 0 (ungrouped) and indexes outside `groupNames` are never offered for renaming.
    if (group <= 0 || group >= static_cast<int>(names.size()))
        return;
    showTextInput(this, stripText("Название группы"),
                  QString::fromStdString(names[static_cast<size_t>(group)]),
                  [this, group](const QString& entered) {
                      _container.read(audioOutPdr).renameOutputGroup(group, entered.toStdString());
                  });
}

void AudioFiltersPage::renameChannel(int output) {
    // The dialog title numbers outputs from 1, so output 0 shows as 1. The entered text goes
    // straight to the model as the channel's new name.
    showTextInput(this, stripText("Название канала ") + QString::number(output + 1), name(output),
                  [this, output](const QString& entered) {
                      _container.read(audioOutPdr).renameOutputChannel(output, entered.toStdString());
                  });
}

QWidget* AudioFiltersPage::outputSummary(int output, bool centred, QWidget* parent) {
    auto* summary = new ChannelOutputSummary(parent);
    summary->setObjectName(QStringLiteral("filter-channel-summary-%1").arg(output));
    // The narrow header passes `centred` as true and wide cards pass false.
    summary->setParams({output, centred});
    return summary;
}

QWidget* AudioFiltersPage::channelPicker(QWidget* parent) {
    auto* picker = new MobileChannelPicker(parent);
    // Picking an output in the picker makes it the active channel through the page.
    picker->setParams({_activeChannel, [this](int output) { setActiveChannel(output); }});
    return picker;
}

} // namespace zelvo
