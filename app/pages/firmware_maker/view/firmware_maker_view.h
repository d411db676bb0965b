#pragma once

#include "app/components/state/subscription.h"
#include "app/pages/firmware_maker/backend/firmware_maker_controller.h"

#include <QPointer>
#include <QString>
#include <QWidget>

class QBoxLayout;
class QPushButton;
class QScrollArea;

namespace zelvo {

class FirmwareMessage;
class FirmwarePanel;
class MakerParametersPanel;
class MakerReleasePanel;
class MakerResultPanel;
class MakerSourcePanel;
class ToneLabel;

// The platform tool "firmwareMaker": builds an update file from a program
// image, saves it, and publishes it as a new release of a firmware catalog.
// It needs no platform and sends nothing to one. The screen shows the state
// of a controller of its own (`FirmwareMakerController`, gone with the screen)
// and asks it for the operations; it stays live with its busy text while one
// runs.
//
// From 1000 logical pixels the panels stand in two columns, 6 to 5: source
// and parameters on the left, the update file and the release on the right;
// narrower, in one column in that order.
class FirmwareMakerView : public QWidget {
    Q_OBJECT
public:
    static constexpr int kTwoColumnWidth = 1000;

    explicit FirmwareMakerView(QWidget* parent = nullptr);

    const FirmwareMakerState& state() const { return _controller.state(); }
    bool twoColumns() const { return _twoColumns; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    // Keeps the busy line at the status area's place as the header changes.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Shows how a publication ended, in a dialog over the screen.
    void publicationDialog(const FirmwareMakerNotice& notice);
    // Follows the controller: the focus is put aside while an operation runs.
    void follow(const FirmwareMakerState& state);
    void releaseFocus();
    void arrange(bool twoColumns);
    // `started`: an operation has just started.
    void refresh(bool started = false);
    // Shows the texts of the fields the controller has filled in.
    void showForm();
    // Shows the status area's messages; answers whether one was added. No
    // change of the status moves a control on its own: a message that goes
    // (cleared by an operation as it starts, or by an edit) leaves its room
    // blank, whatever the pointer does, until the user's next operation
    // starts or a new message takes the area; the busy line takes no room.
    bool showStatus(const FirmwareMakerState& state, bool started);
    // Shows `item` or takes it away, keeping or giving back its room as
    // `showStatus` tells.
    static void holdStatusHeight(QWidget* item, bool shown, bool added, bool started);
    // Lays the busy line over the status area's place, under the header.
    void placeBusy();

    FirmwareMakerController _controller;
    state::Subscription _following;
    bool _busyShown = false;
    bool _twoColumns = false;

    QScrollArea* _scroll;
    QWidget* _header;
    // The status area: the messages and "Показать в папке".
    QWidget* _status;
    // The control that had the focus when an operation started; it gets it
    // back at the end.
    QPointer<QWidget> _focusBeforeBusy;
    // The busy line, over the page: at the status area's place, in the
    // room a message left or over the panels' top, whose controls are off
    // meanwhile.
    FirmwarePanel* _busy;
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
