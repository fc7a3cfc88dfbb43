#pragma once
// Sample types, one raw sample, one decoded frame, and the quality flags that
// a frame's service byte stands for.

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace sample_stream {

enum class SampleType : std::uint8_t { I16, U16, I32, F32 };

constexpr std::uint64_t sample_type_width(SampleType type) {
    return type == SampleType::I16 || type == SampleType::U16 ? 2 : 4;
}
// "I16", "U16", "I32", "F32": the names messages use.
std::string_view sample_type_name(SampleType type);

// One stored sample: its type and its exact stored bits (a float's bit
// pattern, an integer zero-extended), so NaN payloads and -0.0 survive.
struct SampleValue {
    SampleType type = SampleType::I16;
    std::uint32_t bits = 0;

    static SampleValue i16(std::int16_t v) { return {SampleType::I16, static_cast<std::uint16_t>(v)}; }
    static SampleValue u16(std::uint16_t v) { return {SampleType::U16, v}; }
    static SampleValue i32(std::int32_t v) { return {SampleType::I32, static_cast<std::uint32_t>(v)}; }
    static SampleValue f32(float v) { return {SampleType::F32, std::bit_cast<std::uint32_t>(v)}; }

    // Reads one little-endian sample of `type` from `bytes`.
    static SampleValue load(SampleType type, const std::uint8_t* bytes) {
        if (sample_type_width(type) == 2) return {type, static_cast<std::uint32_t>(bytes[0] | (bytes[1] << 8))};
        std::uint32_t v;
        std::memcpy(&v, bytes, 4);
        if constexpr (std::endian::native == std::endian::big) v = std::byteswap(v);
        return {type, v};
    }

    // The integer kinds sign- or zero-extended; F32 is not an integer.
    std::int64_t as_i64() const {
        switch (type) {
            case SampleType::I16: return static_cast<std::int16_t>(bits);
            case SampleType::U16: return static_cast<std::uint16_t>(bits);
            case SampleType::I32: return static_cast<std::int32_t>(bits);
            case SampleType::F32: break;
        }
        return 0;
    }
    // Exact for the integer kinds, widened for F32.
    double as_f64() const {
        if (type == SampleType::F32) return static_cast<double>(std::bit_cast<float>(bits));
        return static_cast<double>(as_i64());
    }
    friend bool operator==(const SampleValue&, const SampleValue&) = default;
};

struct SampleFrame {
    std::vector<SampleValue> samples;  // one per channel, descriptor order
    std::uint8_t service = 0;
    friend bool operator==(const SampleFrame&, const SampleFrame&) = default;
};

// Service bits 0x01 .. 0x20; 0xC0 is reserved.
inline constexpr std::uint8_t kServiceReservedMask = 0xC0;
// Whether a frame with this service byte and complement fails the frame check.
inline constexpr bool frame_service_fails(std::uint8_t service, std::uint8_t inverse) {
    return (service ^ inverse) != 0xFF || (service & kServiceReservedMask) != 0;
}
inline constexpr std::uint8_t kServiceInvalidFrame = 0x08;
inline constexpr std::uint8_t kServiceGapOrOverrun = 0x10;
inline constexpr std::uint8_t kServiceExcludedMask = kServiceInvalidFrame | kServiceGapOrOverrun;

// The six service flag names in bit order, then "contains_nonfinite_sample".
inline constexpr std::string_view kQualityFlagNames[7] = {
    "contains_marker",         "contains_trigger_marker",    "contains_stop_signal",     "contains_invalid_frame",
    "contains_gap_or_overrun", "contains_timing_correction", "contains_nonfinite_sample"};
inline constexpr std::size_t kNonfiniteFlag = 6;

// Quality flags in the order they were first met, kept as bit numbers so that
// folding a frame allocates nothing; names are made once at the end.
struct QualityFlagOrder {
    std::uint8_t mask = 0;
    std::uint8_t count = 0;
    std::uint8_t order[7] = {};
    // Service bits 0..5 in bit order, each once.
    void add_service(std::uint8_t service) { add_bits(service & 0x3F); }
    void add_nonfinite() { add_bits(std::uint8_t{1} << kNonfiniteFlag); }
    void add_bits(std::uint8_t bits) {
        const std::uint8_t fresh = bits & static_cast<std::uint8_t>(~mask);
        if (fresh == 0) return;
        for (std::uint8_t bit = 0; bit < 7; ++bit) {
            if (fresh & (1u << bit)) order[count++] = bit;
        }
        mask |= fresh;
    }
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        out.reserve(count);
        for (std::uint8_t i = 0; i < count; ++i) out.emplace_back(kQualityFlagNames[order[i]]);
        return out;
    }
};

// Appends the name of each set service bit 0..5 in bit order, skipping names
// the list already holds.
void append_service_quality_flags(std::vector<std::string>& flags, std::uint8_t service);

// Whether the sample is left out of statistics: the frame is invalid or a gap,
// or the value is not finite (which also adds "contains_nonfinite_sample").
bool flag_nonfinite_sample(std::vector<std::string>& flags, std::uint8_t service, double value);

}  // namespace sample_stream
