#pragma once

#include "app/components/clock/ui_clock.h"
#include "app/components/state/provider.h"
#include "app/components/state/subscription.h"

#include <QString>
#include <QWidget>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QToolButton;

namespace zelvo {

class Chip;

// One save of the platform's present state into a preset slot, from the
// command until the platform confirms it. It ends at the first of: the
// platform's preset reply carrying the slot after the command left
// (success), the link leaving the connected state, `kReplyWait` passing, the
// save being refused or the save call throwing (failure). `finished` hears
// the result exactly once, unless the run is destroyed first.
class PresetSaveRun {
public:
    static constexpr clock::milliseconds kReplyWait{5000};

    // The platform's save: slot, what to run right before the command leaves,
    // and whether it was sent.
    using Save =
        std::function<void(int slot, std::function<void()> beforeSave, std::function<void(bool)> done)>;

    PresetSaveRun(state::ProviderContainer& container, int slot, Save save,
                  std::function<void(bool)> finished);
    ~PresetSaveRun();
    PresetSaveRun(const PresetSaveRun&) = delete;
    PresetSaveRun& operator=(const PresetSaveRun&) = delete;

    void start();
    bool running() const { return !_ended; }

private:
    void complete(bool result);
    void sent(bool ok);
    void end(bool result);

    state::ProviderContainer& _container;
    int _slot;
    Save _save;
    std::function<void(bool)> _finished;
    bool _commandSent = false;
    std::optional<bool> _saveAnswer;
    std::optional<bool> _completion;
    bool _ended = false;
    std::vector<state::Subscription> _listeners;
    clock::Timer _wait;
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

// The preset strip of the filter page's toolbar: which of the platform's
// three presets is active ("Нет пресета" when the settings were edited since
// the last load), a chip per preset that loads it, and a menu that saves the
// present settings into a slot. Every control follows one rule: usable while
// connected, no snapshot is being received, no load is pending and no save
// runs.
class AudioPresetControls : public QWidget {
    Q_OBJECT
public:
    explicit AudioPresetControls(QWidget* parent = nullptr);
    ~AudioPresetControls() override;

    static QString resultText(int slot, bool saved);

    bool saving() const { return _saving; }
    bool controlsEnabled() const;
    // Saves into slot 1..3 and reports the result in a dialog.
    void save(int slot);
    // Replaces the platform's save (tests).
    void setSave(PresetSaveRun::Save save) { _saveFunction = std::move(save); }
    Chip* chip(int preset) const { return _chips[static_cast<size_t>(preset)]; }
    QToolButton* saveButton() const { return _saveButton; }

private:
    void refresh();
    void finish(int slot, bool saved);

    state::ProviderContainer& _container;
    bool _saving = false;
    std::array<Chip*, 4> _chips{};
    QToolButton* _saveButton;
    PresetSaveRun::Save _saveFunction;
    std::unique_ptr<PresetSaveRun> _run;
};

} // namespace zelvo
