/*
 * Carries out the index and time conversions in 128 bits and narrows to 64 bits only at the end,
 * with a check. Single conversions go through RateScale, while SampleClock divides once at its
 * start and then only adds, for walks over consecutive samples.
 */
#include "observation-core/sample_stream/wide_arithmetic.h"

#include <limits>

namespace sample_stream {
namespace {

constexpr u128 kU128Max = ~u128{0};
constexpr std::uint64_t kMicrosPerSecond = 1000000;

}  // namespace

std::optional<u128> checked_mul(u128 a, u128 b) {
    // The division tests for overflow without performing the product; a of 0 is let through first,
    // as it cannot be divided by.
    if (a != 0 && b > kU128Max / a) return std::nullopt;
    return a * b;
}

std::optional<std::uint64_t> narrow_to_u64(u128 v) {
    if (v > std::numeric_limits<std::uint64_t>::max()) return std::nullopt;
    return static_cast<std::uint64_t>(v);
}

std::optional<u128> RateScale::index_product(std::uint64_t index) const {
    // Two 64-bit factors always fit in 128 bits, so only the second multiplication needs the
    // check.
    return checked_mul(u128{index} * denominator, kMicrosPerSecond);
}

std::optional<std::uint64_t> RateScale::time_floor(std::uint64_t index) const {
    auto p = index_product(index);
    if (!p || numerator == 0) return std::nullopt;
    return narrow_to_u64(*p / numerator);
}

std::optional<std::uint64_t> RateScale::time_ceil(std::uint64_t index) const {
    auto p = index_product(index);
    if (!p || numerator == 0) return std::nullopt;
    u128 q = *p / numerator;
    // The increment cannot wrap: a remainder needs a numerator of at least 2, which halves the
    // quotient's range.
    if (*p % numerator != 0) ++q;
    return narrow_to_u64(q);
}

// At 3 samples per second, time 333333 gives 999999 / 1000000, rounded up to index 1, whose
// floored time is exactly 333333. Time 333334 gives index 2.
std::optional<std::uint64_t> RateScale::first_index_at_or_after(std::uint64_t time_us) const {
    if (denominator == 0) return std::nullopt;
    const u128 top = u128{time_us} * numerator;
    const u128 period = u128{denominator} * kMicrosPerSecond;
    u128 q = top / period;
    if (top % period != 0) ++q;
    return narrow_to_u64(q);
}

bool RateScale::period_is_whole_microseconds() const {
    if (numerator == 0 || denominator == 0) return false;
    return (u128{denominator} * kMicrosPerSecond) % numerator == 0;
}

std::optional<SampleClock> SampleClock::start(const RateScale& rate, std::uint64_t index) {
    auto p = rate.index_product(index);
    if (!p || rate.numerator == 0) return std::nullopt;
    auto t = narrow_to_u64(*p / rate.numerator);
    if (!t) return std::nullopt;
    SampleClock clock;
    clock.numerator_ = rate.numerator;
    const u128 period = u128{rate.denominator} * kMicrosPerSecond;
    // Kept in 128 bits because a slow rate can make one period longer than 64 bits of
    // microseconds.
    clock.step_quotient_ = period / rate.numerator;
    clock.step_remainder_ = static_cast<std::uint64_t>(period % rate.numerator);
    clock.time_ = *t;
    clock.remainder_ = static_cast<std::uint64_t>(*p % rate.numerator);
    return clock;
}

// At 3 samples per second from index 0 each step adds 333333 and remainder 1, giving 333333,
// 666666 and, with the carry, 1000000. Overflow is final: later calls do nothing.
void SampleClock::advance() {
    if (overflowed_) return;
    u128 next = u128{time_} + step_quotient_;
    // remainder_ and step_remainder_ are both below numerator_, so their sum
    // fits in 128 bits and carries at most one.
    u128 rem = u128{remainder_} + step_remainder_;
    if (rem >= numerator_) {
        rem -= numerator_;
        ++next;
    }
    remainder_ = static_cast<std::uint64_t>(rem);
    if (next > std::numeric_limits<std::uint64_t>::max()) {
        overflowed_ = true;
        return;
    }
    time_ = static_cast<std::uint64_t>(next);
}

}  // namespace sample_stream
