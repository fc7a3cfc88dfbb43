/*
 * Runs the colour check over short texts, expecting a hash sign and six hex digits of either case.
 */
#include "protocol/envelope/value_checks.h"

#include <gtest/gtest.h>

namespace {

TEST(ValueChecks, HexRgbColor) {
    struct Case {
        std::string_view text;
        bool ok;
    };
    // The split literal keeps the "c" out of the hex escape before it, which would otherwise
    // absorb it as another digit.
    const Case cases[] = {
        {"#a1B2c3", true},
        {"#000000", true},
        {"#FFFFFF", true},
        {"a1b2c3", false},
        {"#a1b2c", false},
        {"#a1b2c3d", false},
        {"#a1b2g3", false},
        {"#a1 2c3", false},
        {"#a1\xC3\xA9"
         "c",
         false},
        {"red", false},
        {"", false},
    };
    for (const auto& c : cases) EXPECT_EQ(is_hex_rgb_color(c.text), c.ok) << c.text;
}

}  // namespace
