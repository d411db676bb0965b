#include "app/usb_backend_choice.h"

#include "app/brimlet/libusb_backend.h"
#include "app/driver/device_filter.h"
#include "sim/simulated_backend.h"
#include "tests/sim/sim_link.h"
#include "tests/support/scoped_environment.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <fstream>

using namespace zelvo;

using zelvo::testing::ScopedEnvironment;

TEST(UsbBackendChoice, SimulatorVariableAttachesTheSimulatedPlatform) {
    QTemporaryDir dir;
    std::string log = dir.filePath("sim.log").toStdString();
    ScopedEnvironment env;
    env.set(kSimulatorVariable, "1");
    env.set(kSimulatorLogVariable, QByteArray::fromStdString(log));

    std::shared_ptr<UsbBackend> backend = createUsbBackend();
    ASSERT_NE(dynamic_cast<sim::SimulatedBackend*>(backend.get()), nullptr);
    Brimlet brimlet(backend);
    EXPECT_TRUE(deviceAvailabilityCheck(brimlet));
    zelvo::testing::SimLink link(backend);
    ASSERT_TRUE(link.connected);
    link.send("0 3");
    EXPECT_TRUE(link.receive());
    std::ifstream file(log);
    std::string first;
    std::getline(file, first);
    EXPECT_TRUE(first.ends_with(" TX 0 3")) << first;
}

TEST(UsbBackendChoice, RealDevicesOtherwise) {
    for (const char* value : {"", "0", "yes"}) {
        ScopedEnvironment env;
        env.set(kSimulatorVariable, value);
        EXPECT_NE(dynamic_cast<LibusbBackend*>(createUsbBackend().get()), nullptr) << value;
    }
}
