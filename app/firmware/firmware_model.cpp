/*
 * Decodes a firmware catalog's JSON into FirmwareModel strictly: each key read must be present
 * with the expected JSON type, and the first failure throws a format failure with a Russian
 * message. fromJson parses the text with parseCatalogJson and hands the result to fromMap. fromMap
 * reads the header strings and then each list entry through FirmwareInfoModel::fromMap.
 */
#include "app/firmware/firmware_model.h"

#include "app/firmware/catalog_json.h"
#include "app/firmware/firmware_failure.h"

#include <nlohmann/json.hpp>

namespace zelvo {

namespace {

// Throws only for a missing key; checking the value's type is left to the caller.
const nlohmann::ordered_json& member(const nlohmann::ordered_json& map, const char* key) {
    auto it = map.find(key);
    if (it == map.end())
        throw formatFailure(std::string("В каталоге нет ключа \"") + key + "\".");
    return *it;
}

std::string text(const nlohmann::ordered_json& map, const char* key) {
    const nlohmann::ordered_json& value = member(map, key);
    if (!value.is_string())
        throw formatFailure(std::string("Ключ \"") + key + "\" каталога должен быть строкой.");
    return value.get<std::string>();
}

} // namespace

FirmwareInfoModel FirmwareInfoModel::fromMap(const nlohmann::ordered_json& map) {
    if (!map.is_object())
        throw formatFailure("Запись каталога должна быть объектом.");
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

FirmwareModel FirmwareModel::fromMap(const nlohmann::ordered_json& map) {
    if (!map.is_object())
        throw formatFailure("Каталог прошивок должен быть объектом JSON.");
    text(map, kCatalogType); // read for its type, not kept
    FirmwareModel model{
        .device = text(map, kCatalogDevice), .release = text(map, kCatalogRelease), .frimwareList = {}};
    const nlohmann::ordered_json& list = member(map, kCatalogList);
    if (!list.is_array())
        throw formatFailure("Ключ \"FrimwareList\" каталога должен быть списком.");
    // Entries keep the array's order; one bad entry throws, and no partial model is returned.
    model.frimwareList.reserve(list.size());
    for (const nlohmann::ordered_json& entry : list)
        model.frimwareList.push_back(FirmwareInfoModel::fromMap(entry));
    return model;
}

FirmwareModel FirmwareModel::fromJson(std::string_view text) {
    return fromMap(parseCatalogJson(text));
}

} // namespace zelvo
