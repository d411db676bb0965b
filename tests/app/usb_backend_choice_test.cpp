/*
 * Checks that createUsbBackend returns a simulated backend when the simulator variable is "1", and
 * a libusb backend for the empty, "0" and "yes" values. Each case sets its variables through a
 * ScopedEnvironment before the backend is made. The simulated cases then talk to the backend
 * through a SimLink as text commands and replies. One case checks the first line of the log file
 * named by the log variable. The other finds the installed and offered bootloader versions among
 * the replies, before and after an install.
 */
#include "app/usb_backend_choice.h"

#include "app/brimlet/libusb_backend.h"
#include "app/driver/device_filter.h"
#include "app/pages/top_bar/update/backend/older_update_protocol.h"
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
    // The log lies inside the temporary folder, so it goes away with the folder.
    std::string log = dir.filePath("sim.log").toStdString();
    ScopedEnvironment env;
    env.set(kSimulatorVariable, "1");
    env.set(kSimulatorLogVariable, QByteArray::fromStdString(log));

    std::shared_ptr<UsbBackend> backend = createUsbBackend();
    // An assertion, not an expectation: the steps below only make sense on the simulated platform.
    ASSERT_NE(dynamic_cast<sim::SimulatedBackend*>(backend.get()), nullptr);
    Brimlet brimlet(backend);
    EXPECT_TRUE(deviceAvailabilityCheck(brimlet));
    zelvo::testing::SimLink link(backend);
    ASSERT_TRUE(link.connected);
    link.send("0 3");
    EXPECT_TRUE(link.receive());
    // The file is read after the reply has arrived, and its first line must end with the command
    // just sent, marked TX.
    std::ifstream file(log);
    std::string first;
    std::getline(file, first);
    EXPECT_TRUE(first.ends_with(" TX 0 3")) << first;
}

// The switch of a simulated run: the older line's platform offers a newer
// bootloader, and takes it when asked.
TEST(UsbBackendChoice, TheNewerBootloaderSwitchOffersOneThatInstalls) {
    // The empty value leaves the switch off, so the offered bootloader is the installed 1.2; "1"
    // makes it offer 1.3.
    for (const char* value : {"", "1"}) {
        SCOPED_TRACE(value);
        ScopedEnvironment env;
        env.set(kSimulatorVariable, "1");
        env.set(kSimulatorProductVariable, "6");
        env.set(kSimulatorNewerBootloaderVariable, value);
        zelvo::testing::SimLink link(createUsbBackend());
        ASSERT_TRUE(link.connected);
        // Sends "0 3" and scans the replies. A reply of more than eight words whose third word is
        // "0" gives the installed version as its eighth word. The first four-word reply whose
        // third word is "5" gives the offered one as its fourth word and ends the scan. If no such
        // reply comes, receive ends the loop and the offered version stays empty.
        const auto bootloaders = [&] {
            link.send("0 3");
            std::pair<std::string, std::string> installedAndOffered;
            for (auto reply = link.receive(); reply; reply = link.receive()) {
                const QStringList words = QString::fromStdString(*reply).split(u' ');
                if (words.size() > 7 && words[2] == u"0")
                    installedAndOffered.first = words[7].toStdString();
                if (words.size() == 4 && words[2] == u"5") {
                    installedAndOffered.second = words[3].toStdString();
                    break;
                }
            }
            return installedAndOffered;
        };
        const auto before = bootloaders();
        EXPECT_EQ(before.first, "1.2");
        EXPECT_EQ(before.second, *value ? "1.3" : "1.2");
        // The unlock code goes first; the install command is sent only after its "0 1 9" reply.
        link.send(std::string("0 4 ") + kDefaultUnlockCode);
        EXPECT_EQ(link.receive(), "0 1 9");
        link.send("0 12");
        // The reply to the install differs with the switch, and that difference is checked here
        // too.
        EXPECT_EQ(link.receive(), *value ? "0 1 12" : "0 1 11");
        // After the install, the installed version is the one offered before: 1.3 with the switch
        // on, 1.2 with it off.
        EXPECT_EQ(bootloaders().first, before.second);
    }
}

TEST(UsbBackendChoice, RealDevicesOtherwise) {
    for (const char* value : {"", "0", "yes"}) {
        ScopedEnvironment env;
        env.set(kSimulatorVariable, value);
        EXPECT_NE(dynamic_cast<LibusbBackend*>(createUsbBackend().get()), nullptr) << value;
    }
}
