/*
 * Builds an immutable, shared Data block from a catalog file. read checks the size, keeps the
 * location and raw bytes, parses the text with parseCatalogJson and checks its shape before any
 * FirmwareCatalog exists. A failure at any of these steps is a format failure. The accessors only
 * read that block, and entries() relies on the shape check having found the list member as an
 * array.
 */
#include "app/firmware/firmware_catalog.h"

#include "app/engine/file_channels.h"
#include "app/firmware/firmware_failure.h"
#include "app/firmware/release_url.h"

#include <nlohmann/json.hpp>

namespace zelvo {

using Json = nlohmann::ordered_json;

struct FirmwareCatalog::Data {
    QString location;
    std::vector<uint8_t> bytes;
    Json object;
};

namespace {

// A member that is present but not a string, such as a number, counts as missing.
bool isText(const Json& object, const char* member) {
    auto it = object.find(member);
    return it != object.end() && it->is_string();
}

bool hasCatalogShape(const Json& value) {
    if (!value.is_object() || !isText(value, kCatalogDevice) || !isText(value, kCatalogType) ||
        !isText(value, kCatalogRelease))
        return false;
    auto list = value.find(kCatalogList);
    if (list == value.end() || !list->is_array())
        return false;
    // An empty list passes, and entries may carry members beyond kCatalogEntryMembers.
    for (const Json& entry : *list) {
        if (!entry.is_object())
            return false;
        for (const char* member : kCatalogEntryMembers)
            if (!isText(entry, member))
                return false;
    }
    return true;
}

QString entryText(const Json& entry, const char* member) {
    return QString::fromStdString(entry.at(member).get_ref<const std::string&>());
}

} // namespace

FirmwareCatalog::FirmwareCatalog(std::shared_ptr<const Data> data) : _data(std::move(data)) {}

FirmwareCatalog FirmwareCatalog::read(const QString& location, std::span<const uint8_t> bytes) {
    // The limits are checked before anything is copied or parsed. An empty span and an oversized
    // one get the same message.
    if (bytes.empty() || bytes.size() > engine::kFirmwareCatalogLimit)
        throw formatFailure("JSON должен быть не больше 2 МБ и не быть пустым.");
    // Data is completed before it becomes shared_ptr<const Data>, so copies of the catalog share
    // it and never see it change.
    auto data = std::make_shared<Data>();
    data->location = location;
    data->bytes.assign(bytes.begin(), bytes.end());
    // The parser takes strict UTF-8 only and drops one leading byte order mark.
    data->object =
        parseCatalogJson(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    if (!hasCatalogShape(data->object))
        throw formatFailure("Ожидается каталог Zelvo: Type, Device, Release и FrimwareList.");
    return FirmwareCatalog(std::move(data));
}

const QString& FirmwareCatalog::location() const {
    return _data->location;
}

const std::vector<uint8_t>& FirmwareCatalog::bytes() const {
    return _data->bytes;
}

const Json& FirmwareCatalog::object() const {
    return _data->object;
}

const Json& FirmwareCatalog::entries() const {
    return _data->object.at(kCatalogList);
}

QString FirmwareCatalog::suggestedName() const {
    // Entries are searched in list order, and the name is returned untrimmed. For entries named "
    // " and "X ", the result is "X ".
    for (const Json& entry : entries()) {
        QString name = entryText(entry, "Name");
        if (!name.trimmed().isEmpty())
            return name;
    }
    return QString::fromLatin1(kDefaultFirmwareName);
}

QString FirmwareCatalog::suggestedBaseUrl() const {
    for (const Json& entry : entries()) {
        const QUrl url(entryText(entry, "Url"));
        // A folder with user information (an "@" in the authority, even with
        // nothing before it) the release refuses, and it would show a password.
        if (isReleaseDownloadUrl(url) && !url.authority(QUrl::FullyEncoded).contains(QLatin1Char('@')))
            return releaseUrlText(url.resolved(QUrl(QStringLiteral("."))));
    }
    // The empty text is returned when no entry qualifies, including when the list is empty.
    return {};
}

} // namespace zelvo
