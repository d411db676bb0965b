#pragma once

#include <nlohmann/json_fwd.hpp>

#include <string_view>

namespace zelvo {

// Deeper JSON is refused: copying and writing a value recurse once per level.
inline constexpr int kFirmwareCatalogDepthLimit = 256;

// The JSON of a firmware catalog, members in the text's order. Text that is not
// JSON fails with the parser's own message, JSON nested deeper than
// kFirmwareCatalogDepthLimit with a message of its own; both are format
// failures. One leading byte order mark is skipped.
nlohmann::ordered_json parseCatalogJson(std::string_view text);

} // namespace zelvo
