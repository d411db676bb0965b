/*
 * Builds the vehicle screen: a header, a tab bar, and a stack holding a parameters tab with fixed
 * demo values and a lighting tab whose controls edit a local preview. VehicleParametersView keeps
 * the preview in _lighting. Each control reads it through lighting(), changes one part and passes
 * it back through setLighting, which stores it and calls LightingTab::show to sync the overview,
 * switch, sliders and labels. Each tab places its content in an ArrangedScroll whose callback
 * positions the children by hand for the viewport size and returns the content height.
 * VehicleLayout decides between a wide side-by-side form and a stacked form that scrolls.
 */
#include "app/pages/my_car/view/vehicle_parameters.h"

#include "app/components/controls/toggle_switch.h"
#include "app/components/theme/app_theme_scope.h"
#include "app/components/theme/text_styles.h"
#include "app/components/utilities/responsive.h"
#include "app/components/widgets/flow_layout.h"
#include "app/components/widgets/text_tone.h"
#include "app/pages/my_car/view/vehicle_layout.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QSlider>
#include <QStackedWidget>
#include <QTabBar>
#include <QVBoxLayout>

#include <cmath>
#include <functional>
#include <vector>

namespace zelvo {

QString vehiclePercentText(double percent) {
    // lround rounds halves away from zero, so 42.5 shows as "43 %".
    return QString::number(static_cast<int>(std::lround(percent))) + QStringLiteral(" %");
}

// Every preset switches the light on and overwrites all three levels in percent, the slider scale.
VehicleLightingPreview applyLightingPreset(VehicleLightingPreview preview, VehicleLightingPreset preset) {
    preview.on = true;
    switch (preset) {
    case VehicleLightingPreset::soft:
        preview.footwell = 20, preview.cabin = 30, preview.instruments = 35;
        break;
    case VehicleLightingPreset::normal:
        preview.footwell = 40, preview.cabin = 60, preview.instruments = 75;
        break;
    case VehicleLightingPreset::bright:
        preview.footwell = 100, preview.cabin = 100, preview.instruments = 100;
        break;
    }
    return preview;
}

namespace {

constexpr int kTitlePixels = 23;
constexpr int kSubtitlePixels = 12;
constexpr int kBadgePixels = 11;
constexpr int kPanelTitlePixels = 14;
constexpr int kPanelSubtitlePixels = 12;
constexpr int kControlIconSize = 20;
// Sliders run 0..100, the preview's percent scale; show divides by 100 for the drawing.
constexpr int kSliderSteps = 100;

// Built once on first call; the order here is the order of the grid. Only the third row carries
// progress, so only its card draws a bar.
const std::array<VehicleMetricFields, 9>& metricRows() {
    static const std::array<VehicleMetricFields, 9> rows = {{
        {AppGlyph::speedometer, QStringLiteral("Скорость"), QStringLiteral("0"), QStringLiteral("км/ч"),
         QStringLiteral("Автомобиль неподвижен"), std::nullopt},
        {AppGlyph::rotation, QStringLiteral("Обороты двигателя"), QStringLiteral("693"),
         QStringLiteral("об/мин"), QStringLiteral("Холостой ход"), std::nullopt},
        {AppGlyph::fuelPump, QStringLiteral("Топливо"), QStringLiteral("79"), QStringLiteral("%"),
         QStringLiteral("Около 37,8 л в баке"), 0.79},
        {AppGlyph::thermometer, QStringLiteral("Охлаждающая жидкость"), QStringLiteral("64,5"),
         QStringLiteral("°C"), QStringLiteral("Температура двигателя"), std::nullopt},
        {AppGlyph::oilDrop, QStringLiteral("Масло"), QStringLiteral("46"), QStringLiteral("°C"),
         QStringLiteral("Температура масла"), std::nullopt},
        {AppGlyph::airStream, QStringLiteral("Воздух на впуске"), QStringLiteral("29,3"),
         QStringLiteral("°C"), QStringLiteral("Температура впуска"), std::nullopt},
        {AppGlyph::outdoorTemperature, QStringLiteral("На улице"), QStringLiteral("4,5"),
         QStringLiteral("°C"), QStringLiteral("Наружная температура"), std::nullopt},
        {AppGlyph::route, QStringLiteral("Пробег"), QStringLiteral("240 579"), QStringLiteral("км"),
         QStringLiteral("Общий пробег автомобиля"), std::nullopt},
        {AppGlyph::gear, QStringLiteral("Двигатель"), QStringLiteral("1,4"), QStringLiteral("л"),
         QStringLiteral("4 цилиндра · 103 кВт"), std::nullopt},
    }};
    return rows;
}

// Only the third row has warning set, so only its icon takes the amber colour.
const std::array<VehicleStateFields, 6>& stateRows() {
    static const std::array<VehicleStateFields, 6> rows = {{
        {AppGlyph::key, QStringLiteral("Зажигание"), QStringLiteral("Включено"), false},
        {AppGlyph::power, QStringLiteral("Двигатель"), QStringLiteral("Работает"), false},
        {AppGlyph::parking, QStringLiteral("Стояночный тормоз"), QStringLiteral("Активен"), true},
        {AppGlyph::lock, QStringLiteral("Двери и багажник"), QStringLiteral("Закрыты"), false},
        {AppGlyph::headlight, QStringLiteral("Дальний свет"), QStringLiteral("Выключен"), false},
        {AppGlyph::upDownArrows, QStringLiteral("Задняя передача"), QStringLiteral("Не включена"), false},
    }};
    return rows;
}

QLabel* textLabel(const QString& text, double pixels, QFont::Weight weight, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setFont(scaledPixelFont(label->font(), pixels, weight));
    return label;
}

// A scroll area whose content is placed by hand: the owner lays the content
// out for the viewport's size and answers the height it needs.
class ArrangedScroll : public QScrollArea {
public:
    using Arrange = std::function<int(int width, int height)>;

    ArrangedScroll(const QString& key, QWidget* parent) : QScrollArea(parent), _content(new QWidget) {
        setObjectName(key);
        setFrameShape(QFrame::NoFrame);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // The scroll area does not size the content; rearrange sets its size from the arrange
        // callback.
        setWidgetResizable(false);
        _content->setAutoFillBackground(false);
        setWidget(_content);
        viewport()->setAutoFillBackground(false);
    }
    QWidget* content() const { return _content; }
    void setArrange(Arrange arrange) { _arrange = std::move(arrange); }
    // Until setArrange is called nothing is placed. Resizing the content to the returned height
    // sets the scroll range.
    void rearrange() {
        if (!_arrange)
            return;
        const int width = viewport()->width();
        const int height = _arrange(width, viewport()->height());
        _content->resize(width, height);
    }

protected:
    void resizeEvent(QResizeEvent* event) override {
        QScrollArea::resizeEvent(event);
        rearrange();
    }
    // The scroll bar that comes with a tall content narrows the viewport: the
    // content is arranged again for the width left.
    bool viewportEvent(QEvent* event) override {
        const bool handled = QScrollArea::viewportEvent(event);
        // Rearranges only when the viewport width no longer matches the content width, so
        // height-only changes do not run the layout again.
        if (event->type() == QEvent::Resize && _content->width() != viewport()->width())
            rearrange();
        return handled;
    }

private:
    QWidget* _content;
    Arrange _arrange;
};

// Lays `count` widgets out in `columns` columns of equal width.
int placeGrid(const std::vector<QWidget*>& items, int left, int top, int width, int columns, double rowHeight,
              int gap) {
    // E.g. 9 items in 2 columns give 5 rows; with row height 137 and gap 12 the result is 5·137 +
    // 4·12 = 733.
    const double columnWidth = (width - (columns - 1) * gap) / static_cast<double>(columns);
    const int rows = (static_cast<int>(items.size()) + columns - 1) / columns;
    for (size_t i = 0; i < items.size(); ++i) {
        const int row = static_cast<int>(i) / columns;
        const int column = static_cast<int>(i) % columns;
        const double x = left + column * (columnWidth + gap);
        const double y = top + row * (rowHeight + gap);
        items[i]->setGeometry(QRectF(x, y, columnWidth, rowHeight).toRect());
    }
    return static_cast<int>(std::lround(rows * rowHeight + std::max(0, rows - 1) * gap));
}

// The state tiles wrap with their own gap; each is as high as its content.
int placeTiles(const std::vector<QWidget*>& tiles, int left, int top, int width, int columns) {
    // All tiles take the first tile's sizeHint height; an empty list gives 0 rows and height 0.
    const int rowHeight = tiles.empty() ? 0 : tiles.front()->sizeHint().height();
    // Width 700 in 3 columns: (700 − 20) / 3 ≈ 226.7 per tile.
    const double tileWidth = VehicleLayout::tileWidth(width, columns);
    const int rows = (static_cast<int>(tiles.size()) + columns - 1) / columns;
    for (size_t i = 0; i < tiles.size(); ++i) {
        const int row = static_cast<int>(i) / columns;
        const int column = static_cast<int>(i) % columns;
        tiles[i]->setGeometry(QRectF(left + column * (tileWidth + VehicleLayout::kTileGap),
                                     top + row * (rowHeight + VehicleLayout::kTileGap), tileWidth, rowHeight)
                                  .toRect());
    }
    return rows * rowHeight + std::max(0, rows - 1) * VehicleLayout::kTileGap;
}

} // namespace

// "Параметры": the parked vehicle, nine values and six states.
class VehicleParametersView::ParametersTab : public QWidget {
public:
    explicit ParametersTab(QWidget* parent) : QWidget(parent) {
        setObjectName(QStringLiteral("vehicle-parameters-tab"));
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        _scroll = new ArrangedScroll(QStringLiteral("vehicle-parameters-scroll"), this);
        layout->addWidget(_scroll);
        QWidget* content = _scroll->content();
        // The parked form; with lighting off the drawing shows the marker, and the levels are not
        // drawn.
        _overview = new VehicleOverview({false, true, 0.4, 0.6, 0.75}, content);
        for (const auto& row : metricRows())
            _metrics.push_back(new VehicleMetric(row, content));
        for (const auto& row : stateRows())
            _tiles.push_back(new VehicleStateTile(row, content));
        _scroll->setArrange([this](int w, int h) { return arrange(w, h); });
    }
    bool wide() const { return _wide; }

private:
    // Wide form: one row of overview and 3 × 3 values above the tiles. Else everything stacks and
    // scrolls.
    int arrange(int width, int height) {
        const double textScale = Responsive::textScale(this);
        const bool large = VehicleLayout::isLargeText(textScale);
        _wide = VehicleLayout::isWide(width, height, textScale);
        // In the wide form the content matches the viewport height, so no vertical bar is wanted.
        _scroll->setVerticalScrollBarPolicy(_wide ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
        const int gap = VehicleLayout::kGridGap;
        if (_wide) {
            const int tileColumns = VehicleLayout::columns(width, false);
            // First placement only measures the tiles' total height; they are placed again below
            // the top row.
            const int tilesHeight = placeTiles(_tiles, 0, 0, width, tileColumns);
            // E.g. height 600 and two tile rows of 54 (118 with the gap) leave 600 − 12 − 118 =
            // 470 for the top row.
            const int rowHeight = std::max(0, height - gap - tilesHeight);
            placeTiles(_tiles, 0, rowHeight + gap, width, tileColumns);
            // The overview takes 3 of 11 parts of the width less one gap; width 1000 gives 89.8
            // per part and a 269-wide overview.
            const double parts = (width - gap) / 11.0;
            _overview->setGeometry(0, 0, static_cast<int>(parts * 3), rowHeight);
            const int gridLeft = static_cast<int>(parts * 3) + gap;
            placeGrid(_metrics, gridLeft, 0, width - gridLeft, 3,
                      VehicleLayout::wideMetricRowHeight(rowHeight), gap);
            // Returning the viewport height keeps the content exactly the size of the viewport.
            return height;
        }
        int y = 0;
        const int drawing = large ? VehicleLayout::kLargeDrawingHeight : VehicleLayout::kDrawingHeight;
        _overview->setGeometry(0, y, width, drawing);
        y += drawing + gap;
        // Large text forces one column; grid and tiles share the count.
        const int columns = VehicleLayout::columns(width, large);
        y += placeGrid(_metrics, 0, y, width, columns,
                       large ? VehicleLayout::kLargeMetricRowHeight : VehicleLayout::kMetricRowHeight, gap);
        y += gap;
        y += placeTiles(_tiles, 0, y, width, columns);
        return y;
    }

    ArrangedScroll* _scroll;
    VehicleOverview* _overview;
    std::vector<QWidget*> _metrics;
    std::vector<QWidget*> _tiles;
    bool _wide = false;
};

// "Освещение": the lit vehicle and the controls of the preview.
class VehicleParametersView::LightingTab : public QWidget {
public:
    LightingTab(VehicleParametersView* view, QWidget* parent) : QWidget(parent), _view(view) {
        setObjectName(QStringLiteral("vehicle-lighting-tab"));
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        _scroll = new ArrangedScroll(QStringLiteral("vehicle-lighting-scroll"), this);
        layout->addWidget(_scroll);
        QWidget* content = _scroll->content();
        // Lighting form; the levels stay zero until the constructor's show call.
        _overview = new VehicleOverview({true, true, 0, 0, 0}, content);

        // The controls scroll by themselves in the wide form.
        _controlsScroll = new QScrollArea(content);
        _controlsScroll->setObjectName(QStringLiteral("vehicle-lighting-controls"));
        _controlsScroll->setFrameShape(QFrame::NoFrame);
        // Unlike ArrangedScroll, this area sizes the controls to its width and their layout.
        _controlsScroll->setWidgetResizable(true);
        _controlsScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        _controlsScroll->viewport()->setAutoFillBackground(false);
        auto* controls = new QWidget;
        controls->setAutoFillBackground(false);
        auto* column = new QVBoxLayout(controls);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(VehicleLayout::kGridGap);
        column->addWidget(switchPanel(controls));
        column->addWidget(levelPanel(AppGlyph::legroom, QStringLiteral("Подсветка ног"),
                                     QStringLiteral("vehicle-footwell"), &VehicleLightingPreview::footwell,
                                     controls));
        column->addWidget(levelPanel(AppGlyph::lightBulb, QStringLiteral("Освещение салона"),
                                     QStringLiteral("vehicle-cabin"), &VehicleLightingPreview::cabin,
                                     controls));
        column->addWidget(levelPanel(AppGlyph::speedometer, QStringLiteral("Подсветка приборов"),
                                     QStringLiteral("vehicle-instruments"),
                                     &VehicleLightingPreview::instruments, controls));
        _quickCaption = textLabel(QStringLiteral("Быстрые варианты"), 12, QFont::Normal, controls);
        setTextTone(_quickCaption, TextTone::secondary);
        column->addWidget(_quickCaption);
        auto* presets = new QWidget(controls);
        auto* presetRow = new FlowLayout(presets, 8, 8);
        presetRow->setContentsMargins(0, 0, 0, 0);
        presetRow->addWidget(presetButton(QStringLiteral("Мягко"), AppGlyph::night,
                                          QStringLiteral("vehicle-soft"), VehicleLightingPreset::soft,
                                          presets));
        // No glyph, so this button gets no icon and is left out of _presetIcons.
        presetRow->addWidget(presetButton(QStringLiteral("Обычно"), std::nullopt,
                                          QStringLiteral("vehicle-normal"), VehicleLightingPreset::normal,
                                          presets));
        presetRow->addWidget(presetButton(QStringLiteral("Ярко"), AppGlyph::sun,
                                          QStringLiteral("vehicle-bright"), VehicleLightingPreset::bright,
                                          presets));
        column->addWidget(presets);
        column->addStretch(1);
        _controlsScroll->setWidget(controls);
        _controls = controls;
        _scroll->setArrange([this](int w, int h) { return arrange(w, h); });
        // Runs after all panels and buttons exist, so every level and preset icon gets coloured.
        refreshColors();
    }

    bool wide() const { return _wide; }

    void show(const VehicleLightingPreview& preview) {
        _overview->setFields(
            {true, preview.on, preview.footwell / 100, preview.cabin / 100, preview.instruments / 100});
        _switch->setChecked(preview.on);
        for (auto& level : _levels) {
            const double value = preview.*level.field;
            level.value->setText(vehiclePercentText(value));
            // Blocks valueChanged while syncing; otherwise setValue would re-enter setLighting
            // through the slider's handler.
            const QSignalBlocker quiet(level.slider);
            level.slider->setValue(static_cast<int>(std::lround(value)));
            // When the light is off the sliders are disabled but still show their levels.
            level.slider->setEnabled(preview.on);
            level.slider->setAccessibleName(level.title + QStringLiteral(": ") + vehiclePercentText(value));
            level.slider->setToolTip(vehiclePercentText(value));
        }
    }

    // The icons are pixmaps drawn in the accent colour, so they are rebuilt when the palette
    // changes.
    void refreshColors() {
        const AppPalette palette = appColors(this);
        for (auto& [button, glyph] : _presetIcons)
            button->setIcon(appGlyphIcon(glyph, palette.accent(), 18));
        for (auto& level : _levels) {
            level.icon->setPixmap(appGlyphIcon(level.glyph, palette.accent(), kControlIconSize)
                                      .pixmap(kControlIconSize, kControlIconSize));
        }
    }

protected:
    void changeEvent(QEvent* event) override {
        if (event->type() == QEvent::PaletteChange)
            refreshColors();
        QWidget::changeEvent(event);
    }

private:
    // field points at the preview member this slider edits, so one handler serves all three
    // levels.
    struct Level {
        double VehicleLightingPreview::*field;
        AppGlyph glyph;
        QString title;
        QLabel* icon;
        QLabel* value;
        QSlider* slider;
    };

    QWidget* switchPanel(QWidget* parent) {
        auto* panel = new VehiclePanel(14, parent);
        auto* row = new QHBoxLayout(panel);
        row->setContentsMargins(14, 14, 14, 14);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(2);
        texts->addWidget(textLabel(QStringLiteral("Подсветка"), kPanelTitlePixels, QFont::DemiBold, panel));
        auto* subtitle =
            textLabel(QStringLiteral("Локальный предпросмотр"), kPanelSubtitlePixels, QFont::Normal, panel);
        setTextTone(subtitle, TextTone::secondary);
        texts->addWidget(subtitle);
        row->addLayout(texts, 1);
        _switch = new ToggleSwitch(panel);
        _switch->setObjectName(QStringLiteral("vehicle-lighting-enabled"));
        _switch->setAccessibleName(QStringLiteral("Подсветка"));
        // The switch only requests a change; its checked state is set later by show, through
        // setLighting.
        QObject::connect(_switch, &ToggleSwitch::changeRequested, panel, [this](bool on) {
            VehicleLightingPreview next = _view->lighting();
            next.on = on;
            _view->setLighting(next);
        });
        row->addWidget(_switch, 0, Qt::AlignVCenter);
        return panel;
    }

    QWidget* levelPanel(AppGlyph glyph, const QString& title, const QString& key,
                        double VehicleLightingPreview::*field, QWidget* parent) {
        auto* panel = new VehiclePanel(14, parent);
        auto* column = new QVBoxLayout(panel);
        column->setContentsMargins(14, 12, 14, 10);
        auto* head = new QHBoxLayout;
        auto* icon = new QLabel(panel);
        icon->setFixedSize(kControlIconSize, kControlIconSize);
        head->addWidget(icon);
        auto* name = textLabel(title, kPanelTitlePixels, QFont::Medium, panel);
        name->setMinimumWidth(0);
        head->addWidget(name, 1);
        auto* value = textLabel(QString(), kPanelTitlePixels, QFont::DemiBold, panel);
        value->setObjectName(key + QStringLiteral("-value"));
        head->addWidget(value);
        column->addLayout(head);
        auto* slider = new QSlider(Qt::Horizontal, panel);
        slider->setObjectName(key);
        slider->setRange(0, kSliderSteps);
        // The slider's integer percent is written straight into the chosen level.
        QObject::connect(slider, &QSlider::valueChanged, panel, [this, field](int v) {
            VehicleLightingPreview next = _view->lighting();
            next.*field = v;
            _view->setLighting(next);
        });
        column->addWidget(slider);
        // _levels follows the panels' creation order: footwell, cabin, instruments.
        _levels.push_back({field, glyph, title, icon, value, slider});
        return panel;
    }

    QPushButton* presetButton(const QString& text, std::optional<AppGlyph> glyph, const QString& key,
                              VehicleLightingPreset preset, QWidget* parent) {
        auto* button = new QPushButton(text, parent);
        button->setObjectName(key);
        if (glyph)
            _presetIcons.emplace_back(button, *glyph);
        QObject::connect(button, &QPushButton::clicked, button, [this, preset] {
            // The preset applies to the current preview and leaves its other fields alone.
            _view->setLighting(applyLightingPreset(_view->lighting(), preset));
        });
        return button;
    }

    // Wide form: the drawing fills the full height beside the controls, which scroll by
    // themselves. Else the drawing sits on top and the controls below it, at full height, scroll
    // with the page.
    int arrange(int width, int height) {
        const double textScale = Responsive::textScale(this);
        const bool large = VehicleLayout::isLargeText(textScale);
        _wide = VehicleLayout::isWide(width, height, textScale);
        _scroll->setVerticalScrollBarPolicy(_wide ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
        const int gap = VehicleLayout::kLightingGap;
        if (_wide) {
            // Width 1000: (1000 − 16) / 8 = 123, a 369-wide drawing and controls at x 385, 615
            // wide.
            const double parts = (width - gap) / 8.0;
            const int drawingWidth = static_cast<int>(parts * 3);
            _overview->setGeometry(0, 0, drawingWidth, height);
            _controlsScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
            _controlsScroll->setGeometry(drawingWidth + gap, 0, width - drawingWidth - gap, height);
            return height;
        }
        const int drawing = large ? VehicleLayout::kLargeDrawingHeight : VehicleLayout::kDrawingHeight;
        _overview->setGeometry(0, 0, width, drawing);
        _controlsScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // A layout without height-for-width answers −1; the size hint is used then.
        const int controlsHeight = _controls->layout()->heightForWidth(width) > 0
                                       ? _controls->layout()->heightForWidth(width)
                                       : _controls->sizeHint().height();
        _controlsScroll->setGeometry(0, drawing + gap, width, controlsHeight);
        return drawing + gap + controlsHeight;
    }

    VehicleParametersView* _view;
    ArrangedScroll* _scroll;
    VehicleOverview* _overview;
    QScrollArea* _controlsScroll;
    QWidget* _controls = nullptr;
    ToggleSwitch* _switch = nullptr;
    QLabel* _quickCaption = nullptr;
    std::vector<Level> _levels;
    std::vector<std::pair<QPushButton*, AppGlyph>> _presetIcons;
    bool _wide = false;
};

VehicleParametersView::VehicleParametersView(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("vehicle-parameters"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(kMargin, kMargin, kMargin, kMargin);
    layout->setSpacing(12);

    // Header: the vehicle, and the badge beside it (below it on narrow widths).
    auto* header = new QWidget(this);
    auto* flow = new FlowLayout(header, 16, 8);
    flow->setContentsMargins(0, 0, 0, 0);
    auto* titles = new QWidget(header);
    auto* titleColumn = new QVBoxLayout(titles);
    titleColumn->setContentsMargins(0, 0, 0, 0);
    titleColumn->setSpacing(2);
    auto* title = textLabel(QStringLiteral("Škoda Octavia A7"), kTitlePixels, QFont::DemiBold, titles);
    title->setObjectName(QStringLiteral("vehicle-title"));
    titleColumn->addWidget(title);
    _subtitle =
        textLabel(QStringLiteral("2014 · механическая коробка"), kSubtitlePixels, QFont::Normal, titles);
    setTextTone(_subtitle, TextTone::secondary);
    titleColumn->addWidget(_subtitle);
    flow->addWidget(titles);
    _badge = textLabel(QStringLiteral("Демонстрационные данные"), kBadgePixels, QFont::Medium, header);
    _badge->setObjectName(QStringLiteral("vehicle-demo-badge"));
    setTextTone(_badge, TextTone::accent);
    flow->addWidget(_badge);
    layout->addWidget(header);

    _tabs = new QTabBar(this);
    _tabs->setObjectName(QStringLiteral("vehicle-tabs"));
    _tabs->setExpanding(false);
    _tabs->setUsesScrollButtons(true);
    _tabs->setDrawBase(false);
    _tabs->addTab(QStringLiteral("Параметры"));
    _tabs->addTab(QStringLiteral("Освещение"));
    layout->addWidget(_tabs, 0, Qt::AlignLeft);

    _stack = new QStackedWidget(this);
    _parameters = new ParametersTab(_stack);
    _lightingTab = new LightingTab(this, _stack);
    _stack->addWidget(_parameters);
    _stack->addWidget(_lightingTab);
    layout->addWidget(_stack, 1);
    // Tabs and stack pages were added in the same order, so the indexes match.
    connect(_tabs, &QTabBar::currentChanged, this, [this](int index) { _stack->setCurrentIndex(index); });
    // Syncs the lighting tab with the default preview before the first change.
    _lightingTab->show(_lighting);
    refreshColors();
}

void VehicleParametersView::changeEvent(QEvent* event) {
    if (event->type() == QEvent::PaletteChange)
        refreshColors();
    QWidget::changeEvent(event);
}

void VehicleParametersView::refreshColors() {
    const AppPalette palette = appColors(this);
    // The badge border is the accent at 60 % opacity, written as #AARRGGBB.
    _badge->setStyleSheet(
        QStringLiteral("QLabel { border: 1px solid %1; border-radius: 6px; padding: 3px 8px; }")
            .arg(withOpacity(palette.accent(), 0.6).name(QColor::HexArgb)));
    // Tab indexes follow the addTab order above.
    _tabs->setTabIcon(0, appGlyphIcon(AppGlyph::dashboard, palette.accent(), 18));
    _tabs->setTabIcon(1, appGlyphIcon(AppGlyph::lightMode, palette.accent(), 18));
}

int VehicleParametersView::tabIndex() const {
    return _tabs->currentIndex();
}

// When the index changes, the tab bar's currentChanged moves the stack to match.
void VehicleParametersView::setTabIndex(int index) {
    _tabs->setCurrentIndex(index);
}

void VehicleParametersView::setLighting(const VehicleLightingPreview& lighting) {
    // Every lighting control goes through here, so the stored preview and the tab stay in step.
    _lighting = lighting;
    _lightingTab->show(_lighting);
}

bool VehicleParametersView::isWide() const {
    // Reports the form of the current tab as its last arrange chose it; false before that tab has
    // been arranged.
    return tabIndex() == 0 ? _parameters->wide() : _lightingTab->wide();
}

} // namespace zelvo
