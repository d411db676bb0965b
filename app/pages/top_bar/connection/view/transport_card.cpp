/*
 * Builds the transport card for one interface: a heading, a state badge, a description, a
 * Bluetooth device picker for bluetoothSpp only, the connect/disconnect button and the
 * auto-connect switch. Every read goes through the widget's provider scope: the shared connection
 * state, the interface's own link state, and the connection actions. The card refreshes whenever
 * either state changes. press runs the actions' toggle between setting and clearing a busy flag.
 * BluetoothDevices issues callbacks guarded by QPointer and rebuilds its combo box from the
 * selected device plus the fetched names.
 */
#include "app/pages/top_bar/connection/view/transport_card.h"

#include "app/components/navigation/snack_bar.h"
#include "app/components/state/bind.h"
#include "app/components/state/view/provider_scope.h"
#include "app/components/theme/app_theme_scope.h"
#include "app/components/widgets/themed_icon.h"
#include "app/components/widgets/tone_label.h"
#include "app/pages/connection/backend/connection_actions.h"
#include "app/pages/top_bar/connection/view/connection_presentation.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QPointer>
#include <QToolButton>

#include <algorithm>
#include <exception>

namespace zelvo {

namespace {

constexpr int kTitleGlyph = 30;
constexpr int kActionMinWidth = 220;
constexpr int kRefreshGlyph = 20;
constexpr int kCardSpacing = 12;

// Only CDC names its interface in the switch title; every other interface gets the plain title.
QString autoConnectTitle(ExchangeInterface interface) {
    return interface == ExchangeInterface::usbCdc ? QStringLiteral("Автоподключение USB CDC")
                                                  : QStringLiteral("Автоподключение");
}

// These helpers look up the container from the widget on every call, so they work only while the
// widget sits under a provider scope.
ConnectionActions& connectionActions(const QWidget* screen) {
    return state::ProviderScope::containerOf(screen).read(connectionActionsProvider);
}

ConnectionNotifier& connection(const QWidget* screen) {
    return state::ProviderScope::containerOf(screen).read(connectionState);
}

InterfaceConnectionNotifier& link(const QWidget* screen, ExchangeInterface interface) {
    return state::ProviderScope::containerOf(screen).read(connectionProviderFor(interface));
}

// Treats text that is empty or only whitespace as blank.
bool blank(const std::string& text) {
    return QString::fromStdString(text).trimmed().isEmpty();
}

} // namespace

AutomaticConnectionOption::AutomaticConnectionOption(ExchangeInterface interface, QWidget* parent)
    : ConnectionOption(autoConnectTitle(interface), QStringLiteral("Подключаться при обнаружении платформы"),
                       parent),
      _interface(interface) {
    setObjectName(QStringLiteral("connection-auto-") + interfaceEnumName(interface));
    // The switch stays enabled while its change is being saved (a disabled
    // switch would hand the focus on and make the scrolling column jump to
    // it); a change asked for meanwhile is dropped.
    setOnChange([this](bool on) { change(on); });
    // The switch shows autoConnectionOf for this interface, updated through setValue on each
    // model.
    state::bind(
        this, connection(this),
        [interface](const ConnectionModel& model) { return autoConnectionOf(model, interface); },
        [this](bool on) { setValue(on); });
}

// _saving drops any change that arrives while setAutomatic is still running. Afterwards the switch
// is reset from the model, so a failed save snaps back to the stored value.
void AutomaticConnectionOption::change(bool on) {
    if (_saving)
        return;
    _saving = true;
    try {
        // Only std::exception is caught; it shows a snack bar instead of propagating.
        connectionActions(this).setAutomatic(_interface, on);
    } catch (const std::exception&) {
        showSnackBar(this, QStringLiteral("Не удалось сохранить автоподключение"), kSnackBarDuration);
    }
    _saving = false;
    setValue(autoConnectionOf(connection(this).state(), _interface));
}

BluetoothDevices::BluetoothDevices(QWidget* parent) : QWidget(parent) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    column->addWidget(new ToneLabel(QStringLiteral("Сопряжённое устройство"), TextTone::secondary, 12,
                                    QFont::Medium, this));
    auto* row = new QHBoxLayout;
    row->setSpacing(8);
    _list = new QComboBox(this);
    _list->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    _list->setAccessibleName(QStringLiteral("Сопряжённое устройство"));
    row->addWidget(_list, 1);
    _refresh = new QToolButton(this);
    _refresh->setObjectName(QStringLiteral("bluetooth-refresh"));
    _refresh->setToolTip(QStringLiteral("Обновить список устройств"));
    _refresh->setAccessibleName(QStringLiteral("Обновить список устройств"));
    _refresh->setAutoRaise(true);
    _refresh->setIconSize(QSize(kRefreshGlyph, kRefreshGlyph));
    setThemedIcon(_refresh, AppGlyph::refresh, kRefreshGlyph, toneInk(TextTone::secondary));
    row->addWidget(_refresh);
    column->addLayout(row);
    _empty = new ToneLabel(QStringLiteral("Нет сопряжённых устройств. Сохранённый выбор оставлен."),
                           TextTone::secondary, 12, QFont::Normal, this);
    _empty->setWordWrap(true);
    column->addWidget(_empty);
    _errorLabel = new QLabel(this);
    _errorLabel->setWordWrap(true);
    setTextTone(_errorLabel, TextTone::error);
    column->addWidget(_errorLabel);

    // Qt emits activated only for a user's choice, so filling the list in rebuild does not trigger
    // choose.
    connect(_list, &QComboBox::activated, this,
            [this](int index) { choose(_list->itemText(index).toStdString()); });
    connect(_refresh, &QToolButton::clicked, this, [this] { reload(); });
    // The selected name is ignored here: rebuild reads it again from the model.
    state::bind(
        this, connection(this), [](const ConnectionModel& m) { return m.selectedBluetoothDevice; },
        [this](const std::string&) { rebuild(); });
    restoreSelection();
}

void BluetoothDevices::restoreSelection() {
    // The callback may arrive after the widget is gone; QPointer turns null then, and the callback
    // returns early.
    QPointer<BluetoothDevices> self(this);
    connectionActions(this).savedBluetoothDevice(
        [self](const ExchangeOutcome<std::optional<std::string>>& outcome) {
            if (!self)
                return;
            if (!outcome.ok())
                self->_error = QStringLiteral("Не удалось загрузить сохранённое устройство");
            else if (outcome.value && !blank(*outcome.value))
                connection(self).copyWith({.selectedBluetoothDevice = *outcome.value});
            // Loading ends on success and on failure alike, so the list and refresh button are
            // re-enabled either way.
            self->_savedLoading = false;
            self->rebuild();
        });
}

void BluetoothDevices::choose(const std::string& name) {
    // While busy, rebuild disables the list and the refresh button until the callback clears the
    // flag.
    _busy = true;
    rebuild();
    QPointer<BluetoothDevices> self(this);
    connectionActions(this).selectBluetooth(
        name, [self](const ExchangeOutcome<std::optional<std::string>>& outcome) {
            if (!self)
                return;
            // Success clears any earlier error; failure replaces it.
            self->_error = outcome.ok()
                               ? std::nullopt
                               : std::optional<QString>(QStringLiteral("Не удалось выбрать устройство"));
            self->_busy = false;
            self->rebuild();
        });
}

void BluetoothDevices::reload() {
    _busy = true;
    rebuild();
    QPointer<BluetoothDevices> self(this);
    getBluetootDeviceList([self](const ExchangeOutcome<std::vector<std::string>>& outcome) {
        if (!self)
            return;
        if (outcome.ok()) {
            std::vector<std::string> names;
            // Drops blank names and duplicates, keeping first-seen order. Example: {"A", " ", "B",
            // "A"} becomes {"A", "B"}.
            for (const std::string& name : outcome.value)
                if (!blank(name) && std::find(names.begin(), names.end(), name) == names.end())
                    names.push_back(name);
            self->_names = std::move(names);
            self->_listLoaded = true;
            self->_error.reset();
        } else {
            // On failure the previous names and _listLoaded are kept; only the error is shown.
            self->_error = QStringLiteral("Не удалось получить устройства");
        }
        self->_busy = false;
        self->rebuild();
    });
}

void BluetoothDevices::rebuild() {
    const std::string selected = connection(this).state().selectedBluetoothDevice;
    std::vector<std::string> entries;
    // The selected device goes first even when the fetch did not list it, so a saved choice stays
    // visible with no paired devices.
    if (!selected.empty())
        entries.push_back(selected);
    for (const std::string& name : _names)
        if (std::find(entries.begin(), entries.end(), name) == entries.end())
            entries.push_back(name);

    QStringList joined;
    for (const std::string& name : _names)
        joined << QString::fromStdString(name);
    // The object name carries the fetched names and the selection, so it changes with every
    // rebuild.
    _list->setObjectName(QStringLiteral("bluetooth-devices-") + joined.join(QLatin1Char('|')) +
                         QLatin1Char('-') + QString::fromStdString(selected));
    // Blocks the combo's signals while its contents are replaced and its index reset.
    const QSignalBlocker quiet(_list);
    _list->clear();
    for (const std::string& entry : entries)
        _list->addItem(QString::fromStdString(entry));
    // Index 0 is the selected device, since it was pushed first. Index −1 leaves the placeholder
    // showing.
    _list->setCurrentIndex(selected.empty() ? -1 : 0);
    _list->setPlaceholderText(_savedLoading ? QStringLiteral("Загружаем выбор…")
                                            : QStringLiteral("Обновите список"));
    const bool usable = !_busy && !_savedLoading;
    _list->setEnabled(usable);
    _refresh->setEnabled(usable);

    // The empty note appears only after a successful fetch that found no names.
    _empty->setVisible(_listLoaded && _names.empty());
    _errorLabel->setVisible(_error.has_value());
    _errorLabel->setText(_error.value_or(QString()));
}

TransportCard::TransportCard(ExchangeInterface interface, std::optional<int> minimumHeight, QWidget* parent)
    : Card(parent, kPanelPadding, kPanelRadius), _interface(interface) {
    content()->setSpacing(kCardSpacing);
    // A minimum height is set only when one is given; the dashboard passes none.
    if (minimumHeight)
        setMinimumHeight(*minimumHeight);
    setObjectName(QStringLiteral("connection-card-") + interfaceEnumName(interface));
    const bool bluetooth = interface == ExchangeInterface::bluetoothSpp;

    auto* heading = new QHBoxLayout;
    heading->setSpacing(12);
    heading->addWidget(
        new GlyphLabel(bluetooth ? AppGlyph::bluetooth : AppGlyph::usb, kTitleGlyph, TextTone::accent, this));
    heading->addWidget(new ToneLabel(interfaceTitle(interface), TextTone::primary, 22, QFont::Bold, this), 1);
    content()->addLayout(heading);

    _badge = new ConnectionStateBadge(link(this, interface).state().status, this);
    content()->addWidget(_badge, 0, Qt::AlignLeft);

    _description = new ToneLabel(QString(), TextTone::secondary, 13, QFont::Normal, this);
    _description->setWordWrap(true);
    content()->addWidget(_description);

    if (bluetooth)
        content()->addWidget(new BluetoothDevices(this));

    _action = new ConnectionActionButton(this);
    _action->setObjectName(QStringLiteral("connection-action-") + interfaceEnumName(interface));
    _action->setMinimumWidth(kActionMinWidth);
    auto* actionRow = new QHBoxLayout;
    actionRow->addWidget(_action);
    actionRow->addStretch(1);
    content()->addSpacing(4);
    content()->addLayout(actionRow);
    connect(_action, &QAbstractButton::clicked, this, [this] { press(); });

    _automatic = new AutomaticConnectionOption(interface, this);
    content()->addWidget(_automatic);

    // Two bindings are needed: auto-connect and the Bluetooth selection live in the connection
    // model, while status lives in the interface's link model.
    state::bindRecord(this, connection(this), [this](const ConnectionModel&) { refresh(); });
    state::bindRecord(this, link(this, interface), [this](const InterfaceConnectionModel&) { refresh(); });
}

void TransportCard::press() {
    const WorkState status = link(this, _interface).state().status;
    // The same rule that draws the button gates the press, so a click while busy, during
    // auto-connect or while the link is changing does nothing.
    if (!transportAction(status, autoConnectionOf(connection(this).state(), _interface), _busy).enabled)
        return;
    _busy = true;
    // Refreshing before the toggle shows the waiting text and disables the button for as long as
    // toggle runs.
    refresh();
    try {
        // The status passed is the one read before busy was set, which tells toggle which way to
        // switch.
        connectionActions(this).toggle(_interface, status);
    } catch (const std::exception&) {
        showSnackBar(this, QStringLiteral("Не удалось изменить подключение"));
    }
    _busy = false;
    refresh();
}

void TransportCard::refresh() {
    const WorkState status = link(this, _interface).state().status;
    const ConnectionModel& model = connection(this).state();
    setHighlighted(status == WorkState::connected);
    _badge->setState(status);

    if (_interface == ExchangeInterface::bluetoothSpp)
        _description->setText(model.selectedBluetoothDevice.empty()
                                  ? QStringLiteral("Выберите устройство аудиоплатформы")
                                  : QString::fromStdString(model.selectedBluetoothDevice));
    else
        _description->setText(QStringLiteral("Прямое подключение аудиоплатформы кабелем USB"));

    const TransportActionLook look = transportAction(status, autoConnectionOf(model, _interface), _busy);
    _action->setText(look.text);
    _action->setAccessibleName(look.text);
    _action->setGlyph(look.disconnects ? AppGlyph::linkOff : AppGlyph::link);
    _action->setEnabled(look.enabled);
    // The text and glyph change length between states, so the layout is asked to measure the
    // button again.
    _action->updateGeometry();
}

} // namespace zelvo
