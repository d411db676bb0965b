/*
 * Checks the command sender that the pages use: what reaches the HID writer port, which text a log
 * shows in its place, and what the data console records. `pages()` reads the sender from the
 * app-wide container that DriverFixture sets up. `attachWriter` installs a port that collects
 * every message in `written` and `loggedAs`. All cases share one fixture, so each case clears
 * these and the console before it sends.
 */
#include "app/driver/transmitter.h"

#include "tests/app/driver/driver_fixture.h"

#include <optional>

using namespace zelvo;
using zelvo::testing::DriverFixture;

using TransmitterTest = DriverFixture;

namespace {
// Holds a zero byte and 0xFF, so the frame travels as raw bytes rather than as text.
const std::vector<uint8_t> kFrame = {0x01, 0x00, 0xFF, 0x20, 0x80};

// The sender of the pages, which goes to the link unless a test put another
// in its place.
const DeviceCommandSender& pages() {
    return appRef.read(deviceCommandSenderProvider);
}
} // namespace

TEST_F(TransmitterTest, EachRecordModeWritesTheWholeMessageAndRecordsWhatItSays) {
    struct Record {
        std::string text;
        ExchangeInterface interface;
    };
    struct Case {
        const char* name;
        std::function<WorkState()> send;
        std::vector<uint8_t> written;
        std::optional<Record> record;
        std::optional<std::string> loggedAs = std::nullopt;
    };
    // A masked send writes the real digits, while both the record and `loggedAs` show the mask.
    // `SendRecord::none()` writes but records nothing. `asSent` with another interface changes
    // only the interface named in the record, not the bytes. `DeviceCommandSender::link()` must
    // behave like the sender of the pages.
    const std::vector<Case> cases = {
        {"text", [] { return pages()("0 3"); }, bytesOf("0 3"), Record{"0 3", ExchangeInterface::usbHid}},
        {"trailing blank kept", [] { return pages()("1 11 "); }, bytesOf("1 11 "),
         Record{"1 11 ", ExchangeInterface::usbHid}},
        {"other interface labels the record only",
         [] { return pages()("0 5=2", SendRecord::asSent(ExchangeInterface::bluetoothSpp)); },
         bytesOf("0 5=2"), Record{"0 5=2", ExchangeInterface::bluetoothSpp}},
        {"UTF-8 text", [] { return pages()("1 2 тест"); }, bytesOf("1 2 тест"),
         Record{"1 2 тест", ExchangeInterface::usbHid}},
        {"masked", [] { return pages()("0 4 123456", SendRecord::masked("0 4 ******")); },
         bytesOf("0 4 123456"), Record{"0 4 ******", ExchangeInterface::usbHid}, "0 4 ******"},
        {"raw frame", [] { return pages()(kFrame, SendRecord::none()); }, kFrame, std::nullopt},
        {"not recorded text", [] { return pages()("0 17 0", SendRecord::none()); }, bytesOf("0 17 0"),
         std::nullopt},
        {"the link itself", [] { return DeviceCommandSender::link()("1 4"); }, bytesOf("1 4"),
         Record{"1 4", ExchangeInterface::usbHid}},
        {"the link itself, masked",
         [] { return DeviceCommandSender::link()("0 4 654321", SendRecord::masked("0 4 ******")); },
         bytesOf("0 4 654321"), Record{"0 4 ******", ExchangeInterface::usbHid}, "0 4 ******"},
    };
    // One accepting writer serves all cases.
    attachWriter();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        written.clear();
        loggedAs.clear();
        dataConsole().clearAll();
        EXPECT_EQ(c.send(), WorkState::ok);
        // Exactly one write per send, holding the whole message.
        EXPECT_EQ(written, std::vector<std::vector<uint8_t>>{c.written});
        // Unmasked sends leave `loggedAs` as nullopt.
        EXPECT_EQ(loggedAs, std::vector<std::optional<std::string>>{c.loggedAs});
        const auto& data = dataConsole().exchangeData();
        ASSERT_EQ(data.size(), c.record ? 1u : 0u);
        if (c.record) {
            EXPECT_EQ(data[0]->text, c.record->text);
            EXPECT_EQ(data[0]->interface, c.record->interface);
            EXPECT_EQ(data[0]->direction, ExchangeDirection::send);
        }
    }
}

TEST_F(TransmitterTest, NothingSentAnswersAnErrorAndARecordStaysMarkedNotSent) {
    // Each send runs against no port, a refusing port, and an accepting port.
    enum class Writer { none, refusing, accepting };
    struct Send {
        const char* name;
        std::function<WorkState()> send;
        std::optional<std::string> recorded;
    };
    const std::vector<Send> sends = {
        {"text", [] { return pages()("1 5"); }, "1 5"},
        {"masked", [] { return pages()("0 4 123456", SendRecord::masked("0 4 ******")); }, "0 4 ******"},
        {"raw frame", [] { return pages()(kFrame, SendRecord::none()); }, std::nullopt},
        {"the link itself", [] { return DeviceCommandSender::link()("1 5"); }, "1 5"},
    };
    for (Writer writer : {Writer::none, Writer::refusing, Writer::accepting}) {
        // Detaching first keeps the previous round's writer out of this round, so the `none` round
        // really has no port.
        detachHidWriterPort();
        if (writer != Writer::none)
            attachWriter(writer == Writer::accepting);
        for (const auto& s : sends) {
            SCOPED_TRACE(std::string(s.name) + ", writer " + std::to_string(static_cast<int>(writer)));
            dataConsole().clearAll();
            const WorkState result = s.send();
            // Only an accepting writer makes a send succeed; a missing writer and a refusing one
            // both answer error.
            EXPECT_EQ(result, writer == Writer::accepting ? WorkState::ok : WorkState::error);
            const auto& data = dataConsole().exchangeData();
            ASSERT_EQ(data.size(), s.recorded ? 1u : 0u);
            if (s.recorded) {
                EXPECT_EQ(data[0]->text, *s.recorded);
                // A record is kept whatever happens, and it is flagged not sent exactly when the
                // send failed.
                EXPECT_EQ(dataConsole().isNotSent(*data[0]), result != WorkState::ok);
            }
        }
    }
}

TEST_F(TransmitterTest, ASenderNeedsARoad) {
    // A sender built with an empty `Send` throws `std::invalid_argument` at construction.
    EXPECT_THROW(DeviceCommandSender(DeviceCommandSender::Send{}), std::invalid_argument);
}
