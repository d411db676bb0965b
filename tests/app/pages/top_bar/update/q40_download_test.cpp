#include "app/pages/top_bar/update/backend/q40_firmware_repository.h"

#include "tests/app/pages/top_bar/update/firmware_server_fixture.h"
#include "tests/app/pages/top_bar/update/q40_test_packages.h"

using namespace zelvo;
using namespace zelvo::testing;

namespace {

constexpr const char* kWrongPackage =
    "Версия пакета не совпадает с каталогом или отсутствует полный образ EEPROM DSP.";

QByteArray asBytes(const std::vector<uint8_t>& bytes) {
    return QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
}

class Q40DownloadTest : public FirmwareServerFixture {
protected:
    using Result = FirmwareResult<Q40FirmwarePackage>;

    // Serves `file` and gives the catalog entry of it.
    FirmwareInfoModel serveFile(const std::vector<uint8_t>& file, const std::string& version,
                                sim::WebRouteOptions options = {}) {
        server.serve("/q40/a.zfw", asBytes(file), options);
        return FirmwareInfoModel{version,
                                 "—",
                                 std::to_string(q40Crc(file)),
                                 std::to_string(file.size()),
                                 "Solstice",
                                 url("/q40/a.zfw").toString().toStdString(),
                                 ""};
    }
    std::optional<Result> download(const FirmwareInfoModel& entry,
                                   std::shared_ptr<Q40DownloadCancellation> cancellation = nullptr) {
        return await<Result>([&](FirmwareCallback<Q40FirmwarePackage> done) {
            appRef.read(q40RepositoryProvider)
                .download(
                    entry, cancellation, [this](double p) { progress.push_back(p); }, done);
        });
    }

    std::vector<double> progress;
};

TEST_F(Q40DownloadTest, ACompletePackageOfTheEntrysVersionIsHandedOn) {
    const Q40FirmwarePackage package = q40FullPackage(q40Bin(40 * 1024, 6012));
    auto result = download(serveFile(package.bytes(), "6.012"));
    ASSERT_TRUE(result && result->ok()) << result->failure().message();
    EXPECT_EQ(result->value().bytes(), package.bytes());
    EXPECT_EQ(result->value().eepromSize(), kQ40EepromSize);
    ASSERT_FALSE(progress.empty());
    EXPECT_DOUBLE_EQ(progress.back(), 1.0);
}

TEST_F(Q40DownloadTest, OnlyTheVerifiedPackageOfTheEntryPasses) {
    const std::vector<uint8_t> complete = q40FullPackage(q40Bin(2048, 6012)).bytes();
    std::vector<uint8_t> damaged = complete;
    putQ40Word(damaged, 8, 2874); // another device, the header's own CRC no longer fits
    std::vector<uint8_t> bin = q40Bin(2048, 6012);
    struct Case {
        const char* name;
        FirmwareInfoModel entry;
        const char* message;
    };
    auto badCrc = [&] {
        FirmwareInfoModel e = serveFile(complete, "6.012");
        e.crc32 = std::to_string(q40Crc(complete) ^ 1u);
        return e;
    };
    const std::vector<std::function<Case()>> cases = {
        [&] {
            return Case{"CRC mismatch", badCrc(), "CRC скачанного файла не совпадает с каталогом."};
        },
        [&] {
            return Case{"a bare program", serveFile(bin, "6.012"),
                        "Сервер вернул файл другого формата. Нужен пакет Q40."};
        },
        [&] {
            return Case{"program only", serveFile(q40ProgramOnlyPackage(bin), "6.012"), kWrongPackage};
        },
        [&] {
            return Case{"other version", serveFile(complete, "6.013"), kWrongPackage};
        },
        [&] {
            return Case{"damaged package", serveFile(damaged, "6.012"),
                        "Пакет Q40 повреждён или имеет неподдерживаемый формат."};
        },
    };
    for (const auto& make : cases) {
        const Case c = make();
        SCOPED_TRACE(c.name);
        auto result = download(c.entry);
        ASSERT_TRUE(result && !result->ok());
        EXPECT_EQ(result->failure().kind(), FirmwareFailure::Kind::format);
        EXPECT_EQ(result->failure().message(), c.message);
    }
}

TEST_F(Q40DownloadTest, ACancelDuringTheHeadEndsTheDownloadAtOnce) {
    const std::vector<uint8_t> file = q40FullPackage(q40Bin(2048)).bytes();
    const FirmwareInfoModel entry = serveFile(file, "6.012", {.holdHead = true});
    auto cancellation = std::make_shared<Q40DownloadCancellation>();
    std::optional<Result> result;
    appRef.read(q40RepositoryProvider).download(entry, cancellation, nullptr, [&](Result r) {
        result.emplace(std::move(r));
    });
    ASSERT_TRUE(waitFor([&] { return server.requests("/q40/a.zfw") == 1; }));
    cancellation->cancel();
    cancellation->cancel();
    EXPECT_FALSE(result) << "delivered on a later turn of the event loop, not inside cancel";
    drainPostedEvents();
    ASSERT_TRUE(result && !result->ok());
    EXPECT_EQ(result->failure().kind(), FirmwareFailure::Kind::cancelled);
    EXPECT_EQ(result->failure().message(), "Загрузка отменена.");
    EXPECT_EQ(time->pendingTimers(), 0) << "the cancelled transfer keeps no timer";
}

} // namespace
