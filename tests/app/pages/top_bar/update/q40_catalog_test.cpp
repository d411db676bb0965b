#include "app/pages/top_bar/update/backend/q40_firmware_repository.h"

#include "tests/app/pages/top_bar/update/firmware_server_fixture.h"

#include <nlohmann/json.hpp>

using namespace zelvo;
using namespace zelvo::testing;

namespace {

constexpr const char* kNotQ40 = "Каталог не содержит прошивки Zelvo-Q40.";
constexpr const char* kBadFields = "Некорректные версия, размер, CRC или ссылка в каталоге Q40.";

using nlohmann::ordered_json;

ordered_json q40Entry(const std::string& version) {
    return catalogEntry(version);
}

// Type and device are compared after lower-casing.
ordered_json q40Catalog(ordered_json list) {
    ordered_json document = catalogDocument("ZELVO-Q40", std::move(list));
    document["Type"] = "Platform";
    return document;
}

FirmwareResult<FirmwareModel> parse(const ordered_json& document) {
    return Q40FirmwareRepository::parseCatalog(document.dump());
}

std::vector<std::string> versions(const FirmwareModel& model) {
    std::vector<std::string> out;
    for (const FirmwareInfoModel& e : model.frimwareList)
        out.push_back(e.version);
    return out;
}

TEST(Q40Catalog, AcceptedEntriesAreNormalisedAndSortedNewestFirst) {
    ordered_json sparse = {{"Version", "9.999"},
                           {"Crc32", "0x10"},
                           {"Size", 262144},
                           {"URL", "HTTPS://Firmware.Example/a/b.ZFW"},
                           {"Information", "из Information"}};
    ordered_json both = q40Entry("10.000");
    both["URL"] = "http://ignored.example/x.zfw";
    auto result = parse(q40Catalog({q40Entry("6.010"), sparse, both, q40Entry("10.001")}));
    ASSERT_TRUE(result.ok()) << result.failure().message();
    const FirmwareModel& model = result.value();
    EXPECT_EQ(model.device, "Zelvo-Q40");
    EXPECT_EQ(model.release, "Stable");
    EXPECT_EQ(versions(model), (std::vector<std::string>{"10.001", "10.000", "9.999", "6.010"}));
    const FirmwareInfoModel& read = model.frimwareList[2];
    EXPECT_EQ(read, (FirmwareInfoModel{"9.999", "—", "16", "262144", "Solstice",
                                       "https://firmware.example/a/b.ZFW", "из Information"}));
    EXPECT_EQ(model.frimwareList[1].url, both["Url"]) << "Url wins over URL";

    ordered_json noRelease = q40Catalog({q40Entry("1.000")});
    noRelease.erase("Release");
    EXPECT_EQ(parse(noRelease).value().release, "Stable");
}

TEST(Q40Catalog, EveryRuleRefusesTheWholeCatalog) {
    auto with = [](const char* key, ordered_json value) {
        ordered_json e = q40Entry("1.000");
        e[key] = std::move(value);
        return q40Catalog({q40Entry("2.000"), e});
    };
    auto without = [](const char* key) {
        ordered_json e = q40Entry("1.000");
        e.erase(key);
        return q40Catalog({e});
    };
    ordered_json notPlatform = q40Catalog({q40Entry("1.000")});
    notPlatform["Type"] = "DSP";
    ordered_json otherDevice = q40Catalog({q40Entry("1.000")});
    otherDevice["Device"] = "Zelvo-r";
    struct Case {
        const char* name;
        ordered_json document;
        const char* message;
    };
    const std::vector<Case> cases = {
        {"empty list", q40Catalog(ordered_json::array()), kNotQ40},
        {"not a platform", notPlatform, kNotQ40},
        {"other device", otherDevice, kNotQ40},
        {"list is an object", q40Catalog(ordered_json::object()), kNotQ40},
        {"entry not an object", q40Catalog({q40Entry("2.000"), "1.000"}), "Некорректная запись каталога."},
        {"version 6.01", with("Version", "6.01"), kBadFields},
        {"version 6.0100", with("Version", "6.0100"), kBadFields},
        {"version v6.010", with("Version", "v6.010"), kBadFields},
        // Checked without recursing per character: a regular expression's
        // matcher ran out of stack on this (30 000 digits were enough).
        {"60 000 digits", with("Version", std::string(60'000, '7')), kBadFields},
        {"no version", without("Version"), kBadFields},
        {"same version twice", q40Catalog({q40Entry("2.000"), q40Entry("1.000"), q40Entry("2.000")}),
         kBadFields},
        {"size 799", with("Size", "799"), kBadFields},
        {"size 262145", with("Size", "262145"), kBadFields},
        {"size 800.0", with("Size", 800.0), kBadFields},
        {"crc above 32 bits", with("Crc32", "4294967296"), kBadFields},
        {"crc negative", with("Crc32", "-1"), kBadFields},
        {"http address", with("Url", "http://firmware.example/a.zfw"), kBadFields},
        {"user information", with("Url", "https://user:secret@firmware.example/a.zfw"), kBadFields},
        {".bin path", with("Url", "https://firmware.example/a.bin"), kBadFields},
        {"no host", with("Url", "https:///a.zfw"), kBadFields},
        {"no address", without("Url"), kBadFields},
    };
    for (const Case& c : cases) {
        auto result = parse(c.document);
        ASSERT_FALSE(result.ok()) << c.name;
        EXPECT_EQ(result.failure().message(), c.message) << c.name;
    }
    EXPECT_EQ(Q40FirmwareRepository::parseCatalog("{\"Type\":").failure().kind(),
              FirmwareFailure::Kind::format);
    // A server's catalog nested past the limit is refused before any value is written out again.
    const std::string deep = "{\"Type\":" + std::string(100000, '[') + std::string(100000, ']') + "}";
    EXPECT_EQ(Q40FirmwareRepository::parseCatalog(deep).failure().message(),
              "JSON вложен глубже 256 уровней.");
    EXPECT_TRUE(parse(with("Size", "262144")).ok()) << "the limits themselves are accepted";
    const std::string longMajor = std::string(60'000, '1') + ".000";
    auto longVersion = parse(with("Version", longMajor));
    ASSERT_TRUE(longVersion.ok()) << "the shape bounds no length";
    EXPECT_EQ(versions(longVersion.value()), (std::vector<std::string>{longMajor, "2.000"}));
}

class Q40CatalogFetchTest : public FirmwareServerFixture {
protected:
    std::optional<FirmwareResult<FirmwareModel>> fetch() {
        return await<FirmwareResult<FirmwareModel>>(
            [](FirmwareCallback<FirmwareModel> done) { appRef.read(q40RepositoryProvider).catalog(done); });
    }
    const std::string path{kQ40CatalogPath};
};

TEST_F(Q40CatalogFetchTest, TheCatalogIsStrictUtf8WithAnOptionalByteOrderMark) {
    const QByteArray text = QByteArray::fromStdString(q40Catalog({q40Entry("1.000")}).dump());
    // Whatever the content type says, the text is UTF-8.
    server.serve(path, "\xEF\xBB\xBF" + text, {.contentType = "text/plain"});
    auto result = fetch();
    ASSERT_TRUE(result && result->ok()) << result->failure().message();
    EXPECT_EQ(result->value().frimwareList.front().description, "Что нового");

    server.serve(path, text + "\xFF", {.contentType = "application/json"});
    EXPECT_EQ(fetch()->failure().kind(), FirmwareFailure::Kind::format);
    server.serve(path, QByteArray(2 * 1024 * 1024 + 1, ' '),
                 {.contentType = "application/json", .omitLength = true});
    EXPECT_EQ(fetch()->failure().message(), "Файл прошивки превышает допустимый размер.") << "2 MiB at most";
}

TEST_F(Q40CatalogFetchTest, TheCatalogProviderIsFetchedForItsWatchersOnly) {
    server.serve(path, QByteArray::fromStdString(q40Catalog({q40Entry("1.000")}).dump()));
    auto& provider = appRef.read(q40CatalogProvider);
    std::vector<state::AsyncValue<FirmwareModel>> seen;
    auto watching = std::make_unique<state::Subscription>(
        provider.watch([&](const state::AsyncValue<FirmwareModel>& v) { seen.push_back(v); }));
    ASSERT_TRUE(waitFor([&] { return seen.back().hasValue(); }));
    EXPECT_TRUE(seen.front().isLoading());
    EXPECT_EQ(server.requests(path), 1);

    watching.reset();
    EXPECT_TRUE(provider.state().isLoading()) << "the last watcher gone, the result is discarded";
    seen.clear();
    auto again = provider.watch([&](const state::AsyncValue<FirmwareModel>& v) { seen.push_back(v); });
    ASSERT_TRUE(waitFor([&] { return seen.back().hasValue(); }));
    EXPECT_EQ(server.requests(path), 2);

    server.serve(path, "{}");
    provider.invalidate();
    ASSERT_TRUE(waitFor([&] { return seen.back().hasError(); }));
    // Worded as the update screen shows failures.
    EXPECT_EQ(seen.back().error, std::string("FormatException: ") + kNotQ40);
}

} // namespace
