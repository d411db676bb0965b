/*
 * Fetches and checks the Q40 firmware catalog and downloads packages from it. catalog asks the
 * firmware server for the catalog address and reads at most the catalog limit. It requires UTF-8
 * and drops a leading byte order mark before handing the text to parseCatalog. parseCatalog
 * accepts the document only when its type, device and list and every entry pass, then sorts the
 * entries newest first. download checks the entry's size, CRC and address again, reads exactly
 * that many bytes, and hands on a package only after the CRC, format, full read, version and
 * EEPROM size all match.
 */
#include "app/pages/top_bar/update/backend/q40_firmware_repository.h"

#include "app/driver/command_msg.h"
#include "app/driver/decimal_words.h"
#include "app/engine/file_channels.h"
#include "app/firmware/catalog_json.h"
#include "app/firmware/q40_firmware_package.h"
#include "app/firmware/release_url.h"
#include "app/pages/top_bar/update/backend/firmware_repository.h"
#include "app/pages/top_bar/update/backend/firmware_server.h"
#include "app/pages/top_bar/update/backend/firmware_transfer.h"

#include <QString>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <string_view>
#include <unordered_set>

namespace zelvo {

namespace {

// Failure texts shown to the user; each check below returns one of them.
constexpr const char* kNotQ40Catalog = "Каталог не содержит прошивки Zelvo-Q40.";
constexpr const char* kBadEntry = "Некорректная запись каталога.";
constexpr const char* kBadEntryFields = "Некорректные версия, размер, CRC или ссылка в каталоге Q40.";
constexpr const char* kCrcMismatch = "CRC скачанного файла не совпадает с каталогом.";
constexpr const char* kNotAPackage = "Сервер вернул файл другого формата. Нужен пакет Q40.";
constexpr const char* kWrongPackage =
    "Версия пакета не совпадает с каталогом или отсутствует полный образ EEPROM DSP.";
constexpr const char* kQ40Device = "Zelvo-Q40";
constexpr const char* kDefaultRelease = "Stable";
constexpr const char* kNoDate = "—";
// Removed once from the start of the catalog text before parsing.
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// A JSON value as text, the way the catalog's writers read it: a string as it
// is, anything else in its JSON form (a number 800 gives "800", 800.0 "800.0").
std::string asText(const nlohmann::ordered_json& value) {
    return value.is_string() ? value.get<std::string>() : value.dump();
}

// The member as text, or nothing when it is absent or null.
std::optional<std::string> optionalText(const nlohmann::ordered_json& map, const char* key) {
    auto it = map.find(key);
    // A member that is present but null counts as absent, so a null Url falls back to URL just as
    // a missing one does.
    if (it == map.end() || it->is_null())
        return std::nullopt;
    return asText(*it);
}

std::string lowerCase(const std::string& text) {
    // Lower-cased with Qt's Unicode rules, so the type and device comparisons ignore case beyond
    // ASCII too.
    return QString::fromStdString(text).toLower().toStdString();
}

std::optional<int64_t> integerIn(const std::string& text, int64_t low, int64_t high) {
    // Both bounds are inclusive: with 800 as the low bound, 800 passes and 799 does not.
    const std::optional<int64_t> value = readInteger(text);
    if (!value || *value < low || *value > high)
        return std::nullopt;
    return value;
}

// A download address: https, a host, no user information, a ".zfw" path.
std::optional<QUrl> packageAddress(const std::string& text) {
    const QUrl url(QString::fromStdString(text), QUrl::StrictMode);
    // On top of the release URL rule, user information is refused and the path must end in .zfw in
    // any letter case, so file.ZFW passes.
    if (!isReleaseDownloadUrl(url) || !url.userInfo().isEmpty() ||
        !url.path().toLower().endsWith(QLatin1String(".zfw")))
        return std::nullopt;
    return url;
}

// Digits, a point and exactly three digits. The text comes from the server
// and may be as long as the catalog: it is checked character by character.
bool versionShape(std::string_view version) {
    const size_t point = version.find('.');
    // The size test fixes three characters after the first point. "1.010" has its point at 1 and
    // size 5, and 5 - 1 = 4, so it passes; "1.01" gives 3 and "1.0100" gives 5, both refused. A
    // second point leaves the fraction with a non-digit.
    return point != std::string_view::npos && version.size() - point == 4 &&
           isDecimalDigits(version.substr(0, point)) && isDecimalDigits(version.substr(point + 1));
}

// Compares two decimal digit strings as numbers of any length.
int compareDigits(std::string_view a, std::string_view b) {
    // Leading zeros are stripped so that length decides first. "007" against "12" becomes "7"
    // against "12": shorter, so -1. "000" becomes empty and equals "0".
    auto strip = [](std::string_view s) {
        const size_t first = s.find_first_not_of('0');
        return first == std::string_view::npos ? std::string_view{} : s.substr(first);
    };
    a = strip(a);
    b = strip(b);
    if (a.size() != b.size())
        return a.size() < b.size() ? -1 : 1;
    // At equal lengths, text order is numeric order.
    return a.compare(b) < 0 ? -1 : (a == b ? 0 : 1);
}

// True when version `a` is newer than `b` (both of the catalog's shape).
bool newer(const std::string& a, const std::string& b) {
    const size_t pa = a.find('.'), pb = b.find('.');
    // Majors are compared first. "2.010" is not newer than "10.001" because 2 < 10; with equal
    // majors, "1.010" is newer than "1.002".
    const int major = compareDigits(std::string_view(a).substr(0, pa), std::string_view(b).substr(0, pb));
    if (major != 0)
        return major > 0;
    return compareDigits(std::string_view(a).substr(pa + 1), std::string_view(b).substr(pb + 1)) > 0;
}

std::optional<FirmwareInfoModel> acceptEntry(const nlohmann::ordered_json& entry) {
    // A missing or null Version becomes empty text, which versionShape refuses.
    const std::string version = optionalText(entry, "Version").value_or("");
    if (!versionShape(version))
        return std::nullopt;
    // Numbers come as their JSON text through asText, so a size written as the string "800" and
    // one written as the number 800 read the same.
    const std::optional<int64_t> size =
        integerIn(optionalText(entry, "Size").value_or("null"), kQ40CatalogMinimumSize, kQ40UpdateBankSize);
    const std::optional<int64_t> crc =
        integerIn(optionalText(entry, "Crc32").value_or("null"), 0, int64_t{0xFFFFFFFF});
    // Url is preferred; URL is read only when Url is absent or null.
    std::optional<std::string> urlText = optionalText(entry, "Url");
    if (!urlText)
        urlText = optionalText(entry, "URL");
    const std::optional<QUrl> url = packageAddress(urlText.value_or("null"));
    // All three are checked before the entry is built, so one bad field drops the entry whatever
    // the others hold.
    if (!size || !crc || !url)
        return std::nullopt;
    std::optional<std::string> description = optionalText(entry, "Description");
    if (!description)
        description = optionalText(entry, "Information");
    // Size and CRC are kept as decimal text, which download reads back under the same bounds. The
    // address is kept in its fully encoded form.
    return FirmwareInfoModel{
        .version = version,
        .date = optionalText(entry, "Date").value_or(kNoDate),
        .crc32 = std::to_string(*crc),
        .size = std::to_string(*size),
        .name = optionalText(entry, "Name").value_or(kDefaultFirmwareName),
        .url = url->toString(QUrl::FullyEncoded).toStdString(),
        .description = description.value_or(""),
    };
}

} // namespace

FirmwareResult<FirmwareModel> Q40FirmwareRepository::parseCatalog(std::string_view text) {
    nlohmann::ordered_json document;
    try {
        // A parse failure is returned as it was thrown.
        document = parseCatalogJson(text);
    } catch (const FirmwareFailure& failure) {
        return failure;
    }
    if (!document.is_object())
        return formatFailure(kNotQ40Catalog);
    auto list = document.find(kCatalogList);
    // Type and device are compared without case, so "Platform" and "ZELVO-Q40" pass. A missing,
    // non-array or empty list refuses the catalog.
    if (lowerCase(optionalText(document, kCatalogType).value_or("null")) != "platform" ||
        lowerCase(optionalText(document, kCatalogDevice).value_or("null")) != "zelvo-q40" ||
        list == document.end() || !list->is_array() || list->empty())
        return formatFailure(kNotQ40Catalog);

    FirmwareModel model{.device = kQ40Device,
                        .release = optionalText(document, kCatalogRelease).value_or(kDefaultRelease),
                        .frimwareList = {}};
    // A catalog of 2 MiB lists some 30 000 entries: each version is looked up
    // among the earlier ones, not compared with each of them.
    std::unordered_set<std::string> versions;
    for (const nlohmann::ordered_json& element : *list) {
        if (!element.is_object())
            return formatFailure(kBadEntry);
        std::optional<FirmwareInfoModel> entry = acceptEntry(element);
        // Duplicates are found by exact text: "1.010" listed twice refuses the catalog, while
        // "01.010" beside "1.010" is accepted.
        if (!entry || !versions.insert(entry->version).second)
            return formatFailure(kBadEntryFields);
        model.frimwareList.push_back(std::move(*entry));
    }
    // stable_sort keeps numerically equal versions, such as "01.010" and "1.010", in catalog
    // order.
    std::stable_sort(
        model.frimwareList.begin(), model.frimwareList.end(),
        [](const FirmwareInfoModel& a, const FirmwareInfoModel& b) { return newer(a.version, b.version); });
    return model;
}

void Q40FirmwareRepository::_read(const QUrl& address, int64_t limit, std::optional<int64_t> expected,
                                  std::shared_ptr<Q40DownloadCancellation> cancellation,
                                  std::function<void(double)> progress,
                                  FirmwareCallback<std::vector<uint8_t>> done) {
    readFirmwareResource(_container,
                         FirmwareRead{.address = address,
                                      .limit = limit,
                                      .expected = expected,
                                      .cancellation = std::move(cancellation),
                                      .progress = std::move(progress)},
                         [done = std::move(done)](FirmwareResult<FirmwareBody> body) {
                             // Only the body's bytes are handed on.
                             if (!body.ok())
                                 done(body.failure());
                             else
                                 done(std::move(body.value().bytes));
                         });
}

void Q40FirmwareRepository::catalog(FirmwareCallback<FirmwareModel> done) {
    FirmwareResult<QUrl> address = _container.read(firmwareServerProvider).address(kQ40CatalogPath);
    if (!address.ok()) {
        // Posted rather than called at once, so done never runs inside the call to catalog.
        detail::postToEventLoop([done = std::move(done), why = address.failure()] { done(why); });
        return;
    }
    // No expected length, cancellation or progress: only the catalog limit bounds the read.
    _read(address.value(), engine::kFirmwareCatalogLimit, std::nullopt, nullptr, nullptr,
          [done = std::move(done)](FirmwareResult<std::vector<uint8_t>> body) {
              if (!body.ok()) {
                  done(body.failure());
                  return;
              }
              const std::vector<uint8_t>& bytes = body.value();
              // UTF-8 is checked on the raw bytes, before the byte order mark is removed.
              if (!checkUtf8(bytes.data(), bytes.size()).valid) {
                  done(formatFailure("Каталог прошивок не в кодировке UTF-8."));
                  return;
              }
              std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
              if (text.starts_with(kByteOrderMark))
                  text.remove_prefix(kByteOrderMark.size());
              done(parseCatalog(text));
          });
}

void Q40FirmwareRepository::download(const FirmwareInfoModel& entry,
                                     std::shared_ptr<Q40DownloadCancellation> cancellation,
                                     std::function<void(double)> progress,
                                     FirmwareCallback<Q40FirmwarePackage> done) {
    // The entry comes from an accepted catalog; one made otherwise is held to
    // the same rules before anything is asked.
    const std::optional<int64_t> size = integerIn(entry.size, kQ40CatalogMinimumSize, kQ40UpdateBankSize);
    const std::optional<int64_t> crc = integerIn(entry.crc32, 0, int64_t{0xFFFFFFFF});
    const std::optional<QUrl> address = packageAddress(entry.url);
    if (!size || !crc || !address) {
        detail::postToEventLoop([done = std::move(done)] { done(formatFailure(kBadEntryFields)); });
        return;
    }
    // The limit is the update bank and the length must equal the entry's size, so a body of any
    // other length fails in the read.
    _read(*address, kQ40UpdateBankSize, size, cancellation, std::move(progress),
          [cancellation, expectedCrc = static_cast<uint32_t>(*crc), version = entry.version,
           done = std::move(done)](FirmwareResult<std::vector<uint8_t>> body) {
              if (!body.ok()) {
                  done(body.failure());
                  return;
              }
              // A cancellation that fired after the body arrived still ends the download as
              // cancelled, before any check.
              if (cancellation && cancellation->isCancelled()) {
                  done(Q40DownloadCancelled());
                  return;
              }
              const std::vector<uint8_t>& bytes = body.value();
              // The CRC is compared before the package is parsed, so a damaged file is reported as
              // a CRC mismatch.
              if (q40Crc(bytes) != expectedCrc) {
                  done(formatFailure(kCrcMismatch));
                  return;
              }
              if (!Q40FirmwarePackage::isPackageFile(bytes)) {
                  done(formatFailure(kNotAPackage));
                  return;
              }
              std::optional<Q40FirmwarePackage> package;
              // A malformed package is thrown as FirmwareFailure by read and passed on as the
              // result.
              try {
                  package = Q40FirmwarePackage::read(bytes);
              } catch (const FirmwareFailure& failure) {
                  done(failure);
                  return;
              }
              // The package's version text must equal the catalog's text exactly, and its EEPROM
              // image must have the full Q40 size.
              if (package->versionText() != version || package->eepromSize() != kQ40EepromSize) {
                  done(formatFailure(kWrongPackage));
                  return;
              }
              done(std::move(*package));
          });
}

const state::Provider<Q40FirmwareRepository>
    q40RepositoryProvider("q40RepositoryProvider", [](state::ProviderContainer& c) {
        return std::make_shared<Q40FirmwareRepository>(c);
    });

const state::Provider<state::AsyncNotifier<FirmwareModel>>
    q40CatalogProvider("q40CatalogProvider", [](state::ProviderContainer& c) {
        std::shared_ptr<Q40FirmwareRepository> repository = c.readShared(q40RepositoryProvider);
        return std::make_shared<state::AsyncNotifier<FirmwareModel>>(
            [repository](state::AsyncNotifier<FirmwareModel>::Completion complete) {
                repository->catalog([complete](FirmwareResult<FirmwareModel> result) {
                    // A failure reaches the notifier as its display text from q40FailureText.
                    complete(result.ok() ? state::AsyncValue<FirmwareModel>::data(std::move(result.value()))
                                         : state::AsyncValue<FirmwareModel>::failure(
                                               q40FailureText(result.failure())));
                });
            },
            state::AsyncNotifier<FirmwareModel>::Disposal::autoDispose);
    });

} // namespace zelvo
