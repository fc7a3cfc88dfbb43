/*
 * Checks the integer arithmetic that maps sample indices to microseconds and back at a rational
 * rate. RateScale answers for a single index or time, and SampleClock must reach the same times by
 * stepping. Results that cannot be represented come back as nullopt, not wrapped.
 */
#include "observation-core/sample_stream/wide_arithmetic.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

using sample_stream::RateScale;
using sample_stream::SampleClock;
constexpr std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();

TEST(RateScale, TimesRoundDownStartsAndUpEnds) {
    struct Case {
        RateScale rate;
        std::uint64_t index;
        std::optional<std::uint64_t> floor, ceil;
    };
    // The time is index * 1000000 * denominator / numerator. At 3/1, index 4 lies at 1333333.33,
    // hence 1333333 and 1333334; index 3 divides evenly, so both agree.
    const Case cases[] = {
        {{3, 1}, 1, 333333, 333334},
        {{3, 1}, 3, 1000000, 1000000},
        {{3, 1}, 4, 1333333, 1333334},
        {{1, 3}, 1, 3000000, 3000000},
        {{1000, 1}, 5, 5000, 5000},
        {{1, 1}, kMax, std::nullopt, std::nullopt},     // beyond 64 bits
        {{1, kMax}, kMax, std::nullopt, std::nullopt},  // beyond 128 bits before dividing
        {{0, 1}, 1, std::nullopt, std::nullopt},        // zero rate
        {{1000000, 1}, kMax, kMax, kMax},               // exactly representable
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.rate.time_floor(c.index), c.floor)
            << c.rate.numerator << "/" << c.rate.denominator << " @" << c.index;
        EXPECT_EQ(c.rate.time_ceil(c.index), c.ceil)
            << c.rate.numerator << "/" << c.rate.denominator << " @" << c.index;
    }
}

TEST(RateScale, FirstIndexAtOrAfterIsTheCeiling) {
    const RateScale r{3, 1};
    // The index is t * 3 / 1000000 rounded up: 333333 gives 0.999999 and so 1, while 333334 gives
    // 1.000002 and so 2.
    EXPECT_EQ(r.first_index_at_or_after(0), 0u);
    EXPECT_EQ(r.first_index_at_or_after(333333), 1u);
    EXPECT_EQ(r.first_index_at_or_after(333334), 2u);
    EXPECT_EQ((RateScale{1, 0}).first_index_at_or_after(5), std::nullopt);
    EXPECT_EQ((RateScale{kMax, 1}).first_index_at_or_after(kMax), std::nullopt);
    EXPECT_TRUE((RateScale{1, 3}).period_is_whole_microseconds());
    EXPECT_FALSE((RateScale{3, 1}).period_is_whole_microseconds());
    EXPECT_FALSE((RateScale{0, 1}).period_is_whole_microseconds());
}

TEST(SampleClock, StepsMatchTheDirectFormula) {
    const RateScale rates[] = {{3, 1}, {48000, 1}, {7, 3}, {1000, 1}, {999983, 7}, {1, 1}};
    for (const auto& rate : rates) {
        // Starting far from zero tests the initial remainder too. At 7/3 it is 5 of 7 and each
        // step adds 3, so the very first advance must carry a microsecond.
        auto clock = SampleClock::start(rate, 123456);
        ASSERT_TRUE(clock);
        for (std::uint64_t i = 123456; i < 123456 + 5000; ++i) {
            ASSERT_EQ(clock->time(), rate.time_floor(i)) << rate.numerator << "/" << rate.denominator << " @" << i;
            clock->advance();
        }
    }
    // At 1 MHz the time equals the index, so one step reaches kMax and the next has no 64-bit
    // time.
    auto near_end = SampleClock::start({1000000, 1}, kMax - 1);
    ASSERT_TRUE(near_end);
    near_end->advance();
    EXPECT_EQ(near_end->time(), kMax);
    near_end->advance();
    EXPECT_EQ(near_end->time(), std::nullopt);
}

}  // namespace
