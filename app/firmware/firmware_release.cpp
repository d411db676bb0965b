/*
 * Prepares the release of an update file into an existing firmware catalog, and translates the
 * firmware file channel's English messages. prepareFirmwareRelease checks the catalog's device and
 * type against the package, checks that the version and the entry URL are not yet in the catalog,
 * and checks that the file name, folder URL, release texts and date are acceptable; each failed
 * check throws a format failure. It then puts a new entry at the head of the catalog's list and
 * serialises the catalog with the line endings the original used. It returns a plan holding the
 * original catalog, the new text, the package bytes and the file name.
 */
#include "app/firmware/firmware_release.h"

#include "app/engine/file_channels.h"
#include "app/firmware/firmware_failure.h"
#include "app/firmware/release_url.h"

#include <QRegularExpression>
#include <QUrl>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <string_view>
#include <utility>

namespace zelvo {

using Json = nlohmann::ordered_json;

namespace {

QString jsonText(const Json& value) {
    // get_ref throws a JSON type error, not a format failure, when the value is not a string.
    return QString::fromStdString(value.get_ref<const std::string&>());
}

std::string utf8(const QString& text) {
    return text.toStdString();
}

bool isReservedDeviceName(const QString& stem) {
    // Matches the whole stem after toUpper: "con" and "Com1" match, while "CONSOLE" and "COM0" do
    // not.
    static const QRegularExpression reserved(QStringLiteral("^(CON|PRN|AUX|NUL|COM[1-9]|LPT[1-9])$"));
    return reserved.match(stem.toUpper()).hasMatch();
}

// Device and type are compared case-insensitively; at() throws a JSON error rather than a format
// failure when either key is missing.
void checkDevice(const FirmwareCatalog& catalog, const FirmwarePackage& package) {
    const Json& object = catalog.object();
    if (jsonText(object.at(kCatalogDevice)).toLower() !=
            firmwareTargetDevice(package.options.target).toLower() ||
        jsonText(object.at(kCatalogType)).toLower() != QString::fromLatin1(kFirmwareDeviceType).toLower())
        throw formatFailure("Устройство в JSON не соответствует подготовленной прошивке.");
}

// Catalog versions are trimmed here, and both sides are lower-cased, so " V1.0 " in the catalog
// blocks a new "v1.0".
void checkNewVersion(const FirmwareCatalog& catalog, const QString& version) {
    for (const Json& entry : catalog.entries())
        if (jsonText(entry.at("Version")).trimmed().toLower() == version.toLower())
            throw formatFailure("Версия " + version.toStdString() +
                                " уже есть в JSON. Подготовьте прошивку с новым номером версии.");
}

QUrl releaseFolder(const QString& text) {
    // The trailing slash makes the folder resolve as a directory; without it, resolving a file
    // name against the URL would replace its last segment.
    QString folder = text.trimmed();
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    const QUrl url(folder);
    // An empty "?" or "#" still counts, and so does an "@" with nothing before it.
    if (!isReleaseDownloadUrl(url) || url.hasQuery() || url.hasFragment() ||
        url.authority(QUrl::FullyEncoded).contains(QLatin1Char('@')))
        throw formatFailure("Укажите HTTPS-адрес папки на сайте без имени файла, запроса и пароля.");
    return url;
}

void checkReleaseTexts(const QString& releaseName, const QString& description) {
    // Emptiness is judged after trimming, but the lengths count UTF-16 units of the untrimmed
    // text.
    if (releaseName.trimmed().isEmpty() || description.trimmed().isEmpty() ||
        releaseName.size() > kReleaseNameLimit || description.size() > kReleaseDescriptionLimit)
        throw formatFailure("Укажите название (до 200 символов) и описание изменений (до 20 000 символов).");
}

// The file name as one path segment below the folder: what RFC 3986 allows in
// a segment stays, everything else is percent-encoded from UTF-8.
QString entryUrl(const QUrl& folder, const QString& fileName) {
    // Example: "fw 1#" becomes "fw%201%23", while characters in the kept list such as ':' and '@'
    // stay as they are.
    const QByteArray segment = fileName.toUtf8().toPercentEncoding("!$&'()*+,;=:@");
    // The segment is parsed as already-encoded text, so its escapes are not encoded twice;
    // resolving against the slash-ended folder appends it as the last segment.
    return releaseUrlText(folder.resolved(QUrl::fromEncoded(segment, QUrl::StrictMode)));
}

void checkNewUrl(const FirmwareCatalog& catalog, const QString& url) {
    for (const Json& entry : catalog.entries())
        if (jsonText(entry.at("Url")) == url)
            throw formatFailure("Этот URL уже используется в JSON. Выберите новое имя файла.");
}

bool isLeapYear(int year) {
    return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
}

int daysInMonth(int year, int month) {
    static constexpr std::array<int, 12> kDays = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // month must already lie in 1..12; releaseDate tests that before it calls here. Example: day
    // 29 of month 2 passes for 2000 but not for 1900.
    return month == 2 && isLeapYear(year) ? 29 : kDays[size_t(month - 1)];
}

// The catalog's date of the release, always with points: "05.03.2027".
QString releaseDate(const QString& date) {
    // Two digits, two digits and four digits, each separated by '.' or '/' (the two separators may
    // differ), followed by whitespace or the end, so text after a space such as a time is ignored.
    static const QRegularExpression pattern(
        QStringLiteral("^([0-9]{2})[./]([0-9]{2})[./]([0-9]{4})(?:\\s|$)"),
        QRegularExpression::UseUnicodePropertiesOption);
    const QRegularExpressionMatch match = pattern.match(date);
    if (!match.hasMatch())
        throw formatFailure("Для выпуска используйте дату ДД.ММ.ГГГГ или ДД/ММ/ГГГГ.");
    const int day = match.captured(1).toInt();
    const int month = match.captured(2).toInt();
    const int year = match.captured(3).toInt();
    if (month < 1 || month > 12 || day < 1 || day > daysInMonth(year, month))
        throw formatFailure("Дата прошивки не существует.");
    // The captured digits are reused as typed, so leading zeros stay and both separators become
    // points.
    return match.captured(1) + QLatin1Char('.') + match.captured(2) + QLatin1Char('.') + match.captured(3);
}

bool hasCrLf(const std::vector<uint8_t>& bytes) {
    constexpr std::string_view crlf = "\r\n";
    // One CRLF anywhere in the original is enough to write the whole new text with CRLF.
    return std::search(bytes.begin(), bytes.end(), crlf.begin(), crlf.end()) != bytes.end();
}

std::vector<uint8_t> catalogText(const Json& object, bool crlf) {
    // Indented by two spaces, with non-ASCII kept as UTF-8; invalid UTF-8 throws under the strict
    // handler, and a final newline is added.
    const std::string text = object.dump(2, ' ', false, Json::error_handler_t::strict) + "\n";
    std::vector<uint8_t> bytes;
    // Reserves one extra byte per newline when a CR goes in front of each.
    bytes.reserve(text.size() + (crlf ? size_t(std::count(text.begin(), text.end(), '\n')) : 0));
    for (char c : text) {
        if (c == '\n' && crlf)
            bytes.push_back('\r');
        bytes.push_back(uint8_t(c));
    }
    return bytes;
}

} // namespace

bool isForbiddenInFirmwareFilename(QChar c) {
    // Refuses control characters below 0x20 and the nine characters listed.
    return c.unicode() < 0x20 || QStringLiteral("<>:\"/\\|?*").contains(c);
}

QString firmwareFilename(const QString& text) {
    const QString name = text.trimmed();
    // Checked after trimming; a trailing dot is refused, and the length limit counts UTF-16 units.
    if (name.isEmpty() || name.size() > kFirmwareFilenameLimit ||
        std::any_of(name.begin(), name.end(), isForbiddenInFirmwareFilename) ||
        name.endsWith(QLatin1Char('.')))
        throw formatFailure("Введите имя файла без символов < > : \" / \\ | ? *, длиной до 180 символов.");
    // The stem is the text before the first dot, so "aux.tar.x" is refused as AUX.
    if (isReservedDeviceName(name.section(QLatin1Char('.'), 0, 0)))
        throw formatFailure("Это имя зарезервировано Windows. Выберите другое имя файла.");
    const QString extension = QString::fromLatin1(kFirmwareFileExtension);
    // The extension is appended unless the name already ends with it in any letter case; such a
    // name keeps its own case.
    return name.toLower().endsWith(extension) ? name : name + extension;
}

FirmwareReleasePlan prepareFirmwareRelease(const QString& folderUrl, const FirmwareCatalog& catalog,
                                           const QString& description, const QString& fileName,
                                           const QString& releaseName, const FirmwarePackage& package) {
    // The checks run in this order and the first to fail throws; the URL check needs both the file
    // name and the folder, so it comes after them.
    checkDevice(catalog, package);
    // Trimmed once here, so checkNewVersion and the new entry both use the trimmed text.
    const QString version = package.options.version.trimmed();
    checkNewVersion(catalog, version);
    const QString name = firmwareFilename(fileName);
    const QUrl folder = releaseFolder(folderUrl);
    checkReleaseTexts(releaseName, description);
    const QString url = entryUrl(folder, name);
    checkNewUrl(catalog, url);
    const QString date = releaseDate(package.options.date);

    Json entry = Json::object();
    entry["Version"] = utf8(version);
    entry["Date"] = utf8(date);
    // Crc32 and Size describe the whole package bytes and are written as decimal text.
    entry["Crc32"] = std::to_string(firmwareCrc32(package.bytes));
    entry["Size"] = std::to_string(package.bytes.size());
    entry["Name"] = utf8(releaseName.trimmed());
    entry["Url"] = utf8(url);
    entry["Description"] = utf8(description.trimmed());

    // The new entry goes first, and the existing entries follow in their order.
    Json list = Json::array({std::move(entry)});
    for (const Json& existing : catalog.entries())
        list.push_back(existing);
    // Copying the original object keeps its other keys and their order, since ordered_json keeps
    // insertion order; only the list is replaced.
    Json updated = catalog.object();
    updated[kCatalogList] = std::move(list);

    std::vector<uint8_t> text = catalogText(updated, hasCrLf(catalog.bytes()));
    // The limit applies to the final bytes, CRs included.
    if (text.size() > engine::kFirmwareCatalogLimit)
        throw formatFailure("Обновлённый JSON превышает 2 МБ.");
    // The plan keeps the original catalog, so its location and original bytes travel with the new
    // text.
    return {catalog, std::move(text), package.bytes, name};
}

QString firmwareReleaseErrorMessage(const QString& message) {
    // Every message the program's firmware file channel replies with
    // (engine::kFirmwareFileMessages), so that none reaches a screen in English.
    namespace messages = engine::firmware_file_messages;
    // The array's size is fixed at 29, the number of pairs listed.
    static const std::array<std::pair<const char*, const char*>, 29> kMessages = {{
        // The publication of a release.
        {messages::kFirmwareExists,
         "Файл с таким именем уже существует, но отличается от подготовленной прошивки. Измените имя файла "
         "или сохраните нужный .zfw отдельно."},
        {messages::kCatalogChangedSinceSelection,
         "JSON изменился после выбора. Выберите его заново и повторите выпуск."},
        {messages::kCatalogChangedDuringPublication,
         "JSON изменился во время выпуска. Выберите его заново и повторите выпуск."},
        {messages::kCatalogBusy, "Каталог занят другим процессом выпуска. Дождитесь его завершения."},
        {messages::kCannotReplaceCatalog,
         "Не удалось обновить JSON. Проверьте доступ на запись к файлу и его папке, а также подключение к "
         "сетевому ресурсу."},
        {messages::kCannotCreateTemporary,
         "Не удалось создать файл в выбранной папке. Проверьте доступ на запись и подключение к сетевому "
         "ресурсу."},
        {messages::kCannotWriteTemporary,
         "Не удалось записать файл. Проверьте права доступа и свободное место."},
        {messages::kCannotFinishWriting,
         "Не удалось завершить запись файла. Проверьте накопитель и сетевое подключение."},
        {messages::kCannotSaveFirmware,
         "Не удалось сохранить прошивку. Проверьте права на папку и наличие файла с таким именем."},
        {messages::kSavedFirmwareUnverified, "Проверка сохранённой прошивки не пройдена. JSON не обновлён."},
        {messages::kWrittenFileUnverified,
         "Проверка записанного файла не пройдена. Повторите выпуск после проверки накопителя."},
        {messages::kMissingReleaseData, "Программа не получила данные выпуска. Повторите выпуск."},
        {messages::kInvalidText, "Имя файла, путь к JSON или папка выпуска пусты либо записаны с ошибкой."},
        {messages::kInvalidFirmwareName,
         "Недопустимое имя файла прошивки. Уберите символы < > : \" / \\ | ? * и точку или пробел в конце."},
        {messages::kInvalidReleaseSize,
         "Прошивка должна быть от 1 байта до 1 МБ с заголовком, JSON — от 1 байта до 2 МБ."},
        {messages::kBackupNameTaken, "Имя для резервной копии JSON уже занято. Повторите выпуск."},
        {messages::kEmptyOrTooLarge, "Файл пуст или слишком велик."},
        // Opening, saving and showing files.
        {messages::kCannotReadFile,
         "Не удалось прочитать файл. Проверьте, что он на месте и доступен для чтения."},
        {messages::kMissingFileData, "Программа не получила данные файла для сохранения."},
        {messages::kUpdateFileTooLarge, "Файл обновления больше 1 МБ с заголовком, его нельзя сохранить."},
        {messages::kCannotOpenFileDialog, "Не удалось открыть окно выбора файла."},
        {messages::kCannotWriteFile,
         "Не удалось сохранить файл. Проверьте права на запись в папку и свободное место."},
        {messages::kBinSize, "Размер BIN должен быть от 1 байта до 1 МБ."},
        {messages::kCatalogSize, "JSON должен быть не больше 2 МБ и не быть пустым."},
        {messages::kCannotOpenFolderPicker, "Не удалось открыть окно выбора папки."},
        {messages::kCannotSelectFolder, "Не удалось выбрать папку. Выберите папку на диске."},
        {messages::kMissingFileLocation, "Программа не получила путь к файлу."},
        {messages::kFileGone, "Файла больше нет: его удалили или переместили."},
        {messages::kCannotOpenFileLocation,
         "Не удалось показать файл: файловый менеджер не найден или не запустился. Откройте папку вручную."},
    }};
    // Each English message is tried in turn as an exact, case-sensitive match of the whole text.
    for (const auto& [english, russian] : kMessages)
        if (message == QLatin1String(english))
            return QString::fromUtf8(russian);
    // Any other text comes back unchanged, so Russian messages and unlisted English ones pass
    // through as they are.
    return message;
}

} // namespace zelvo
