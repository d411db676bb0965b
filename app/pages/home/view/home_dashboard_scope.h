#pragma once

#include "app/pages/home/backend/home_data.h"

#include <QObject>

#include <functional>
#include <memory>

class QWidget;

namespace zelvo {

// What the dashboard is built from besides its record. The actions are empty
// while the platform is not connected; the meter builders are always given.
struct HomeDashboardFunctions {
    std::function<void(HomeVolume, int)> onVolume;
    std::function<void(int)> onSource;
    std::function<void()> onLoudness;
    std::function<void()> onLevel;
    std::function<void()> onPrevious;
    std::function<void()> onPlayPause;
    std::function<void()> onNext;
    // The current source's meters in the desktop (`large`) or narrow form.
    std::function<QWidget*(bool large, bool compact, QWidget* parent)> metersBuilder;
    // One source's small meters.
    std::function<QWidget*(int source, QWidget* parent)> sourceMetersBuilder;
};

struct HomeDashboardState {
    HomeDashboardData data;
    HomeDashboardFunctions functions;
};

// Hands the current dashboard to every part of it. Parts refresh when a
// different record arrives (compared by identity: every change of the
// platform's state makes a new one).
class DashboardScope : public QObject {
    Q_OBJECT
public:
    explicit DashboardScope(QObject* parent = nullptr)
        : QObject(parent), _current(std::make_shared<const HomeDashboardState>()) {}

    void set(std::shared_ptr<const HomeDashboardState> next) {
        if (!next || next == _current)
            return;
        _current = std::move(next);
        emit changed();
    }
    const HomeDashboardState& current() const { return *_current; }
    const HomeDashboardData& data() const { return _current->data; }
    const HomeDashboardFunctions& functions() const { return _current->functions; }

signals:
    void changed();

private:
    std::shared_ptr<const HomeDashboardState> _current;
};

} // namespace zelvo
