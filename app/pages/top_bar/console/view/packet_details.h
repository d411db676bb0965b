#pragma once

#include "app/driver/command_msg.h"
#include "app/protocol/inspection/packet_description.h"

#include <QWidget>

#include <functional>

class QScrollArea;

namespace zelvo {

class SelectableText;

// The details view opens as a dialog on windows at least this wide, as a
// bottom sheet below.
inline constexpr int kPacketDialogMinWindowWidth = 700;
bool packetDetailsAsDialog(int windowWidth);

// Field rows stand one under the other below this body width or above this
// text scale; otherwise name, value and meaning stand side by side.
inline constexpr int kPacketFieldsSideBySideMinWidth = 650;
inline constexpr double kPacketFieldsMaxTextScale = 1.4;
bool packetFieldsStacked(int bodyWidth, double textScale);

// Texts of the badges.
QString packetDirectionBadge(bool sent);
QString packetStatusBadge(PacketDecodeStatus status);

// One device message as the packet inspector explains it: the source text,
// its badges, the summary, the notes and the field table. Read-only: it shows
// the snapshot and description it was given and nothing else.
class PacketDetails : public QWidget {
    Q_OBJECT
public:
    PacketDetails(PacketSnapshot snapshot, PacketDescription description, QWidget* parent = nullptr);

    const PacketSnapshot& snapshot() const { return _snapshot; }
    const PacketDescription& description() const { return _description; }
    bool fieldsStacked() const { return _stacked; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

signals:
    void closeRequested();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void arrangeFields();

    PacketSnapshot _snapshot;
    PacketDescription _description;
    QWidget* _header = nullptr;
    QScrollArea* _body = nullptr;
    QWidget* _bodyContent = nullptr;
    QList<QWidget*> _fieldRows;
    bool _stacked = false;
};

// Opens the details of one message over the navigator that holds `context`
// (a `ModalDialog` on a window at least 700 wide, a `BottomSheet` below): a
// snapshot and its description are made once, so later messages or a cleared
// console do not change what is shown. `onClosed` runs when the view is
// closed. Returns the dialog or sheet; none under no navigator.
QWidget* showPacketDetails(QWidget* context, const CommandMsg& message, std::function<void()> onClosed = {});

} // namespace zelvo
