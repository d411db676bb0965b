#pragma once

#include "app/components/clock/ui_clock.h"
#include "app/components/preferences/preferences_provider.h"
#include "app/pages/top_bar/update/backend/firmware_server.h"
#include "sim/firmware_server/firmware_web_server.h"
#include "tests/app/driver/driver_fixture.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <optional>

namespace zelvo::testing {

// The authority of the tests' firmware servers, made once per run.
inline sim::TestCertificateAuthority& testAuthority() {
    static sim::TestCertificateAuthority authority("zelvo test CA");
    return authority;
}

// A local HTTPS firmware server the client trusts through its one authority,
// and time on a manual clock: the transfer's time limits pass only when a test
// advances it.
class FirmwareServerFixture : public DriverFixture {
protected:
    void SetUp() override {
        ASSERT_TRUE(server.listen());
        DriverFixture::SetUp();
    }

    std::vector<state::Override> overrides() override {
        return {state::overrideWithValue<clock::UiClock>(clock::uiClockProvider, time),
                state::overrideWithValue<PreferencesStore>(preferencesProvider, preferences),
                state::overrideWithValue(firmwareServerProvider, firmwareServer())};
    }

    // The server as the client's settings name it; tests of the settings
    // themselves override this with the store's.
    virtual std::shared_ptr<FirmwareServer> firmwareServer() {
        return std::make_shared<FirmwareServer>(server.authority(),
                                                QList<QSslCertificate>{testAuthority().certificate()});
    }

    // Runs `start` with a callback and waits for the result it delivers.
    template <class Result, class Start> std::optional<Result> await(Start start) {
        std::optional<Result> result;
        start([&result](Result r) { result.emplace(std::move(r)); });
        EXPECT_TRUE(waitFor([&] { return result.has_value(); })) << "no result came";
        return result;
    }

    QUrl url(const std::string& path) const { return server.url(path); }

    std::shared_ptr<clock::ManualClock> time = std::make_shared<clock::ManualClock>();
    std::shared_ptr<MemoryPreferencesStore> preferences = std::make_shared<MemoryPreferencesStore>();
    sim::FirmwareWebServer server{testAuthority().issueLocalServer()};
};

// A catalog entry with every key as a string; tests change what they look at.
inline nlohmann::ordered_json catalogEntry(const std::string& version) {
    return {{"Version", version},         {"Date", "01.02.2024"},
            {"Crc32", "4294967295"},      {"Size", "800"},
            {"Name", "Aurora"},           {"Url", "https://firmware.example/" + version + ".zfw"},
            {"Description", "Что нового"}};
}

inline nlohmann::ordered_json catalogDocument(const std::string& device, nlohmann::ordered_json list) {
    return {
        {"Type", "PLATFORM"}, {"Device", device}, {"Release", "Stable"}, {"FrimwareList", std::move(list)}};
}

// Bytes of a given length that differ from position to position.
inline QByteArray patternBytes(int size, uint8_t seed = 1) {
    QByteArray bytes(size, '\0');
    for (int i = 0; i < size; ++i)
        bytes[i] = static_cast<char>((i * 31 + seed) & 0xFF);
    return bytes;
}

} // namespace zelvo::testing
