#include "sim/sim_feature.h"

namespace zelvo::sim {

SimMessage simText(std::string_view text) {
    return SimMessage(text.begin(), text.end());
}

void SimContext::restoreDefaults(int group) {
    for (const auto& feature : features())
        feature->restoreDefaults(group);
}

} // namespace zelvo::sim
