#include "app/engine/file_channels.h"
#include "app/firmware/crc32.h"
#include "app/firmware/firmware_catalog.h"
#include "app/firmware/firmware_release.h"
#include "tests/support/firmware_packaging.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <functional>
#include <string>

using namespace zelvo;
using zelvo::testing::formatFailureText;

namespace {

std::vector<uint8_t> releaseBytes(const std::string& text) {
    return {text.begin(), text.end()};
}

std::string textOf(const std::vector<uint8_t>& bytes) {
    return {bytes.begin(), bytes.end()};
}

std::string entry(const std::string& version, const std::string& url, const std::string& name = "Old") {
    return R"({"Version": ")" + version + R"(", "Date": "01.01.2026", "Crc32": "1", "Size": "2", "Name": ")" +
           name + R"(", "Url": ")" + url + R"(", "Description": "first"})";
}

std::string catalogText(const std::string& entries, const std::string& device = "Zelvo-r",
                        const std::string& type = "PLATFORM") {
    return R"({"Device": ")" + device + R"(", "Type": ")" + type + R"(", "Release": "r", "FrimwareList": [)" +
           entries + "]}";
}

FirmwareCatalog catalog(const std::string& text) {
    const std::vector<uint8_t> bytes = releaseBytes(text);
    return FirmwareCatalog::read("/releases/catalog.json", bytes);
}

FirmwarePackage package(FirmwareTarget target = FirmwareTarget::zelvoRBase, const char* version = "1.000",
                        const char* date = "05.03.2027 09:07:02") {
    FirmwarePackage p;
    p.bytes = {1, 2, 3};
    p.options.target = target;
    p.options.version = version;
    p.options.date = date;
    return p;
}

struct Release {
    QString folder = "https://fw.example.com/zelvo";
    QString description = "Fixes";
    QString fileName = "board r2";
    QString name = "Solstice";
    FirmwarePackage firmware = package();

    FirmwareReleasePlan prepare(const FirmwareCatalog& c) const {
        return prepareFirmwareRelease(folder, c, description, fileName, name, firmware);
    }
};

const std::string kSizeMessage = "JSON должен быть не больше 2 МБ и не быть пустым.";
const std::string kShapeMessage = "Ожидается каталог Zelvo: Type, Device, Release и FrimwareList.";

} // namespace

TEST(FirmwareCatalogRead, AcceptsOnlyACatalogOfTheRightSizeEncodingAndShape) {
    const std::string valid = catalogText(entry("0.9", "https://h/a.zfw"));
    const std::string atLimit = valid + std::string(engine::kFirmwareCatalogLimit - valid.size(), ' ');
    struct Case {
        const char* what;
        std::string bytes;
        std::string expected; // a part of the message, or "accepted"
    };
    const std::vector<Case> cases = {
        {"a valid catalog", valid, "accepted"},
        {"2 MiB", atLimit, "accepted"},
        {"2 MiB and a byte", atLimit + " ", kSizeMessage},
        {"empty", "", kSizeMessage},
        {"with a byte order mark", "\xEF\xBB\xBF" + valid, "accepted"},
        {"two byte order marks", "\xEF\xBB\xBF\xEF\xBB\xBF" + valid, "[json.exception.parse_error"},
        {"malformed UTF-8 in a text", catalogText(entry("0.9\xC0\xAF", "https://h/a.zfw")),
         "invalid string: ill-formed UTF-8 byte"},
        {"a syntax error", valid.substr(0, valid.size() - 1), "[json.exception.parse_error"},
        {"an empty list", catalogText(""), "accepted"},
        {"a list", "[]", kShapeMessage},
        {"no Release", R"({"Device": "Zelvo-r", "Type": "PLATFORM", "FrimwareList": []})", kShapeMessage},
        {"Type not a text", R"({"Device": "Zelvo-r", "Type": 1, "Release": "r", "FrimwareList": []})",
         kShapeMessage},
        {"FrimwareList not a list",
         R"({"Device": "Zelvo-r", "Type": "PLATFORM", "Release": "r", "FrimwareList": {}})", kShapeMessage},
        {"an entry without a description",
         catalogText(R"({"Version": "1", "Date": "", "Crc32": "", "Size": "", "Name": "", "Url": ""})"),
         kShapeMessage},
        {"an entry with a number",
         catalogText(R"({"Version": "1", "Date": "", "Crc32": 5, "Size": "", "Name": "",
             "Url": "", "Description": ""})"),
         kShapeMessage},
        {"an entry not an object", catalogText("\"x\""), kShapeMessage},
        {"nested deeper than the limit", R"({"Deep": )" + std::string(300, '[') + std::string(300, ']') + "}",
         "JSON вложен глубже 256 уровней."},
    };
    for (const Case& c : cases) {
        const QString message = formatFailureText([&] { catalog(c.bytes); });
        EXPECT_TRUE(message.contains(QString::fromStdString(c.expected)))
            << c.what << ": " << message.toStdString();
    }

    const FirmwareCatalog read = catalog("\xEF\xBB\xBF" + valid);
    EXPECT_EQ(read.location(), "/releases/catalog.json");
    EXPECT_EQ(read.bytes(), releaseBytes("\xEF\xBB\xBF" + valid));
    EXPECT_EQ(read.entries().size(), 1u);
}

TEST(FirmwareCatalogRead, SuggestsTheFirstUsableNameAndHttpsFolder) {
    const FirmwareCatalog empty = catalog(catalogText(""));
    EXPECT_EQ(empty.suggestedName(), "Solstice");
    EXPECT_EQ(empty.suggestedBaseUrl(), "");

    const FirmwareCatalog c =
        catalog(catalogText(entry("3", "not an address", "  ") + "," +
                            entry("2", "http://plain.example.com/fw/a.zfw", " Aurora ") + "," +
                            entry("1.1", "https://user:secret@fw.example.com/b/x.zfw") + "," +
                            entry("1", "HTTPS://Fw.Example.COM:443/a/./b/../c/x.zfw?q=1#top")));
    EXPECT_EQ(c.suggestedName(), " Aurora ");
    // Neither would pass the release's own check of the folder.
    EXPECT_EQ(c.suggestedBaseUrl(), "https://fw.example.com/a/c/")
        << "plain HTTP and user information are not suggested";
}

TEST(FirmwareFilename, TrimsRefusesWhatAFileNameCannotBeAndAddsTheExtension) {
    const QString characters = "Введите имя файла без символов < > : \" / \\ | ? *, длиной до 180 символов.";
    const QString reserved = "Это имя зарезервировано Windows. Выберите другое имя файла.";
    struct Case {
        QString name;
        QString expected;
    };
    const std::vector<Case> cases = {
        {"  board r2  ", "board r2.zfw"},
        {"board.ZFW", "board.ZFW"},
        {"board.zfw.bak", "board.zfw.bak.zfw"},
        {QString(180, 'a'), QString(180, 'a') + ".zfw"},
        {QString(181, 'a'), characters},
        {"   ", characters},
        {"board.", characters},
        {"a:b", characters},
        {"a*b", characters},
        {"a\"b", characters},
        {"a\x1f"
         "b",
         characters},
        {"con.zfw", reserved},
        {"Lpt3", reserved},
        {"nul.tar.gz", reserved},
        {"COM10", "COM10.zfw"},
        {"console", "console.zfw"},
    };
    for (const Case& c : cases) {
        QString name;
        const QString refused = formatFailureText([&] { name = firmwareFilename(c.name); });
        EXPECT_EQ(refused == "accepted" ? name : refused, c.expected) << c.name.toStdString();
    }
}

TEST(FirmwareRelease, PutsTheNewEntryFirstAndKeepsEverythingElseInItsOrder) {
    const std::string original =
        R"({"Release":"r","Device":"Zelvo-R","zExtra":{"b":1,"a":[true,null,2.5],"e":{}},
"Type":"Platform","FrimwareList":[{"Version":" 0.900 ","Url":"https://fw.example.com/zelvo/old.zfw",
"Date":"01.01.2026","Crc32":"1","Size":"2","Name":"Old","Description":"first","Notes":"kept"}],"Trailer":[]})";
    Release release;
    release.description = "  Исправлено \"всё\"\nи ещё\\  ";
    release.name = " Solstice ";
    const std::string expected = R"({
  "Release": "r",
  "Device": "Zelvo-R",
  "zExtra": {
    "b": 1,
    "a": [
      true,
      null,
      2.5
    ],
    "e": {}
  },
  "Type": "Platform",
  "FrimwareList": [
    {
      "Version": "1.000",
      "Date": "05.03.2027",
      "Crc32": ")" + std::to_string(crc32Ieee(release.firmware.bytes)) +
                                 R"(",
      "Size": "3",
      "Name": "Solstice",
      "Url": "https://fw.example.com/zelvo/board%20r2.zfw",
      "Description": "Исправлено \"всё\"\nи ещё\\"
    },
    {
      "Version": " 0.900 ",
      "Url": "https://fw.example.com/zelvo/old.zfw",
      "Date": "01.01.2026",
      "Crc32": "1",
      "Size": "2",
      "Name": "Old",
      "Description": "first",
      "Notes": "kept"
    }
  ],
  "Trailer": []
}
)";
    const FirmwareCatalog read = catalog(original);
    const FirmwareReleasePlan plan = release.prepare(read);
    EXPECT_EQ(textOf(plan.updated), expected);
    EXPECT_EQ(plan.name, "board r2.zfw");
    EXPECT_EQ(plan.bytes, release.firmware.bytes);
    EXPECT_EQ(plan.catalog.bytes(), read.bytes());

    // Line ends follow the original's, byte order mark or not.
    std::string crlf = expected;
    for (size_t at = crlf.find('\n'); at != std::string::npos; at = crlf.find('\n', at + 2))
        crlf.insert(at, "\r");
    std::string originalCrlf = "\xEF\xBB\xBF" + original;
    originalCrlf.replace(originalCrlf.find('\n'), 1, "\r\n");
    EXPECT_EQ(textOf(release.prepare(catalog(originalCrlf)).updated), crlf);

    // An empty list gets the one entry.
    const nlohmann::ordered_json alone =
        nlohmann::ordered_json::parse(textOf(release.prepare(catalog(catalogText(""))).updated));
    ASSERT_EQ(alone["FrimwareList"].size(), 1u);
    EXPECT_EQ(alone["FrimwareList"][0]["Version"], "1.000");
}

TEST(FirmwareRelease, RefusesAtTheFirstCheckThatFails) {
    const QString device = "Устройство в JSON не соответствует подготовленной прошивке.";
    const QString folder = "Укажите HTTPS-адрес папки на сайте без имени файла, запроса и пароля.";
    const QString texts = "Укажите название (до 200 символов) и описание изменений (до 20 000 символов).";
    const QString dateForm = "Для выпуска используйте дату ДД.ММ.ГГГГ или ДД/ММ/ГГГГ.";
    const QString noDate = "Дата прошивки не существует.";
    const QString usedUrl = "Этот URL уже используется в JSON. Выберите новое имя файла.";
    const std::string existing = entry(" V1.0a ", "https://fw.example.com/zelvo/taken.zfw");
    struct Case {
        const char* what;
        std::function<void(Release&)> change;
        QString expected;
        std::string catalog;
    };
    const auto none = [](Release&) {};
    const std::vector<Case> cases = {
        {"accepted", none, "accepted", catalogText(existing)},
        {"another device", none, device, catalogText(existing, "Zelvo-q40")},
        {"device in another case", none, "accepted", catalogText(existing, "ZELVO-R", "platform")},
        {"another type", none, device, catalogText(existing, "Zelvo-r", "DSP")},
        {"the newer model's catalog", [](Release& r) { r.firmware = package(FirmwareTarget::zelvoQ40); },
         "accepted", catalogText(existing, "Zelvo-q40")},
        {"a version there, trimmed and in another case",
         [](Release& r) { r.firmware = package(FirmwareTarget::zelvoRBase, "v1.0A "); },
         "Версия v1.0A уже есть в JSON. Подготовьте прошивку с новым номером версии.", catalogText(existing)},
        {"a version before the file name",
         [](Release& r) {
             r.firmware = package(FirmwareTarget::zelvoRBase, "V1.0A");
             r.fileName = "con";
         },
         "Версия V1.0A уже есть в JSON. Подготовьте прошивку с новым номером версии.", catalogText(existing)},
        {"con.zfw", [](Release& r) { r.fileName = "con.zfw"; },
         "Это имя зарезервировано Windows. Выберите другое имя файла.", catalogText(existing)},
        {"Lpt3", [](Release& r) { r.fileName = "Lpt3"; },
         "Это имя зарезервировано Windows. Выберите другое имя файла.", catalogText(existing)},
        {"COM10", [](Release& r) { r.fileName = "COM10"; }, "accepted", catalogText(existing)},
        {"plain http folder", [](Release& r) { r.folder = "http://fw.example.com/zelvo/"; }, folder,
         catalogText(existing)},
        {"ftp folder", [](Release& r) { r.folder = "ftp://fw.example.com/zelvo/"; }, folder,
         catalogText(existing)},
        {"no host", [](Release& r) { r.folder = "https:///zelvo/"; }, folder, catalogText(existing)},
        {"a relative folder", [](Release& r) { r.folder = "fw.example.com/zelvo"; }, folder,
         catalogText(existing)},
        {"an empty query", [](Release& r) { r.folder = "https://fw.example.com/zelvo/?"; }, folder,
         catalogText(existing)},
        {"a fragment", [](Release& r) { r.folder = "https://fw.example.com/zelvo#x"; }, folder,
         catalogText(existing)},
        {"user information", [](Release& r) { r.folder = "https://user:secret@fw.example.com/zelvo/"; },
         folder, catalogText(existing)},
        {"an empty user", [](Release& r) { r.folder = "https://@fw.example.com/zelvo/"; }, folder,
         catalogText(existing)},
        {"a name of 200", [](Release& r) { r.name = QString(200, 'n'); }, "accepted", catalogText(existing)},
        {"a name of 201 ending in spaces", [](Release& r) { r.name = QString(199, 'n') + "  "; }, texts,
         catalogText(existing)},
        {"a blank name", [](Release& r) { r.name = " "; }, texts, catalogText(existing)},
        {"a blank description", [](Release& r) { r.description = "   "; }, texts, catalogText(existing)},
        {"a description over 20,000", [](Release& r) { r.description = QString(20001, 'd'); }, texts,
         catalogText(existing)},
        {"a URL that is taken", [](Release& r) { r.fileName = "taken.zfw"; }, usedUrl, catalogText(existing)},
        {"a URL taken through another spelling of the folder",
         [](Release& r) {
             r.folder = "  HTTPS://FW.example.com:443/x/../zelvo  ";
             r.fileName = "taken";
         },
         usedUrl, catalogText(existing)},
        {"a URL before the date",
         [](Release& r) {
             r.fileName = "taken";
             r.firmware = package(FirmwareTarget::zelvoRBase, "2", "x");
         },
         usedUrl, catalogText(existing)},
        {"year first",
         [](Release& r) { r.firmware = package(FirmwareTarget::zelvoRBase, "2", "2027.03.05"); }, dateForm,
         catalogText(existing)},
        {"digits run on",
         [](Release& r) { r.firmware = package(FirmwareTarget::zelvoRBase, "2", "05.03.20271"); }, dateForm,
         catalogText(existing)},
        {"31 April", [](Release& r) { r.firmware = package(FirmwareTarget::zelvoRBase, "2", "31.04.2027"); },
         noDate, catalogText(existing)},
        {"29 February 2027",
         [](Release& r) { r.firmware = package(FirmwareTarget::zelvoRBase, "2", "29.02.2027"); }, noDate,
         catalogText(existing)},
        {"29 February 2028",
         [](Release& r) { r.firmware = package(FirmwareTarget::zelvoRBase, "2", "29.02.2028"); }, "accepted",
         catalogText(existing)},
        {"29 February 1900",
         [](Release& r) { r.firmware = package(FirmwareTarget::zelvoRBase, "2", "29.02.1900"); }, noDate,
         catalogText(existing)},
        {"29 February 2000",
         [](Release& r) { r.firmware = package(FirmwareTarget::zelvoRBase, "2", "29.02.2000"); }, "accepted",
         catalogText(existing)},
        {"month 13", [](Release& r) { r.firmware = package(FirmwareTarget::zelvoRBase, "2", "01.13.2027"); },
         noDate, catalogText(existing)},
        {"day 00", [](Release& r) { r.firmware = package(FirmwareTarget::zelvoRBase, "2", "00.01.2027"); },
         noDate, catalogText(existing)},
    };
    for (const Case& c : cases) {
        Release release;
        c.change(release);
        const FirmwareCatalog read = catalog(c.catalog);
        EXPECT_EQ(formatFailureText([&] { release.prepare(read); }), c.expected) << c.what;
    }
}

TEST(FirmwareRelease, EntryUrlIsTheNormalFormWithTheNameAsOneEncodedSegment) {
    struct Case {
        QString folder;
        QString fileName;
        const char* optionsDate;
        std::string url;
        std::string catalogDate;
    };
    const std::vector<Case> cases = {
        {"https://Fw.Example.com:443/a/./b/../c", "fw a#%ä'(1)+~@.zfw", "05/03/2027",
         "https://fw.example.com/a/c/fw%20a%23%25%C3%A4'(1)+~@.zfw", "05.03.2027"},
        {"https://fw.example.com:8443/", "x[1]", "05.03/2027 09:07",
         "https://fw.example.com:8443/x%5B1%5D.zfw", "05.03.2027"},
    };
    for (const Case& c : cases) {
        Release release;
        release.folder = c.folder;
        release.fileName = c.fileName;
        release.firmware = package(FirmwareTarget::zelvoRBase, "1.000", c.optionsDate);
        const auto updated =
            nlohmann::ordered_json::parse(textOf(release.prepare(catalog(catalogText(""))).updated));
        EXPECT_EQ(updated["FrimwareList"][0]["Url"], c.url);
        EXPECT_EQ(updated["FrimwareList"][0]["Date"], c.catalogDate);
    }
}

TEST(FirmwareRelease, RefusesANewCatalogOverTwoMebibytes) {
    const std::string small = catalogText("");
    const std::string filler(engine::kFirmwareCatalogLimit - small.size() - 40, 'x');
    const std::string large = R"({"Filler": ")" + filler + "\"," + small.substr(1);
    ASSERT_LE(large.size(), engine::kFirmwareCatalogLimit);
    EXPECT_EQ(formatFailureText([&] { Release().prepare(catalog(large)); }),
              "Обновлённый JSON превышает 2 МБ.");
}

TEST(FirmwareRelease, ProgramMessagesAreTranslatedWholeAndCaseSensitive) {
    EXPECT_EQ(firmwareReleaseErrorMessage("JSON changed since selection; select it again"),
              "JSON изменился после выбора. Выберите его заново и повторите выпуск.");
    EXPECT_EQ(firmwareReleaseErrorMessage("Catalog is being published by another process"),
              "Каталог занят другим процессом выпуска. Дождитесь его завершения.");
    EXPECT_EQ(firmwareReleaseErrorMessage("Invalid firmware filename"),
              "Недопустимое имя файла прошивки. Уберите символы < > : \" / \\ | ? * и точку или пробел в "
              "конце.");
    EXPECT_EQ(firmwareReleaseErrorMessage("json changed since selection; select it again"),
              "json changed since selection; select it again");
}
