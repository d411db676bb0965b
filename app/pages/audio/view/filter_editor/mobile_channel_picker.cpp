/*
 * Builds the phone-layout picker for the filter page's active output: a closed field showing that
 * output's label, name and group, and a pop-up list of the available outputs arranged in group
 * runs. MobileChannelPicker keeps its own copies of the available outputs, groups, channel names
 * and group names, each updated by a binding to a provider, and builds a temporary AudioOutModel
 * from them whenever texts are needed. A separate binding, remade whenever the active channel
 * changes, follows that output's mute state. Clicking the field builds the list anew; clicking an
 * entry closes it and reports the output through onChanged.
 */
#include "app/pages/audio/view/filter_editor/mobile_channel_picker.h"

#include "app/components/glyphs/app_glyphs.h"
#include "app/components/state/bind.h"
#include "app/components/state/view/provider_scope.h"
#include "app/components/theme/app_theme_scope.h"
#include "app/components/theme/text_styles.h"
#include "app/components/utilities/responsive.h"
#include "app/components/widgets/focus_ring.h"
#include "app/pages/audio/backend/audio_out_notifier.h"
#include "app/pages/audio/backend/available_outputs.h"
#include "app/pages/audio/backend/channel_labels.h"
#include "app/pages/audio/view/filter_editor/channel_output_summary.h"
#include "app/pages/audio/view/filter_editor/filter_response_geometry.h"
#include "app/pages/audio/view/filter_editor/filter_value_button.h"

#include <QBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>

#include <algorithm>
#include <cmath>
#include <set>

namespace zelvo {

namespace {

constexpr double kListHeightShare = 0.72;
constexpr double kListHeightMax = 600;
constexpr double kFieldMinHeight = 54;
constexpr double kFieldLineFactor = 3.2;
constexpr double kFirstLinePixels = 14;
constexpr double kSecondLinePixels = 11;
constexpr double kHeadingPixels = 12;
constexpr double kPairPixels = 10;
constexpr double kNamePixels = 13;
constexpr double kMuteFill = 0.12;
constexpr double kEntryTint = 0.06;
constexpr int kEntryBorder = 3;
constexpr int kRunSpacing = 8;
constexpr int kCheckSize = 17;
constexpr int kChevron = 20;
constexpr double kFieldRadius = 8;

const QString kNoGroup = QStringLiteral("Нет группы");

// A negative or out-of-range output reads as group 0, the no-group case.
int pickerGroupOf(const std::vector<int>& groups, int output) {
    const auto at = static_cast<size_t>(output);
    return output >= 0 && at < groups.size() ? groups[at] : 0;
}

// Outputs outside 0..kOutputCount, or with no entry in the model, count as not muted.
bool mutedIn(const AudioOutModel& model, int output) {
    if (output < 0 || output >= kOutputCount)
        return false;
    const AudioOutParam* param = model.entry(kOutputRegisters[static_cast<size_t>(output)]);
    return param && param->isMute;
}

// A fresh elided label owned by `parent`, with its font set to the given pixel size and weight.
FilterElidedLabel* line(QWidget* parent, double pixels, QFont::Weight weight = QFont::Normal) {
    auto* label = new FilterElidedLabel(QString(), parent);
    label->setFont(scaledPixelFont(label->font(), pixels, weight));
    return label;
}

// The closed field: two lines and the drop-down arrow.
class PickerField : public QAbstractButton {
public:
    explicit PickerField(QWidget* parent) : QAbstractButton(parent) {
        setObjectName(QStringLiteral("filter-active-channel"));
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        auto* column = new QVBoxLayout(this);
        // The extra right margin keeps both lines clear of the chevron that paintEvent draws
        // there.
        column->setContentsMargins(10, 7, 10 + kChevron, 7);
        column->setSpacing(0);
        // Stretches above and below centre the two lines within the fixed height set by refresh.
        column->addStretch();
        first = line(this, kFirstLinePixels);
        column->addWidget(first);
        second = line(this, kSecondLinePixels);
        column->addWidget(second);
        column->addStretch();
    }
    FilterElidedLabel* first;
    FilterElidedLabel* second;
    // Set by refresh from the active output's mute state; it tints the field's fill.
    bool muted = false;

protected:
    void paintEvent(QPaintEvent*) override {
        const AppPalette palette = appColors(this);
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        p.setPen(QPen(palette.outline(), 1));
        p.setBrush(muted ? withOpacity(outputMuteColor(palette), kMuteFill) : QColor(Qt::transparent));
        p.drawRoundedRect(box, kFieldRadius, kFieldRadius);
        paintFocusRing(p, *this, box, kFieldRadius);
        // The arrow sits 8 px in from the right edge and is centred vertically.
        const QRectF arrow(width() - kChevron - 8, (height() - kChevron) / 2.0, kChevron, kChevron);
        paintAppGlyph(p, AppGlyph::expandMore, arrow, palette.secondaryText());
    }
};

// The check mark of the active output's entry.
class CheckMark : public QWidget {
public:
    CheckMark(const QColor& color, QWidget* parent) : QWidget(parent), _color(color) {
        setFixedSize(kCheckSize, kCheckSize);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        paintAppGlyph(p, AppGlyph::check, QRectF(rect()), _color);
    }

private:
    QColor _color;
};

// One output of the open list; a click chooses it.
class PickerEntry : public QWidget {
public:
    // `runStart` marks the first entry of a group run, which also carries the group heading.
    PickerEntry(int output, const MobileChannelPickerTexts& texts, bool runStart, bool active,
                MobileChannelPicker* picker, QWidget* parent)
        : QWidget(parent), _output(output), _picker(picker) {
        setObjectName(QStringLiteral("filter-channel-option-%1").arg(output));
        setCursor(Qt::PointingHandCursor);
        const AppPalette palette = appColors(picker);
        _groupColor = mobileChannelPickerGroupColor(texts.group, palette);
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(10 + kEntryBorder, 6, 8, 6);
        column->setSpacing(0);
        if (runStart) {
            auto* heading = new QWidget(this);
            heading->setObjectName(QStringLiteral("filter-picker-group-%1").arg(texts.group));
            auto* row = new QHBoxLayout(heading);
            row->setContentsMargins(0, 0, 0, 0);
            row->setSpacing(8);
            auto* name = line(heading, kHeadingPixels, QFont::DemiBold);
            name->setText(texts.groupName);
            name->setColor(_groupColor);
            // With group 0 there is no pair text, so the name takes the row's stretch; otherwise
            // the pair does.
            row->addWidget(name, texts.group == 0 ? 1 : 0);
            if (texts.group != 0) {
                auto* pair = line(heading, kPairPixels);
                pair->setText(texts.pair);
                pair->setColor(_groupColor);
                row->addWidget(pair, 1);
            }
            column->addWidget(heading);
            column->addSpacing(8);
        }
        auto* row = new QHBoxLayout;
        row->setSpacing(8);
        _color = channelOutputAccent(false, previewChannelColor(output, palette), palette);
        _label = line(this, kFirstLinePixels, QFont::DemiBold);
        _label->setText(texts.label);
        row->addWidget(_label);
        _name = line(this, kNamePixels);
        // The name is left blank when it equals the label, so the same text is not shown twice.
        if (texts.name != texts.label)
            _name->setText(texts.name);
        row->addWidget(_name, 1);
        if (active)
            row->addWidget(new CheckMark(_color, this));
        column->addLayout(row);
        column->addSpacing(3);
        auto* summary = new ChannelOutputSummary(this);
        summary->setParams({.output = output, .centred = false});
        column->addWidget(summary);

        // While the list is open the entry follows its output's mute state: a muted entry draws
        // its label and name in the mute colour and exposes a "muted" property.
        state::bind(
            this, state::ProviderScope::containerOf(picker).read(audioOutPdr),
            [output](const AudioOutModel& m) { return mutedIn(m, output); },
            [this, palette](bool muted) {
                const QColor color = muted ? outputMuteColor(palette) : _color;
                _label->setColor(color);
                _name->setColor(color);
                setProperty("muted", muted);
            });
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), withOpacity(_groupColor, kEntryTint));
        p.fillRect(QRect(0, 0, kEntryBorder, height()), _groupColor);
    }
    void mouseReleaseEvent(QMouseEvent* event) override {
        // Only a release inside the entry counts, so dragging off it cancels the choice.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
            _picker->choose(_output);
    }

private:
    int _output;
    MobileChannelPicker* _picker;
    QColor _groupColor;
    QColor _color;
    FilterElidedLabel* _label;
    FilterElidedLabel* _name;
};

} // namespace

// Groups come in order of their first appearance in `available`, each with all its members
// together, and ungrouped outputs come last. For example, available [0,1,2,3] with groups
// [2,0,2,1] gives [0,2] for group 2, then [3] for group 1, then [1], so [0,2,3,1].
std::vector<int> mobileChannelPickerOrder(const std::vector<int>& available, const std::vector<int>& groups) {
    std::vector<int> order;
    std::set<int> met;
    for (int o : available) {
        const int g = pickerGroupOf(groups, o);
        if (g == 0 || !met.insert(g).second)
            continue;
        for (int member : available)
            if (pickerGroupOf(groups, member) == g)
                order.push_back(member);
    }
    for (int o : available)
        if (pickerGroupOf(groups, o) == 0)
            order.push_back(o);
    return order;
}

// The name falls back to the default channel name when none is stored or it is empty; a group past
// the end of groupNames gets an empty name. The pair joins the labels of every available output in
// the same group.
MobileChannelPickerTexts mobileChannelPickerTexts(int output, const std::vector<int>& available,
                                                  const AudioOutModel& model) {
    MobileChannelPickerTexts t;
    t.group = pickerGroupOf(model.group, output);
    t.label = QString::fromStdString(outputChannelLabel(output));
    const auto at = static_cast<size_t>(output);
    const bool named = output >= 0 && at < model.channelNames.size() && model.channelNames[at] &&
                       !model.channelNames[at]->empty();
    t.name = QString::fromStdString(named ? *model.channelNames[at] : defaultOutputChannelName(output));
    const auto g = static_cast<size_t>(t.group);
    t.groupName = t.group == 0 ? kNoGroup
                               : (g < model.groupNames.size() ? QString::fromStdString(model.groupNames[g])
                                                              : QString());
    QStringList members;
    for (int o : available)
        if (pickerGroupOf(model.group, o) == t.group)
            members << QString::fromStdString(outputChannelLabel(o));
    t.pair = members.join(QStringLiteral(" + "));
    // Ungrouped outputs are described only by kNoGroup; grouped ones by group name and member
    // labels.
    t.description = t.group == 0 ? kNoGroup : t.groupName + QStringLiteral(" · ") + t.pair;
    return t;
}

double mobileChannelPickerListHeight(double windowHeight) {
    // A window 700 high gives 0.72 * 700 = 504; one 1000 high would give 720, capped at 600.
    return std::min(kListHeightShare * windowHeight, kListHeightMax);
}

double mobileChannelPickerFieldHeight(double textScale) {
    // At text scale 1, 3.2 * 14 = 44.8 is below the floor, so 54; at scale 1.5 it is 67.2.
    return std::max(kFieldMinHeight, kFieldLineFactor * kFirstLinePixels * textScale);
}

QColor mobileChannelPickerGroupColor(int group, const AppPalette& palette) {
    return group == 0 ? palette.secondaryText() : previewGroupColor(group, palette);
}

MobileChannelPicker::MobileChannelPicker(QWidget* parent) : QWidget(parent) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    _field = new PickerField(this);
    column->addWidget(_field);
    connect(_field, &QAbstractButton::clicked, this, &MobileChannelPicker::open);

    // Providers are looked up from the parent when one is given, falling back to this widget.
    auto& out = state::ProviderScope::containerOf(parent ? parent : this).read(audioOutPdr);
    state::bind(
        this, state::ProviderScope::containerOf(parent ? parent : this).read(availableOutputChannelsProvider),
        [](const std::vector<int>& a) { return a; },
        [this](const std::vector<int>& a) {
            _available = a;
            refresh();
        });
    state::bind(
        this, out, [](const AudioOutModel& m) { return m.group; },
        [this](const std::vector<int>& g) {
            _groups = g;
            refresh();
        });
    state::bind(
        this, out, [](const AudioOutModel& m) { return m.channelNames; },
        [this](const std::vector<std::optional<std::string>>& n) {
            _names = n;
            refresh();
        });
    state::bind(
        this, out, [](const AudioOutModel& m) { return m.groupNames; },
        [this](const std::vector<std::string>& n) {
            _groupNames = n;
            refresh();
        });
    // Applies default params so the field is filled in once from the start.
    setParams({});
}

void MobileChannelPicker::setParams(Params params) {
    // The mute binding is remade only when the active channel changes.
    const bool moved = params.activeChannel != _params.activeChannel;
    _params = std::move(params);
    if (moved)
        rebindMute();
    refresh();
}

void MobileChannelPicker::rebindMute() {
    // Each mute binding gets a fresh QObject as its owner; the previous owner is deleted first.
    delete _muteWatch;
    _muteWatch = new QObject(this);
    const int output = _params.activeChannel;
    state::bind(
        _muteWatch,
        state::ProviderScope::containerOf(parentWidget() ? parentWidget() : this).read(audioOutPdr),
        [output](const AudioOutModel& m) { return mutedIn(m, output); },
        [this](bool muted) {
            _activeMuted = muted;
            refresh();
        });
}

void MobileChannelPicker::refresh() {
    _order = mobileChannelPickerOrder(_available, _groups);
    auto* field = static_cast<PickerField*>(_field);
    const int o = _params.activeChannel;
    const AppPalette palette = appColors(this);
    // Only the three fields that mobileChannelPickerTexts reads are filled from the cached copies.
    AudioOutModel model;
    model.group = _groups;
    model.channelNames = _names;
    model.groupNames = _groupNames;
    const MobileChannelPickerTexts texts = mobileChannelPickerTexts(o, _available, model);
    // Shows "label · name", or the name alone when the two match.
    field->first->setText(texts.name == texts.label ? texts.name
                                                    : texts.label + QStringLiteral(" · ") + texts.name);
    field->first->setColor(_activeMuted ? outputMuteColor(palette) : previewChannelColor(o, palette));
    field->second->setObjectName(QStringLiteral("filter-picker-description-%1").arg(o));
    field->second->setText(texts.description);
    field->second->setColor(mobileChannelPickerGroupColor(texts.group, palette));
    field->muted = _activeMuted;
    // Recomputed on every refresh so a change of text scale resizes the field.
    field->setFixedHeight(
        static_cast<int>(std::ceil(mobileChannelPickerFieldHeight(Responsive::textScale(this)))));
    field->setAccessibleName(field->first->text());
    field->update();
}

void MobileChannelPicker::open() {
    delete _list;
    _list = new QFrame(this, Qt::Popup);
    _list->setObjectName(QStringLiteral("filter-channel-list"));
    _list->setAttribute(Qt::WA_DeleteOnClose);
    _list->setFrameShape(QFrame::StyledPanel);
    auto* outer = new QVBoxLayout(_list);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(_list);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* content = new QWidget(scroll);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(6, 0, 6, 6);
    column->setSpacing(0);

    AudioOutModel model;
    model.group = _groups;
    model.channelNames = _names;
    model.groupNames = _groupNames;
    int previousGroup = -1;
    for (size_t i = 0; i < _order.size(); ++i) {
        const int o = _order[i];
        const MobileChannelPickerTexts texts = mobileChannelPickerTexts(o, _available, model);
        // The order keeps each group's members together, so each group gets one heading and
        // spacing before its run.
        const bool runStart = i == 0 || texts.group != previousGroup;
        previousGroup = texts.group;
        if (runStart)
            column->addSpacing(kRunSpacing);
        column->addWidget(new PickerEntry(o, texts, runStart, o == _params.activeChannel, this, content));
    }
    column->addStretch();
    scroll->setWidget(content);
    outer->addWidget(scroll);

    const double windowHeight = window() ? window()->height() : height();
    const int limit = static_cast<int>(mobileChannelPickerListHeight(windowHeight));
    const int wanted = content->sizeHint().height() + 2;
    // At least 200 wide and no taller than the list limit; longer content scrolls inside.
    _list->resize(std::max(width(), 200), std::min(wanted, limit));
    // The list is its own pop-up window, so it is placed in global coordinates just below the
    // field.
    _list->move(mapToGlobal(QPoint(0, _field->height())));
    _list->show();
}

void MobileChannelPicker::choose(int output) {
    // The list closes before the callback runs, so the choice is reported with the pop-up already
    // gone.
    if (_list)
        _list->close();
    if (_params.onChanged)
        _params.onChanged(output);
}

} // namespace zelvo
