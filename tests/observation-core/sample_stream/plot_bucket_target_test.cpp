/*
 * Checks how a viewport becomes a number of plot buckets: pixel width times device pixel ratio,
 * rounded up and capped at the largest 64-bit value. A plot with no width or no height takes the
 * caller's fallback, here 4096, and a ratio that is not finite and positive yields no target. The
 * ratio check and the 32-bit cap on the drawable width are also tested by themselves.
 */
#include "observation-core/sample_stream/plot_bucket_target.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using sample_stream::plot_bucket_target;
constexpr std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();
constexpr double kInf = std::numeric_limits<double>::infinity();

ProtocolPlorimethViewViewport viewport(std::uint32_t width, std::uint32_t height, std::optional<double> ratio) {
    ProtocolPlorimethViewViewport v;
    v.visible_end_us = 10;
    v.plot_pixel_width = width;
    v.plot_pixel_height = height;
    v.device_pixel_ratio = ratio;
    return v;
}

TEST(PlotBucketTarget, RoundsTheDeviceWidthUpAndSaturates) {
    struct Case {
        const char* name;
        ProtocolPlorimethViewViewport viewport;
        std::optional<std::uint64_t> target;  // none: the ratio is refused
    };
    // For the odd ratio, 1001 * 2.75 is 2752.75, which becomes 2753. Rounding up also keeps the
    // target at 1 or more for the smallest positive ratio. With zero height the fallback is chosen
    // before the ratio is looked at, so -1.0 does no harm there.
    const Case cases[] = {
        {"ratio absent counts as 1", viewport(640, 180, std::nullopt), 640},
        {"an odd ratio rounds up", viewport(1001, 120, 2.75), 2753},
        {"a ratio below 1 rounds up", viewport(1, 1, 0.5), 1},
        {"a positive subnormal passes", viewport(800, 100, 5e-324), 1},
        {"zero width takes the fallback", viewport(0, 180, 2.0), 4096},
        {"zero height ignores a bad ratio", viewport(640, 0, -1.0), 4096},
        {"beyond 64 bits saturates", viewport(4294967295u, 100, 1e300), kMax},
        {"an infinite product saturates", viewport(4294967295u, 100, 1.7e308), kMax},
        {"zero fails", viewport(800, 100, 0.0), std::nullopt},
        {"negative zero fails", viewport(800, 100, -0.0), std::nullopt},
        {"a negative ratio fails", viewport(800, 100, -2.0), std::nullopt},
        {"NaN fails", viewport(800, 100, std::nan("")), std::nullopt},
        {"infinity fails", viewport(800, 100, kInf), std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto target = plot_bucket_target(c.viewport, 4096);
        // Asserted rather than expected, since the values are dereferenced below once both are
        // known to agree.
        ASSERT_EQ(target.has_value(), c.target.has_value());
        if (c.target) {
            EXPECT_EQ(*target, *c.target);
        }
    }
}

TEST(PlotBucketTarget, AGivenRatioIsCheckedWhateverThePlotSize) {
    EXPECT_TRUE(sample_stream::is_allowed_device_pixel_ratio(std::nullopt));
    EXPECT_TRUE(sample_stream::is_allowed_device_pixel_ratio(5e-324));
    EXPECT_FALSE(sample_stream::is_allowed_device_pixel_ratio(0.0));
    EXPECT_FALSE(sample_stream::is_allowed_device_pixel_ratio(-kInf));
}

// The edge is 2^32: 4294967295 is kept as it is, and 4294967296 is capped to it instead of
// wrapping to 0.
TEST(PlotBucketTarget, TheDrawableWidthSaturatesAt32Bits) {
    EXPECT_EQ(sample_stream::saturated_device_pixel_width(3000), 3000u);
    EXPECT_EQ(sample_stream::saturated_device_pixel_width(4294967295u), 4294967295u);
    EXPECT_EQ(sample_stream::saturated_device_pixel_width(4294967296u), 4294967295u);
    EXPECT_EQ(sample_stream::saturated_device_pixel_width(kMax), 4294967295u);
}

}  // namespace
