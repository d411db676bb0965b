/*
 * Builds the body of the CAN settings dialog and opens it as a modal. The constructor makes the
 * dialog frame with a Готово button, then binds to the CAN state notifier and to the link status
 * so that either one calls rebuild. rebuild deletes every control in the body and creates them
 * again from a snapshot of CanStateModel: two selections, two switches and the three-level vehicle
 * profile (maker, model, generation). Each control writes back through a setter on the notifier.
 * canSetup picks the provider container from the nearest ProviderScope, or else the app's, and
 * ties done to dismissing the dialog.
 */
#include "app/pages/can_bus/view/can_settings.h"

#include "app/components/controls/toggle_switch.h"
#include "app/components/navigation/modal_dialog.h"
#include "app/components/state/app_ref.h"
#include "app/components/state/bind.h"
#include "app/components/state/view/provider_scope.h"
#include "app/components/theme/app_theme_scope.h"
#include "app/components/theme/text_styles.h"
#include "app/components/widgets/text_tone.h"
#include "app/driver/connection_state.h"
#include "app/pages/can_bus/backend/can_const.h"
#include "app/pages/can_bus/backend/can_provider.h"
#include "app/pages/can_bus/backend/vehicle/car_list.h"
#include "app/pages/can_bus/view/can_frame_style.h"

#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <functional>

namespace zelvo {

namespace {

// Width of the form content. The frame adds kDialogFramePadding on each side, so the dialog is 560
// + 2 × padding wide.
constexpr int kContentWidth = 560;

// Prefers the container of the nearest ProviderScope above the widget, so a dialog opened inside a
// scoped page reads that page's providers. A null widget, or no scope, falls back to the app-wide
// container.
state::ProviderContainer& settingsContainerFor(const QWidget* widget) {
    if (state::ProviderScope* scope = widget ? state::ProviderScope::of(widget) : nullptr)
        return scope->container();
    return appRef.container();
}

// A full-width selection under its label; its key is the label, "-" and the
// stored index, so a value changed from outside makes a new control.
QComboBox* selection(const QString& label, const std::vector<QString>& texts, int64_t index, bool enabled,
                     std::function<void(int64_t)> changed, QWidget* parent, QVBoxLayout* into) {
    into->addWidget(new QLabel(label, parent));
    auto* box = new QComboBox(parent);
    box->setObjectName(label + QStringLiteral("-%1").arg(index));
    for (const QString& text : texts)
        box->addItem(text);
    // A stored index outside the list leaves the box with no current item instead of clamping. For
    // example, 5 with four texts, or any negative value, gives -1.
    box->setCurrentIndex(index >= 0 && index < static_cast<int64_t>(texts.size()) ? static_cast<int>(index)
                                                                                  : -1);
    box->setEnabled(enabled);
    // Disabled boxes get no handler. activated fires only on a user choice, so setting the current
    // index above does not write back.
    if (enabled)
        QObject::connect(box, &QComboBox::activated, parent, [changed](int i) { changed(i); });
    into->addWidget(box);
    return box;
}

// Adds a row with the title and a wrapped secondary subtitle on the left and a ToggleSwitch on the
// right.
void toggle(const QString& title, const QString& subtitle, bool on, bool enabled, std::function<void()> flip,
            const char* name, QWidget* parent, QVBoxLayout* into) {
    auto* row = new QHBoxLayout;
    auto* texts = new QVBoxLayout;
    texts->addWidget(new QLabel(title, parent));
    auto* sub = new QLabel(subtitle, parent);
    sub->setWordWrap(true);
    setTextTone(sub, TextTone::secondary);
    texts->addWidget(sub);
    row->addLayout(texts, 1);
    auto* sw = new ToggleSwitch(parent);
    sw->setObjectName(QString::fromUtf8(name));
    sw->setChecked(on);
    sw->setEnabled(enabled);
    // The requested value is ignored: flip toggles the stored setting, and the switch is not
    // checked here, so it keeps showing `on` until the controls are rebuilt.
    QObject::connect(sw, &ToggleSwitch::changeRequested, parent, [flip](bool) { flip(); });
    row->addWidget(sw);
    into->addLayout(row);
}

// Collects the `name` of each row (makers, models or generations) as QStrings for a selection.
template <class Rows> std::vector<QString> names(const Rows& rows) {
    std::vector<QString> list;
    for (const auto& row : rows)
        list.push_back(QString::fromStdString(row.name));
    return list;
}

} // namespace

// The frame width is the content width plus the padding on both sides. The Готово button only
// emits done; the caller decides how to close.
CanSetup::CanSetup(state::ProviderContainer& container, QWidget* parent)
    : QWidget(parent), _container(container) {
    setObjectName(QStringLiteral("can-setup"));
    const DialogFrame frame =
        dialogFrame(QString::fromUtf8("Параметры CAN-шины"), kContentWidth + 2 * kDialogFramePadding, this,
                    QStringLiteral("can-setup-title"));
    _body = frame.body;
    auto* ready = dialogAction(QString::fromUtf8("Готово"), QStringLiteral("can-setup-done"), false, this);
    connect(ready, &QPushButton::clicked, this, &CanSetup::done);
    frame.actions->addWidget(ready);

    // Both bindings lead to rebuild: any change of the CAN state record, and the connection model
    // reduced to whether the link is connected.
    state::bindRecord(this, container.read(canStatePrdr), [this](const CanStateModel&) { rebuild(); });
    state::bind(
        this, container.read(connectionState),
        [](const ConnectionModel& m) { return m.generalStatus == WorkState::connected; },
        [this](bool) { rebuild(); });
}

void CanSetup::rebuild() {
    // The control that reported a change may be the one replaced here: old
    // controls go once the current event is done.
    QWidget* content = _body->parentWidget();
    // Empties a layout recursively with takeAt(0) until nothing is left. Widgets are hidden at
    // once and deleted later. Nested layouts are emptied before their item is deleted.
    const std::function<void(QLayout*)> clear = [&clear](QLayout* layout) {
        while (QLayoutItem* item = layout->takeAt(0)) {
            if (QWidget* widget = item->widget()) {
                widget->hide();
                widget->deleteLater();
            }
            if (QLayout* inner = item->layout())
                clear(inner);
            delete item;
        }
    };
    clear(_body);
    CanStateModelNotifier& can = _container.read(canStatePrdr);
    // A copy of the state, so every control built below reflects the same snapshot.
    const CanStateModel m = can.state();
    const bool connected = _container.read(connectionState).state().generalStatus == WorkState::connected;
    // Without a link, a hint goes first and every control below is built disabled; the selections
    // get no change handler.
    if (!connected) {
        auto* hint =
            new QLabel(QString::fromUtf8("Для изменения параметров подключите аудиоплатформу."), content);
        hint->setObjectName(QStringLiteral("can-setup-hint"));
        hint->setWordWrap(true);
        setTextTone(hint, TextTone::secondary);
        _body->addWidget(hint);
    }
    std::vector<QString> speeds, frames;
    // Option texts come from the canSpeed and framesInPacked tables; the stored index picks one of
    // them.
    for (auto s : canSpeed)
        speeds.push_back(QString::fromUtf8(s.data(), static_cast<int>(s.size())));
    for (auto f : framesInPacked)
        frames.push_back(QString::fromUtf8(f.data(), static_cast<int>(f.size())));
    selection(
        QString::fromUtf8("Скорость CAN"), speeds, m.speed, connected, [&can](int64_t i) { can.setSpeed(i); },
        content, _body);
    selection(
        QString::fromUtf8("Кадров в пакете"), frames, m.framesInPacked, connected,
        [&can](int64_t i) { can.setFramesInPacked(i); }, content, _body);
    toggle(
        QString::fromUtf8("Автоподключение"), QString::fromUtf8("Подключать CAN при запуске аудиоплатформы"),
        m.autoConnect, connected, [&can] { can.setAutoConnect(); }, "can-setup-auto", content, _body);
    toggle(
        QString::fromUtf8("Передача в CAN-шину"),
        QString::fromUtf8(
            "Разрешает платформе отправлять кадры в автомобиль. Включайте только при необходимости."),
        m.txPermision, connected, [&can] { can.setTxPermision(); }, "can-setup-tx", content, _body);
    auto* line = new QFrame(content);
    line->setFrameShape(QFrame::HLine);
    _body->addWidget(line);
    auto* heading = new QLabel(QString::fromUtf8("Профиль автомобиля"), content);
    heading->setFont(pixelFont(font(), 14, QFont::DemiBold));
    setTextTone(heading, TextTone::accent);
    _body->addWidget(heading);
    // An out-of-range maker or model index falls back to the first entry so the dependent lists
    // can still be filled. For example, with manufacturer 7 and five makers, Марка shows no item
    // while Модель lists the models of makers[0].
    const auto& makers = carManufacturer();
    const CarManufacturer& maker = m.manufacturer >= 0 && m.manufacturer < static_cast<int64_t>(makers.size())
                                       ? makers[m.manufacturer]
                                       : makers[0];
    const CarModel& model = m.model >= 0 && m.model < static_cast<int64_t>(maker.models.size())
                                ? maker.models[m.model]
                                : maker.models[0];
    // Each profile level lists the children of the level above, so a new maker or model changes
    // what the next boxes offer once the controls are rebuilt.
    selection(
        QString::fromUtf8("Марка"), names(makers), m.manufacturer, connected,
        [&can](int64_t i) { can.setCarManufacturer(i); }, content, _body);
    selection(
        QString::fromUtf8("Модель"), names(maker.models), m.model, connected,
        [&can](int64_t i) { can.setCarModel(i); }, content, _body);
    selection(
        QString::fromUtf8("Поколение"), names(model.generations), m.generation, connected,
        [&can](int64_t i) { can.setCarGeneration(i); }, content, _body);
    // The stretch keeps the controls at the top when the dialog is taller than its content.
    _body->addStretch(1);
}

// The body is created without a parent and handed to the dialog. If show returns null, nothing
// took the body, so it is deleted here.
void canSetup(QWidget* context) {
    auto* body = new CanSetup(settingsContainerFor(context));
    ModalDialog* dialog = ModalDialog::show(context, body, ModalDialog::Placement{});
    if (!dialog) {
        delete body;
        return;
    }
    // Pressing Готово emits done, which dismisses the dialog. Qt drops the connection when either
    // object is destroyed.
    QObject::connect(body, &CanSetup::done, dialog, &ModalDialog::dismiss);
}

} // namespace zelvo
