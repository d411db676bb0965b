/*
 * Builds the register screen, which reads and writes one register of a chosen chip, and drives it
 * from one RegisterViewModel held in `_state`. The handlers for user edits (changeNumber, step,
 * selectChip, toggleBit) each change the model and raise `generation`, and the bound render()
 * repaints buttons, tags, status, card errors and bits from the model. The hex and dec fields are
 * the exception: only syncAddress and syncValue write their text, so a field being typed in is
 * left alone. A read goes to the repository asynchronously, and the reply counts only if chip,
 * address and generation are unchanged. A read asked for while one runs is remembered in
 * `readAgain` and repeated afterwards.
 */
#include "app/pages/top_bar/register/view/register.h"

#include "app/components/controls/toggle_switch.h"
#include "app/components/navigation/page_activity.h"
#include "app/components/state/bind.h"
#include "app/components/state/view/provider_scope.h"
#include "app/components/theme/app_theme_scope.h"
#include "app/components/utilities/responsive.h"
#include "app/components/widgets/busy_arc.h"
#include "app/components/widgets/card.h"
#include "app/components/widgets/flow_layout.h"
#include "app/components/widgets/themed_icon.h"
#include "app/components/widgets/tone_label.h"
#include "app/driver/connection_state.h"
#include "app/pages/top_bar/register/backend/register_repository.h"
#include "app/pages/top_bar/register/view/register_widgets.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QGridLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>

namespace zelvo {

namespace {

// resizeEvent puts the chip box and the action buttons on one row from this width, and only while
// the text scale is below kRegisterSideBySideTextScale.
constexpr int kControlsSideBySide = 760;
// From this width, at the same text-scale limit, resizeEvent puts the value card beside the
// address card.
constexpr int kCardsSideBySide = 850;
constexpr double kRegisterSideBySideTextScale = 1.5;
// The chip list shrinks to this many characters before the row overflows.
constexpr int kChipListMinimumCharacters = 8;
// Pixel size of the action button icons and of every spinner frame drawn by showSpinner.
constexpr int kRegisterActionGlyph = 18;
// The read button's icon at rest; render restores it when the spinner stops.
constexpr AppGlyph kRegisterReadGlyph = AppGlyph::downloading;

// The same text as the model's default message; it is set whenever the address or the chip
// changes.
const char* kReady = "Готово к чтению";
const char* kValueChanged = "Значение изменено";

// Returns nothing for a valid number, a prompt when the field is empty, and otherwise the allowed
// range. For example, if max is 255 for 8 data bits, the message ends in "255".
std::optional<QString> numberError(const QString& text, bool valid, int64_t max, bool address) {
    if (valid)
        return std::nullopt;
    if (text.isEmpty())
        return address ? QStringLiteral("Введите адрес") : QStringLiteral("Введите значение");
    return QStringLiteral("Допустимо от 0 до %1").arg(max);
}

// The object name is the key each button is found by; the minimum height of 38 keeps both actions
// the same height.
QPushButton* actionButton(const QString& key, const QString& text, AppGlyph icon, QWidget* parent) {
    auto* button = new QPushButton(text, parent);
    button->setObjectName(key);
    setThemedIcon(button, icon, kRegisterActionGlyph);
    button->setCursor(Qt::PointingHandCursor);
    button->setMinimumHeight(38);
    return button;
}

} // namespace

// The clock, repository and command sender are read once from the provider container found through
// the parent passed in.
RegisterView::RegisterView(QWidget* parent)
    : QWidget(parent), _container(state::ProviderScope::containerOf(parent)),
      _clock(_container.read(clock::uiClockProvider)),
      _repository(_container.read(registerRepositoryProvider)),
      _send(_container.read(deviceCommandSenderProvider)) {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    // All content sits in a scroll area, so a narrow or short window scrolls instead of squeezing
    // the cards.
    auto* scroll = cardScrollArea(QStringLiteral("register-scroll"), this);
    QWidget* content = scroll->widget();
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(14);

    // Control panel: chip, actions, tags and auto-read, status.
    Card* panel = registerPanel(content, 12);
    QVBoxLayout* panelColumn = panel->content();
    _controls = new QWidget(panel);
    auto* controls = new QGridLayout(_controls);
    controls->setContentsMargins(0, 0, 0, 0);
    controls->setSpacing(10);
    auto* chipBox = new QWidget(_controls);
    auto* chipRow = new QHBoxLayout(chipBox);
    chipRow->setContentsMargins(0, 0, 0, 0);
    chipRow->addWidget(new GlyphLabel(AppGlyph::memory, 20, TextTone::accent, chipBox));
    chipRow->addWidget(
        new ToneLabel(QStringLiteral("Устройство"), TextTone::secondary, 13, QFont::DemiBold, chipBox));
    _chips = new QComboBox(chipBox);
    _chips->setObjectName(QStringLiteral("register-device"));
    // Together with the minimum length of kChipListMinimumCharacters, this lets the chip list
    // shrink and never forces the row wider.
    _chips->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    _chips->setMinimumContentsLength(kChipListMinimumCharacters);
    _chips->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Rows follow the order of ControlDevice::values(). The activated handler indexes values() by
    // row, and render selects a row by device.index(), so index() must equal that position.
    for (ControlDevice chip : ControlDevice::values())
        _chips->addItem(QString::fromStdString(chip.screenLabel()), chip.index());
    chipRow->addWidget(_chips, 1);
    auto* actions = new QWidget(_controls);
    auto* actionRow = new QHBoxLayout(actions);
    actionRow->setContentsMargins(0, 0, 0, 0);
    _read = actionButton(QStringLiteral("register-read"), QStringLiteral("Прочитать"), kRegisterReadGlyph,
                         actions);
    _write = actionButton(QStringLiteral("register-write"), QStringLiteral("Записать"), AppGlyph::arrowUp,
                          actions);
    actionRow->addWidget(_read);
    actionRow->addWidget(_write);
    // Starts in the side-by-side position. resizeEvent later finds the two widgets as grid items 0
    // and 1, so chipBox must stay the first one added.
    controls->addWidget(chipBox, 0, 0);
    controls->addWidget(actions, 0, 1);
    panelColumn->addWidget(_controls);

    // Tags, then the auto-read switch: one line when there is room, more when narrow.
    auto* tagsBox = new QWidget(panel);
    // The flow layout wraps the three tags and the auto-read box onto further lines when the panel
    // is narrow.
    auto* tags = new FlowLayout(tagsBox, 8, 8);
    tags->setContentsMargins(0, 0, 0, 0);
    // The tags start empty; render fills in the bus and the bit widths for the current chip.
    _bus = new RegisterTag(QString(), tagsBox);
    _addressBits = new RegisterTag(QString(), tagsBox);
    _dataBits = new RegisterTag(QString(), tagsBox);
    tags->addWidget(_bus);
    tags->addWidget(_addressBits);
    tags->addWidget(_dataBits);
    auto* autoBox = new QWidget(tagsBox);
    auto* autoRow = new QHBoxLayout(autoBox);
    // The left margin of 8 keeps the switch's texts apart from the last tag when they share a
    // line.
    autoRow->setContentsMargins(8, 0, 0, 0);
    auto* autoTexts = new QVBoxLayout;
    autoTexts->setSpacing(0);
    autoTexts->addWidget(
        new ToneLabel(QStringLiteral("Авточтение"), TextTone::primary, 13, QFont::DemiBold, autoBox));
    autoTexts->addWidget(
        new ToneLabel(QStringLiteral("При смене адреса"), TextTone::secondary, 11, QFont::Normal, autoBox));
    autoRow->addLayout(autoTexts);
    // The switch only requests a change; setAutoRead stores it in the model, and render sets the
    // checked state back from there.
    _auto = new ToggleSwitch(autoBox);
    _auto->setObjectName(QStringLiteral("register-auto-read"));
    _auto->setAccessibleName(QStringLiteral("Авточтение"));
    autoRow->addWidget(_auto);
    tags->addWidget(autoBox);
    panelColumn->addWidget(tagsBox);

    auto* statusRow = new QHBoxLayout;
    _statusIcon = new GlyphLabel(AppGlyph::info, 18, TextTone::secondary, panel);
    statusRow->addWidget(_statusIcon);
    _status = new ToneLabel(QString(), TextTone::secondary, 13, QFont::Normal, panel);
    // An ignored horizontal policy makes long status text wrap instead of widening the panel.
    _status->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    _status->setObjectName(QStringLiteral("register-message"));
    _status->setWordWrap(true);
    statusRow->addWidget(_status, 1);
    panelColumn->addLayout(statusRow);
    column->addWidget(panel);

    // The two number cards and the bits.
    _cardsBox = new QWidget(content);
    auto* cards = new QGridLayout(_cardsBox);
    cards->setContentsMargins(0, 0, 0, 0);
    cards->setSpacing(14);
    _addressCard = new RegisterNumberCard(QStringLiteral("Адрес регистра"),
                                          QStringLiteral("register-address"), AppGlyph::hub, _cardsBox);
    _valueCard = new RegisterNumberCard(QStringLiteral("Значение"), QStringLiteral("register-value"),
                                        AppGlyph::tune, _cardsBox);
    // Stacked to begin with; resizeEvent moves the value card beside the address card once the
    // width allows it.
    cards->addWidget(_addressCard, 0, 0);
    cards->addWidget(_valueCard, 1, 0);
    column->addWidget(_cardsBox);
    _bits = new RegisterBits(content);
    column->addWidget(_bits);
    column->addStretch(1);

    outer->addWidget(scroll);

    // The cards and the bit grid only report edits through these callbacks; this view alone
    // changes the model.
    _addressCard->change = [this](const QString& text, int base) { changeNumber(text, base, true); };
    _addressCard->step = [this](int delta) { step(delta, true); };
    _valueCard->change = [this](const QString& text, int base) { changeNumber(text, base, false); };
    _valueCard->step = [this](int delta) { step(delta, false); };
    _bits->toggle = [this](int bit) { toggleBit(bit); };
    // activated fires only on a user's choice, not on render's setCurrentIndex, so the two do not
    // loop.
    connect(_chips, &QComboBox::activated, this, [this](int index) {
        if (index >= 0)
            selectChip(ControlDevice::values()[index]);
    });
    connect(_read, &QAbstractButton::clicked, this, &RegisterView::read);
    connect(_write, &QAbstractButton::clicked, this, &RegisterView::write);
    connect(_auto, &ToggleSwitch::changeRequested, this, &RegisterView::setAutoRead);

    // The field texts are written here before binding, because render never writes them.
    syncAddress();
    syncValue();
    // Every model change repaints through render.
    state::bindRecord(this, _state, [this](const RegisterViewModel& m) { render(m); });
    // Button enablement depends on connected(), which is not part of the model, so a change of the
    // general connection status also triggers a repaint.
    state::bind(
        this, _container.read(connectionState), [](const ConnectionModel& m) { return m.generalStatus; },
        [this](WorkState) { render(_state.state()); });
}

// Clearing the shared flag makes a repository reply that arrives after destruction return without
// touching this object. Cancelling the timer stops a pending auto-read.
RegisterView::~RegisterView() {
    *_alive = false;
    _readTimer.cancel();
}

bool RegisterView::connected() const {
    return _container.read(connectionState).state().generalStatus == WorkState::connected;
}

// setBits runs first, so the tag, the validators and the range line match the chip's width before
// the text is set. For example, address 5 on a 16-bit address shows as "0005".
void RegisterView::syncAddress() {
    const RegisterViewModel& m = _state.state();
    _addressCard->setBits(m.device.addressBits());
    _addressCard->hex()->setText(registerHex(m.address, m.device.addressBits()));
    _addressCard->dec()->setText(QString::number(m.address));
}

void RegisterView::syncValue() {
    const RegisterViewModel& m = _state.state();
    _valueCard->setBits(m.device.dataBits());
    _valueCard->hex()->setText(registerHex(m.value, m.device.dataBits()));
    _valueCard->dec()->setText(QString::number(m.value));
}

// Validates typed text against the chip's width and keeps the model's number at the last valid
// value. For example, "300" typed in dec for 8 data bits with a max of 255 is invalid: the hex
// field is cleared, valueError gets the range message, and `value` stays as it was.
void RegisterView::changeNumber(const QString& text, int base, bool address) {
    const RegisterViewModel& now = _state.state();
    const int bits = address ? now.device.addressBits() : now.device.dataBits();
    const int64_t max = registerMax(bits);
    const auto number = parseRegisterNumber(text, base);
    const bool valid = number && *number >= 0 && *number <= max;
    // An auto-read is due only when a valid address actually differs from the stored one.
    const bool autoReadDue = valid && address && *number != now.address;
    const auto message = numberError(text, valid, max, address);
    // The other field of the card follows; the edited one is left as typed.
    RegisterNumberCard* card = address ? _addressCard : _valueCard;
    // A hex edit writes the decimal into the dec field, and a dec edit writes padded hex into the
    // hex field. An invalid number clears the other field.
    QLineEdit* other = base == 16 ? card->dec() : card->hex();
    other->setText(!valid ? QString() : base == 16 ? QString::number(*number) : registerHex(*number, bits));
    // Raising `generation` makes any reply to an earlier read stale, even one for the same
    // address.
    _state.modify([&](RegisterViewModel& m) {
        ++m.generation;
        m.error.reset();
        if (address) {
            m.addressError = message;
            if (valid)
                m.address = *number;
            m.message = QString::fromUtf8(kReady);
        } else {
            m.valueError = message;
            if (valid)
                m.value = *number;
            m.message = QString::fromUtf8(kValueChanged);
        }
    });
    // Value edits never touch reading.
    if (!address)
        return;
    // A valid but unchanged address does neither, so a timer that is already pending keeps
    // running.
    if (autoReadDue)
        scheduleRead();
    if (!valid)
        cancelScheduledRead();
}

// Steps from the last valid number, not from the typed text, and syncAddress or syncValue then
// overwrites that text. The mask wraps the number. For example, if registerMax(8) is 255, then 255
// + 1 gives 0, and 0 − 1 gives −1 & 255, which is 255.
void RegisterView::step(int delta, bool address) {
    _state.modify([&](RegisterViewModel& m) {
        ++m.generation;
        m.error.reset();
        if (address) {
            // Stepping clears any address error and always schedules a read, even when the number
            // was not changed by typing first.
            m.address = (m.address + delta) & registerMax(m.device.addressBits());
            m.addressError.reset();
            m.message = QString::fromUtf8(kReady);
        } else {
            m.value = (m.value + delta) & registerMax(m.device.dataBits());
            m.valueError.reset();
            m.message = QString::fromUtf8(kValueChanged);
        }
    });
    if (address) {
        syncAddress();
        scheduleRead();
    } else {
        syncValue();
    }
}

// Choosing the same chip changes nothing.
void RegisterView::selectChip(ControlDevice chip) {
    if (chip == _state.state().device)
        return;
    // Address and value reset to 0 because the old numbers may not fit the new chip's widths.
    _state.modify([&](RegisterViewModel& m) {
        m.device = chip;
        m.address = 0;
        m.value = 0;
        ++m.generation;
        m.addressError.reset();
        m.valueError.reset();
        m.error.reset();
        m.message = QString::fromUtf8(kReady);
    });
    syncAddress();
    syncValue();
    scheduleRead();
}

// Ignored while the value is invalid; the bit cells are disabled then too. XOR flips just this
// bit, which is below dataBits because cells exist only for those bits.
void RegisterView::toggleBit(int bit) {
    if (_state.state().valueError)
        return;
    _state.modify([&](RegisterViewModel& m) {
        m.value ^= int64_t{1} << bit;
        ++m.generation;
        m.error.reset();
        m.message = QString::fromUtf8(kValueChanged);
    });
    syncValue();
}

// Switching on does not read at once; the next address or chip change does. Switching off also
// drops a pending timer and a queued repeat.
void RegisterView::setAutoRead(bool on) {
    if (!on)
        cancelScheduledRead();
    _state.modify([&](RegisterViewModel& m) { m.autoRead = on; });
}

// The model is modified only when `readAgain` is set, so there is no change when there is nothing
// to clear.
void RegisterView::cancelScheduledRead() {
    _readTimer.cancel();
    if (_state.state().readAgain)
        _state.modify([](RegisterViewModel& m) { m.readAgain = false; });
}

// Each call restarts the kAutoReadDelay wait, so a burst of steps or keystrokes leads to one read
// after the input goes quiet. No timer is set while auto-read is off, the link is down, or the
// address is invalid.
void RegisterView::scheduleRead() {
    _readTimer.cancel();
    const RegisterViewModel& m = _state.state();
    if (!m.autoRead || !connected() || m.addressError)
        return;
    _readTimer = _clock.singleShot(kAutoReadDelay, [this] { read(); });
}

// Does nothing when disconnected, when the address is invalid, or when PageActivity::of(this)
// yields false.
void RegisterView::read() {
    const RegisterViewModel& now = _state.state();
    if (!connected() || now.addressError || !PageActivity::of(this))
        return;
    // The read button is disabled while reading, so this path is reached by the timer. The request
    // is remembered only when auto-read is on.
    if (now.reading) {
        const bool again = now.autoRead;
        _state.modify([&](RegisterViewModel& m) { m.readAgain = again; });
        return;
    }
    // This read covers any pending auto-read.
    _readTimer.cancel();
    // Chip, address and generation are captured so the reply can be matched against the model as
    // it is when the reply arrives.
    const ControlDevice chip = now.device;
    const int64_t address = now.address;
    const int64_t generation = now.generation;
    _state.modify([](RegisterViewModel& m) {
        m.reading = true;
        m.readAgain = false;
        m.error.reset();
    });
    _repository.read(
        chip, address, [this, alive = _alive, chip, address, generation](RegisterReadResult result) {
            if (!*alive)
                return;
            const RegisterViewModel& m = _state.state();
            // A reply asked for before the user's last change is not this screen's any more.
            const bool current = m.generation == generation && m.device == chip && m.address == address &&
                                 result.failure != RegisterReadResult::Failure::superseded;
            if (current) {
                // A value is accepted only if it fits the chip that was asked. A value out of
                // range and no value at all give different errors.
                if (result.value && *result.value >= 0 && *result.value <= registerMax(chip.dataBits())) {
                    _state.modify([&](RegisterViewModel& next) {
                        next.value = *result.value;
                        next.valueError.reset();
                        next.message = QStringLiteral("Прочитано с платформы");
                    });
                    syncValue();
                } else {
                    _state.modify([&](RegisterViewModel& next) {
                        next.error =
                            result.value
                                ? QStringLiteral("Получено значение вне диапазона выбранного устройства.")
                                : QStringLiteral("Платформа не ответила. Повторите чтение.");
                    });
                }
            }
            // A queued repeat runs only if auto-read is still on, the link is up and the address
            // is valid. This is how a read catches up with an address changed while the previous
            // read was running.
            const RegisterViewModel& after = _state.state();
            const bool again = after.readAgain && after.autoRead && connected() && !after.addressError;
            // `reading` must be cleared before the repeat, or read() would only queue another
            // repeat.
            _state.modify([](RegisterViewModel& next) {
                next.reading = false;
                next.readAgain = false;
            });
            if (again)
                read();
        });
}

// Blocked while a read runs or while either number is invalid. The command is sent without waiting
// for any reply, and the status only says it was sent.
void RegisterView::write() {
    const RegisterViewModel& m = _state.state();
    if (!connected() || m.reading || m.addressError || m.valueError)
        return;
    _send(registerWriteCommand(m.device, m.address, m.value));
    _state.modify([](RegisterViewModel& next) {
        next.error.reset();
        next.message = QStringLiteral("Команда записи отправлена");
    });
}

// Frames are redrawn when there are none yet or when the accent colour differs from the one they
// were drawn in. `_spinStep` picks the frame.
void RegisterView::showSpinner() {
    // The theme may have changed since the frames were drawn.
    const QColor ink = appColors(this).accent();
    if (_spinner.empty() || ink != _spinnerInk) {
        _spinner = busyArcIcons(ink, kRegisterActionGlyph);
        _spinnerInk = ink;
    }
    _read->setIcon(_spinner[static_cast<size_t>(_spinStep)]);
}

// Paints everything except the field texts from the model. connected() is read fresh on each call.
void RegisterView::render(const RegisterViewModel& m) {
    const bool linked = connected();
    const bool canRead = linked && !m.reading && !m.addressError;
    _chips->setCurrentIndex(m.device.index());
    _read->setEnabled(canRead);
    _read->setText(m.reading ? QStringLiteral("Чтение…") : QStringLiteral("Прочитать"));
    // The spinner starts only on the change into reading and stops on the change out of it. When
    // it stops, the static read icon is put back.
    if (m.reading && !_spinTimer.active()) {
        _spinStep = 0;
        showSpinner();
        _spinTimer = _clock.periodic(kBusyArcStep, [this] {
            _spinStep = (_spinStep + 1) % kBusyArcSteps;
            showSpinner();
        });
    } else if (!m.reading && _spinTimer.active()) {
        _spinTimer.cancel();
        setThemedIcon(_read, kRegisterReadGlyph, kRegisterActionGlyph);
    }
    // Writing needs everything reading needs, plus a valid value.
    _write->setEnabled(canRead && !m.valueError);
    _bus->setText(QString::fromStdString(registerBus(m.device)));
    _addressBits->setText(QStringLiteral("Адрес %1 бит").arg(m.device.addressBits()));
    _dataBits->setText(QStringLiteral("Значение %1 бит").arg(m.device.dataBits()));
    _auto->setChecked(m.autoRead);
    // The status shows, in order of priority, the error, then the reading text, then the last
    // message.
    const TextTone tone = m.error ? TextTone::error : TextTone::secondary;
    _statusIcon->setGlyph(m.error ? AppGlyph::error : m.reading ? AppGlyph::downloading : AppGlyph::info);
    _statusIcon->setTone(tone);
    _status->setTone(tone);
    _status->setText(m.error     ? *m.error
                     : m.reading ? QStringLiteral("Получаем значение регистра…")
                                 : m.message);
    _addressCard->setError(m.addressError);
    _valueCard->setError(m.valueError);
    // The bits show the last valid value, but are disabled while the typed value is invalid.
    _bits->set(m.device.dataBits(), m.value, !m.valueError);
}

// Bit 1 of the key means the controls share a row, and bit 2 means the cards sit side by side.
// Both also need a text scale below 1.5. For example, a width of 800 at scale 1.0 gives key 1: one
// control row with the cards stacked. The starting `_layoutKey` of −1 forces the first
// arrangement.
void RegisterView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    const bool wideText = Responsive::textScale(this) < kRegisterSideBySideTextScale;
    const int key = (width() >= kControlsSideBySide && wideText ? 1 : 0) |
                    (width() >= kCardsSideBySide && wideText ? 2 : 0);
    if (key == _layoutKey)
        return;
    _layoutKey = key;
    auto* controls = static_cast<QGridLayout*>(_controls->layout());
    QWidget* chipBox = controls->itemAt(0)->widget();
    QWidget* actions = controls->itemAt(1)->widget();
    // Removing both widgets and adding chipBox first keeps chipBox as item 0, which the next call
    // relies on.
    controls->removeWidget(chipBox);
    controls->removeWidget(actions);
    controls->addWidget(chipBox, 0, 0);
    controls->addWidget(actions, key & 1 ? 0 : 1, key & 1 ? 1 : 0);
    auto* cards = static_cast<QGridLayout*>(_cardsBox->layout());
    cards->removeWidget(_addressCard);
    cards->removeWidget(_valueCard);
    cards->addWidget(_addressCard, 0, 0);
    cards->addWidget(_valueCard, key & 2 ? 0 : 1, key & 2 ? 1 : 0);
}

} // namespace zelvo
