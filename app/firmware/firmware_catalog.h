#pragma once

#include "app/firmware/catalog_json.h"
#include "app/firmware/firmware_failure.h"
#include "app/firmware/firmware_model.h"

#include <nlohmann/json_fwd.hpp>

#include <QString>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace zelvo {

// A catalog file chosen for a release: where it is, its bytes as read (sent
// back so that the program can see whether the file changed since), and its
// JSON with the members in the file's order. Copies share the read data.
class FirmwareCatalog {
public:
    // Accepts a catalog of up to 2 MiB in strict UTF-8 (one leading byte
    // order mark allowed) with the catalog's shape; members it does not know
    // are kept. Throws a format failure.
    static FirmwareCatalog read(const QString& location, std::span<const uint8_t> bytes);

    const QString& location() const;
    const std::vector<uint8_t>& bytes() const;
    const nlohmann::ordered_json& object() const;
    // The entries of "FrimwareList", newest first.
    const nlohmann::ordered_json& entries() const;

    // The first entry's non-blank name as it stands, else "Solstice".
    QString suggestedName() const;
    // The folder of the first entry's download address that a release may use
    // (its normal form, ending with "/"), else the empty text.
    QString suggestedBaseUrl() const;

private:
    struct Data;
    explicit FirmwareCatalog(std::shared_ptr<const Data> data);
    std::shared_ptr<const Data> _data;
};

} // namespace zelvo
