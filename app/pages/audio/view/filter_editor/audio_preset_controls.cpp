/*
 * Saves the platform's present settings into a preset slot and shows the chips that load a preset.
 * AudioPresetControls owns the chips, the save menu and one PresetSaveRun at a time. A save raises
 * `_saving`, which disables every control through controlsEnabled(), until the run's callback
 * reaches finish(); finish() enables them again and opens a result dialog. The run joins two
 * answers: the save call's own report that the command went out, and the platform's preset reply,
 * a disconnect or a timeout. It ends on whichever settles the result. Four provider bindings call
 * refresh(), so the enabled and selected states follow the connection, snapshot, load and
 * active-preset changes.
 */
#include "app/pages/audio/view/filter_editor/audio_preset_controls.h"

#include "app/components/glyphs/app_glyphs.h"
#include "app/components/navigation/modal_dialog.h"
#include "app/components/state/bind.h"
#include "app/components/state/view/provider_scope.h"
#include "app/components/theme/app_theme_scope.h"
#include "app/components/widgets/chip.h"
#include "app/components/widgets/flow_layout.h"
#include "app/components/widgets/text_tone.h"
#include "app/components/widgets/themed_icon.h"
#include "app/driver/connection_state.h"
#include "app/pages/audio/backend/audio_filters_platform.h"
#include "app/pages/audio/backend/dsp_snapshot.h"
#include "app/pages/audio/backend/sound_settings.h"

#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>

namespace zelvo {

namespace {

// Presets 1..kSlots can be loaded and saved; chip 0 is extra, so the chip array holds kSlots + 1 =
// 4.
constexpr int kSlots = 3;
constexpr int kSpacing = 4;
constexpr int kChipHeight = 28;
constexpr double kChipText = 12;
constexpr int kSaveIcon = 16;
constexpr int kMenuItemHeight = 48;
constexpr int kDialogWidth = 360;

QString presetText(const char* utf8) {
    return QString::fromUtf8(utf8);
}

} // namespace

PresetSaveRun::PresetSaveRun(state::ProviderContainer& container, int slot, Save save,
                             std::function<void(bool)> finished)
    : _container(container), _slot(slot), _save(std::move(save)), _finished(std::move(finished)) {}

PresetSaveRun::~PresetSaveRun() {
    *_alive = false;
}

void PresetSaveRun::start() {
    // Success needs a reply for this slot that arrives after beforeSave set `_commandSent`; a
    // reply before that, or one for another slot, is ignored.
    _listeners.push_back(_container.read(dspPresetReplyProvider).listen([this](const auto& reply) {
        if (_commandSent && reply && reply->preset == _slot)
            complete(true);
    }));
    // Any move of the general status away from connected records a failure; complete() still waits
    // for the save's own answer before it ends the run.
    _listeners.push_back(_container.read(connectionState)
                             .select([](const ConnectionModel& m) { return m.generalStatus; },
                                     [this](WorkState status, WorkState) {
                                         if (status != WorkState::connected)
                                             complete(false);
                                     }));
    // The callbacks hold a weak copy of `_alive`, which expires when the run is destroyed, so a
    // late beforeSave or done from the platform does nothing to a freed run.
    std::weak_ptr<bool> alive = _alive;
    try {
        _save(
            _slot,
            [this, alive] {
                if (!alive.expired())
                    _commandSent = true;
            },
            [this, alive](bool ok) {
                if (!alive.expired())
                    sent(ok);
            });
    } catch (...) {
        // The listeners close and the page hears a failure whichever way
        // the save went wrong, so the strip never stays disabled.
        if (!alive.expired())
            end(false);
    }
}

// Records the platform's outcome once; the first of reply, disconnect or timeout wins. It ends the
// run only after the save reported the command sent; until then the outcome waits in `_completion`
// for sent(). Example: a disconnect comes first, so `_completion` becomes false, and the later
// sent(true) ends the run with false.
void PresetSaveRun::complete(bool result) {
    if (_completion)
        return;
    _completion = result;
    if (_saveAnswer.value_or(false))
        end(result);
}

void PresetSaveRun::sent(bool ok) {
    // A second answer, or one after the run ended, is dropped.
    if (_saveAnswer || _ended)
        return;
    _saveAnswer = ok;
    if (!ok) {
        end(false);
        return;
    }
    // The reply can come before the done callback; then the outcome is already known and no
    // timeout is started.
    if (_completion) {
        end(*_completion);
        return;
    }
    // Otherwise the platform has kReplyWait to confirm; when the timer fires, complete(false) ends
    // the run, because `_saveAnswer` is already true.
    _wait = _container.read(clock::uiClockProvider).singleShot(kReplyWait, [this] { complete(false); });
}

void PresetSaveRun::end(bool result) {
    // Runs once: clearing the listeners and the timer stops any later complete() from reaching
    // this point.
    if (_ended)
        return;
    _ended = true;
    _listeners.clear();
    _wait = {};
    // `_finished` is taken out of the member before it runs, so it runs at most once even if it
    // calls back into the run.
    if (auto finished = std::exchange(_finished, nullptr))
        finished(result);
}

AudioPresetControls::AudioPresetControls(QWidget* parent)
    : QWidget(parent), _container(state::ProviderScope::containerOf(this)) {
    setObjectName(QStringLiteral("audio-preset-controls"));
    auto* row = new FlowLayout(this, kSpacing, kSpacing);
    // Preset 0 is the no-preset indicator; 1..kSlots load presets.
    for (int preset = 0; preset <= kSlots; ++preset) {
        auto* chip = new Chip(preset == 0 ? presetText("Нет пресета") : QString::number(preset), this);
        chip->setObjectName(QStringLiteral("audio-preset-%1").arg(preset));
        Chip::Look look;
        look.checkMark = false;
        look.textSize = kChipText;
        look.height = kChipHeight;
        chip->setLook(look);
        if (preset == 0) {
            // It only shows that no preset is active; it takes no input.
            chip->setAttribute(Qt::WA_TransparentForMouseEvents);
            chip->setFocusPolicy(Qt::NoFocus);
        } else {
            chip->setToolTip(presetText("Загрузить пресет ") + QString::number(preset));
            connect(chip, &Chip::clicked, this, [this, preset] {
                // The click checks the same rule refresh() applies, so a click that still reaches
                // a chip while a save or load runs sends nothing.
                if (controlsEnabled())
                    _container.read(audioFiltersPlatformProvider).selectPreset(preset);
            });
        }
        _chips[static_cast<size_t>(preset)] = chip;
        row->addWidget(chip);
    }
    _saveButton = new QToolButton(this);
    _saveButton->setObjectName(QStringLiteral("audio-preset-save"));
    _saveButton->setText(presetText("Сохранить"));
    _saveButton->setToolTip(presetText("Сохранить настройки в пресет"));
    _saveButton->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    _saveButton->setPopupMode(QToolButton::InstantPopup);
    _saveButton->setAutoRaise(true);
    _saveButton->setFixedHeight(kChipHeight);
    setThemedIcon(_saveButton, AppGlyph::save, kSaveIcon);
    auto* menu = new QMenu(_saveButton);
    menu->setObjectName(QStringLiteral("audio-preset-save-menu"));
    menu->setStyleSheet(
        QStringLiteral("QMenu::item { min-height: %1px; padding: 0 16px; }").arg(kMenuItemHeight - 8));
    for (int slot = 1; slot <= kSlots; ++slot) {
        QAction* item = menu->addAction(presetText("Сохранить в пресет ") + QString::number(slot));
        item->setData(slot);
        connect(item, &QAction::triggered, this, [this, slot] { save(slot); });
    }
    _saveButton->setMenu(menu);
    row->addWidget(_saveButton);

    // The default save goes to the platform. setSave replaces it, and each run copies the function
    // it is given when it is created.
    _saveFunction = [this](int slot, std::function<void()> beforeSave, std::function<void(bool)> done) {
        _container.read(audioFiltersPlatformProvider)
            .savePreset(slot, std::move(beforeSave), std::move(done));
    };

    // Every bound value triggers the same full refresh; the value itself is ignored.
    const auto apply = [this](const auto&) { refresh(); };
    state::bind(
        this, _container.read(soundSettingsPrdr),
        [](const SoundSettingsModel& m) { return m.values[SoundSettingsModel::kActivePreset]; }, apply);
    state::bind(
        this, _container.read(connectionState), [](const ConnectionModel& m) { return m.generalStatus; },
        apply);
    state::bind(
        this, _container.read(dspSnapshotStatusProvider), [](DspSnapshotStatus s) { return s; }, apply);
    state::bind(
        this, _container.read(dspPresetLoadProvider), [](const std::optional<DspPresetLoad>& l) { return l; },
        apply);
}

AudioPresetControls::~AudioPresetControls() = default;

QString AudioPresetControls::resultText(int slot, bool saved) {
    return saved ? presetText("Пресет сохранён в ячейке ") + QString::number(slot)
                 : presetText("Платформа не подтвердила сохранение пресета. Проверьте подключение.");
}

bool AudioPresetControls::controlsEnabled() const {
    const auto& load = _container.read(dspPresetLoadProvider).state();
    // A failed load counts as no load, so a failure does not keep the controls disabled.
    return _container.read(connectionState).state().generalStatus == WorkState::connected &&
           _container.read(dspSnapshotStatusProvider).state() != DspSnapshotStatus::receiving &&
           (!load || load->failed) && !_saving;
}

void AudioPresetControls::refresh() {
    const bool enabled = controlsEnabled();
    // The chip whose number equals the active preset is selected; 0 selects the no-preset chip,
    // and a value outside 0..kSlots selects none.
    const int active = _container.read(soundSettingsPrdr).state().values[SoundSettingsModel::kActivePreset];
    for (int preset = 0; preset <= kSlots; ++preset) {
        Chip* chip = _chips[static_cast<size_t>(preset)];
        chip->setEnabled(enabled);
        chip->setSelected(active == preset);
    }
    _saveButton->setEnabled(enabled);
}

void AudioPresetControls::save(int slot) {
    if (!controlsEnabled())
        return;
    // `_saving` goes up before the run exists. The run can end inside start() (a throw or an
    // immediate refusal), and then finish() has already run when save() returns.
    _saving = true;
    refresh();
    // Assigning replaces any earlier run; a new save needs `_saving` to be false, so that run has
    // already ended.
    _run = std::make_unique<PresetSaveRun>(_container, slot, _saveFunction,
                                           [this, slot](bool saved) { finish(slot, saved); });
    _run->start();
}

void AudioPresetControls::finish(int slot, bool saved) {
    _saving = false;
    refresh();
    auto* body = new DialogAnswer;
    body->setObjectName(QStringLiteral("audio-preset-save-result"));
    const DialogFrame frame = dialogFrame(presetText("Сохранение пресета"), kDialogWidth, body,
                                          QStringLiteral("audio-preset-save-title"));
    auto* message = new QLabel(resultText(slot, saved), body);
    message->setObjectName(QStringLiteral("audio-preset-save-text"));
    message->setWordWrap(true);
    setTextTone(message, TextTone::secondary);
    frame.body->addWidget(message);
    auto* ok = dialogAction(presetText("ОК"), QStringLiteral("audio-preset-save-ok"), true, body);
    frame.actions->addWidget(ok);
    connect(ok, &QPushButton::clicked, body, [body] { emit body->answered(true); });
    // The scrim does not dismiss the dialog, so only the OK button closes it; the answer itself is
    // ignored.
    ModalDialog::Placement placement;
    placement.scrimDismisses = false;
    ModalDialog::showForAnswer(this, body, placement, &DialogAnswer::answered, [](bool) {});
}

} // namespace zelvo
