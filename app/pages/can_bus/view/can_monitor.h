#pragma once

#include "app/components/state/provider.h"
#include "app/pages/can_bus/backend/can_monitor_state.h"

#include <QIcon>
#include <QWidget>

#include <memory>
#include <optional>

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QScrollArea;
class QToolButton;
class QVBoxLayout;

namespace zelvo {

class CanFrameList;
class CanPanel;
class CanStatusItem;

// Layout classes of the monitor from the space it is given.
struct CanMonitorLayout {
    bool compact;
    bool wide;
};
CanMonitorLayout canMonitorLayout(int width, int height, double textScale);

// The CAN monitor screen: toolbar, status line, filters, the frame list and,
// on wide screens, the details panel of the selected frame. It follows the
// monitor state, the CAN state and the link; it holds no protocol logic.
class CanMonitor : public QWidget {
    Q_OBJECT
public:
    explicit CanMonitor(QWidget* parent = nullptr);
    ~CanMonitor() override;

    CanMonitorState& monitor() { return *_monitor; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // What the details panel shows; it is rebuilt only when this changes.
    struct DetailsShown {
        std::optional<CanFrame> frame;
        std::vector<double> levels;
        std::optional<CanTimingResult> timing;
        bool operator==(const DetailsShown&) const = default;
    };
    // The buttons' changing icons and the timing button's highlight, made
    // once per palette: building them on every refresh fills the pixmap cache.
    struct Looks {
        QIcon link, linkOff, tune, equalizer, pause, play;
        QString timingOn;
    };

    void restyle();
    void render();
    void renderDetails(const std::vector<CanFrame>& visible);
    void showDetails(CanFrame frame);
    void editTiming();
    void relayout();

    state::ProviderContainer& _container;
    std::unique_ptr<CanMonitorState> _monitor;
    CanMonitorLayout _layout{false, false};
    QScrollArea* _scroll;
    QVBoxLayout* _column;
    QPushButton* _connect;
    QPushButton* _dataOut;
    QPushButton* _import;
    QPushButton* _export;
    CanStatusItem* _viewState;
    CanStatusItem* _link;
    CanStatusItem* _speed;
    CanStatusItem* _ids;
    CanStatusItem* _shown;
    CanStatusItem* _summary;
    QProgressBar* _progress;
    QLabel* _error;
    QLineEdit* _search;
    QPushButton* _typeChips[3];
    QToolButton* _sort;
    QPushButton* _timingButton;
    QPushButton* _restart;
    QPushButton* _timingOff;
    QPushButton* _pause;
    QPushButton* _live;
    QLabel* _fileNote;
    QWidget* _listArea;
    CanFrameList* _list;
    QWidget* _detailsPanel;
    QVBoxLayout* _detailsLayout;
    QLabel* _footnote;
    Looks _looks;
    std::optional<DetailsShown> _detailsShown;
    std::vector<state::Subscription> _subscriptions;
};

// The page of the route "/canBus": the page frame around the monitor.
class CanBusPage : public QWidget {
    Q_OBJECT
public:
    explicit CanBusPage(QWidget* parent = nullptr);
    CanMonitor* monitor() const { return _monitor; }

private:
    CanMonitor* _monitor;
};

} // namespace zelvo
