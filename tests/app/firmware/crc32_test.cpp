/*
 * Checks crc32Ieee against the published check value for the nine digits, an empty input, and four
 * 0xFF bytes, which cancel the all-ones start value.
 */
#include "app/firmware/crc32.h"

#include <gtest/gtest.h>

#include <string_view>
#include <vector>

using namespace zelvo;

TEST(Crc32Ieee, MatchesTheStandardCheckValues) {
    const std::string_view digits = "123456789";
    EXPECT_EQ(crc32Ieee({reinterpret_cast<const uint8_t*>(digits.data()), digits.size()}), 0xCBF43926u);
    EXPECT_EQ(crc32Ieee({}), 0u);
    const std::vector<uint8_t> ff(4, 0xFF);
    EXPECT_EQ(crc32Ieee(ff), 0xFFFFFFFFu);
}
