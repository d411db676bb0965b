#include "app/components/navigation/sidebar_connection_status.h"
#include "app/components/state/subscription.h"
#include "app/driver/connection_state.h"
#include "app/driver/platform_away.h"

namespace zelvo {

namespace {

// The link as the menu header shows it, kept up to date by the shell: of the
// connection state only the general state and the two interfaces, and
// whether the platform is away on the tool's own step.
class SidebarConnectionFeed : public SidebarConnectionNotifier {
public:
    SidebarConnectionFeed(ConnectionNotifier& connection, PlatformAwayNotifier& away)
        : SidebarConnectionNotifier(shown(connection.state(), away.state())) {
        _connection = connection.listen(
            [this, &away](const ConnectionModel& model) { setState(shown(model, away.state())); });
        _away =
            away.listen([this, &connection](bool isAway) { setState(shown(connection.state(), isAway)); });
    }

private:
    static SidebarConnectionFields shown(const ConnectionModel& model, bool away) {
        return {model.generalStatus, model.txInterface, model.rxinterface, away};
    }

    state::Subscription _connection;
    state::Subscription _away;
};

} // namespace

const state::Provider<SidebarConnectionNotifier>
    sidebarConnectionProvider("sidebarConnectionProvider", [](state::ProviderContainer& c) {
        return std::make_shared<SidebarConnectionFeed>(c.read(connectionState), c.read(platformAwayProvider));
    });

} // namespace zelvo
