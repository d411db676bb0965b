/*
 * Keeps a stack of route hosts and shows its topmost page and any popups above it. Pages live in a
 * stacked layout, while popups are free children of the navigator that fill it and are raised
 * above the pages. Every push or removal ends in settle(), which recomputes each route's first and
 * current flags, picks the visible page, restacks the popups and emits routesChanged. Removed
 * hosts are hidden and deleted later, after their removal listeners have been told. Pages find
 * their route and navigator by walking up their parent chain.
 */
#include "app/components/navigation/navigator.h"

#include <QDebug>
#include <QResizeEvent>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace zelvo {

Route::Route(QString name, RouteArguments arguments, bool popup)
    : _name(std::move(name)), _arguments(std::move(arguments)), _popup(popup) {}

state::Subscription Route::listenCurrent(std::function<void(bool)> listener) {
    return _currentListeners.add(std::move(listener));
}

state::Subscription Route::listenRemoved(std::function<void()> listener) {
    // The removal listener is wrapped to fit the bool list, so remove() can tell it with the same
    // call it uses for the current listeners.
    return _removedListeners.add([listener = std::move(listener)](bool) { listener(); });
}

void Route::setCurrent(bool current) {
    // An unchanged value tells no one, so listeners hear only real transitions.
    if (current == _current)
        return;
    _current = current;
    state::ListenerList<bool>::tell(_currentListeners.snapshot(), current);
}

const PageBuilder* RouteTable::builder(const QString& name) const {
    auto it = _routes.find(name);
    // An unknown name gives null, which push() turns into a warning and no route.
    return it == _routes.end() ? nullptr : &it->second;
}

std::vector<QString> RouteTable::names() const {
    std::vector<QString> names;
    for (const auto& [name, builder] : _routes)
        names.push_back(name);
    return names;
}

RouteHost::RouteHost(const QString& name, RouteArguments arguments, bool popup, QWidget* parent)
    : QWidget(parent), _route(name, std::move(arguments), popup) {
    setObjectName(QStringLiteral("route:") + name);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
}

void RouteHost::setContent(QWidget* content) {
    _content = content;
    if (_content) {
        layout()->addWidget(_content);
        // A layout shows a widget added to a shown parent only later; the page
        // is on screen as soon as its route is.
        _content->show();
    }
}

Navigator::Navigator(RouteTable routes, const QString& initialRoute, QWidget* parent)
    : QWidget(parent), _routes(std::move(routes)), _pages(new QStackedLayout(this)) {
    setObjectName(QStringLiteral("navigator"));
    _pages->setContentsMargins(0, 0, 0, 0);
    // An initial name missing from the table leaves the stack empty, and current() then returns
    // null.
    pushNamed(initialRoute);
}

Navigator::~Navigator() {
    // Pages go first, while the routes they listen to still exist.
    for (auto it = _stack.rbegin(); it != _stack.rend(); ++it)
        delete *it;
    _stack.clear();
}

Navigator* Navigator::of(const QWidget* context) {
    // The walk starts at the context itself, so the nearest enclosing navigator wins when
    // navigators are nested.
    for (const QWidget* w = context; w; w = w->parentWidget())
        if (auto* navigator = qobject_cast<const Navigator*>(w))
            return const_cast<Navigator*>(navigator);
    return nullptr;
}

Route* Navigator::routeOf(const QWidget* context) {
    for (const QWidget* w = context; w; w = w->parentWidget())
        if (auto* host = qobject_cast<const RouteHost*>(w))
            return &const_cast<RouteHost*>(host)->route();
    return nullptr;
}

Route* Navigator::pushNamed(const QString& name, RouteArguments arguments) {
    return push(name, std::move(arguments));
}

Route* Navigator::pushNamedAndRemoveUntil(const QString& name, RouteArguments arguments,
                                          const std::function<bool(const Route&)>& keep) {
    // Example with keep = isFirst: [home, A, B] plus C gives [home, A, B, C], then B and A are
    // removed and home stops the loop, leaving [home, C].
    Route* pushed = push(name, std::move(arguments));
    if (!pushed)
        return nullptr;
    // Below the new route, down to the first one that is kept.
    while (_stack.size() > 1) {
        RouteHost* below = _stack[_stack.size() - 2];
        if (keep(below->route()))
            break;
        remove(below);
    }
    settle();
    return pushed;
}

void Navigator::popUntil(const std::function<bool(const Route&)>& predicate) {
    // The bottom route survives even when the predicate never holds.
    while (_stack.size() > 1 && !predicate(_stack.back()->route()))
        remove(_stack.back());
    settle();
}

bool Navigator::pop() {
    // Refuses with one route or none.
    if (_stack.size() <= 1)
        return false;
    remove(_stack.back());
    settle();
    return true;
}

Route* Navigator::pushPopup(QWidget* overlay, const QString& name) {
    // A popup host is not added to the stacked layout, so it overlays the current page instead of
    // replacing it.
    auto* host = new RouteHost(name, {}, true, this);
    _stack.push_back(host);
    if (overlay) {
        host->setContent(overlay);
        // The geometry is set by hand here; resizeEvent keeps it filling the navigator afterwards.
        host->setGeometry(rect());
        host->show();
        host->raise();
    } else {
        host->hide();
    }
    settle();
    return &host->route();
}

void Navigator::removeRoute(Route* route) {
    if (RouteHost* host = hostOf(route)) {
        remove(host);
        settle();
    }
}

std::vector<Route*> Navigator::routes() const {
    std::vector<Route*> routes;
    for (RouteHost* host : _stack)
        routes.push_back(&host->route());
    return routes;
}

Route* Navigator::current() const {
    return _stack.empty() ? nullptr : &_stack.back()->route();
}

QWidget* Navigator::pageOf(const Route* route) const {
    RouteHost* host = hostOf(route);
    return host ? host->content() : nullptr;
}

void Navigator::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Only popups are resized here, because pages follow the stacked layout.
    for (RouteHost* host : _stack)
        if (host->route().isPopup())
            host->setGeometry(rect());
}

Route* Navigator::push(const QString& name, RouteArguments arguments) {
    const PageBuilder* builder = _routes.builder(name);
    if (!builder) {
        qWarning() << "no route named" << name;
        return nullptr;
    }
    auto* host = new RouteHost(name, std::move(arguments), false, this);
    _stack.push_back(host);
    // The host joins the stack and the layout before settle(), so it is already the current route
    // when the builder runs.
    _pages->addWidget(host);
    // The new route is current before its page is built, so the page sees
    // itself as the active one from its constructor on.
    settle();
    // The host is the builder's parent, so routeOf from inside the page finds this route; a null
    // page leaves the host empty.
    host->setContent((*builder)(host));
    return &host->route();
}

void Navigator::remove(RouteHost* host) {
    auto it = std::find(_stack.begin(), _stack.end(), host);
    // A host no longer on the stack is ignored, so removing a route twice does nothing.
    if (it == _stack.end())
        return;
    _stack.erase(it);
    Route& route = host->route();
    // The flags are cleared before any listener runs, so listeners already see the route as
    // inactive and not current.
    route._active = false;
    route._first = false;
    route.setCurrent(false);
    state::ListenerList<bool>::tell(route._removedListeners.snapshot(), false);
    _pages->removeWidget(host);
    host->hide();
    // The removal may come from a control on that very page.
    host->deleteLater();
}

void Navigator::settle() {
    RouteHost* topPage = nullptr;
    // The topmost non-popup entry is the page to show; for example [home, A, popup] shows A with
    // the popup above it.
    for (size_t i = 0; i < _stack.size(); ++i) {
        Route& route = _stack[i]->route();
        route._first = i == 0;
        if (!route.isPopup())
            topPage = _stack[i];
    }
    if (topPage && _pages->currentWidget() != topPage)
        _pages->setCurrentWidget(topPage);
    // Routes that stop being current hear of it before the new current one.
    for (size_t i = 0; i + 1 < _stack.size(); ++i)
        _stack[i]->route().setCurrent(false);
    if (!_stack.empty())
        _stack.back()->route().setCurrent(true);
    // Popups are raised in stack order, so later ones end up on top; invisible popup routes
    // without content are skipped.
    for (RouteHost* host : _stack)
        if (host->route().isPopup() && host->content())
            host->raise();
    emit routesChanged();
}

RouteHost* Navigator::hostOf(const Route* route) const {
    // A linear search that returns null for a route that belongs to no host of this navigator.
    for (RouteHost* host : _stack)
        if (&host->route() == route)
            return host;
    return nullptr;
}

} // namespace zelvo
