#pragma once

#include "app/components/state/listener_list.h"

#include <QString>
#include <QWidget>
#include <any>
#include <functional>
#include <map>
#include <vector>

class QStackedLayout;

namespace zelvo {

// What a route was pushed with (a tool, a section id, AppSectionArguments, …);
// empty when nothing was given.
using RouteArguments = std::any;

class RouteHost;

// One entry of the navigation stack: a page of the route table, or a popup
// (a dialog or a bottom sheet) shown over the pages.
class Route {
public:
    const QString& name() const { return _name; }
    const RouteArguments& arguments() const { return _arguments; }
    bool isPopup() const { return _popup; }
    // The topmost entry of the stack.
    bool isCurrent() const { return _current; }
    // The bottom entry of the stack: the home route.
    bool isFirst() const { return _first; }
    // Still on the stack.
    bool isActive() const { return _active; }

    // Told with the new value whenever the route becomes or stops being the
    // current one (removal included).
    state::Subscription listenCurrent(std::function<void(bool)> listener);
    // Told once when the route is taken off the stack; not when the navigator
    // goes with all its routes.
    state::Subscription listenRemoved(std::function<void()> listener);

private:
    friend class Navigator;
    friend class RouteHost;
    Route(QString name, RouteArguments arguments, bool popup);
    void setCurrent(bool current);

    QString _name;
    RouteArguments _arguments;
    bool _popup;
    bool _current = false;
    bool _first = false;
    bool _active = true;
    state::ListenerList<bool> _currentListeners;
    state::ListenerList<bool> _removedListeners;
};

// Builds the page of a route inside `parent`, the route's own host: the page
// finds its route (and its arguments) with Navigator::routeOf from the start.
using PageBuilder = std::function<QWidget*(QWidget* parent)>;

// The named routes of the application.
class RouteTable {
public:
    void add(const QString& name, PageBuilder builder) { _routes[name] = std::move(builder); }
    bool contains(const QString& name) const { return _routes.count(name) != 0; }
    const PageBuilder* builder(const QString& name) const;
    std::vector<QString> names() const;

private:
    std::map<QString, PageBuilder> _routes;
};

// The stacked page host: shows the topmost page of its stack and, above it,
// any popups. Covered pages stay alive, hidden; removed routes are destroyed.
class Navigator : public QWidget {
    Q_OBJECT
public:
    Navigator(RouteTable routes, const QString& initialRoute, QWidget* parent = nullptr);
    ~Navigator() override;

    // The navigator and the route that hold a widget; none when it lies under
    // no route.
    static Navigator* of(const QWidget* context);
    static Route* routeOf(const QWidget* context);

    // Pushes the named page; nothing (and none) for a name not in the table.
    Route* pushNamed(const QString& name, RouteArguments arguments = {});
    // Pushes the named page, then removes the routes below it down to the
    // first one for which `keep` holds.
    Route* pushNamedAndRemoveUntil(const QString& name, RouteArguments arguments,
                                   const std::function<bool(const Route&)>& keep);
    // Pops until `predicate` holds for the top route; the first route is never popped.
    void popUntil(const std::function<bool(const Route&)>& predicate);
    bool pop();

    // Shows `overlay` over the pages as a route of its own, filling the
    // navigator; a null overlay makes an invisible route for a dialog shown in
    // a window of its own.
    Route* pushPopup(QWidget* overlay, const QString& name = {});
    // Takes any route off the stack (a popup that closed itself, for instance).
    void removeRoute(Route* route);

    std::vector<Route*> routes() const;
    Route* current() const;
    // The page widget of a route of this navigator.
    QWidget* pageOf(const Route* route) const;

signals:
    void routesChanged();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    Route* push(const QString& name, RouteArguments arguments);
    void remove(RouteHost* host);
    void settle();
    RouteHost* hostOf(const Route* route) const;

    RouteTable _routes;
    QStackedLayout* _pages;
    std::vector<RouteHost*> _stack;
};

// The widget that holds one route's page or popup.
class RouteHost : public QWidget {
    Q_OBJECT
public:
    RouteHost(const QString& name, RouteArguments arguments, bool popup, QWidget* parent);
    Route& route() { return _route; }
    QWidget* content() const { return _content; }
    void setContent(QWidget* content);

private:
    Route _route;
    QWidget* _content = nullptr;
};

} // namespace zelvo
