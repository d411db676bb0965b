/*
 * Builds the CAN bus monitor page: action buttons, a status line, filters, the frame list and a
 * details panel, all driven by a CanMonitorState plus the CAN and connection providers. The
 * constructor wires each control to a state call and binds render() to monitor, CAN-state and
 * connection changes. render() reads the state once, pushes it into every widget and hands the
 * list fresh data. relayout() picks the compact or wide mode from size and text scale. In the wide
 * mode the details sit in a side panel; otherwise a tap opens them in a bottom sheet. restyle()
 * caches the icons and style sheet that render() uses, so it must run first.
 */
#include "app/pages/can_bus/view/can_monitor.h"

#include "app/components/glyphs/app_glyphs.h"
#include "app/components/navigation/bottom_sheet.h"
#include "app/components/navigation/page_activity.h"
#include "app/components/navigation/page_frame.h"
#include "app/components/navigation/route_names.h"
#include "app/components/navigation/snack_bar.h"
#include "app/components/state/app_ref.h"
#include "app/components/state/bind.h"
#include "app/components/state/view/provider_scope.h"
#include "app/components/theme/app_theme_scope.h"
#include "app/components/theme/text_styles.h"
#include "app/components/utilities/responsive.h"
#include "app/components/widgets/flow_layout.h"
#include "app/components/widgets/text_tone.h"
#include "app/components/widgets/themed_icon.h"
#include "app/components/widgets/tone_dot.h"
#include "app/components/widgets/tone_label.h"
#include "app/driver/connection_state.h"
#include "app/driver/transmitter.h"
#include "app/pages/can_bus/backend/can_const.h"
#include "app/pages/can_bus/backend/can_frame_text.h"
#include "app/pages/can_bus/view/can_frame_details.h"
#include "app/pages/can_bus/view/can_frame_list.h"
#include "app/pages/can_bus/view/can_frame_style.h"
#include "app/pages/can_bus/view/can_panel.h"
#include "app/pages/can_bus/view/can_settings.h"
#include "app/pages/can_bus/view/can_timing_dialog.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace zelvo {

namespace {

constexpr int kCompactWidth = 700;
constexpr int kCompactHeight = 500;
constexpr double kCompactTextScale = 1.5;
constexpr int kWideWidth = 1200;
constexpr int kDetailsWidth = 285;
constexpr int kSearchWidth = 270;
constexpr int kCompactListTall = 650;
constexpr double kCompactListShare = 0.53;
constexpr int kCompactListHeight = 420;

// Uses the nearest ProviderScope above the widget; a null widget or one with no scope falls back
// to the app-wide container.
state::ProviderContainer& containerFor(const QWidget* widget) {
    if (state::ProviderScope* scope = widget ? state::ProviderScope::of(widget) : nullptr)
        return scope->container();
    return appRef.container();
}

QPushButton* button(const QString& text, AppGlyph glyph, const char* name, QWidget* parent) {
    auto* b = new QPushButton(text, parent);
    setThemedIcon(b, glyph, 18, toneInk(TextTone::accent));
    b->setObjectName(QString::fromUtf8(name));
    return b;
}

constexpr int kStatusGlyph = 16;
constexpr int kStatusDot = 8;
constexpr double kStatusText = 12;
constexpr int kTimingHighlightAlpha = 31; // 12 % of the accent

// Uses a 12 px font taken from the parent's font, so `parent` must not be null.
QLabel* statusLabel(const char* name, QWidget* parent) {
    auto* l = new QLabel(parent);
    l->setObjectName(QString::fromUtf8(name));
    l->setFont(pixelFont(parent->font(), 12));
    return l;
}

bool linkConnected(state::ProviderContainer& c) {
    return c.read(connectionState).state().generalStatus == WorkState::connected;
}

// Looks the speed up in the canSpeed labels. An unknown speed gives the fallback text; otherwise
// the unit is translated.
QString speedText(int64_t speed) {
    const auto label = labelAt(canSpeed, speed);
    if (!label)
        return QString::fromUtf8("Скорость неизвестна");
    return QString::fromUtf8(std::string(*label).c_str())
        .replace(QStringLiteral("kBit/c"), QString::fromUtf8("кбит/с"));
}

// Sets what differs only: a new icon or style sheet re-polishes the button.
void setIconOnce(QAbstractButton* button, const QIcon& icon) {
    // Compares cache keys so an unchanged icon is not set again on every render, which would
    // re-polish the button.
    if (button->icon().cacheKey() != icon.cacheKey())
        button->setIcon(icon);
}
void setStyleSheetOnce(QWidget* widget, const QString& sheet) {
    if (widget->styleSheet() != sheet)
        widget->setStyleSheet(sheet);
}

} // namespace

// One item of the status line: an icon and a 12-point text in the item's
// tone; without a glyph, the icon is a dot. The text label carries the
// item's key.
class CanStatusItem : public QWidget {
public:
    // The container is named with the key plus "-item", and the text label carries the key itself.
    // The item gets a glyph or a dot, never both, and set() relies on that split.
    CanStatusItem(const char* key, std::optional<AppGlyph> glyph, QWidget* parent) : QWidget(parent) {
        setObjectName(QString::fromUtf8(key) + QStringLiteral("-item"));
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(6);
        if (glyph) {
            _glyph = new GlyphLabel(*glyph, kStatusGlyph, TextTone::secondary, this);
            row->addWidget(_glyph, 0, Qt::AlignVCenter);
        } else {
            _dot = new ToneDot(kStatusDot, TextTone::secondary, this);
            row->addWidget(_dot, 0, Qt::AlignVCenter);
        }
        _text = new ToneLabel(QString(), TextTone::secondary, kStatusText, QFont::Normal, this);
        _text->setObjectName(QString::fromUtf8(key));
        row->addWidget(_text, 0, Qt::AlignVCenter);
    }
    // The glyph is replaced only when one is passed; the tone is re-applied every time, but the
    // label's tone only when it differs.
    void set(const QString& text, TextTone tone, std::optional<AppGlyph> glyph = std::nullopt) {
        if (_glyph) {
            if (glyph)
                _glyph->setGlyph(*glyph);
            _glyph->setTone(tone);
        } else {
            _dot->setTone(tone);
        }
        if (_text->tone() != tone)
            _text->setTone(tone);
        _text->setText(text);
    }

private:
    GlyphLabel* _glyph = nullptr;
    ToneDot* _dot = nullptr;
    ToneLabel* _text;
};

// Any one of three conditions makes the page compact: width below 700, height below 500, or text
// scale above 1.5. Wide also needs width of at least 1200. So 1300×480 is compact and not wide,
// 1000×800 is neither, and 1300×800 at scale 1.0 is wide.
CanMonitorLayout canMonitorLayout(int width, int height, double textScale) {
    const bool compact = width < kCompactWidth || height < kCompactHeight || textScale > kCompactTextScale;
    return {compact, width >= kWideWidth && !compact};
}

// The container is found once from the parent. The service lambdas capture it by reference and
// read providers on each call.
CanMonitor::CanMonitor(QWidget* parent) : QWidget(parent), _container(containerFor(parent)) {
    setObjectName(QStringLiteral("can-monitor"));
    state::ProviderContainer& c = _container;
    _monitor = std::make_unique<CanMonitorState>(CanMonitorState::Services{
        &c.read(canMessageMapProvider), &c.read(canFramePrdr), &c.read(clock::uiClockProvider),
        &c.read(canFilesProvider),
        [&c](const std::string& text) { c.read(deviceCommandSenderProvider)(text); },
        [&c] { return linkConnected(c); }});

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    _scroll = new QScrollArea(this);
    _scroll->setWidgetResizable(true);
    _scroll->setFrameShape(QFrame::NoFrame);
    auto* body = new QWidget(_scroll);
    _column = new QVBoxLayout(body);
    _column->setSpacing(12);

    // Actions.
    auto* actions = new QWidget(body);
    auto* actionFlow = new FlowLayout(actions, 8, 8);
    actionFlow->setContentsMargins(0, 0, 0, 0);
    _connect = button(QString::fromUtf8("Подключить CAN"), AppGlyph::link, "can-connect", actions);
    _connect->setProperty("filled", true);
    _dataOut = button(QString::fromUtf8("Приём кадров"), AppGlyph::followLatest, "can-data-out", actions);
    _dataOut->setCheckable(true);
    auto* settings = button(QString::fromUtf8("Параметры"), AppGlyph::gear, "can-settings", actions);
    _import = button(QString::fromUtf8("Импорт JSON"), AppGlyph::dataObject, "can-import", actions);
    _export = button(QString::fromUtf8("Экспорт JSON"), AppGlyph::receipt, "can-export", actions);
    for (QWidget* w : std::initializer_list<QWidget*>{_connect, _dataOut, settings, _import, _export})
        actionFlow->addWidget(w);
    _column->addWidget(actions);
    // Only starts connecting; render() follows the CAN state binding and flips the text to
    // disconnect.
    connect(_connect, &QPushButton::clicked, this, [&c] { c.read(canStatePrdr).connecting(); });
    // Toggles the permission, then renders at once so the checked state tracks the stored flag
    // instead of the button's own toggle.
    connect(_dataOut, &QPushButton::clicked, this, [this, &c] {
        c.read(canStatePrdr).setDataOutPermision();
        render();
    });
    connect(settings, &QPushButton::clicked, this, [this] { canSetup(this); });
    connect(_import, &QPushButton::clicked, this, [this] { _monitor->importFile(); });
    // The export may finish after the page is gone, so the callback shows its snack bar only
    // through a live QPointer.
    connect(_export, &QPushButton::clicked, this, [this] {
        QPointer<CanMonitor> self(this);
        _monitor->exportVisible([self](size_t n) {
            if (self)
                showSnackBar(self, QString::fromUtf8("Сохранено кадров: ") + QString::number(n));
        });
    });

    // Status line.
    auto* status = new QWidget(body);
    auto* statusFlow = new FlowLayout(status, 16, 4);
    statusFlow->setContentsMargins(0, 0, 0, 0);
    _viewState = new CanStatusItem("can-status-view", AppGlyph::pause, status);
    _link = new CanStatusItem("can-status-link", std::nullopt, status);
    _speed = new CanStatusItem("can-status-speed", AppGlyph::speedometer, status);
    _ids = new CanStatusItem("can-status-ids", AppGlyph::bookmark, status);
    _shown = new CanStatusItem("can-status-shown", AppGlyph::menu, status);
    _summary = new CanStatusItem("can-status-timing", AppGlyph::timer, status);
    for (QWidget* w : std::initializer_list<QWidget*>{_viewState, _link, _speed, _ids, _shown, _summary})
        statusFlow->addWidget(w);
    _column->addWidget(status);
    _progress = new QProgressBar(body);
    // A 0..0 range makes the bar an endless busy indicator; render() shows it only while busy.
    _progress->setRange(0, 0);
    _progress->setFixedHeight(3);
    _progress->setTextVisible(false);
    _column->addWidget(_progress);
    _error = statusLabel("can-error", body);
    _error->setWordWrap(true);
    setTextTone(_error, TextTone::error);
    _column->addWidget(_error);

    // Filters.
    auto* filters = new QWidget(body);
    auto* filterFlow = new FlowLayout(filters, 8, 8);
    filterFlow->setContentsMargins(0, 0, 0, 0);
    _search = new QLineEdit(filters);
    _search->setObjectName(QStringLiteral("can-search"));
    _search->setPlaceholderText(QString::fromUtf8("Поиск ID или байтов HEX"));
    setThemedIcon(_search->addAction(QIcon(), QLineEdit::LeadingPosition), _search, AppGlyph::search, 16,
                  toneInk(TextTone::secondary));
    // The clear action in the theme's colours, as the other search fields have it.
    QAction* clear = _search->addAction(QIcon(), QLineEdit::TrailingPosition);
    setThemedIcon(clear, _search, AppGlyph::close, 16, toneInk(TextTone::secondary));
    clear->setObjectName(QStringLiteral("can-search-clear"));
    clear->setToolTip(QString::fromUtf8("Очистить поиск"));
    clear->setVisible(false);
    // The clear action is shown only while the field has text, and clearing fires textChanged,
    // which also resets the monitor's search.
    connect(clear, &QAction::triggered, _search, &QLineEdit::clear);
    connect(_search, &QLineEdit::textChanged, clear,
            [clear](const QString& text) { clear->setVisible(!text.isEmpty()); });
    _search->setFixedWidth(kSearchWidth);
    filterFlow->addWidget(_search);
    connect(_search, &QLineEdit::textChanged, this,
            [this](const QString& text) { _monitor->setSearch(text.toStdString()); });
    const char* chipTexts[] = {"Все", "STD · 11 бит", "EXT · 29 бит"};
    const char* chipNames[] = {"can-type-all", "can-type-standard", "can-type-extended"};
    // Chip index 0 means no type filter, 1 standard and 2 extended; render() maps the indices the
    // same way to set the checked chip.
    for (int i = 0; i < 3; ++i) {
        _typeChips[i] = new QPushButton(QString::fromUtf8(chipTexts[i]), filters);
        _typeChips[i]->setObjectName(QString::fromUtf8(chipNames[i]));
        _typeChips[i]->setCheckable(true);
        filterFlow->addWidget(_typeChips[i]);
        connect(_typeChips[i], &QPushButton::clicked, this, [this, i] {
            _monitor->setTypeFilter(
                i == 0 ? std::nullopt
                       : std::optional<CanIdType>(i == 1 ? CanIdType::standard : CanIdType::extended));
        });
    }
    _sort = new QToolButton(filters);
    _sort->setObjectName(QStringLiteral("can-sort"));
    _sort->setToolTip(QString::fromUtf8("Сортировка"));
    setThemedIcon(_sort, AppGlyph::swapArrows, 18);
    _sort->setPopupMode(QToolButton::InstantPopup);
    auto* sortMenu = new QMenu(_sort);
    const char* sortTexts[] = {"По CAN ID", "По числу кадров", "По времени"};
    // The menu position is passed as the sort index, and render() checks the action whose index
    // equals m.sort.
    for (int i = 0; i < 3; ++i) {
        QAction* action = sortMenu->addAction(QString::fromUtf8(sortTexts[i]));
        action->setCheckable(true);
        action->setObjectName(QStringLiteral("can-sort-%1").arg(i));
        connect(action, &QAction::triggered, this, [this, i] { _monitor->setSort(i); });
    }
    _sort->setMenu(sortMenu);
    filterFlow->addWidget(_sort);
    _timingButton =
        button(QString::fromUtf8("Фильтр изменений"), AppGlyph::tune, "can-timing-filter", filters);
    connect(_timingButton, &QPushButton::clicked, this, [this] { editTiming(); });
    filterFlow->addWidget(_timingButton);
    _restart = button({}, AppGlyph::refresh, "can-timing-restart", filters);
    _restart->setToolTip(QString::fromUtf8("Начать измерение заново"));
    connect(_restart, &QPushButton::clicked, this, [this] { _monitor->restartTiming(); });
    _timingOff = button({}, AppGlyph::close, "can-timing-off", filters);
    _timingOff->setToolTip(QString::fromUtf8("Отключить фильтр изменений"));
    connect(_timingOff, &QPushButton::clicked, this, [this] { _monitor->disableTiming(); });
    _pause = button(QString::fromUtf8("Пауза просмотра"), AppGlyph::pause, "can-pause", filters);
    connect(_pause, &QPushButton::clicked, this, [this] { _monitor->pause(); });
    _live = button(QString::fromUtf8("Вернуться в эфир"), AppGlyph::bolt, "can-live", filters);
    connect(_live, &QPushButton::clicked, this, [this] { _monitor->live(); });
    for (QWidget* w : std::initializer_list<QWidget*>{_restart, _timingOff, _pause, _live})
        filterFlow->addWidget(w);
    _column->addWidget(filters);
    _fileNote = statusLabel("can-file-note", body);
    _fileNote->setWordWrap(true);
    setTextTone(_fileNote, TextTone::secondary);
    _column->addWidget(_fileNote);

    // List and details.
    _listArea = new QWidget(body);
    auto* listRow = new QHBoxLayout(_listArea);
    listRow->setContentsMargins(0, 0, 0, 0);
    listRow->setSpacing(14);
    _list = new CanFrameList(_listArea);
    // The frame arrives as a copy because selecting rebuilds the list's data.
    _list->setOnSelect([this](CanFrame frame) { showDetails(std::move(frame)); });
    listRow->addWidget(_list, 1);
    // Created without a parent; setWidget below gives the scroll area ownership.
    auto* detailsBody = new QWidget;
    _detailsLayout = new QVBoxLayout(detailsBody);
    _detailsLayout->setContentsMargins(16, 16, 16, 16);
    auto* detailsScroll = new QScrollArea;
    detailsScroll->setWidgetResizable(true);
    detailsScroll->setFrameShape(QFrame::NoFrame);
    detailsScroll->setWidget(detailsBody);
    detailsScroll->setStyleSheet(
        QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
    // The panel's width is fixed at 285, and render() hides it outside the wide mode.
    _detailsPanel = new CanPanel(detailsScroll, _listArea);
    _detailsPanel->setObjectName(QStringLiteral("can-details-panel"));
    _detailsPanel->setFixedWidth(kDetailsWidth);
    listRow->addWidget(_detailsPanel);
    _column->addWidget(_listArea, 1);
    _footnote = statusLabel("can-footnote", body);
    _footnote->setFont(pixelFont(font(), 11));
    _footnote->setText(
        QString::fromUtf8("Последний кадр каждого ID · данные в HEX · период по времени приёма приложением"));
    _footnote->setWordWrap(true);
    setTextTone(_footnote, TextTone::secondary);
    _column->addWidget(_footnote);
    _scroll->setWidget(body);
    outer->addWidget(_scroll);

    // Fills _looks before the bindings can call render(), which reads it.
    restyle();
    state::bindRecord(this, *_monitor, [this](const CanMonitorModel&) { render(); });
    state::bindRecord(this, c.read(canStatePrdr), [this](const CanStateModel&) { render(); });
    // The bound value is only whether the link is connected, so this runs on connect and
    // disconnect rather than on every connection update; pending requests are checked before the
    // re-render.
    state::bind(
        this, c.read(connectionState),
        [](const ConnectionModel& m) { return m.generalStatus == WorkState::connected; },
        [this](bool) {
            _monitor->checkRequests();
            render();
        });
    // Takes the current page activity now and follows later changes through the kept subscription.
    _monitor->setActive(PageActivity::of(this));
    _subscriptions.push_back(
        PageActivity::listen(this, [this](bool active) { _monitor->setActive(active); }));
    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        connect(app, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState s) {
            // On the desktop a window without focus is still in front;
            // only a hidden or suspended application is in the background.
            _monitor->setForeground(s != Qt::ApplicationHidden && s != Qt::ApplicationSuspended);
        });
    // Sets the first layout; if the mode differs from the default, relayout() also renders.
    relayout();
}

CanMonitor::~CanMonitor() = default;

// A palette or style change rebuilds the cached looks and clears the details snapshot, so the next
// render rebuilds the details in the new colours.
void CanMonitor::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange) {
        restyle();
        _detailsShown.reset(); // the details take their colours when built
        render();
    }
}

void CanMonitor::restyle() {
    const QColor accent = CanColors(appColors(this)).accent();
    const auto icon = [&accent](AppGlyph glyph) { return appGlyphIcon(glyph, accent, 18); };
    // The connect button is filled: its icons take the text colour on the accent.
    const QColor onAccent = appColors(this).onAccent();
    // The two link icons use the on-accent colour, the rest the accent. The last field is the
    // accent-bordered, lightly tinted style sheet the timing button wears while timing is shown.
    _looks = Looks{
        appGlyphIcon(AppGlyph::link, onAccent, 18),
        appGlyphIcon(AppGlyph::linkOff, onAccent, 18),
        icon(AppGlyph::tune),
        icon(AppGlyph::equalizer),
        icon(AppGlyph::pause),
        icon(AppGlyph::play),
        QStringLiteral("QPushButton { border: 1px solid %1; background: %2; }")
            .arg(accent.name(), QColor(accent.red(), accent.green(), accent.blue(), kTimingHighlightAlpha)
                                    .name(QColor::HexArgb))};
}

// Re-reads the page activity each time the widget is shown, besides the PageActivity subscription.
bool CanMonitor::event(QEvent* e) {
    if (e->type() == QEvent::Show)
        _monitor->setActive(PageActivity::of(this));
    return QWidget::event(e);
}

void CanMonitor::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    relayout();
}

// Margins are 12 compact and 20 otherwise. In the compact mode the search fills the row: at width
// 400 it is 400 − 24 − 32 = 344, and never below 120. The list gets 53 % of the height from 650 up
// (800 gives 424) and a fixed 420 below that. Leaving compact undoes the fixed height by resetting
// both the minimum and maximum.
void CanMonitor::relayout() {
    const CanMonitorLayout next = canMonitorLayout(width(), height(), Responsive::textScale(this));
    const bool changed = next.compact != _layout.compact || next.wide != _layout.wide;
    _layout = next;
    const int margin = _layout.compact ? 12 : 20;
    _column->setContentsMargins(margin, margin, margin, margin);
    _search->setFixedWidth(_layout.compact ? std::max(120, width() - 2 * margin - 32) : kSearchWidth);
    if (_layout.compact) {
        const int available = height();
        _listArea->setFixedHeight(available >= kCompactListTall
                                      ? static_cast<int>(available * kCompactListShare)
                                      : kCompactListHeight);
    } else {
        _listArea->setMinimumHeight(0);
        _listArea->setMaximumHeight(QWIDGETSIZE_MAX);
    }
    // Renders only when the mode flips, since the list data carries the compact flag and the side
    // panel depends on wide.
    if (changed)
        render();
}

// Rebuilds the whole page from the state. `visible` is computed once and shared by the counters,
// export, list and details.
void CanMonitor::render() {
    const CanMonitorModel& m = _monitor->state();
    const CanStateModel& can = _container.read(canStatePrdr).state();
    const bool connected = linkConnected(_container);
    const std::vector<CanFrame> visible = _monitor->visible();

    const bool canConnected = can.status == WorkState::connected;
    _connect->setText(QString::fromUtf8(canConnected ? "Отключить CAN" : "Подключить CAN"));
    setIconOnce(_connect, canConnected ? _looks.linkOff : _looks.link);
    // Connecting needs the device link up, and is blocked while the CAN state is connecting or
    // disconnecting.
    _connect->setEnabled(connected && can.status != WorkState::connecting &&
                         can.status != WorkState::disconnecting);
    _dataOut->setChecked(can.dataOutPermision);
    _dataOut->setEnabled(connected);
    _import->setEnabled(!m.busy);
    _export->setEnabled(!m.busy && !visible.empty());

    // The view-state item appears for a file snapshot or a paused live view; the file case takes
    // precedence in its text and glyph.
    _viewState->setVisible(!m.live() || m.paused);
    _viewState->set(QString::fromUtf8(!m.live() ? "Снимок из файла" : "Просмотр на паузе"), TextTone::accent,
                    !m.live() ? AppGlyph::dataObject : AppGlyph::pause);
    const bool linkUp = connected && canConnected;
    _link->set(QString::fromUtf8(linkUp                                ? "CAN подключена"
                                 : can.status == WorkState::connecting ? "Подключение CAN…"
                                                                       : "CAN отключена"),
               linkUp ? TextTone::accent : TextTone::secondary);
    _speed->set(speedText(can.speed), TextTone::secondary);
    // "ID" counts every tracked frame, while "Показано" counts only those passing the filters.
    _ids->set(QString::fromUtf8("ID: ") + QString::number(m.frames->size()), TextTone::secondary);
    _shown->set(QString::fromUtf8("Показано: ") + QString::number(visible.size()), TextTone::secondary);
    _summary->setVisible(m.timingShown());
    _summary->set(QString::fromStdString(m.filter.summary()), TextTone::accent);
    _progress->setVisible(m.busy);
    _error->setVisible(m.error.has_value());
    _error->setText(QString::fromStdString(m.error.value_or("")));

    for (int i = 0; i < 3; ++i) {
        const bool selected =
            i == 0 ? !m.typeFilter : m.typeFilter == (i == 1 ? CanIdType::standard : CanIdType::extended);
        _typeChips[i]->setChecked(selected);
    }
    const auto sortActions = _sort->menu()->actions();
    for (int i = 0; i < sortActions.size(); ++i)
        sortActions[i]->setChecked(i == m.sort);
    _timingButton->setEnabled(m.live());
    setIconOnce(_timingButton, m.timingShown() ? _looks.equalizer : _looks.tune);
    setStyleSheetOnce(_timingButton, m.timingShown() ? _looks.timingOn : QString());
    _restart->setVisible(m.timingShown());
    _timingOff->setVisible(m.timingShown());
    _pause->setVisible(m.live());
    _pause->setText(QString::fromUtf8(m.paused ? "Продолжить" : "Пауза просмотра"));
    setIconOnce(_pause, m.paused ? _looks.play : _looks.pause);
    _live->setVisible(!m.live());
    _fileNote->setVisible(!m.live());
    // The file note's text is set only when a file is present; otherwise it keeps its old text,
    // but it is hidden in live mode.
    if (m.file)
        _fileNote->setText(QString::fromUtf8("Список от ") +
                           QString::fromStdString(canFrameDate(m.file->createdAt())) +
                           QString::fromUtf8(". Импортированные кадры не отправляются в CAN-шину."));

    // The empty-list title prefers the filter message over the live or file messages; the hint
    // prefers the timing message over the same two.
    const bool filtered = !m.search.empty() || m.typeFilter || m.timingShown();
    const char* title = filtered   ? "Нет кадров по выбранному фильтру"
                        : m.live() ? "Ожидание CAN-кадров"
                                   : "В файле нет кадров";
    const char* hint =
        m.timingShown() ? "Наблюдение продолжается. Измените тайминги фильтра или дождитесь подходящих "
                          "изменений байтов."
        : m.live()      ? "Подключите CAN и включите «Приём кадров», либо откройте сохранённый список."
                   : "Откройте другой JSON-файл или вернитесь в эфир.";
    // A new data object is made on every render; the model compares it with the old one and
    // repaints only rows that changed.
    auto data = std::make_shared<CanFrameListData>();
    data->compact = _layout.compact;
    data->selectedKey = m.selected;
    data->activity = *m.levels;
    // Timing results are copied only while timing is shown, so rows lose their timing marks when
    // it is turned off.
    if (m.timingShown())
        data->timing = *m.timing;
    data->frames = visible;
    _list->setListData(data, QString::fromUtf8(title), QString::fromUtf8(hint));

    _detailsPanel->setVisible(_layout.wide);
    if (_layout.wide)
        renderDetails(visible);
    else
        _detailsShown.reset();
}

// Collects the selected visible frame with its levels and shown timing, and rebuilds the panel
// only when that snapshot differs from the last one. A selection hidden by the filters leaves
// next.frame empty and shows the placeholder.
void CanMonitor::renderDetails(const std::vector<CanFrame>& visible) {
    const CanMonitorModel& m = _monitor->state();
    DetailsShown next;
    const auto selected = std::find_if(visible.begin(), visible.end(), [&](const CanFrame& f) {
        return m.selected && canFrameKey(f) == *m.selected;
    });
    if (selected != visible.end()) {
        const std::string key = canFrameKey(*selected);
        next.frame = *selected;
        if (const auto levels = m.levels->find(key); levels != m.levels->end())
            next.levels = levels->second;
        if (const auto timing = m.timing->find(key); m.timingShown() && timing != m.timing->end())
            next.timing = timing->second;
    }
    if (_detailsShown == next)
        return;
    _detailsShown = next;
    // Each layout item's widget is deleted along with the item before the new content is added.
    while (QLayoutItem* item = _detailsLayout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    QWidget* parent = _detailsLayout->parentWidget();
    if (!next.frame) {
        auto* none =
            new QLabel(QString::fromUtf8("Выберите кадр, чтобы посмотреть данные по байтам"), parent);
        none->setObjectName(QStringLiteral("can-details-none"));
        none->setWordWrap(true);
        none->setAlignment(Qt::AlignCenter);
        setTextTone(none, TextTone::secondary);
        _detailsLayout->addWidget(none, 1);
    } else {
        _detailsLayout->addWidget(new CanFrameDetails(*next.frame, next.levels, next.timing, parent));
    }
}

// Selects first. In the wide mode the side panel presents the selection, so no sheet is opened;
// otherwise the details are built for the copied frame, with empty levels or no timing when the
// state has none for its key.
void CanMonitor::showDetails(CanFrame frame) {
    // The selection rebuilds the list the tapped row came from: the frame is
    // a copy of its own.
    _monitor->select(canFrameKey(frame));
    if (_layout.wide)
        return;
    const CanMonitorModel& m = _monitor->state();
    const std::string key = canFrameKey(frame);
    const auto levels = m.levels->find(key);
    const auto timing = m.timing->find(key);
    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* body = new QWidget;
    auto* layout = new QVBoxLayout(body);
    layout->setContentsMargins(20, 8, 20, 20);
    layout->addWidget(new CanFrameDetails(
        frame, levels != m.levels->end() ? levels->second : std::vector<double>{},
        m.timingShown() && timing != m.timing->end() ? std::optional(timing->second) : std::nullopt, this));
    scroll->setWidget(body);
    // If the sheet cannot be shown, the scroll area has no owner and is deleted here.
    if (!BottomSheet::show(this, scroll, BottomSheet::Options{0.6, 0.3, 0.95, true}))
        delete scroll;
}

void CanMonitor::editTiming() {
    QPointer<CanMonitor> self(this);
    // The result is applied only when a filter comes back and the page still exists.
    showCanTimingDialog(this, _monitor->state().filter, [self](std::optional<CanTimingFilter> filter) {
        if (self && filter)
            self->_monitor->applyFilter(*filter);
    });
}

// Wraps a CanMonitor in a PageFrame with empty menu fields, filling the page edge to edge.
CanBusPage::CanBusPage(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("can-bus-page"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* frame = new PageFrame(this, MenuFields{});
    _monitor = new CanMonitor(frame);
    frame->setContent(_monitor);
    layout->addWidget(frame);
}

} // namespace zelvo
