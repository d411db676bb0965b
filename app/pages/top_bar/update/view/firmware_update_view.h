#pragma once

#include "app/components/state/subscription.h"
#include "app/firmware/firmware_model.h"

#include <QString>
#include <QWidget>

#include <memory>
#include <optional>

class QBoxLayout;
class QPushButton;
class QScrollArea;
class QStackedLayout;

namespace zelvo {

class FirmwarePanel;
class FirmwareMessage;
class FirmwareProgress;
class FirmwareValue;
class SelectableText;
class ToneLabel;
struct DeviceVersionModel;
struct UpdateViewModel;
namespace state {
class ProviderContainer;
}

// The firmware update tool's page. For a platform of the older line it shows
// the installed firmware, fetches the catalog, shows a version's release
// notes, installs it after a confirmation, follows the progress with a cancel,
// and updates the bootloader when the platform offers a newer one. For the
// newer model, or while a newer-model update runs, it shows that model's
// screen instead.
class FirmwareUpdateView : public QWidget {
    Q_OBJECT
public:
    // From this width the platform panel stands beside the action panel.
    static constexpr int kWideWidth = 850;
    static constexpr int kContentWidth = 1120;
    static constexpr int kPlatformPanelWidth = 320;

    explicit FirmwareUpdateView(QWidget* parent = nullptr);
    ~FirmwareUpdateView() override;

    bool showsNewerModel() const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void refresh();
    void arrange(bool wide);
    void presentPlatform(const DeviceVersionModel& versions, bool connected);
    // The action panel anew, when what it shows changed beyond the progress.
    void presentActions(const UpdateViewModel& update, const DeviceVersionModel& versions, bool connected);
    void followCatalog(bool follow);

    QWidget* checkButton(bool enabled, bool retry, QWidget* parent);
    void catalogPanel(const FirmwareModel& catalog, const DeviceVersionModel& versions,
                      const UpdateViewModel& update, QBoxLayout* column, QWidget* parent);
    void bootloaderPanel(const DeviceVersionModel& versions, const UpdateViewModel& update, bool connected,
                         QBoxLayout* column, QWidget* parent);
    void statusMessage(const UpdateViewModel& update, QBoxLayout* column, QWidget* parent);
    // The message of a bootloader update's result (notice 11, 12 or 13), or null.
    static FirmwareMessage* bootloaderResult(const UpdateViewModel& update, QWidget* parent);

    void _check();
    void _cancel();
    void _confirm(const FirmwareInfoModel& entry, const std::string& installed);

    state::ProviderContainer& _container;
    // The screen's own state.
    bool _catalogRequested = false;
    bool _newerModelSeen = false;
    std::optional<std::string> _selectedVersion;
    bool _wasConnected = false;

    state::Subscription _catalogWatch;
    QStackedLayout* _pages = nullptr;
    QScrollArea* _scroll = nullptr;
    QWidget* _olderPage = nullptr;
    QWidget* _newerPage = nullptr;
    QWidget* _content = nullptr;
    FirmwarePanel* _platformPanel = nullptr;
    FirmwarePanel* _actionPanel = nullptr;
    QWidget* _actions = nullptr;
    FirmwareProgress* _progress = nullptr;
    QString _actionsKey;
    // The action panel showed the progress when it was last made.
    bool _showedProgress = false;
    bool _wide = false;
    bool _arranged = false;

    FirmwareMessage* _link = nullptr;
    ToneLabel* _version = nullptr;
    SelectableText* _firmwareName = nullptr;
    FirmwareValue* _bootloader = nullptr;
    FirmwareValue* _revision = nullptr;
};

} // namespace zelvo
