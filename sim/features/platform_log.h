#pragma once

#include "sim/sim_feature.h"

#include <map>
#include <string>
#include <vector>

namespace zelvo::sim {

// The platform's exchange counters per operation code, read with "1 8 0"
// (totals) and "1 8 1" (one row per code, then "1 8 2"). Faults: a silent
// log answers nothing; extra raw rows go out among the good ones.
class SimPlatformLog : public SimFeature {
public:
    struct Counters {
        int64_t errors = 0, busy = 0, timeouts = 0, ok = 0, queueTimeouts = 0, noLink = 0;
    };

    SimPlatformLog();

    // The totals reply and the rows, in the order they are sent.
    std::string totalsReply() const;
    std::vector<std::string> detailReplies() const;

    std::map<int, Counters> operations;
    // The number of interfaces the platform reports in its totals.
    int interfaces = 6;
    bool silent = false;
    // Sent after the good rows, before the end marker, exactly as given.
    std::vector<std::string> extraRows;
};

} // namespace zelvo::sim
