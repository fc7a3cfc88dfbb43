/*
 * Converts frame positions to times and raw samples to readings, with the rate arithmetic left to
 * RateScale. Times are derived from the sample index and the descriptor's rate, and overflow is
 * reported as an error, an empty result or, for the duration, a saturated end. Some functions take
 * a frame position within the recording and others an absolute sample index; the two differ by the
 * recording's first_sample_index.
 */
#include "observation-core/sample_stream/timing.h"

#include <algorithm>
#include <limits>

namespace sample_stream {

// Does not check k against the frame count, so the time just past the last frame can be asked for
// too. At 3 samples per second, sample index 1 gives 333333.
Result<std::uint64_t> sample_index_to_timestamp_us(const SampleStreamRecording& recording, std::uint64_t k) {
    if (k > std::numeric_limits<std::uint64_t>::max() - recording.first_sample_index)
        return fail(SampleStreamError::OffsetOverflow{});
    auto t = rate_of(recording.descriptor).time_floor(k + recording.first_sample_index);
    if (!t) return fail(SampleStreamError::OffsetOverflow{});
    return *t;
}

// The extent starts at 0 whatever the first sample index is. Rounding up keeps the last period
// whole: one frame at 3 samples per second ends at 333334. The saturated end also stands in when
// the rate's numerator is 0.
std::optional<ProtocolPlorimethTimeExtent> sample_stream_duration_us(const SampleStreamRecording& recording) {
    const std::uint64_t m = recording.frame_count();
    if (m == 0) return std::nullopt;
    auto end = rate_of(recording.descriptor).time_ceil(m);
    return ProtocolPlorimethTimeExtent{0, end.value_or(std::numeric_limits<std::uint64_t>::max())};
}

ProtocolSampleStreamProjectedTiming project_sample_timing(const SampleStreamDescriptor& descriptor) {
    ProtocolSampleStreamProjectedTiming timing;
    timing.timebase.samples_per_second = {descriptor.rate_numerator, descriptor.rate_denominator};
    timing.projected_time_unit = ProtocolSampleStreamProjectedTimeUnit::us;
    // Flooring loses less than one microsecond, hence the bound of 1000 ns. At 1000 samples per
    // second each period is exactly 1000 us and nothing is lost; at 3 per second it is quantized.
    if (rate_of(descriptor).period_is_whole_microseconds()) {
        timing.precision = ProtocolSampleStreamProjectedTimePrecision::exact;
        timing.max_endpoint_error_ns_exclusive = 1;
    } else {
        timing.precision = ProtocolSampleStreamProjectedTimePrecision::quantized;
        timing.max_endpoint_error_ns_exclusive = 1000;
    }
    return timing;
}

std::optional<std::uint64_t> bucket_index_for_time(std::uint64_t t, std::uint64_t start, std::uint64_t end,
                                                   std::uint64_t n) {
    if (!(start <= t && t <= end && start < end && n > 0)) return std::nullopt;
    // The formula below would give n here, one past the last bucket.
    if (t == end) return n - 1;
    // With start 100, end 110 and n = 4, t = 105 gives 4 x 5 / 10 = 2. The edges are not rounded,
    // so t = 102 is in bucket 0, whereas the lane occupancy buckets round edges down and put it in
    // bucket 1.
    auto product = narrow_to_u64(u128{n} * (t - start));
    if (!product) return std::nullopt;
    return *product / (end - start);
}

// Multiplies before dividing, so raw 10 at scale 3/4 gives 7.5.
double scaled_sample_value(const SampleChannelDescriptor& channel, SampleValue raw) {
    return (static_cast<double>(channel.scale_num) * raw.as_f64()) / static_cast<double>(channel.scale_den);
}

Result<SampleReading> read_sample_value(const SampleStreamRecording& recording, std::uint64_t k, std::size_t c) {
    const std::uint64_t frames = recording.frame_count();
    if (k >= frames) return fail(SampleStreamError::FrameIndexOutOfRange{k, frames});
    // Both lists are indexed by c, so the shorter one sets the limit.
    const std::size_t channels = std::min(recording.descriptor.channels.size(), recording.slots.size());
    if (c >= channels) return fail(SampleStreamError::ChannelIndexOutOfRange{c, channels});
    const SampleChannelDescriptor& channel = recording.descriptor.channels[c];
    const SampleValue raw = recording.sample(k, c);
    return SampleReading{raw, channel.scale_num, channel.scale_den, scaled_sample_value(channel, raw)};
}

// Builds the readout from the frame handed in and does not look it up in the recording, which
// supplies only the descriptor. The sample index is absolute and gets no offset added.
Result<SampleFrameReadout> open_sample_stream_reader(const SampleStreamRecording& recording, std::uint64_t sample_index,
                                                     std::uint64_t timestamp_us,
                                                     std::optional<std::uint64_t> source_timestamp_us,
                                                     const SampleFrame& frame,
                                                     std::span<const std::string> requested_channel_ids) {
    const auto& channels = recording.descriptor.channels;
    std::vector<std::size_t> positions;
    // An empty request selects all channels in descriptor order.
    if (requested_channel_ids.empty()) {
        positions.resize(channels.size());
        for (std::size_t i = 0; i < positions.size(); ++i) positions[i] = i;
    } else {
        auto selected = select_sample_channels(channels, requested_channel_ids);
        if (!selected) return std::unexpected(std::move(selected.error()));
        positions = std::move(*selected);
    }
    // The size itself is not used; the call serves to reject a descriptor for which none can be
    // formed.
    if (auto size = sample_stream_frame_size(recording.descriptor); !size)
        return std::unexpected(std::move(size.error()));
    // Only tests that the index has a representable time. The readout carries the caller's
    // timestamp, not this one.
    if (!rate_of(recording.descriptor).time_floor(sample_index)) return fail(SampleStreamError::OffsetOverflow{});
    SampleFrameReadout readout;
    readout.sequence = sample_index;
    readout.sample_index = sample_index;
    readout.timestamp_us = timestamp_us;
    readout.source_timestamp_us = source_timestamp_us;
    readout.service = frame.service;
    append_service_quality_flags(readout.quality_flags, frame.service);
    auto samples = read_sample_channel_values(frame, channels, positions);
    if (!samples) return std::unexpected(std::move(samples.error()));
    readout.samples = std::move(*samples);
    return readout;
}

std::vector<ProtocolSampleStreamStateValueDescriptor> clone_string_pairs_prefix(
    std::span<const ProtocolSampleStreamStateValueDescriptor> values, std::size_t n) {
    // The limit is needed because taking more elements than a span holds is undefined behaviour; a
    // larger n copies everything.
    const auto take = values.first(std::min(n, values.size()));
    return {take.begin(), take.end()};
}

}  // namespace sample_stream
