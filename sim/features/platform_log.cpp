/*
 * Simulates the platform's exchange log, a map from operation code to six counters that the
 * constructor seeds and then answers through one handler for "1 8". A totals request sums every
 * code's counters into a single reply. A details request sends one row per code in ascending code
 * order, then any extra raw rows, then the end marker. While `silent` is set, neither request is
 * answered.
 */
#include "sim/features/platform_log.h"

namespace zelvo::sim {

namespace {

constexpr int64_t kLogSection = 1;
constexpr int64_t kLogCommand = 8;
constexpr int64_t kTotals = 0;
constexpr int64_t kDetails = 1;

// Counter order on the wire: errors, busy, timeouts, ok, queue timeouts, no link.
std::string counterWords(const SimPlatformLog::Counters& c) {
    return std::to_string(c.errors) + " " + std::to_string(c.busy) + " " + std::to_string(c.timeouts) + " " +
           std::to_string(c.ok) + " " + std::to_string(c.queueTimeouts) + " " + std::to_string(c.noLink);
}

} // namespace

SimPlatformLog::SimPlatformLog() {
    // A platform after a drive: a DSP and an EEPROM that were once busy, and
    // the I2C buses.
    operations = {
        {1, {0, 0, 0, 1520, 0, 0}}, {3, {0, 2, 0, 48210, 0, 0}}, {4, {0, 0, 0, 3120, 0, 0}},
        {5, {0, 1, 0, 86, 0, 0}},   {9, {0, 0, 0, 412, 0, 0}},   {10, {0, 0, 0, 398, 0, 0}},
        {15, {0, 0, 0, 77, 0, 0}},  {16, {0, 0, 0, 75, 0, 0}},   {23, {0, 0, 0, 2301, 0, 0}},
        {40, {0, 0, 0, 950, 0, 0}},
    };
    on(kLogSection, kLogCommand, [this](const SimCommand& command, SimContext& context) {
        if (silent)
            return;
        // A missing or non-numeric request argument matches neither request, and nothing is
        // replied.
        const auto request = command.intArg(0);
        if (request == kTotals) {
            context.reply(totalsReply());
        } else if (request == kDetails) {
            // Each row goes out as its own reply, in the order detailReplies builds them.
            for (const std::string& reply : detailReplies())
                context.reply(reply);
        }
    });
}

std::string SimPlatformLog::totalsReply() const {
    Counters sum;
    for (const auto& [code, c] : operations) {
        sum.errors += c.errors;
        sum.busy += c.busy;
        sum.timeouts += c.timeouts;
        sum.ok += c.ok;
        sum.queueTimeouts += c.queueTimeouts;
        sum.noLink += c.noLink;
    }
    // Busy counts are not failures; the seeded table has 3 busy and no errors, timeouts, queue
    // timeouts or no-link counts, so the flag is "0".
    const bool failures = sum.errors + sum.timeouts + sum.queueTimeouts + sum.noLink > 0;
    // The reply carries the failure flag and the interface count ahead of the six summed counters,
    // in the same order as the rows.
    return "1 8 0 " + std::string(failures ? "1" : "0") + " " + std::to_string(interfaces) + " " +
           std::to_string(sum.errors) + " " + std::to_string(sum.busy) + " " + std::to_string(sum.timeouts) +
           " " + std::to_string(sum.ok) + " " + std::to_string(sum.queueTimeouts) + " " +
           std::to_string(sum.noLink);
}

std::vector<std::string> SimPlatformLog::detailReplies() const {
    std::vector<std::string> replies;
    for (const auto& [code, c] : operations)
        replies.push_back("1 8 1 " + std::to_string(code) + " " + counterWords(c));
    // Extra rows follow the real ones unchanged, ahead of the end marker.
    replies.insert(replies.end(), extraRows.begin(), extraRows.end());
    replies.push_back("1 8 2");
    return replies;
}

} // namespace zelvo::sim
