/*
 * Checks parseCatalogJson's nesting limit of 256 levels for both lists and objects. Brackets
 * inside strings, including after escaped characters, must not count toward it. A list filling the
 * whole catalog size limit must also parse. Failures arrive as FirmwareFailure messages, compared
 * by prefix.
 */
#include "app/engine/file_channels.h"
#include "app/firmware/catalog_json.h"
#include "app/firmware/firmware_failure.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <string>

using namespace zelvo;

namespace {

// This is the expected start of the failure text; each comparison cuts the actual message to this
// length.
constexpr const char* kNestedTooDeep = "JSON вложен глубже 256 уровней.";

// For example, 2 levels give [[]].
std::string nestedLists(int levels) {
    return std::string(size_t(levels), '[') + std::string(size_t(levels), ']');
}

// For example, 2 levels give {"a":{"a":1}}.
std::string nestedObjects(int levels) {
    std::string text;
    for (int i = 0; i < levels; ++i)
        text += R"({"a":)";
    return text + "1" + std::string(size_t(levels), '}');
}

// Only FirmwareFailure is caught; any other exception escapes and fails the test.
std::string catalogJsonOutcome(const std::string& text) {
    try {
        parseCatalogJson(text);
        return "accepted";
    } catch (const FirmwareFailure& failure) {
        return failure.message();
    }
}

TEST(CatalogJson, NestingIsCountedInValuesNotInTexts) {
    const std::string brackets = std::string(300, '[') + std::string(300, '{');
    struct Case {
        const char* what;
        std::string text;
        std::string expected;
    };
    // In the last case the string opens with an escaped quotation mark and ends with an escaped
    // backslash before the real closing quote, so misreading either escape would count 600
    // brackets.
    const std::vector<Case> cases = {
        {"256 levels", nestedLists(256), "accepted"},
        {"257 levels", nestedLists(257), kNestedTooDeep},
        {"256 levels of objects", nestedObjects(256), "accepted"},
        {"257 levels of objects", nestedObjects(257), kNestedTooDeep},
        {"brackets inside a text", R"({"Description":")" + brackets + R"("})", "accepted"},
        {"brackets behind an escaped quotation mark", R"({"Description":"\")" + brackets + R"(\\"})",
         "accepted"},
    };
    for (const Case& c : cases) {
        const std::string message = catalogJsonOutcome(c.text);
        EXPECT_EQ(message.substr(0, std::min(message.size(), c.expected.size())), c.expected) << c.what;
    }
}

// A list as long as a catalog of 2 MiB can hold. The parser's callback form
// looked through the whole list each time an entry ended: this took minutes.
TEST(CatalogJson, TheLongestListACatalogCanHoldIsRead) {
    const std::string head = R"({"FrimwareList":[)";
    // The first entry takes 2 bytes, each later one 3, and the closing ]} 2 more, so the text is
    // head + 3·entries + 1 bytes, at most the limit minus 1. For a 2 MiB limit and the 17-byte
    // head that is 699044 entries.
    const size_t entries = (engine::kFirmwareCatalogLimit - head.size() - 2) / 3;
    std::string text = head;
    for (size_t i = 0; i < entries; ++i)
        text += i ? ",{}" : "{}";
    text += "]}";
    ASSERT_LE(text.size(), engine::kFirmwareCatalogLimit);
    EXPECT_EQ(parseCatalogJson(text).at("FrimwareList").size(), entries);
}

} // namespace
