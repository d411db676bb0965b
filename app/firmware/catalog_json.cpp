#include "app/firmware/catalog_json.h"

#include "app/firmware/firmware_failure.h"

#include <nlohmann/json.hpp>

#include <string>

namespace zelvo {

namespace {

// Whether arrays and objects nest deeper than `limit` in `text`, counting the
// brackets outside strings. For a text the parser accepts that is the nesting
// of the value it builds; any other text the parser refuses anyway. Counted
// before parsing rather than by the parser's callback: the callback parser
// looks through every earlier element of a list each time an object in it
// ends, so a catalog of many entries would take minutes.
bool nestsDeeperThan(std::string_view text, int limit) {
    int depth = 0;
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\')
                ++i; // the escaped character cannot end the string
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > limit)
                return true;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return false;
}

} // namespace

nlohmann::ordered_json parseCatalogJson(std::string_view text) {
    using Json = nlohmann::ordered_json;
    if (nestsDeeperThan(text, kFirmwareCatalogDepthLimit))
        throw formatFailure("JSON вложен глубже " + std::to_string(kFirmwareCatalogDepthLimit) + " уровней.");
    try {
        return Json::parse(text.begin(), text.end());
    } catch (const Json::exception& e) {
        throw formatFailure(e.what());
    }
}

} // namespace zelvo
