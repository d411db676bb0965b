#pragma once

#include <QObject>
#include <QPointer>
#include <QSize>
#include <optional>

class QWidget;

namespace zelvo::engine {

// Size control of the desktop window that shows the engine's view. The module
// asks before the program has put the view into its window, so requests are
// kept and applied to the view's top-level window as soon as the view sits in
// one, and again whenever it moves into another. They are applied at the
// latest as the window is about to appear, so that it first appears, and is
// first painted, at the size and within the limits asked for. Sizes are
// logical pixels; the position is never touched. Requests are not awaited:
// nothing reports back.
class WindowSizeService : public QObject {
    Q_OBJECT
public:
    WindowSizeService() = default;
    ~WindowSizeService() override;

    // The view whose window is sized; requests made before are kept.
    void attach(QWidget* view);

    // Nothing to prepare on this platform; kept so start-up reads in its order.
    void ensureInitialized() {}

    void setSize(QSize size);
    void setMinimumSize(QSize size);
    void setMaximumSize(QSize size);

    std::optional<QSize> requestedSize() const { return _size; }
    std::optional<QSize> requestedMinimumSize() const { return _minimum; }
    std::optional<QSize> requestedMaximumSize() const { return _maximum; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The window the requests go to: the view's top-level window once the view
    // is inside one, or the view itself while it is shown on its own.
    QWidget* targetWindow() const;
    void scheduleApply();
    void apply();

    QPointer<QWidget> _view;
    std::optional<QSize> _size, _minimum, _maximum;
    bool _applyQueued = false;
    bool _sizePending = false;
};

} // namespace zelvo::engine
