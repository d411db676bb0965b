#pragma once

#include "app/firmware/firmware_model.h"

#include <nlohmann/json.hpp>

#include <string>

namespace zelvo::fuzz {

// A decoded catalog written out as a server lists one: the four members and
// the seven of every entry, all texts.
inline std::string writtenCatalog(const FirmwareModel& model) {
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const FirmwareInfoModel& entry : model.frimwareList)
        list.push_back({{"Version", entry.version},
                        {"Date", entry.date},
                        {"Crc32", entry.crc32},
                        {"Size", entry.size},
                        {"Name", entry.name},
                        {"Url", entry.url},
                        {"Description", entry.description}});
    const nlohmann::ordered_json catalog = {
        {"Type", "PLATFORM"}, {"Device", model.device}, {"Release", model.release}, {"FrimwareList", list}};
    return catalog.dump();
}

} // namespace zelvo::fuzz
