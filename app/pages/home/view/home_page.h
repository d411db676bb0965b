#pragma once

#include "app/components/state/subscription.h"
#include "app/pages/home/backend/home_data.h"

#include <QWidget>

#include <optional>

namespace zelvo {

class HomeDashboard;
class PageFrame;

// The live meters of the dashboard (`_PlatformMeters`): the levels of one
// source, or of the current one, while the home page is on top, the link is
// connected and the level detector is on; zero otherwise. A change of the
// source or of whether the levels are live starts the meters afresh.
class PlatformMeters : public QWidget {
    Q_OBJECT
public:
    // `page` tells whether the home page is the current route.
    PlatformMeters(state::ProviderContainer& container, const QWidget* page, bool large, bool compact,
                   std::optional<int> source, QWidget* parent = nullptr);
    // "meters-s-on" or "source-meters-s-on".
    QString key() const { return _key; }
    QWidget* meters() const { return _meters; }

private:
    void rebuild();
    void refreshLevels();

    state::ProviderContainer& _container;
    const QWidget* _page;
    bool _large;
    bool _compact;
    std::optional<int> _source;
    bool _live = false;
    int _shownSource = -1;
    QString _key;
    QWidget* _meters = nullptr;
    state::Subscription _activity;
};

// The home page's content: builds the dashboard from the platform's state and
// turns its actions into model changes and commands.
class HomeControls : public QWidget {
    Q_OBJECT
public:
    explicit HomeControls(QWidget* parent);
    HomeDashboard* dashboard() const { return _dashboard; }
    const HomeDashboardData& data() const { return _data; }

private:
    void rebuild();

    state::ProviderContainer& _container;
    HomeActions _actions;
    HomeDashboard* _dashboard;
    HomeDashboardData _data;
};

// The page of the route "/".
class Home : public QWidget {
    Q_OBJECT
public:
    explicit Home(QWidget* parent = nullptr);
    PageFrame* frame() const { return _frame; }
    HomeControls* controls() const { return _controls; }

    // Once per page start: the outputs' stored "visabylityPref" flags.
    static void initL(state::ProviderContainer& container);

private:
    PageFrame* _frame;
    HomeControls* _controls;
};

} // namespace zelvo
