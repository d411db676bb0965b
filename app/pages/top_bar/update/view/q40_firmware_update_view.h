#pragma once

#include "app/components/state/subscription.h"
#include "app/firmware/firmware_model.h"

#include <QWidget>

#include <functional>
#include <optional>
#include <string>

class QBoxLayout;
class QProgressBar;
class QScrollArea;

namespace zelvo {

namespace state {
class ProviderContainer;
}

class FirmwarePanel;
class ToneLabel;

// The firmware update screen of the newer model: the connected platform's
// firmware, the catalog with the release notes of each version, the
// installation of a version or of a picked file, and while an operation runs
// only its progress with a way to cancel it. Every action goes to the update
// controller (`q40UpdateProvider`); the screen holds only whether the catalog
// was asked for and the version chosen in it, both gone with the screen.
//
// The content is at most 1120 wide, centred. From 850 the device panel (320)
// stands left of the actions; narrower, above them.
class Q40FirmwareUpdateView : public QWidget {
    Q_OBJECT
public:
    static constexpr int kMaxContentWidth = 1120;
    static constexpr int kSideBySideWidth = 850;
    static constexpr int kDevicePanelWidth = 320;

    explicit Q40FirmwareUpdateView(QWidget* parent = nullptr);
    ~Q40FirmwareUpdateView() override;

    bool sideBySide() const { return _sideBySide; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void _check();
    // Asks before `action` runs; it runs only when confirmed while the screen
    // still stands and the platform is still connected.
    void _confirm(const QString& version, std::function<void()> action);

    bool connected() const;
    void arrange();
    void rebuild();
    // The busy view takes each progress report in place.
    bool updateBusy();
    void buildDevicePanel();
    void buildActions();
    void buildBusy(QBoxLayout* column);
    void buildIdle(QBoxLayout* column);
    void buildCatalogArea(QBoxLayout* column);
    void buildCatalog(QBoxLayout* column, const FirmwareModel& catalog);
    void buildFilePanel(QBoxLayout* column);

    state::ProviderContainer& _container;
    bool _catalogRequested = false;
    std::optional<std::string> _selectedVersion;
    bool _sideBySide = false;

    QScrollArea* _scroll;
    QWidget* _content;
    FirmwarePanel* _devicePanel = nullptr;
    QWidget* _actions = nullptr;
    // The busy view's live parts; null when it is not shown.
    struct Busy {
        bool downloading = false;
        bool committed = false;
        ToneLabel* message = nullptr;
        QProgressBar* bar = nullptr;
        ToneLabel* percent = nullptr;
    };
    std::optional<Busy> _busy;

    state::Subscription _catalogWatch;
};

} // namespace zelvo
