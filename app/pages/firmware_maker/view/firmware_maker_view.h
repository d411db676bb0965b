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
    // Lets the status area go back to its height once the pointer leaves
    // the widget it was held for.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Shows how a publication ended, in a dialog over the screen.
    void publicationDialog(const FirmwareMakerNotice& notice);
    // Follows the controller: the focus is put aside while an operation runs.
    void follow(const FirmwareMakerState& state);
    void releaseFocus();
    void arrange(bool twoColumns);
    void refresh();
    // Shows the texts of the fields the controller has filled in.
    void showForm();
    // A status area that would shrink keeps its height while the pointer
    // rests on a panel: a click that clears a message does not move the
    // panels (its own button first) from under the pointer.
    void holdStatusHeight(int before);
    void releaseStatusHeight();
    // The status area takes room while it has something to show, or is held.
    void showStatus();

    FirmwareMakerController _controller;
    state::Subscription _following;
    bool _busyShown = false;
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
