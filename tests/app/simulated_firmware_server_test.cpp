/*
 * These tests check that a simulated run, set by putting "1" in kSimulatorVariable, points its
 * firmware clients at a demo server and supplies a DSP EEPROM image. An empty variable gives
 * neither. The fixture's overrides() sets the variable and then passes the override from
 * simulatedFirmwareServer to FirmwareServerFixture. The main test fetches both catalogs and
 * downloads one file from each.
 */
#include "app/simulated_firmware_server.h"

#include "app/firmware/q40_eeprom_setting.h"
#include "app/pages/top_bar/update/backend/firmware_repository.h"
#include "app/pages/top_bar/update/backend/q40_firmware_repository.h"
#include "app/pages/top_bar/update/backend/update_view.h"
#include "app/usb_backend_choice.h"
#include "sim/firmware_server/stand_in_eeprom.h"
#include "tests/app/pages/top_bar/update/firmware_server_fixture.h"
#include "tests/support/scoped_environment.h"

using namespace zelvo;
using namespace zelvo::testing;

namespace {

// The composition of a simulated run: its firmware client reaches the demo server.
class SimulatedFirmwareServerTest : public FirmwareServerFixture {
protected:
    // The variable is set before simulatedFirmwareServer is called; with an empty value that call
    // gives nothing, as OnlyASimulatedRunHasOne shows.
    std::vector<state::Override> overrides() override {
        environment.set(kSimulatorVariable, "1");
        std::optional<state::Override> server = simulatedFirmwareServer();
        EXPECT_TRUE(server) << "the demo server did not start";
        // If no server started, an empty list is returned, and the EXPECT above has already
        // recorded the failure.
        return server ? std::vector<state::Override>{*server} : std::vector<state::Override>{};
    }

    ScopedEnvironment environment;
};

TEST_F(SimulatedFirmwareServerTest, BothCatalogsAndTheirFilesComeFromTheDemoServer) {
    auto older = await<FirmwareResult<FirmwareModel>>([](FirmwareCallback<FirmwareModel> done) {
        FirmwareRepositiry(appRef.container()).getFurmwareInfo(done);
    });
    ASSERT_TRUE(older && older->ok()) << older->failure().message();
    ASSERT_FALSE(older->value().frimwareList.empty());
    auto q40 = await<FirmwareResult<FirmwareModel>>(
        [](FirmwareCallback<FirmwareModel> done) { appRef.read(q40RepositoryProvider).catalog(done); });
    ASSERT_TRUE(q40 && q40->ok()) << q40->failure().message();
    // The demo Q40 catalog holds two entries.
    EXPECT_EQ(q40->value().frimwareList.size(), 2u);

    appRef.read(frimwareUpdateViewPrdr).update({.btnAction = UpdateBtnAction::cancellation});
    auto file = await<FirmwareDownload>([&](std::function<void(FirmwareDownload)> done) {
        downloadFirmware(appRef.container(), older->value().frimwareList.front(), done);
    });
    ASSERT_TRUE(file);
    // A FirmwareDownload holding a byte vector is the outcome that passed the download checks.
    EXPECT_TRUE(std::holds_alternative<std::vector<uint8_t>>(*file)) << "the demo file passes every check";

    auto package = await<FirmwareResult<Q40FirmwarePackage>>([&](FirmwareCallback<Q40FirmwarePackage> done) {
        appRef.read(q40RepositoryProvider)
            .download(q40->value().frimwareList.front(), nullptr, nullptr, done);
    });
    ASSERT_TRUE(package && package->ok()) << package->failure().message();
    // The downloaded package's version text must match the catalog entry it came from.
    EXPECT_EQ(package->value().versionText(), q40->value().frimwareList.front().version);
}

// An empty simulator variable means no demo server override.
TEST(SimulatedFirmwareServer, OnlyASimulatedRunHasOne) {
    ScopedEnvironment environment;
    environment.set(kSimulatorVariable, "");
    EXPECT_FALSE(simulatedFirmwareServer());
}

// A simulated run packs a bare program with its platform's stand-in DSP image;
// any other run has no image but the one its settings name.
TEST(SimulatedEepromImage, OnlyASimulatedRunSuppliesTheStandIn) {
    ScopedEnvironment environment;
    environment.set(kSimulatorVariable, "");
    EXPECT_FALSE(simulatedEepromImage());
    // With the variable empty, simulatedEepromImage gives nothing, and a source over an empty
    // in-memory store has no image either.
    EXPECT_FALSE(Q40EepromSource(std::make_shared<MemoryPreferencesStore>()).image());

    environment.set(kSimulatorVariable, "1");
    std::optional<state::Override> standIn = simulatedEepromImage();
    ASSERT_TRUE(standIn);
    std::vector<state::Override> overrides;
    overrides.push_back(std::move(*standIn));
    // A container built from the override alone yields an image whose crc is
    // sim::kStandInEepromCrc.
    state::ProviderContainer container(std::move(overrides));
    const std::optional<Q40EepromImage> image = container.read(q40EepromSourceProvider).image();
    ASSERT_TRUE(image);
    EXPECT_EQ(image->crc, sim::kStandInEepromCrc);
}

} // namespace
