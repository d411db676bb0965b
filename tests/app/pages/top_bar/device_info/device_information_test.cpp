/*
 * Tests how DeviceInformation's receiver turns text replies into device records, which are read
 * back through appRef from their providers. DriverFixture supplies received(), which turns text
 * into a message, and the app reference. Each reply kind fills its own record, and a reply that
 * fails validation leaves the previous state in place.
 */
#include "app/pages/top_bar/device_info/backend/receiver.h"
#include "tests/app/driver/driver_fixture.h"

using namespace zelvo;
using namespace zelvo::testing;

namespace {

class DeviceInformationTest : public DriverFixture {
protected:
    // Dereferences what received returns and passes it straight to the receiver.
    void receive(std::string_view text) { information.receiver(*received(text)); }

    const DeviceVersionModel& version() { return appRef.read(deviceVersionPrdr).state(); }
    const DeviceLifeModel& life() { return appRef.read(deviceLifePrdr).state(); }
    const UsbSoundModel& usbSound() { return appRef.read(usbSoundInfoPrdr).state(); }
    const DacInfoModel& dac() { return appRef.read(dacInfoPrdr).state(); }

    DeviceInformation information;
};

// Builds a twelve-word reply: three leading words, then id, chips and channels, then six zeros.
std::string dacReply(const std::string& id, const std::string& chips, const std::string& channels) {
    return "0 3 4 " + id + " " + chips + " " + channels + " 0 0 0 0 0 0";
}

} // namespace

TEST_F(DeviceInformationTest, AnalogChannelsAreChipsTimesChannelsLimitedToTwelve) {
    EXPECT_EQ(dac().analogChannelCount(), 0) << "no output before the DAC reply";
    struct Case {
        const char* chips;
        const char* channels;
        int count;
    };
    // The count is chips times channels, capped at twelve. For example 2 × 4 = 8, 4 × 4 = 16 is
    // capped to 12, and any zero factor gives 0.
    for (const Case& c : {Case{"2", "4", 8}, Case{"3", "4", 12}, Case{"4", "4", 12}, Case{"0", "4", 0},
                          Case{"4", "0", 0}, Case{"1", "1", 1}}) {
        receive(dacReply("5", c.chips, c.channels));
        EXPECT_EQ(dac().analogChannelCount(), c.count) << c.chips << " x " << c.channels;
    }
    // Texts that are not integers, or whose product overflows, offer nothing.
    EXPECT_EQ((DacInfoModel{"1", "x", "4"}.analogChannelCount()), 0);
    // This product overflows and gives 0. The next line gives 0 even though (−2) × (−4) is 8, so
    // negative figures are refused.
    EXPECT_EQ((DacInfoModel{"1", "4611686018427387904", "4"}.analogChannelCount()), 0);
    EXPECT_EQ((DacInfoModel{"1", "-2", "-4"}.analogChannelCount()), 0);
}

TEST_F(DeviceInformationTest, ADacReplyIsTakenOnlyWithTwelveWordsAndFiguresInRange) {
    // A leading-zero id such as "007" is stored as "7".
    receive(dacReply("007", "2", "4"));
    const DacInfoModel good{"7", "2", "4"};
    ASSERT_EQ(dac(), good) << "numbers are stored as their decimal text";
    // Each bad reply must be ignored: a wrong word count, chips or channels of 13, a negative id
    // or channel count, or a non-integer.
    for (const std::string& bad : {
             std::string("0 3 4 7 3 4 0 0 0 0 0"),     // 11 words
             std::string("0 3 4 7 3 4 0 0 0 0 0 0 0"), // 13 words
             dacReply("7", "13", "1"),
             dacReply("7", "1", "13"),
             dacReply("-1", "3", "4"),
             dacReply("7", "x", "4"),
             dacReply("7", "3", "-1"),
         }) {
        receive(bad);
        EXPECT_EQ(dac(), good) << bad;
    }
}

TEST_F(DeviceInformationTest, RepliesFillTheirRecordsAndShortOrBadOnesChangeNothing) {
    // A trailing extra word is accepted. The "0 3 5" reply supplies the version record's last
    // field, here "1.003".
    receive("0 3 0 1 2 9 1.024 1.003 3 Platform Zelvo-q40 Main extra");
    receive("0 3 2 14.03.2024 0 128 5312 1843200");
    receive("0 3 3 1.12 1.01 a b");
    receive("0 3 5 1.003");
    const DeviceVersionModel versions{1,   2,          9,           "1.024", "1.003",
                                      "3", "Platform", "Zelvo-q40", "Main",  "1.003"};
    EXPECT_EQ(version(), versions);
    EXPECT_EQ(life(), (DeviceLifeModel{"14.03.2024", "0", "128", "5312", "1843200"}));
    EXPECT_EQ(usbSound(), (UsbSoundModel{"1.12", "1.01", "a", "b"}));

    // Bad replies include a non-integer figure, too few words, and a "0 3 1" reply; none may
    // change these three records.
    for (const char* bad : {"0 3 0 x 2 9 a b c d e f", "0 3 0 1 2 9 a b c d e", "0 3 2 d 0 1 2",
                            "0 3 3 1 2 3", "0 3 5", "0 3 1 a b c d e f g h i j"}) {
        receive(bad);
        SCOPED_TRACE(bad);
        EXPECT_EQ(version(), versions);
        EXPECT_EQ(life(), (DeviceLifeModel{"14.03.2024", "0", "128", "5312", "1843200"}));
        EXPECT_EQ(usbSound(), (UsbSoundModel{"1.12", "1.01", "a", "b"}));
    }
}

TEST_F(DeviceInformationTest, ResetKeepsOnlyTheOfferedBootloader) {
    receive("0 3 0 1 2 9 1.024 1.003 3 Platform Zelvo-q40 Main");
    receive("0 3 2 14.03.2024 0 128 5312 1843200");
    receive("0 3 3 1.12 1.01 0 0");
    receive(dacReply("2", "6", "2"));
    receive("0 3 5 1.004");
    // setDefault clears every record except the offered bootloader version. The DAC record resets
    // to "-", "0", "2", whose zero chip count gives no analog channels.
    information.setDefault();
    DeviceVersionModel expected;
    expected.newBootlodaeFrimware = "1.004";
    EXPECT_EQ(version(), expected);
    EXPECT_EQ(life(), DeviceLifeModel{});
    EXPECT_EQ(usbSound(), UsbSoundModel{});
    EXPECT_EQ(dac(), (DacInfoModel{"-", "0", "2"}));
    EXPECT_EQ(dac().analogChannelCount(), 0);
}
