#pragma once

#include <nlohmann/json_fwd.hpp>

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace zelvo {

// Where each device line's catalog lies on the firmware server.
inline constexpr std::string_view kOlderCatalogPath = "/Zelvo/Firmware/Zelvo_r/Stable/FrimwareList.json";
inline constexpr std::string_view kQ40CatalogPath = "/Zelvo/Firmware/Zelvo_q40/Stable/FrimwareList.json";

// The members of a catalog and of its entries, spelled as the catalogs on the
// servers spell them.
inline constexpr const char* kCatalogDevice = "Device";
inline constexpr const char* kCatalogType = "Type";
inline constexpr const char* kCatalogRelease = "Release";
inline constexpr const char* kCatalogList = "FrimwareList";
inline constexpr std::array<const char*, 7> kCatalogEntryMembers = {"Version", "Date", "Crc32",      "Size",
                                                                    "Name",    "Url",  "Description"};
// The release name that readers and the release step fall back on.
inline constexpr const char* kDefaultFirmwareName = "Solstice";

// One entry of a firmware catalog: an update file and what it brings. Every
// field is text as the catalog gives it; `size` and `crc32` are decimal.
struct FirmwareInfoModel {
    std::string version;
    std::string date;
    std::string crc32;
    std::string size;
    std::string name;
    std::string url;
    std::string description;

    // The older line's strict reading: the seven keys must all be strings.
    static FirmwareInfoModel fromMap(const nlohmann::ordered_json& map);

    bool operator==(const FirmwareInfoModel&) const = default;
};

// A decoded firmware catalog, entries in the order the reader gives them.
struct FirmwareModel {
    std::string device;
    std::string release;
    std::vector<FirmwareInfoModel> frimwareList;

    // The older line's strict reading: "Type", "Device", "Release" strings and
    // "FrimwareList" an array of entries; other keys are ignored. A missing
    // key, a value of another JSON type or text that is not JSON throws a
    // format failure.
    static FirmwareModel fromMap(const nlohmann::ordered_json& map);
    static FirmwareModel fromJson(std::string_view text);

    bool operator==(const FirmwareModel&) const = default;
};

} // namespace zelvo
