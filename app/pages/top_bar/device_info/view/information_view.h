#pragma once

#include <QWidget>

#include <array>

namespace zelvo {

namespace state {
class ProviderContainer;
}

class DeviceHeader;
class InfoField;

// The platform tool "information": what the platform reported about itself
// under a header with the connection status, and the application's version
// at the bottom. It sends nothing and keeps nothing of its own; it shows the
// device information records as they are.
//
// From 720 logical pixels the panels stand in two columns in a block that is
// scaled down to fit ("device-info-desktop"); narrower they stand in one
// scrolling column ("device-info-scroll").
class InformationView : public QWidget {
    Q_OBJECT
public:
    static constexpr int kCompactWidth = 720;
    static constexpr int kMaxBlockWidth = 1120;

    explicit InformationView(QWidget* parent = nullptr);

    bool isCompact() const { return _compact; }
    // The header, panels and footer of the current form (in the wide form
    // they lie in the scaled block's scene, not under this widget).
    QWidget* content() const { return _content; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    enum Field {
        type,
        model,
        revision,
        firmwareName,
        firmwareVersion,
        bootloaderVersion,
        releaseDate,
        releaseKind,
        usbFirmware,
        usbBootloader,
        uptime,
        flashWrites,
        eepromWrites,
        fieldCount
    };

    void build(bool compact);
    void refresh();

    state::ProviderContainer& _container;
    bool _compact = false;
    QWidget* _form = nullptr;
    QWidget* _content = nullptr;
    DeviceHeader* _header = nullptr;
    std::array<InfoField*, fieldCount> _fields{};
};

} // namespace zelvo
