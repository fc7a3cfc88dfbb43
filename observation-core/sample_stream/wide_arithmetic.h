#pragma once
// Exact 128-bit arithmetic for sample times.  A sample index times the rate
// denominator times 1,000,000 does not fit in 64 bits for long or slow
// recordings, and a wrapped time would put samples in the wrong place; every
// conversion here reports overflow instead.

#include <cstdint>
#include <optional>

namespace sample_stream {

using u128 = unsigned __int128;

std::optional<u128> checked_mul(u128 a, u128 b);
std::optional<std::uint64_t> narrow_to_u64(u128 v);

// Conversions between sample indexes and microseconds at a rate of
// numerator / denominator samples per second: a sample index i lies at
// i x denominator x 1,000,000 / numerator microseconds.
struct RateScale {
    std::uint64_t numerator = 0;
    std::uint64_t denominator = 0;

    // i x denominator x 1,000,000, or none when it exceeds 128 bits.
    std::optional<u128> index_product(std::uint64_t index) const;
    // floor of the time of sample `index`; none on overflow or a zero numerator.
    std::optional<std::uint64_t> time_floor(std::uint64_t index) const;
    // ceiling of the time of sample `index` (ends and durations).
    std::optional<std::uint64_t> time_ceil(std::uint64_t index) const;
    // The smallest sample index whose time is not below `time_us`:
    // ceil(time_us x numerator / (denominator x 1,000,000)); none when the
    // denominator is 0 or the index exceeds 64 bits.
    std::optional<std::uint64_t> first_index_at_or_after(std::uint64_t time_us) const;
    // denominator x 1,000,000 is a multiple of the numerator (a whole number
    // of microseconds per sample); false when either term is 0.
    bool period_is_whole_microseconds() const;
};

// Walks the times of consecutive sample indexes without a 128-bit division
// per sample: the quotient and remainder of one period are added each step,
// which gives exactly floor(i x P / numerator) for every i.
class SampleClock {
public:
    // Starts at `index`; none when the first time cannot be computed.
    static std::optional<SampleClock> start(const RateScale& rate, std::uint64_t index);
    // Time of the current index; none once it left the 64-bit range.
    std::optional<std::uint64_t> time() const { return overflowed_ ? std::nullopt : std::optional(time_); }
    void advance();

private:
    std::uint64_t numerator_ = 1;
    u128 step_quotient_ = 0;
    std::uint64_t step_remainder_ = 0;
    std::uint64_t time_ = 0;
    std::uint64_t remainder_ = 0;
    bool overflowed_ = false;
};

}  // namespace sample_stream
