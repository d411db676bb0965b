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

#include "app/firmware/firmware_catalog.h"
#include "app/firmware/firmware_package.h"
#include "app/firmware/firmware_release.h"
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
// A folder every release refuses: it has a query.
constexpr const char* kRefusedFolder = "https://firmware.example/?";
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

// The suggested folder, with the catalog's device, a version it does not list
// and a valid file name, so that the folder is the first thing checked: it
// must not fail as a folder every release refuses does.
void checkSuggestedFolder(const FirmwareCatalog& catalog, const QString& suggested) {
    const std::string device =
        QString::fromStdString(catalog.object().at("Device").get<std::string>()).toLower().toStdString();
    const auto target = std::find_if(kFirmwareTargets.begin(), kFirmwareTargets.end(), [&](FirmwareTarget t) {
        return firmwareTargetDevice(t).toLower().toStdString() == device;
    });
    if (target == kFirmwareTargets.end() ||
        QString::fromStdString(catalog.object().at("Type").get<std::string>()).toLower() != "platform")
        return;
    FirmwarePackage package;
    package.bytes.assign(kReleasedFileSize, 0xA5);
    package.options.target = *target;
    package.options.date = QStringLiteral("01.02.2030");
    for (int n = 0; package.options.version.isEmpty(); ++n) {
        const std::string version = "9." + std::to_string(n);
        if (std::none_of(
                catalog.entries().begin(), catalog.entries().end(), [&](const nlohmann::ordered_json& e) {
                    return QString::fromStdString(e.at("Version").get<std::string>()).trimmed().toLower() ==
                           QString::fromStdString(version);
                }))
            package.options.version = QString::fromStdString(version);
    }
    const auto prepare = [&](const QString& folder) {
        return formatFailureOf([&] {
            prepareFirmwareRelease(folder, catalog, QStringLiteral("Что нового"), QStringLiteral("fuzz.zfw"),
                                   QStringLiteral("Aurora"), package);
        });
    };
    const std::optional<FirmwareFailure> folderRefused = prepare(QString::fromLatin1(kRefusedFolder));
    require(folderRefused.has_value(), "a folder with a query is refused");
    const std::optional<FirmwareFailure> suggestedRefused = prepare(suggested);
    require(!suggestedRefused || suggestedRefused->message() != folderRefused->message(),
            "the suggested folder passes the folder check");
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

    if (!suggestedFolder.isEmpty())
        checkSuggestedFolder(*catalog, suggestedFolder);
    return 0;
}
