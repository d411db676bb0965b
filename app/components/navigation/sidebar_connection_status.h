#pragma once

#include "app/components/state/provider.h"
#include "app/components/state/state_notifier.h"
#include "app/dataBase/device_constants.h"

#include <QAbstractButton>
#include <QColor>
#include <functional>

class QPainter;

namespace zelvo {

// What the menu header shows of the link.
struct SidebarConnectionFields {
    WorkState generalStatus = WorkState::disconnected;
    ExchangeInterface txInterface = ExchangeInterface::none;
    ExchangeInterface rxinterface = ExchangeInterface::none;
    // A step of the tool's own (an update) has taken the platform off the
    // link and waits for it: a link that is down is expected.
    bool platformAway = false;

    bool operator==(const SidebarConnectionFields&) const = default;
};

// What the menu header shows of the link. The kit does not reach the link:
// the shell makes this provider and keeps it up to date
// (app/sidebar_connection_feed.cpp).
using SidebarConnectionNotifier = state::StateNotifier<SidebarConnectionFields>;
extern const state::Provider<SidebarConnectionNotifier> sidebarConnectionProvider;

// "USB HID", "USB CDC", "Bluetooth" for the interface in use (the sending
// one, else the receiving one), empty for none.
QString sidebarInterfaceLabel(const SidebarConnectionFields& fields);
// "Подключено · USB HID", "Подключение…", "Отключение…", "Ошибка подключения"
// or "Нет подключения"; while the platform is away on the tool's own step and
// the link is down, "Перезапуск платформы…".
QString sidebarStatusText(const SidebarConnectionFields& fields);
// The status text and, when connected, the sending and receiving interfaces.
QString sidebarStatusTooltip(const SidebarConnectionFields& fields);
// Green when connected, amber while connecting or disconnecting, red otherwise.
QColor sidebarStatusColor(WorkState generalStatus, bool light);
// The same, amber also while the platform is away on the tool's own step.
QColor sidebarStatusColor(const SidebarConnectionFields& fields, bool light);

// The link status in the menu header: a dot and the status text, or, in the
// compact form, a logo with the dot at its lower right corner. It follows
// `sidebarConnectionProvider`.
class SidebarConnectionStatus : public QAbstractButton {
    Q_OBJECT
public:
    using LogoPainter = std::function<void(QPainter&, const QRectF&)>;

    // `onTap` when given, else the tap opens "/platform" on the connection tool.
    SidebarConnectionStatus(bool compact, LogoPainter logo, std::function<void()> onTap, QWidget* parent);
    ~SidebarConnectionStatus() override;

    const SidebarConnectionFields& fields() const { return _fields; }
    void setFields(const SidebarConnectionFields& fields);
    QColor statusColor() const;
    // Where the full form draws its text, beside the dot; empty in the
    // compact form, which shows the text only as its tooltip.
    QRect textBox() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void tapped();

    bool _compact;
    LogoPainter _logo;
    std::function<void()> _onTap;
    SidebarConnectionFields _fields;
    QWidget* _dot = nullptr;
};

} // namespace zelvo
