/*
 * Builds the firmware catalog model from JSON. Each required key must be present and hold a
 * string, and the first missing or wrongly typed key throws FirmwareCatalogError with a message
 * for the user. Entries are read in order from the catalog's list key, each through
 * FirmwareInfoModel::fromMap, so one bad entry fails the whole catalog.
 */
#include "app/pages/top_bar/update/backend/firmware_catalog.h"

#include <nlohmann/json.hpp>

namespace zelvo {

namespace {

// Finds a key or throws; the reference returned lives only as long as `map`.
const nlohmann::json& member(const nlohmann::json& map, const char* key) {
    auto it = map.find(key);
    if (it == map.end())
        throw FirmwareCatalogError(std::string("В каталоге нет ключа \"") + key + "\".");
    return *it;
}

// Only JSON strings pass: a size written as the number 123 without quotes is refused, not
// converted.
std::string text(const nlohmann::json& map, const char* key) {
    const nlohmann::json& value = member(map, key);
    if (!value.is_string())
        throw FirmwareCatalogError(std::string("Ключ \"") + key + "\" каталога должен быть строкой.");
    return value.get<std::string>();
}

} // namespace

FirmwareInfoModel FirmwareInfoModel::fromMap(const nlohmann::json& map) {
    if (!map.is_object())
        throw FirmwareCatalogError("Запись каталога должна быть объектом.");
    return FirmwareInfoModel{
        .version = text(map, "Version"),
        .date = text(map, "Date"),
        .crc32 = text(map, "Crc32"),
        .size = text(map, "Size"),
        .name = text(map, "Name"),
        .url = text(map, "Url"),
        .description = text(map, "Description"),
    };
}

// The whole document must be an object holding Type, Device, Release and the list, and the list
// must be an array.
FirmwareModel FirmwareModel::fromMap(const nlohmann::json& map) {
    if (!map.is_object())
        throw FirmwareCatalogError("Каталог прошивок должен быть объектом JSON.");
    text(map, "Type"); // read for its type, not kept
    FirmwareModel model{.device = text(map, "Device"), .release = text(map, "Release"), .frimwareList = {}};
    const nlohmann::json& list = member(map, "FrimwareList");
    if (!list.is_array())
        throw FirmwareCatalogError("Ключ \"FrimwareList\" каталога должен быть списком.");
    // Reserves for the entry count up front, so pushing entries never reallocates.
    model.frimwareList.reserve(list.size());
    for (const nlohmann::json& entry : list)
        model.frimwareList.push_back(FirmwareInfoModel::fromMap(entry));
    return model;
}

FirmwareModel FirmwareModel::fromJson(std::string_view text) {
    // Parses with nlohmann::json::parse directly rather than through parseCatalogJson, and
    // malformed text throws that library's parse_error.
    return fromMap(nlohmann::json::parse(text));
}

} // namespace zelvo
