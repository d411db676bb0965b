#include "sim/sim_feature.h"

namespace zelvo::sim {

SimMessage simText(std::string_view text) {
    return SimMessage(text.begin(), text.end());
}

} // namespace zelvo::sim
