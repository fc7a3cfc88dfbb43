#include "protocol/envelope/value_checks.h"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

namespace {

TEST(ValueChecks, HexRgbColor) {
    struct Case {
        std::string_view text;
        bool ok;
    };
    const Case cases[] = {
        {"#a1B2c3", true}, {"#000000", true}, {"#FFFFFF", true}, {"a1b2c3", false},  {"#a1b2c", false},
        {"#a1b2c3d", false}, {"#a1b2g3", false}, {"#a1 2c3", false}, {"#a1\xC3\xA9" "c", false}, {"red", false},
        {"", false},
    };
    for (const auto& c : cases) EXPECT_EQ(is_hex_rgb_color(c.text), c.ok) << c.text;
}

TEST(ValueChecks, BodyFromModelQuaternion) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        double x, y, z, w;
        bool ok;
    };
    const Case cases[] = {
        {0, 0, 0, 1, true},       {0, 0, 0, -1, true},        {0.5, 0.5, 0.5, 0.5, true},
        {0, 0, 0, 0.99995, true}, {0, 0, 0, 1.00004, true},   {0, 0, 0, 1.00005, false},
        {0, 0, 0, 0, false},      {nan, 0, 0, 1, false},      {0, inf, 0, 1, false},
        {0, 0, -inf, 1, false},
    };
    for (const auto& c : cases) {
        auto checked = check_body_from_model_quaternion(c.x, c.y, c.z, c.w);
        EXPECT_EQ(checked.has_value(), c.ok) << c.x << " " << c.y << " " << c.z << " " << c.w;
        if (checked) {
            EXPECT_EQ((*checked)[3], c.w);  // kept as read, never normalised
        } else {
            EXPECT_EQ(checked.error().to_string(), "body_from_model must be a finite unit quaternion in xyzw order");
        }
    }
    EXPECT_EQ(kBodyFromModelQuaternionMessage.size(), 62u);
}

}  // namespace
