/*
 * Builds the update files and JSON catalogs of both device lines in memory and registers them as
 * routes on a FirmwareWebServer. serveCatalog builds each release's file, serves it, and lists it
 * with its CRC-32, size and URL on the same server; the catalog is served last, in the same
 * folder. DemoFirmwareServer owns a certificate authority and a server whose TLS identity that
 * authority issues. start() fills the routes only after listening succeeds, because every listed
 * URL contains the port.
 */
#include "sim/firmware_server/demo_firmware.h"

#include "app/components/preferences/preferences_store.h"
#include "app/firmware/crc32.h"
#include "app/firmware/firmware_package.h"
#include "app/firmware/q40_firmware_package.h"
#include "app/pages/firmware_maker/backend/firmware_keys.h"
#include "sim/firmware_server/demo_programs.h"
#include "sim/firmware_server/stand_in_eeprom.h"

#include <nlohmann/json.hpp>

#include <span>
#include <string>

namespace zelvo::sim {

namespace {

// The folders end in '/' so the file and catalog names appended below join directly.
constexpr const char* kOlderFolder = "/Zelvo/Firmware/Zelvo_r/Stable/";
constexpr const char* kQ40Folder = "/Zelvo/Firmware/Zelvo_q40/Stable/";
constexpr const char* kCatalogName = "FrimwareList.json";
// The older program fits the first sector a program may use (16 KiB).
constexpr size_t kDemoOlderProgramSize = 12 * 1024;
constexpr size_t kDemoQ40ProgramSize = 24 * 1024;

// One catalog entry; all four strings go into the JSON unchanged, and the version also names the
// file.
struct DemoRelease {
    const char* version;
    const char* date;
    const char* name;
    const char* description;
};

// An older-line update file of a version, built as the packaging tool builds
// one, with the keys shipped with the program, around a program that only
// stands for a build and tells its version.
QByteArray olderUpdateFile(const std::string& version) {
    // The program carries the version record at its start, which the simulated platform reads
    // after installing it.
    std::vector<uint8_t> bin = olderDemoProgram(kDemoOlderProgramSize, version);
    FirmwarePackageOptions options;
    options.target = FirmwareTarget::zelvoRBase;
    options.revision = QStringLiteral("2");
    options.version = QString::fromStdString(version);
    options.date = QStringLiteral("12.05.2024 10:00:00");
    options.address = kFirmwareAddressFirst;
    // One sector starting at sector 2; the 12 KiB program stays within the 16 KiB noted above.
    options.firstSector = 2;
    options.sectorCount = 1;
    const FirmwarePackage package =
        buildFirmwarePackage(firmwarePackageRequest(std::move(bin), options, MemoryPreferencesStore()));
    return QByteArray(reinterpret_cast<const char*>(package.bytes.data()),
                      static_cast<qsizetype>(package.bytes.size()));
}

// A complete Q40 package (program and the stand-in EEPROM image) of a
// version written "1.025".
QByteArray q40Package(const std::string& version) {
    // The dotted version becomes the descriptor number: "1.025" loses its dot and becomes 1025.
    std::string digits = version;
    std::erase(digits, '.');
    const Q40FirmwarePackage package = Q40FirmwarePackage::fromBin(
        q40DemoProgram(kDemoQ40ProgramSize, static_cast<uint32_t>(std::stoul(digits))),
        [] { return standInEepromImage(); });
    return QByteArray(reinterpret_cast<const char*>(package.bytes().data()),
                      static_cast<qsizetype>(package.bytes().size()));
}

void serveCatalog(FirmwareWebServer& server, const std::string& folder, const char* device,
                  const std::vector<DemoRelease>& releases, const std::string& filePrefix,
                  const std::function<QByteArray(const DemoRelease&)>& file) {
    // ordered_json keeps keys in insertion order, so each entry and the catalog come out in the
    // order written.
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const DemoRelease& release : releases) {
        // Each file is built once; the same bytes are served and hashed, so the listed Crc32 and
        // Size describe exactly what a client downloads.
        const QByteArray bytes = file(release);
        const std::string path = folder + filePrefix + release.version + ".zfw";
        server.serve(path, bytes);
        // Crc32 and Size are written as decimal strings, not JSON numbers.
        const uint32_t crc = crc32Ieee(std::span(reinterpret_cast<const uint8_t*>(bytes.constData()),
                                                 static_cast<size_t>(bytes.size())));
        list.push_back({{"Version", release.version},
                        {"Date", release.date},
                        {"Crc32", std::to_string(crc)},
                        {"Size", std::to_string(bytes.size())},
                        {"Name", release.name},
                        {"Url", server.url(path).toString().toStdString()},
                        {"Description", release.description}});
    }
    const nlohmann::ordered_json catalog = {
        {"Type", "PLATFORM"}, {"Device", device}, {"Release", "Stable"}, {"FrimwareList", list}};
    // The content type is given explicitly because serve() otherwise uses
    // application/octet-stream; dump(2) indents by two spaces.
    server.serve(folder + kCatalogName, QByteArray::fromStdString(catalog.dump(2)),
                 WebRouteOptions{.contentType = "application/json"});
}

} // namespace

void serveDemoFirmware(FirmwareWebServer& server) {
    // Files are named folder + prefix + version + ".zfw", for example
    // "/Zelvo/Firmware/Zelvo_r/Stable/zelvo_r_2.16.zfw"; the higher version is listed first in
    // each catalog.
    serveCatalog(
        server, kOlderFolder, "Zelvo-r",
        {{"2.16", "12.05.2024", "Aurora",
          "Демонстрационный выпуск.\n- Быстрее переключение источников\n- Исправлена громкость после сна"},
         {"2.15", "14.03.2024", "Solstice", "Выпуск, который стоит на демонстрационной платформе."}},
        "zelvo_r_", [](const DemoRelease& r) { return olderUpdateFile(r.version); });
    serveCatalog(
        server, kQ40Folder, "Zelvo-Q40",
        {{"1.025", "20.06.2024", "Aurora",
          "Демонстрационный выпуск.\n- Новый образ EEPROM DSP\n- Точнее задержки каналов"},
         {"1.024", "02.04.2024", "Solstice", "Выпуск, который стоит на демонстрационной платформе."}},
        "zelvo_q40_", [](const DemoRelease& r) { return q40Package(r.version); });
}

DemoFirmwareServer::DemoFirmwareServer()
    : _server(std::make_unique<FirmwareWebServer>(_authority.issueLocalServer())) {}

DemoFirmwareServer::~DemoFirmwareServer() = default;

bool DemoFirmwareServer::start() {
    // Routes are registered only after listening, since url() embeds the port the system picked.
    if (!_server->listen())
        return false;
    serveDemoFirmware(*_server);
    return true;
}

} // namespace zelvo::sim
