/*
 * Handles the routing request and set of section 0 command 5, and counts the disconnect notice of
 * command 17. A set checks every argument before storing anything, so a refused set changes
 * nothing and gets no reply. reportRouting lets a test change the peers and mirrors and push the
 * resulting reply unasked.
 */
#include "sim/features/routing.h"

#include "sim/simulated_platform.h"

#include <optional>
#include <string>

namespace zelvo::sim {

namespace {

constexpr int64_t kRoutingSection = 0;
constexpr int64_t kRouting = 5;
constexpr int64_t kDisconnectNotice = 17;
// t and the three mirror flags.
constexpr size_t kRoutingArguments = 4;

} // namespace

SimRouting::SimRouting() {
    on(kRoutingSection, kRouting, [this](const SimCommand& cmd, SimContext& context) {
        if (cmd.op == '=') {
            if (cmd.args.size() != kRoutingArguments)
                return;
            std::optional<int64_t> tx = cmd.intArg(0);
            if (!tx)
                return;
            std::array<bool, interfaceCount> flags{};
            for (size_t i = 0; i < interfaceCount; ++i) {
                std::optional<int64_t> flag = cmd.intArg(i + 1);
                // Each mirror flag must be exactly 0 or 1, and a single bad flag drops the whole
                // set.
                if (!flag || (*flag != 0 && *flag != 1))
                    return;
                flags[i] = *flag == 1;
            }
            transmitInterface = static_cast<int>(*tx);
            mirrors = flags;
        } else if (cmd.op != 0) {
            // Ops other than '=' and a plain request get no answer.
            return;
        }
        context.reply(reply());
    });
    on(kRoutingSection, kDisconnectNotice, [this](const SimCommand& cmd, SimContext&) {
        // A missing argument compares unequal to 0, so only the exact "0 17 0" is counted.
        if (cmd.op != 0 || cmd.intArg(0) != 0)
            return;
        // The platform takes the notice silently.
        ++disconnectNotices;
    });
}

std::string SimRouting::reply() const {
    std::string text = "0 5 " + std::to_string(transmitInterface);
    // With the defaults this gives "0 5 0 1 0 0 0 0 0".
    for (size_t i = 0; i < interfaceCount; ++i)
        text += std::string(peers[i] ? " 1" : " 0") + (mirrors[i] ? " 1" : " 0");
    return text;
}

void reportRouting(SimulatedPlatform& platform, const std::array<bool, SimRouting::interfaceCount>& peers,
                   const std::array<bool, SimRouting::interfaceCount>& mirrors) {
    std::string reply;
    platform.inspect<SimRouting>([&](SimRouting& routing) {
        routing.peers = peers;
        routing.mirrors = mirrors;
        reply = routing.reply();
    });
    platform.push(reply);
}

} // namespace zelvo::sim
