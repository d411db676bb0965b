// A release prepared against a catalog file the user picked (up to 2 MiB) and
// the texts of the release form: every catalog is read or refused with a
// format failure, and so is every release. A prepared catalog is one the tool
// reads again: the new entry first, everything else as it was, with the line
// ends of the file it came from. A file name the tool accepts has the update
// extension, and the folder it suggests passes its own check.
//
// Input: the folder address, the file name, the release name, the
// description, the version, the date and the target (its first character
// modulo 3: "0", "1" or "2"), one line each, then the catalog file.

#include "app/pages/firmware_maker/backend/firmware_catalog.h"
#include "app/pages/firmware_maker/backend/firmware_package.h"
#include "app/pages/firmware_maker/backend/firmware_release.h"
#include "fuzz/fuzz_input.h"

#include <QString>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace {

using namespace zelvo;
using zelvo::fuzz::require;
using zelvo::fuzz::takeLine;

constexpr const char* kCatalogLocation = "/releases/FrimwareList.json";
constexpr const char* kFolderRefused =
    "Укажите HTTP(S)-адрес папки на сайте без имени файла, запроса и пароля.";
// The update file the release carries: its bytes only give its size and CRC.
constexpr size_t kReleasedFileSize = 512;

template <class Step> auto formatFailureOf(const Step& step) -> std::optional<FirmwareFailure> {
    try {
        step();
        return std::nullopt;
    } catch (const FirmwareFailure& failure) {
        require(failure.kind() == FirmwareFailure::Kind::format, "a refusal is a format failure");
        return failure;
    }
}

QString line(std::span<const uint8_t>& input) {
    return QString::fromStdString(takeLine(input));
}

void checkFilename(const QString& text) {
    QString name;
    if (formatFailureOf([&] { name = firmwareFilename(text); }))
        return;
    require(name.endsWith(QLatin1String(kFirmwareFileExtension), Qt::CaseInsensitive) &&
                name == name.trimmed(),
            "an accepted file name is trimmed and has the update extension");
}

void checkPlan(const FirmwareCatalog& catalog, const FirmwareReleasePlan& plan, const QString& version) {
    std::optional<FirmwareCatalog> updated;
    require(!formatFailureOf([&] { updated = FirmwareCatalog::read(catalog.location(), plan.updated); }),
            "a prepared catalog reads again");
    const nlohmann::ordered_json& entries = updated->entries();
    require(entries.size() == catalog.entries().size() + 1, "a release adds one entry");
    require(QString::fromStdString(entries.front().at("Version").get<std::string>()) == version.trimmed(),
            "the new entry comes first");
    require(
        std::equal(entries.begin() + 1, entries.end(), catalog.entries().begin(), catalog.entries().end()),
        "the entries before stay as they were");
    nlohmann::ordered_json before = catalog.object();
    nlohmann::ordered_json after = updated->object();
    before.erase("FrimwareList");
    after.erase("FrimwareList");
    require(before == after, "the catalog's other members stay as they were");
    const auto& bytes = plan.updated;
    constexpr std::string_view crlfMark = "\r\n";
    const bool crlf = std::search(catalog.bytes().begin(), catalog.bytes().end(), crlfMark.begin(),
                                  crlfMark.end()) != catalog.bytes().end();
    for (size_t i = 0; i < bytes.size(); ++i)
        if (bytes[i] == '\n')
            require((i > 0 && bytes[i - 1] == '\r') == crlf, "a prepared catalog keeps the file's line ends");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::span<const uint8_t> input(data, size);
    const QString folder = line(input);
    const QString fileName = line(input);
    const QString releaseName = line(input);
    const QString description = line(input);
    FirmwarePackage package;
    package.bytes.assign(kReleasedFileSize, 0xA5);
    package.options.version = line(input);
    package.options.date = line(input);
    const std::string target = takeLine(input);
    package.options.target =
        kFirmwareTargets[target.empty() ? 0 : static_cast<uint8_t>(target.front()) % kFirmwareTargets.size()];

    checkFilename(fileName);
    std::optional<FirmwareCatalog> catalog;
    if (formatFailureOf(
            [&] { catalog = FirmwareCatalog::read(QString::fromLatin1(kCatalogLocation), input); }))
        return 0;
    const QString suggestedFolder = catalog->suggestedBaseUrl();
    (void)catalog->suggestedName();

    std::optional<FirmwareReleasePlan> plan;
    if (!formatFailureOf([&] {
            plan = prepareFirmwareRelease(folder, *catalog, description, fileName, releaseName, package);
        }))
        checkPlan(*catalog, *plan, package.options.version);

    if (!suggestedFolder.isEmpty()) {
        const std::optional<FirmwareFailure> refused = formatFailureOf([&] {
            prepareFirmwareRelease(suggestedFolder, *catalog, description, fileName, releaseName, package);
        });
        require(!refused || refused->message() != kFolderRefused,
                "the suggested folder passes the folder check");
    }
    return 0;
}
