#pragma once
// Sample timing and the sample reader.  Frames carry no timestamps: the time
// of sample i is floor(i x denominator x 1,000,000 / numerator) microseconds,
// computed in 128 bits; ends and durations round up.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "observation-core/sample_stream/collections.h"
#include "observation-core/sample_stream/error.h"
#include "observation-core/sample_stream/recording.h"
#include "observation-core/sample_stream/wide_arithmetic.h"
#include "protocol/sample_stream/descriptor.h"
#include "protocol/sample_stream/plot_view_request.h"

namespace sample_stream {

struct SampleFrameReadout {
    std::uint64_t sequence = 0;
    std::uint64_t sample_index = 0;
    std::uint64_t timestamp_us = 0;
    std::optional<std::uint64_t> source_timestamp_us;
    std::uint8_t service = 0;
    std::vector<std::string> quality_flags;
    std::vector<SampleChannelReading> samples;
    friend bool operator==(const SampleFrameReadout&, const SampleFrameReadout&) = default;
};

struct SampleReading {
    SampleValue raw;
    std::int64_t scale_num = 0;
    std::int64_t scale_den = 0;
    double value = 0;
};

// Time of frame position k (sample index k + first_sample_index).
Result<std::uint64_t> sample_index_to_timestamp_us(const SampleStreamRecording& recording, std::uint64_t k);
// {0, ceil(frames x period)}, saturating at 2^64 - 1; none without frames.
std::optional<ProtocolPlorimethTimeExtent> sample_stream_duration_us(const SampleStreamRecording& recording);
ProtocolSampleStreamProjectedTiming project_sample_timing(const SampleStreamDescriptor& descriptor);
// The bucket of t among n equal buckets over [start, end]; t = end is the last.
std::optional<std::uint64_t> bucket_index_for_time(std::uint64_t t, std::uint64_t start, std::uint64_t end,
                                                   std::uint64_t n);
// value = (scale_num x raw) / scale_den in 64-bit floats.
double scaled_sample_value(const SampleChannelDescriptor& channel, SampleValue raw);
Result<SampleReading> read_sample_value(const SampleStreamRecording& recording, std::uint64_t k, std::size_t c);

Result<SampleFrameReadout> open_sample_stream_reader(const SampleStreamRecording& recording, std::uint64_t sample_index,
                                                     std::uint64_t timestamp_us,
                                                     std::optional<std::uint64_t> source_timestamp_us,
                                                     const SampleFrame& frame,
                                                     std::span<const std::string> requested_channel_ids);

std::vector<ProtocolSampleStreamStateValueDescriptor> clone_string_pairs_prefix(
    std::span<const ProtocolSampleStreamStateValueDescriptor> values, std::size_t n);

}  // namespace sample_stream
