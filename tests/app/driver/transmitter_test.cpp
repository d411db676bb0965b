#include "app/driver/transmitter.h"

#include "tests/app/driver/driver_fixture.h"

#include <optional>

using namespace zelvo;
using zelvo::testing::DriverFixture;

using TransmitterTest = DriverFixture;

TEST_F(TransmitterTest, CommandsAreRecordedAsSentAndRawBytesAreNot) {
    struct Record {
        std::string text;
        ExchangeInterface interface;
    };
    struct Case {
        const char* name;
        std::function<void()> send;
        std::vector<uint8_t> written;
        std::optional<Record> record;
    };
    CommandMsg incoming = *received("1 4");
    const std::vector<uint8_t> frame = {0x01, 0x00, 0xFF, 0x20, 0x80};
    const std::vector<Case> cases = {
        {"text", [] { transmitter("0 3"); }, bytesOf("0 3"), Record{"0 3", ExchangeInterface::usbHid}},
        {"text with command 0", [] { transmitter("4 0"); }, bytesOf("4 0"),
         Record{"4 0", ExchangeInterface::usbHid}},
        {"trailing blank kept", [] { transmitter("1 11 "); }, bytesOf("1 11 "),
         Record{"1 11 ", ExchangeInterface::usbHid}},
        {"other interface labels the record only",
         [] { transmitter("0 5=2", ExchangeInterface::bluetoothSpp); }, bytesOf("0 5=2"),
         Record{"0 5=2", ExchangeInterface::bluetoothSpp}},
        {"UTF-8 text", [] { transmitter("1 2 тест"); }, bytesOf("1 2 тест"),
         Record{"1 2 тест", ExchangeInterface::usbHid}},
        {"record", [&] { transmitter(incoming); }, bytesOf("1 4"), Record{"1 4", ExchangeInterface::usbHid}},
        {"byte list", [&] { transmitter(frame); }, frame, std::nullopt},
        {"transmitByte", [&] { transmitByte(frame); }, frame, std::nullopt},
        {"sender of the pages", [] { appRef.read(deviceCommandSenderProvider)("1 4"); }, bytesOf("1 4"),
         Record{"1 4", ExchangeInterface::usbHid}},
    };
    attachWriter();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        written.clear();
        dataConsole().clearAll();
        c.send();
        EXPECT_EQ(written, std::vector<std::vector<uint8_t>>{c.written});
        const auto& data = dataConsole().exchangeData();
        ASSERT_EQ(data.size(), c.record ? 1u : 0u);
        if (c.record) {
            EXPECT_EQ(data[0]->text, c.record->text);
            EXPECT_EQ(data[0]->interface, c.record->interface);
            EXPECT_EQ(data[0]->direction, ExchangeDirection::send);
        }
    }
}

TEST_F(TransmitterTest, NothingSentIsReportedAndTheConsoleRecordStays) {
    enum class Writer { none, refusing, accepting };
    const std::vector<std::pair<const char*, std::function<WorkState()>>> sends = {
        {"text", [] { return transmitter("0 3"); }},
        {"record", [] { return transmitter(stringToCommandMsg("0 3")); }},
        {"byte list",
         [] {
             return transmitter(std::vector<uint8_t>{1, 2, 3});
         }},
        {"transmitByte",
         [] {
             return transmitByte({1, 2, 3});
         }},
        {"sendData text", [] { return sendData("0 3"); }},
    };
    for (Writer writer : {Writer::none, Writer::refusing, Writer::accepting}) {
        detachHidWriterPort();
        if (writer != Writer::none)
            attachWriter(writer == Writer::accepting);
        for (const auto& [name, send] : sends) {
            SCOPED_TRACE(std::string(name) + " writer " + std::to_string(static_cast<int>(writer)));
            EXPECT_EQ(send(), writer == Writer::accepting ? WorkState::ok : WorkState::error);
        }
    }
    dataConsole().clearAll();
    detachHidWriterPort();
    transmitter("1 4");
    ASSERT_EQ(dataConsole().exchangeData().size(), 1u);
    EXPECT_EQ(dataConsole().exchangeData()[0]->text, "1 4");
}

TEST_F(TransmitterTest, ARecordThatNeverLeftIsMarkedNotSent) {
    enum class Writer { none, refusing, accepting };
    struct Case {
        const char* name;
        Writer writer;
        std::function<WorkState()> send;
    };
    const auto text = [] { return transmitter("1 5"); };
    const auto record = [] { return transmitter(stringToCommandMsg("1 5")); };
    const std::vector<Case> cases = {
        {"text, no writer", Writer::none, text},
        {"text, writer refuses (over one report)", Writer::refusing, text},
        {"text, written", Writer::accepting, text},
        {"record, no writer", Writer::none, record},
        {"record, writer refuses", Writer::refusing, record},
        {"record, written", Writer::accepting, record},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        detachHidWriterPort();
        if (c.writer != Writer::none)
            attachWriter(c.writer == Writer::accepting);
        dataConsole().clearAll();
        const WorkState result = c.send();
        ASSERT_EQ(dataConsole().exchangeData().size(), 1u);
        EXPECT_EQ(dataConsole().isNotSent(*dataConsole().exchangeData()[0]), result != WorkState::ok);
        EXPECT_EQ(result == WorkState::ok, c.writer == Writer::accepting);
    }
}
