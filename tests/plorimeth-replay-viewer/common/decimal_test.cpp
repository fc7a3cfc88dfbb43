// The unsigned decimal numbers of route paths, with the page's failure texts.
#include "plorimeth-replay-viewer/common/decimal.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

// Runs a table of texts through parse_decimal_u64 and checks either the value or the exact error
// text. One leading plus and leading zeros are accepted, while a minus is refused even before
// zero. The largest 64-bit value, 18446744073709551615, parses, and one more is too large.
TEST(DecimalText, FollowsTheUnsignedIntegerGrammar) {
    struct Case {
        const char* text;
        std::uint64_t value;
        const char* error;
    };
    const Case cases[] = {
        {"0", 0, nullptr},
        {"+1", 1, nullptr},
        {"0001", 1, nullptr},
        {"18446744073709551615", 18446744073709551615u, nullptr},
        {"", 0, "cannot parse integer from empty string"},
        {"+", 0, "invalid digit found in string"},
        {"-1", 0, "invalid digit found in string"},
        {"-0", 0, "invalid digit found in string"},
        {"1x", 0, "invalid digit found in string"},
        {"++1", 0, "invalid digit found in string"},
        {" 1", 0, "invalid digit found in string"},
        {"18446744073709551616", 0, "number too large to fit in target type"},
        {"100000000000000000000", 0, "number too large to fit in target type"},
    };
    for (const Case& c : cases) {
        auto parsed = viewer::parse_decimal_u64(c.text);
        if (c.error == nullptr) {
            // Asserted, not expected, because the next line dereferences the result. A failure
            // here ends the test, so later rows are not tried.
            ASSERT_TRUE(parsed.has_value()) << c.text;
            EXPECT_EQ(*parsed, c.value) << c.text;
        } else {
            ASSERT_FALSE(parsed.has_value()) << c.text;
            EXPECT_EQ(parsed.error(), c.error) << c.text;
        }
    }
}

}  // namespace
