/*
 * Parses firmware catalog text into an order-keeping JSON value and turns every parse error, and
 * any nesting that reaches kFirmwareCatalogDepthLimit, into a format failure carrying a message
 * for the user.
 */
#include "app/pages/top_bar/update/backend/catalog_json.h"

#include "app/pages/top_bar/update/backend/firmware_failure.h"

#include <nlohmann/json.hpp>

#include <string>

namespace zelvo {

namespace {

// Private to this file, so the depth stop cannot be confused with the parser's own exceptions.
class CatalogTooDeep : public std::exception {};

} // namespace

nlohmann::ordered_json parseCatalogJson(std::string_view text) {
    using Json = nlohmann::ordered_json;
    // The parser passes the number of enclosing containers; a top-level container opens at depth
    // 0, so with a limit of 2 the third nested level throws. Returning true keeps every value.
    const auto limitDepth = [](int depth, Json::parse_event_t event, Json&) {
        if ((event == Json::parse_event_t::object_start || event == Json::parse_event_t::array_start) &&
            depth >= kFirmwareCatalogDepthLimit)
            throw CatalogTooDeep();
        return true;
    };
    try {
        return Json::parse(text.begin(), text.end(), limitDepth);
    } catch (const Json::exception& e) {
        throw formatFailure(e.what());
    } catch (const CatalogTooDeep&) {
        throw formatFailure("JSON вложен глубже " + std::to_string(kFirmwareCatalogDepthLimit) + " уровней.");
    }
}

} // namespace zelvo
