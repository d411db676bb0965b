#pragma once

#include "app/firmware/firmware_catalog.h"
#include "app/firmware/firmware_files.h"
#include "app/firmware/firmware_package.h"
#include "app/pages/firmware_maker/backend/firmware_builder.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <exception>
#include <functional>
#include <optional>

class QBoxLayout;
class QPushButton;
class QScrollArea;

namespace zelvo {

namespace state {
class ProviderContainer;
}

class FirmwareMessage;
class MakerParametersPanel;
class MakerReleasePanel;
class MakerResultPanel;
class MakerSourcePanel;
class PreferencesStore;
class Q40EepromSource;
class ToneLabel;

// What the packaging screen holds besides its fields' texts; gone with the screen.
struct FirmwareMakerState {
    std::optional<FirmwareSource> source;
    std::optional<FirmwarePackage> package;
    std::optional<FirmwareCatalog> catalog;
    std::optional<FirmwareReleaseResult> releaseResult;
    // Set while an operation runs; no other may start meanwhile.
    std::optional<QString> busy;
    std::optional<QString> failure;
    std::optional<QString> savedPath;
};

// The platform tool "firmwareMaker": builds an update file from a program
// image, saves it, and publishes it as a new release of a firmware catalog.
// It needs no platform and sends nothing to one. Files go through the
// program's firmware file channel; the build runs off the UI thread, and the
// screen stays live with its busy text meanwhile. Every wait (a dialog, the
// channel, the build) ends in nothing when the screen has gone.
//
// From 1000 logical pixels the panels stand in two columns, 6 to 5: source
// and parameters on the left, the update file and the release on the right;
// narrower, in one column in that order.
class FirmwareMakerView : public QWidget {
    Q_OBJECT
public:
    static constexpr int kTwoColumnWidth = 1000;

    explicit FirmwareMakerView(QWidget* parent = nullptr);

    const FirmwareMakerState& state() const { return _state; }
    bool twoColumns() const { return _twoColumns; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    // Lets the status area go back to its height once the pointer leaves
    // the widget it was held for.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void _open();
    void _build();
    void _save();
    void _reveal();
    void _invalidate();
    void _chooseCatalog();
    void _publish();
    // Ends the busy state and shows the outcome of a publication; `closed`
    // runs when the user has closed it.
    void _publicationDialog(const QString& text, const QString& title, bool error = false,
                            std::function<void()> closed = {});

    // Sets the failure text of an error and gives it.
    QString _failure(const FirmwareFilesError& error);
    QString _failure(const std::exception_ptr& error);

    void built(const FirmwareBuildOutcome& outcome);
    void published(const FirmwareReleasePlan& plan, const FirmwareReleaseResult& result);
    void publicationFailed(const QString& failure);

    void startBusy(const QString& text);
    void endBusy();
    void releaseFocus();
    void arrange(bool twoColumns);
    void refresh();
    // A status area that would shrink keeps its height while the pointer
    // rests on a panel: a click that clears a message does not move the
    // panels (its own button first) from under the pointer.
    void holdStatusHeight(int before);
    void releaseStatusHeight();
    // The status area takes room while it has something to show, or is held.
    void showStatus();

    FirmwareFiles& _files;
    FirmwareBuilder& _builder;
    PreferencesStore& _preferences;
    Q40EepromSource& _eeprom;
    FirmwareMakerState _state;
    bool _twoColumns = false;

    QScrollArea* _scroll;
    // The status area: busy text, messages and "Показать в папке".
    QWidget* _status;
    // The widget under the pointer the status area keeps its height for.
    QPointer<QWidget> _statusHeldFor;
    // What the status area told last: a new message is brought into view.
    QString _statusShown;
    // The control that had the focus when an operation started; it gets it
    // back at the end.
    QPointer<QWidget> _focusBeforeBusy;
    QWidget* _busy;
    ToneLabel* _busyText;
    FirmwareMessage* _failureMessage;
    FirmwareMessage* _releaseMessage;
    FirmwareMessage* _savedMessage;
    QPushButton* _revealButton;
    QWidget* _panels;
    MakerSourcePanel* _sourcePanel;
    MakerParametersPanel* _parameters;
    MakerResultPanel* _result;
    MakerReleasePanel* _releasePanel;
};

} // namespace zelvo
