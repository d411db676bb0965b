#pragma once

#include "app/components/clock/ui_clock.h"
#include "app/components/state/state_notifier.h"
#include "app/components/state/subscription.h"
#include "app/driver/transmitter.h"
#include "app/pages/top_bar/register/backend/register_model.h"

#include <QIcon>
#include <QString>
#include <QWidget>

#include <optional>
#include <vector>

class QAbstractButton;
class QComboBox;
class QLabel;

namespace zelvo {

namespace state {
class ProviderContainer;
}
class GlyphLabel;
class RegisterBits;
class RegisterNumberCard;
class RegisterRepository;
class RegisterTag;
class ToggleSwitch;
class ToneLabel;

// What the register screen holds while it is open.
struct RegisterViewModel {
    ControlDevice device = ControlDevice::dacAk4440;
    int64_t address = 0; // the last valid address
    int64_t value = 0;   // the last valid value
    // Raised by every change the user makes; a read result counts only while
    // it is unchanged.
    int64_t generation = 0;
    bool autoRead = false;
    bool reading = false;
    bool readAgain = false;
    std::optional<QString> addressError;
    std::optional<QString> valueError;
    std::optional<QString> error;
    QString message = QStringLiteral("Готово к чтению");
};

// The diagnostics tool "registers": reads and writes one register of one of
// the platform's chips, the number in HEX and DEC and bit by bit. At most one
// read runs at a time; an optional auto-read follows address and chip changes
// after 250 ms of quiet.
class RegisterView : public QWidget {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kAutoReadDelay{250};

    explicit RegisterView(QWidget* parent = nullptr);

    const RegisterViewModel& model() const { return _state.state(); }

    void changeNumber(const QString& text, int base, bool address);
    void step(int delta, bool address);
    void selectChip(ControlDevice chip);
    void toggleBit(int bit);
    void setAutoRead(bool on);
    void read();
    void write();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void scheduleRead();
    void cancelScheduledRead();
    void syncAddress();
    void syncValue();
    void render(const RegisterViewModel& m);
    void showSpinner();
    bool connected() const;

    state::ProviderContainer& _container;
    clock::UiClock& _clock;
    RegisterRepository& _repository;
    DeviceCommandSender _send;
    state::StateNotifier<RegisterViewModel> _state{RegisterViewModel{}};
    clock::Timer _readTimer;
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);

    QWidget* _controls;
    QComboBox* _chips;
    QAbstractButton* _read;
    QAbstractButton* _write;
    RegisterTag* _bus;
    RegisterTag* _addressBits;
    RegisterTag* _dataBits;
    ToggleSwitch* _auto;
    GlyphLabel* _statusIcon;
    ToneLabel* _status;
    RegisterNumberCard* _addressCard;
    RegisterNumberCard* _valueCard;
    RegisterBits* _bits;
    QWidget* _cardsBox;
    int _layoutKey = -1;
    // "Прочитать" shows its download icon, or a turning spinner while reading;
    // the spinner's frames are drawn in `_spinnerInk`, the accent they were
    // drawn for.
    std::vector<QIcon> _spinner;
    QColor _spinnerInk;
    clock::Timer _spinTimer;
    int _spinStep = 0;

public:
    ~RegisterView() override;
};

} // namespace zelvo
