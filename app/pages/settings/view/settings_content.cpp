/*
 * Builds the settings list and its parts. SettingsContent keeps the chosen section and a search
 * query, asks planSettingsList what to show, and builds a fresh body of cards. It swaps that body
 * into its scroll area and keeps the scroll position. On each settings change it either rebuilds
 * the body or, when section, query and both USB port modes are unchanged, only refreshes the
 * SettingRow objects it built. A SettingRow sends its control's changes to the settings notifier
 * and shows the table's value in refresh; SettingsPlatformStatus shows board temperature and time
 * from the rtc provider.
 */
#include "app/pages/settings/view/settings_content.h"

#include "app/components/controls/toggle_switch.h"
#include "app/components/glyphs/app_glyphs.h"
#include "app/components/glyphs/glyph_button.h"
#include "app/components/state/bind.h"
#include "app/components/state/view/provider_scope.h"
#include "app/components/theme/app_palette.h"
#include "app/components/theme/app_theme_scope.h"
#include "app/components/theme/interface_theme.h"
#include "app/components/theme/theme_definition.h"
#include "app/components/utilities/responsive.h"
#include "app/components/widgets/flow_layout.h"
#include "app/components/widgets/text_tone.h"
#include "app/components/widgets/themed_icon.h"
#include "app/components/widgets/tone_label.h"
#include "app/driver/connection_state.h"
#include "app/pages/settings/backend/settings_provider.h"
#include "app/pages/settings/interface/interface_settings.h"
#include "app/pages/settings/view/rear_camera_settings_section.h"
#include "app/pages/settings/view/usb_port_timer.h"

#include <QComboBox>
#include <QGraphicsOpacityEffect>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace zelvo {

namespace {

constexpr int kGlyphSide = 22;
constexpr int kButtonSide = 36;
// From a card's edge to its content: the padding inside the one-pixel outline.
constexpr int kPanelInset = 16 + 1;
// A 14-point text scaled beyond this no longer leaves room beside the text.
constexpr double kChoiceBesideTextLimit = 21.0 / 14.0;

// onSearchEdited switches to this value, and rebuild compares the section with kCameraSection to
// choose the dedicated camera section.
const QString kAllSections = QStringLiteral("all");
const QString kCameraSection = QStringLiteral("camera");

// Reads the connection state afresh on each call; true only when generalStatus is connected.
bool linkUp(const QWidget* w) {
    return state::ProviderScope::containerOf(w).read(connectionState).state().generalStatus ==
           WorkState::connected;
}

// QWidget deletes any effect already installed when a new one or nullptr is set, so calling this
// again on each link change does not pile up effects.
void setDimmed(QWidget* w, bool dimmed) {
    if (!dimmed) {
        w->setGraphicsEffect(nullptr);
        return;
    }
    auto* effect = new QGraphicsOpacityEffect(w);
    effect->setOpacity(SettingRow::kDimmedOpacity);
    w->setGraphicsEffect(effect);
}

// The settings' cards, in the theme's card colours.
PanelLook settingsCardLook(const AppPalette& palette, bool) {
    const AppTheme& theme = themeFor(palette);
    PanelLook look;
    look.radius = theme.cardRadius;
    look.border = theme.cardBorder;
    look.fill = theme.cardColor;
    return look;
}

} // namespace

QLabel* settingsText(const QString& text, QWidget* parent, TextTone tone, bool bold) {
    auto* l = new QLabel(text, parent);
    l->setWordWrap(true);
    // A wrapping label asks for a wide minimum of its own; the row decides.
    l->setMinimumWidth(1);
    setTextTone(l, tone);
    if (bold) {
        QFont f = l->font();
        f.setWeight(QFont::DemiBold);
        l->setFont(f);
    }
    return l;
}

QWidget* settingsGlyph(AppGlyph glyph, QWidget* parent) {
    return new GlyphLabel(glyph, kGlyphSide, TextTone::accent, parent);
}

QFrame* settingsDivider(QWidget* parent) {
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Plain);
    line->setObjectName(QStringLiteral("settings-divider"));
    return line;
}

// Each side gets 17 pixels of inset, and the column's items sit 10 pixels apart.
QFrame* settingsPanel(QWidget* parent) {
    return new FramedPanel(settingsCardLook, QMargins(kPanelInset, kPanelInset, kPanelInset, kPanelInset), 10,
                           parent);
}

// --- SettingRow -------------------------------------------------------------

SettingRow::SettingRow(int n, bool showStartupTimer, QWidget* parent)
    : QWidget(parent), _n(n), _settings(state::ProviderScope::containerOf(parent).read(senttingsPrdr)) {
    setObjectName(QStringLiteral("setting-row-") + QString::number(n));
    // The parameter's type decides which control the row gets; its value is read again in refresh.
    const Parameter& p = _settings.parameter(n);
    const SettingsCopy& copy = settingsCopy(n);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    _grid = new QGridLayout;
    _grid->setContentsMargins(0, 0, 0, 0);
    _grid->setHorizontalSpacing(16);
    column->addLayout(_grid);

    auto* text = new QWidget(this);
    auto* textColumn = new QVBoxLayout(text);
    textColumn->setContentsMargins(0, 0, 0, 0);
    textColumn->setSpacing(2);
    auto* titleRow = new QHBoxLayout;
    titleRow->addWidget(settingsText(copy.title, text, TextTone::primary, true), 1);
    // Only sliders show their current value at the right of the title; refresh keeps that label up
    // to date.
    if (p.type == SettingsType::slider) {
        _sliderValue = settingsText(QString(), text, TextTone::accent, true);
        _sliderValue->setWordWrap(false);
        titleRow->addWidget(_sliderValue);
    }
    textColumn->addLayout(titleRow);
    // Only this one legacy setting carries the bold warning between its title and description.
    if (n == setting::legacyKeepAwake) {
        auto* warning =
            settingsText(QStringLiteral("НЕ ИСПОЛЬЗУЙТЕ ЭТУ ФУНКЦИЮ"), text, TextTone::warning, false);
        warning->setObjectName(QStringLiteral("settings-%1-warning").arg(n));
        QFont bold = warning->font();
        bold.setWeight(QFont::Bold);
        warning->setFont(bold);
        textColumn->addWidget(warning);
    }
    textColumn->addWidget(settingsText(copy.description, text, TextTone::secondary));
    _grid->addWidget(text, 0, 0);
    _grid->setColumnStretch(0, 1);

    switch (p.type) {
    case SettingsType::togle:
        _toggle = new ToggleSwitch(this);
        _toggle->setObjectName(QStringLiteral("setting-toggle-") + QString::number(n));
        // The table gets 1 or 0. The switch's shown state is set in refresh from the table's
        // value.
        connect(_toggle, &ToggleSwitch::changeRequested, this,
                [this](bool on) { _settings.setSettins(_n, on ? 1 : 0); });
        _grid->addWidget(_toggle, 0, 1, Qt::AlignVCenter);
        break;
    case SettingsType::list:
        _choice = new QComboBox(this);
        _choice->setObjectName(QStringLiteral("setting-choice-") + QString::number(n));
        _choice->addItems(displayOptions(p, n));
        _choice->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        _choice->setMinimumContentsLength(8);
        // activated fires only on a user's choice, not on setCurrentIndex, so refresh does not
        // send the value back. The index is sent as the value, so list positions must match
        // values.
        connect(_choice, &QComboBox::activated, this, [this](int index) { _settings.setSettins(_n, index); });
        // At construction the choice always goes into the grid, because it is not yet there;
        // resizeEvent moves it later as the width changes.
        placeChoice();
        break;
    case SettingsType::slider: {
        _slider = new QSlider(Qt::Horizontal, this);
        _slider->setObjectName(QStringLiteral("setting-slider-") + QString::number(n));
        _slider->setRange(p.min, p.max);
        _slider->setSingleStep(1);
        _slider->setPageStep(1);
        // Every step passed is sent, as the platform applies it at once.
        connect(_slider, &QSlider::valueChanged, this, [this](int v) { _settings.setSettins(_n, v); });
        _grid->addWidget(_slider, 1, 0, 1, 2);
        auto* ends = new QHBoxLayout;
        // Min label, then a stretch, then max label, so the two ends sit under the slider's two
        // ends.
        for (int end : {p.min, p.max}) {
            QLabel* endText = settingsText(sliderValueText(p, n, end), this, TextTone::secondary);
            endText->setWordWrap(false);
            endText->setMinimumWidth(0);
            ends->addWidget(endText);
            if (end == p.min)
                ends->addStretch(1);
        }
        _grid->addLayout(ends, 2, 0, 1, 2);
        break;
    }
    }

    const bool port = n == setting::usbPort1Power || n == setting::usbPort2Power;
    // Start-up timers appear only when the caller asks and the port is in byTimer mode; the rear
    // camera section's rows pass false.
    if (showStartupTimer && port && p.value == usbPortPower::byTimer)
        column->addWidget(new UsbPortTimer(n == setting::usbPort1Power ? 1 : 2, UsbPortTimer::afterStart,
                                           false, false, this));

    // Values are shown first, then the row follows the connection state.
    refresh();
    state::bind(
        this, state::ProviderScope::containerOf(parent).read(connectionState),
        [](const ConnectionModel& m) { return m.generalStatus; },
        [this](WorkState status) { applyLink(status == WorkState::connected); });
}

// Example: with the link up, the polling row stays enabled, but its switch is disabled and the row
// is dimmed. With the link down, every row is disabled and dimmed.
void SettingRow::applyLink(bool up) {
    // The polling switch stays off-limits whatever the link does.
    const bool locked = _n == setting::soundCardPolling;
    setEnabled(up);
    if (_toggle)
        _toggle->setEnabled(up && !locked);
    setDimmed(this, !up || locked);
}

void SettingRow::refresh() {
    const Parameter& p = _settings.parameter(_n);
    if (_toggle)
        _toggle->setChecked(p.value != 0);
    if (_choice) {
        QSignalBlocker quiet(_choice);
        // A value outside the list, say 7 with five items, sets index -1, so the placeholder shows
        // the raw number instead.
        const bool known = p.value >= 0 && p.value < _choice->count();
        _choice->setPlaceholderText(QStringLiteral("Значение: ") + QString::number(p.value));
        _choice->setCurrentIndex(known ? p.value : -1);
    }
    if (_slider) {
        // The handle is not moved while the user drags it, so values coming back from the table do
        // not make it jump.
        if (!_slider->isSliderDown()) {
            QSignalBlocker quiet(_slider);
            // A table value outside the range is shown at the nearest end.
            _slider->setValue(std::clamp(p.value, p.min, p.max));
        }
        _sliderValue->setText(sliderValueText(p, _n, p.value));
    }
}

void SettingRow::placeChoice() {
    if (!_choice)
        return;
    // Example: at width 700 and text scale 1.25 the choice goes beside the text at 250 pixels; at
    // scale 1.5 or width 600 it goes on a row of its own below.
    const bool beside = width() >= kWideRowWidth && Responsive::textScale(this) < kChoiceBesideTextLimit;
    // Nothing moves when the placement is unchanged and the choice is already in the grid.
    if (beside == _choiceBeside && _grid->indexOf(_choice) >= 0)
        return;
    _choiceBeside = beside;
    _grid->removeWidget(_choice);
    if (beside) {
        _choice->setFixedWidth(kChoiceWidth);
        _grid->addWidget(_choice, 0, 1, Qt::AlignVCenter);
    } else {
        // setFixedWidth set both the minimum and the maximum, so both must be reset for the choice
        // to span the row.
        _choice->setMinimumWidth(0);
        _choice->setMaximumWidth(QWIDGETSIZE_MAX);
        _grid->addWidget(_choice, 1, 0, 1, 2);
    }
}

void SettingRow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    placeChoice();
}

// --- SettingsPlatformStatus ---------------------------------------------------

SettingsPlatformStatus::SettingsPlatformStatus(QWidget* parent) : FramedPanel(settingsCardLook, parent) {
    setObjectName(QStringLiteral("settings-platform-status"));
    // The figures and the buttons wrap onto further lines in a narrow window.
    auto* row = new FlowLayout(this, 24, 12);
    row->setContentsMargins(kPanelInset, kPanelInset, kPanelInset, kPanelInset);
    // Adds a caption over an enlarged, bold value block to the flow, and returns the value label
    // for refresh to fill.
    auto figure = [this, row](const QString& caption) {
        auto* block = new QWidget(this);
        auto* column = new QVBoxLayout(block);
        column->setContentsMargins(0, 0, 0, 0);
        // Caption and value each stay on one line, so the two figures line up.
        QLabel* label = settingsText(caption, block, TextTone::secondary);
        label->setWordWrap(false);
        label->setMinimumWidth(0);
        column->addWidget(label);
        QLabel* value = settingsText(QString(), block, TextTone::primary, true);
        value->setWordWrap(false);
        value->setMinimumWidth(0);
        QFont f = value->font();
        f.setPointSizeF(f.pointSizeF() * 1.3);
        value->setFont(f);
        column->addWidget(value);
        row->addWidget(block);
        return value;
    };
    _temperature = figure(QStringLiteral("Температура платы"));
    _temperature->setObjectName(QStringLiteral("settings-board-temperature"));
    _time = figure(QStringLiteral("Время платформы"));
    _time->setObjectName(QStringLiteral("settings-platform-time"));

    auto& container = state::ProviderScope::containerOf(this);
    auto* sync = new QPushButton(QStringLiteral("Установить время"), this);
    setThemedIcon(sync, AppGlyph::systemUpdate, 18);
    sync->setObjectName(QStringLiteral("settings-clock-sync"));
    // The provider is looked up at click time; the result arrives through the rtc binding below.
    connect(sync, &QPushButton::clicked, this,
            [this] { state::ProviderScope::containerOf(this).read(rtcPrdr).setCurrentDataTime(); });
    _sync = sync;
    row->addWidget(sync);
    auto* refreshButton =
        new GlyphButton(AppGlyph::refresh, QStringLiteral("Обновить время и температуру"), kButtonSide, this);
    refreshButton->setObjectName(QStringLiteral("settings-status-refresh"));
    connect(refreshButton, &QAbstractButton::clicked, this,
            [this] { state::ProviderScope::containerOf(this).read(rtcPrdr).getTemperatureAndDataTime(); });
    row->addWidget(refreshButton);

    // Any rtc record change and any connection status change both lead to the same refresh.
    state::bindRecord(this, container.read(rtcPrdr), [this](const RtcModel&) { refresh(); });
    state::bind(
        this, container.read(connectionState), [](const ConnectionModel& m) { return m.generalStatus; },
        [this](WorkState) { refresh(); });
}

// While the link is down both figures show a dash and the sync button is disabled; the rtc values
// are shown only when connected.
void SettingsPlatformStatus::refresh() {
    const bool up = linkUp(this);
    const RtcModel& rtc = state::ProviderScope::containerOf(this).read(rtcPrdr).state();
    const QString dash = QStringLiteral("—");
    _temperature->setText(up ? boardTemperatureText(rtc.temperature) : dash);
    _time->setText(up ? platformTimeText(rtc.dataTime) : dash);
    _sync->setEnabled(up);
}

// --- SettingsContent ----------------------------------------------------------

SettingsContent::SettingsContent(QString section, std::function<void(const QString&)> onSection,
                                 QWidget* parent)
    : QWidget(parent), _section(std::move(section)), _onSection(std::move(onSection)),
      _settings(state::ProviderScope::containerOf(parent).read(senttingsPrdr)) {
    setObjectName(QStringLiteral("settings-content"));
    _outer = new QVBoxLayout(this);
    _outer->setSpacing(8);

    auto* searchRow = new QHBoxLayout;
    _search = new QLineEdit(this);
    _search->setObjectName(QStringLiteral("settings-search"));
    _search->setPlaceholderText(QStringLiteral("Поиск настроек"));
    setThemedIcon(_search->addAction(QIcon(), QLineEdit::LeadingPosition), _search, AppGlyph::search, 18);
    // textEdited fires only on user edits, not on clear(), so clearSearch has to reset the query
    // and rebuild itself.
    connect(_search, &QLineEdit::textEdited, this, &SettingsContent::onSearchEdited);
    searchRow->addWidget(_search, 1);
    _clear = new GlyphButton(AppGlyph::close, QStringLiteral("Очистить поиск"), kButtonSide, this);
    _clear->setObjectName(QStringLiteral("settings-clear-search"));
    _clear->hide();
    connect(_clear, &QAbstractButton::clicked, this, &SettingsContent::clearSearch);
    searchRow->addWidget(_clear);
    _outer->addLayout(searchRow);

    _hits = settingsText(QString(), this, TextTone::secondary);
    _hits->setObjectName(QStringLiteral("settings-hits"));
    _hits->hide();
    _outer->addWidget(_hits);

    _scroll = new QScrollArea(this);
    _scroll->setObjectName(QStringLiteral("settings-content-scroll"));
    _scroll->setWidgetResizable(true);
    _scroll->setFrameShape(QFrame::NoFrame);
    _scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _outer->addWidget(_scroll, 1);

    // Every settings record change goes through settingsChanged, which chooses between a rebuild
    // and a refresh.
    state::bindRecord(this, _settings, [this](const SettingsModel&) { settingsChanged(); });
}

void SettingsContent::setSection(const QString& section) {
    // Choosing the shown section again does nothing, so the scroll position stays.
    if (section == _section)
        return;
    _section = section;
    rebuild();
    // Queued after the scroll restore that rebuild schedules; the QPointer skips it if the list is
    // gone first.
    QTimer::singleShot(0, this, [self = QPointer<SettingsContent>(this)] {
        if (self)
            self->scrollToTop();
    });
}

void SettingsContent::onSearchEdited(const QString& text) {
    // Scrolling first makes rebuild save 0, so its deferred restore also lands at the top.
    scrollToTop();
    // Example: "  USB " becomes "usb". Any edit shows all sections and tells the page through
    // _onSection so its section choice follows.
    _query = text.trimmed().toLower();
    _section = kAllSections;
    rebuild();
    if (_onSection)
        _onSection(kAllSections);
}

// The section is left as it is, which after a search is all sections.
void SettingsContent::clearSearch() {
    _search->clear();
    _query.clear();
    rebuild();
}

void SettingsContent::scrollToTop() {
    _scroll->verticalScrollBar()->setValue(0);
}

// Example key: "camera", newline, empty query, newline, "2 0". If only port 2 changes to 1, the
// key differs and the list is rebuilt.
void SettingsContent::settingsChanged() {
    // What the list shows hangs on the section, the query and the two port
    // power modes (camera timers, start-up timers, the rear camera's boxes);
    // any other change only moves values within the rows that stand.
    const QString key = _section + QLatin1Char('\n') + _query + QLatin1Char('\n') +
                        QString::number(_settings.parameter(setting::usbPort1Power).value) +
                        QLatin1Char(' ') + QString::number(_settings.parameter(setting::usbPort2Power).value);
    if (key != _builtKey) {
        rebuild();
        return;
    }
    for (SettingRow* row : _rows)
        row->refresh();
}

// Used for every section except the camera section when it is the selected one. Camera timers from
// the plan appear only in the camera panel, and each row is kept in _rows for refresh.
QWidget* SettingsContent::buildSectionPanel(const SettingsListPlan::Shown& shown, QWidget* parent) {
    const SettingsSection& s = *shown.section;
    QFrame* panel = settingsPanel(parent);
    panel->setObjectName(QStringLiteral("settings-panel-") + s.id);
    auto* column = static_cast<QVBoxLayout*>(panel->layout());
    auto* header = new QHBoxLayout;
    header->addWidget(settingsGlyph(s.icon, panel), 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    texts->addWidget(settingsText(s.title, panel, TextTone::primary, true));
    texts->addWidget(settingsText(s.subtitle, panel, TextTone::secondary));
    header->addLayout(texts, 1);
    column->addLayout(header);
    if (s.id == kCameraSection) {
        for (int port : _plan.cameraTimers)
            column->addWidget(new UsbPortTimer(port, UsbPortTimer::afterReversing, true, true, panel));
    }
    for (int n : shown.settings) {
        column->addWidget(settingsDivider(panel));
        auto* row = new SettingRow(n, true, panel);
        _rows.push_back(row);
        column->addWidget(row);
    }
    return panel;
}

void SettingsContent::rebuild() {
    _plan = planSettingsList(_settings.generalSettings(), _section, _query);
    // Must be built exactly as in settingsChanged; any difference would make every settings change
    // rebuild the whole list.
    _builtKey = _section + QLatin1Char('\n') + _query + QLatin1Char('\n') +
                QString::number(_settings.parameter(setting::usbPort1Power).value) + QLatin1Char(' ') +
                QString::number(_settings.parameter(setting::usbPort2Power).value);
    _clear->setVisible(!_query.isEmpty());
    _hits->setVisible(!_query.isEmpty());
    _hits->setText(QStringLiteral("Найдено: ") + QString::number(_plan.hits));

    // Saved before the body is swapped and restored on the next event loop pass, once the new body
    // has its layout.
    const int scrolled = _scroll->verticalScrollBar()->value();
    // The old rows die with the old body, so they are dropped here and later refreshes reach only
    // the new ones.
    _rows.clear();
    auto* body = new QWidget(this);
    body->setObjectName(QStringLiteral("settings-content-body"));
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(14);
    if (_plan.statusPanel)
        column->addWidget(new SettingsPlatformStatus(body));
    if (_plan.interfaceCard)
        column->addWidget(new InterfaceSettings(
            state::ProviderScope::containerOf(this).read(interfaceThemeProvider), body));
    for (const auto& shown : _plan.sections) {
        // The dedicated camera section is built only when camera is the selected section; in all
        // sections or a search it gets an ordinary panel.
        if (shown.section->id == kCameraSection && _section == kCameraSection) {
            SettingRowBuilder builder = [this](int n, QWidget* parent) {
                auto* row = new SettingRow(n, false, parent);
                _rows.push_back(row);
                return row;
            };
            column->addWidget(
                new RearCameraSettingsSection(builder, _settings.parameter(setting::usbPort1Power).value,
                                              _settings.parameter(setting::usbPort2Power).value, body));
            continue;
        }
        column->addWidget(buildSectionPanel(shown, body));
    }
    // When the plan shows nothing, a single card says nothing was found.
    if (_plan.empty()) {
        QFrame* panel = settingsPanel(body);
        panel->setObjectName(QStringLiteral("settings-not-found"));
        auto* c = static_cast<QVBoxLayout*>(panel->layout());
        c->addWidget(settingsGlyph(AppGlyph::searchOff, panel), 0, Qt::AlignHCenter);
        QLabel* title = settingsText(QStringLiteral("Настройки не найдены"), panel, TextTone::primary, true);
        title->setAlignment(Qt::AlignHCenter);
        c->addWidget(title);
        QLabel* hint =
            settingsText(QStringLiteral("Попробуйте другое название или выберите «Все настройки»."), panel,
                         TextTone::secondary);
        hint->setAlignment(Qt::AlignHCenter);
        c->addWidget(hint);
        column->addWidget(panel);
    }
    column->addStretch(1);
    // A change made from a control of the old list may have led here: the
    // old list goes once that control's signal has returned.
    if (QWidget* old = _scroll->takeWidget()) {
        old->hide();
        old->deleteLater();
    }
    _scroll->setWidget(body);
    QTimer::singleShot(0, this, [self = QPointer<SettingsContent>(this), scrolled] {
        if (self)
            self->_scroll->verticalScrollBar()->setValue(scrolled);
    });
}

void SettingsContent::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Example: at width 900 the margins are 20 on each side; below 850 they are 12.
    const int margin = width() >= kWideWidth ? kWideMargin : kNarrowMargin;
    _outer->setContentsMargins(margin, margin, margin, margin);
}

} // namespace zelvo
