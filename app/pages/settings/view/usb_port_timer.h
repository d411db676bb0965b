#pragma once

#include <QWidget>

#include <optional>

class QLabel;
class QSlider;

namespace zelvo {

class GlyphButton;
class UsbTimers;

// Reads and sets the delay of one USB port's timer (`UsbTimers`, type port +
// 2). Reads after its first frame and on every connect; a drag of its slider
// changes only the shown delay and sets the timer once, when it ends.
class UsbPortTimer : public QWidget {
    Q_OBJECT
public:
    enum Mode {
        afterStart = 2,     // the delay after the platform starts ("По таймеру")
        afterReversing = 3, // the delay before the port goes off after reverse gear
    };
    static constexpr int kMaxSeconds = 30;

    UsbPortTimer(int port, Mode mode, bool showPortLabel, bool showHints, QWidget* parent = nullptr);

    // The slider position for a delay: the whole seconds clamped to 0..30.
    static int sliderPosition(std::optional<double> seconds);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void _read();
    void refresh();
    bool connected() const;

    int _port;
    std::optional<double> _pending; // seconds, while the user drags
    bool _firstFrameSeen = false;
    QLabel* _value;
    GlyphButton* _readButton;
    QSlider* _slider;
};

} // namespace zelvo
