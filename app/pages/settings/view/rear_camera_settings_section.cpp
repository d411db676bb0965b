/*
 * Builds the camera section shown when it is the one selected: a heading, a card with one checkbox
 * for each USB port of the capture card, a parking sound card and a collapsible card of tablet
 * commands. Each checkbox writes its port's power mode straight to the settings provider, while
 * the rows of the other two cards come from the caller's rowBuilder. Timers show only for ports
 * ticked when the section was built; the list is rebuilt whenever either port's mode changes. The
 * checkboxes take input only while the connection is up.
 */
#include "app/pages/settings/view/rear_camera_settings_section.h"

#include "app/components/glyphs/app_glyphs.h"
#include "app/components/state/bind.h"
#include "app/components/state/view/provider_scope.h"
#include "app/components/theme/app_theme_scope.h"
#include "app/components/widgets/text_tone.h"
#include "app/components/widgets/themed_icon.h"
#include "app/driver/connection_state.h"
#include "app/pages/settings/backend/settings_provider.h"
#include "app/pages/settings/view/usb_port_timer.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

namespace zelvo {

namespace {

// Puts the glyph and title at the top of the panel's column; callers add their own widgets below.
// The static_cast relies on settingsPanel giving its panel a QVBoxLayout.
QFrame* card(AppGlyph glyph, const QString& title, QWidget* parent) {
    QFrame* panel = settingsPanel(parent);
    auto* header = new QHBoxLayout;
    header->addWidget(settingsGlyph(glyph, panel), 0, Qt::AlignTop);
    header->addWidget(settingsText(title, panel, TextTone::primary, true), 1);
    static_cast<QVBoxLayout*>(panel->layout())->addLayout(header);
    return panel;
}

} // namespace

RearCameraSettingsSection::RearCameraSettingsSection(const SettingRowBuilder& rowBuilder, int port1Mode,
                                                     int port2Mode, QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("rear-camera-section"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(14);
    QLabel* heading = settingsText(QStringLiteral("Задний ход"), this, TextTone::primary, true);
    QFont big = heading->font();
    big.setPointSizeF(big.pointSizeF() * 1.4);
    heading->setFont(big);
    column->addWidget(heading);
    column->addWidget(
        settingsText(QStringLiteral("Настройки USB-камеры и поведения системы при движении задним ходом."),
                     this, TextTone::secondary));

    // The capture card's port.
    QFrame* power = card(AppGlyph::bolt, QStringLiteral("Настройка USB-порта для карты видеозахвата"), this);
    auto* powerColumn = static_cast<QVBoxLayout*>(power->layout());
    powerColumn->addWidget(
        settingsText(QStringLiteral("USB-порт для карты видеозахвата можно включить двумя способами:\n\n"
                                    "1. Вручную — кнопкой, назначенной в меню «Кнопки и энкодеры».\n\n"
                                    "2. Автоматически при включении задней передачи — при подаче +12 В "
                                    "на вход заднего хода или получении сигнала по CAN-шине.\n\n"
                                    "Если флажок снят, USB-порт работает в режиме «Всегда включён»."),
                     power, TextTone::secondary));
    // Looked up from the parent, so the parent must already sit inside a provider scope; the click
    // handlers capture it by reference.
    auto& container = state::ProviderScope::containerOf(parent);
    std::vector<QCheckBox*> boxes;
    for (int port : {1, 2}) {
        const int mode = port == 1 ? port1Mode : port2Mode;
        // Only reverseCamera ticks the box; alwaysOn, byTimer or any other mode leaves it clear.
        const bool ticked = mode == usbPortPower::reverseCamera;
        powerColumn->addWidget(settingsDivider(power));
        // The text stands in a label of its own, so that it wraps in a narrow window.
        auto* boxRow = new QHBoxLayout;
        auto* box = new QCheckBox(power);
        QLabel* boxText = settingsText(QStringLiteral("Использовать USB-порт ") + QString::number(port) +
                                           QStringLiteral(" для карты видеозахвата"),
                                       power, TextTone::primary);
        boxText->setBuddy(box);
        boxRow->addWidget(box, 0, Qt::AlignTop);
        boxRow->addWidget(boxText, 1);
        box->setObjectName(QStringLiteral("camera-usb-port-") + QString::number(port));
        box->setChecked(ticked);
        // Port 1 maps to usbPort1Power and port 2 to the setting right after it, so the two
        // settings must stay next to each other.
        const int n = setting::usbPort1Power + port - 1;
        // clicked fires only on user input, not on the setChecked above. Ticking writes
        // reverseCamera and clearing writes alwaysOn. A port that was byTimer therefore ends as
        // alwaysOn after a tick and a clear.
        connect(box, &QCheckBox::clicked, this, [&container, n](bool on) {
            container.read(senttingsPrdr)
                .setSettins(n, on ? usbPortPower::reverseCamera : usbPortPower::alwaysOn);
        });
        boxes.push_back(box);
        powerColumn->addLayout(boxRow);
        // Ticking a box changes the port's mode, which makes SettingsContent rebuild the list with
        // a new section. The timer so appears under a box only once that box was ticked when the
        // section was built.
        if (ticked) {
            auto* holder = new QWidget(power);
            holder->setObjectName(QStringLiteral("camera-timer-port-") + QString::number(port));
            auto* h = new QVBoxLayout(holder);
            h->setContentsMargins(28, 0, 0, 0);
            h->addWidget(new UsbPortTimer(port, UsbPortTimer::afterReversing, false, false, holder));
            powerColumn->addWidget(holder);
        }
    }
    column->addWidget(power);

    QFrame* sound = card(AppGlyph::hearing, QStringLiteral("Звук при парковке"), this);
    auto* soundColumn = static_cast<QVBoxLayout*>(sound->layout());
    // Rows come from rowBuilder so that the list that owns them can track them and refresh their
    // values on later settings changes.
    soundColumn->addWidget(rowBuilder(setting::parkingDivider, sound));
    soundColumn->addWidget(settingsDivider(sound));
    soundColumn->addWidget(rowBuilder(15, sound));
    column->addWidget(sound);

    QFrame* tablet = card(AppGlyph::tablet, QStringLiteral("Команды планшету"), this);
    auto* tabletColumn = static_cast<QVBoxLayout*>(tablet->layout());
    auto* expander = new QToolButton(tablet);
    expander->setObjectName(QStringLiteral("rear-camera-tablet-commands"));
    expander->setCheckable(true);
    expander->setChecked(false);
    expander->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    expander->setAutoRaise(true);
    expander->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    expander->setText(QStringLiteral("Дополнительные действия"));
    QLabel* expanderSubtitle = settingsText(QStringLiteral("Возврат в приложение и возобновление музыки"),
                                            tablet, TextTone::secondary);
    auto* commands = new QWidget(tablet);
    auto* commandsColumn = new QVBoxLayout(commands);
    commandsColumn->setContentsMargins(0, 0, 0, 0);
    commandsColumn->addWidget(rowBuilder(12, commands));
    commandsColumn->addWidget(settingsDivider(commands));
    commandsColumn->addWidget(rowBuilder(13, commands));
    commands->setVisible(false);
    // Shows or hides the commands and swaps the chevron to match. It is called once with false
    // before it is connected, so the closed icon is set before the first toggle.
    auto showState = [expander, commands](bool open) {
        commands->setVisible(open);
        setThemedIcon(expander, open ? AppGlyph::expandLess : AppGlyph::expandMore, 20);
    };
    showState(false);
    // toggled carries the checked state, which is the open flag that showState expects.
    connect(expander, &QToolButton::toggled, this, showState);
    tabletColumn->addWidget(expander);
    tabletColumn->addWidget(expanderSubtitle);
    tabletColumn->addWidget(commands);
    column->addWidget(tablet);

    column->addWidget(settingsText(
        QStringLiteral("Выбор USB-камеры и просмотр изображения доступны в Android-версии ZELVO."), this,
        TextTone::secondary));

    // The boxes are enabled only while generalStatus is connected. The lambda keeps its own copy
    // of the pointer vector; the boxes are children of the power card inside this section.
    state::bind(
        this, container.read(connectionState), [](const ConnectionModel& m) { return m.generalStatus; },
        [boxes](WorkState status) {
            for (QCheckBox* box : boxes)
                box->setEnabled(status == WorkState::connected);
        });
}

} // namespace zelvo
