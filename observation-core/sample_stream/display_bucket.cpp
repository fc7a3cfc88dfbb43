/*
 * Folds a recording's frames into display buckets of one fixed duration and writes buckets through
 * the codec. The pass cuts the frames into runs that share a bucket, then summarises the channels
 * over that run. Integer channels are folded on their stored values and scaled once by
 * scaled_bucket; F32 channels go sample by sample through DisplayBucketAccumulator. The channel
 * readers are built before the loop and do not change during it, and the service flags of a run
 * are collected once for its integer channels.
 */
#include "observation-core/sample_stream/display_bucket.h"

#include <cstring>
#include <limits>

#include "observation-core/sample_stream/wide_arithmetic.h"
#include "protocol/codec/declare.h"

PLORIMETH_RECORD(sample_stream::DisplayBucket, required("bucket_index", &T::bucket_index),
                 required("t_start_us", &T::t_start_us), required("t_end_us", &T::t_end_us),
                 optional("y_min", &T::y_min), optional("y_max", &T::y_max), optional("y_first", &T::y_first),
                 optional("y_last", &T::y_last), required("sample_count", &T::sample_count),
                 optional("coverage", &T::coverage), required("quality_flags", &T::quality_flags));

PLORIMETH_RECORD(sample_stream::DisplayBucketChannel, required("channel_id", &T::channel_id),
                 required("buckets", &T::buckets));

namespace sample_stream {

// Does not change the accumulator, so it may be called again after more samples. The index and the
// times are taken from the caller as they are.
DisplayBucket DisplayBucketAccumulator::finish(std::uint64_t bucket_index, std::uint64_t t_start_us,
                                               std::uint64_t t_end_us) const {
    DisplayBucket b;
    b.bucket_index = bucket_index;
    b.t_start_us = t_start_us;
    b.t_end_us = t_end_us;
    // Without an accepted sample the four statistics still hold their initial 0, which would read
    // as a measured zero, so the optionals stay empty.
    if (count_ > 0) {
        b.y_min = min_;
        b.y_max = max_;
        b.y_first = first_;
        b.y_last = last_;
    }
    b.sample_count = count_;
    // The coverage is set even for an empty bucket: sparse if nothing was added, missing if only
    // excluded samples were. Once a sample is accepted it stays representative, whatever is
    // excluded later.
    b.coverage = coverage_;
    b.quality_flags = flags_.names();
    return b;
}

// The index must be below the sizes of both the slots and the descriptor's channels, as neither
// access is checked here.
ChannelValueReader ChannelValueReader::of(const SampleStreamRecording& recording, std::size_t channel) {
    const auto& c = recording.descriptor.channels[channel];
    const bool scaled = c.kind == SampleChannelKind::Continuous;
    const double num = static_cast<double>(c.scale_num), den = static_cast<double>(c.scale_den);
    // Only differing signs reverse the order. With a scale of -1/10 the raw values 5 and 20 become
    // -0.5 and -2, so the raw maximum gives the scaled minimum; with -1/-10 the order is kept.
    return {recording.slots[channel].type,     recording.slots[channel].offset, scaled, num, den,
            scaled && ((num < 0) != (den < 0))};
}

namespace {

// Integer samples are never non-finite, so only the service byte can exclude
// one; the run is folded on the stored integers and scaled once at the end.
template <class Int>
RawRunStats fold_integer_run(const std::uint8_t* p, const std::uint8_t* end, std::uint64_t frame_size,
                             std::uint64_t offset) {
    // These zeros survive when the whole run is excluded; the count of 0 then tells scaled_bucket
    // to ignore them.
    Int mn = 0, mx = 0, first = 0, last = 0;
    std::uint64_t count = 0;
    for (; p < end; p += frame_size) {
        if (p[0] & kServiceExcludedMask) continue;
        Int v;
        // The sample's address follows from frame size and offset and need not be aligned for Int,
        // so the bytes are copied instead of read through a cast pointer.
        std::memcpy(&v, p + offset, sizeof v);
        if (count == 0) {
            mn = mx = first = v;
        } else {
            mn = v < mn ? v : mn;
            mx = v > mx ? v : mx;
        }
        last = v;
        ++count;
    }
    RawRunStats s;
    s.min = static_cast<double>(mn);
    s.max = static_cast<double>(mx);
    s.first = static_cast<double>(first);
    s.last = static_cast<double>(last);
    // Stops at the largest 32-bit count instead of wrapping, as the accumulator does, so a huge
    // run cannot look empty.
    s.count = count > UINT32_MAX ? UINT32_MAX : static_cast<std::uint32_t>(count);
    return s;
}

// The service flags of a run of frames, in the order first met.
std::vector<std::string> run_service_flags(const std::uint8_t* p, const std::uint8_t* end, std::uint64_t frame_size) {
    // Excluded frames add their flags too, which matches what the accumulator does for F32
    // channels.
    QualityFlagOrder flags;
    for (; p < end; p += frame_size) flags.add_service(p[0]);
    return flags.names();
}

}  // namespace

Result<std::vector<DisplayBucketChannel>> fold_recording_into_grid(const SampleStreamRecording& recording,
                                                                   std::uint64_t bucket_duration_us) {
    const std::size_t channels = std::min(recording.slots.size(), recording.descriptor.channels.size());
    std::vector<DisplayBucketChannel> out(channels);
    for (std::size_t c = 0; c < channels; ++c) out[c].channel_id = recording.descriptor.channels[c].id;
    const std::uint64_t frames = recording.frame_count();
    // Comes before the duration check, so an empty recording gives its channel ids with no buckets
    // even for a zero duration.
    if (frames == 0) return out;
    if (bucket_duration_us == 0) return fail(SampleStreamError::OffsetOverflow{});

    std::vector<ChannelValueReader> readers;
    readers.reserve(channels);
    for (std::size_t c = 0; c < channels; ++c) readers.push_back(ChannelValueReader::of(recording, c));

    const RateScale rate = rate_of(recording.descriptor);
    const std::uint64_t first_index = recording.first_sample_index;
    // Once this holds, first_index + k cannot wrap for a k below frames. The subtraction on the
    // left relies on frames not being 0.
    if (frames - 1 > std::numeric_limits<std::uint64_t>::max() - first_index)
        return fail(SampleStreamError::OffsetOverflow{});
    const std::uint64_t fs = recording.frame_size;
    const std::uint8_t* base = recording.frame_bytes.data();
    std::uint64_t k = 0;
    while (k < frames) {
        // The run of frames that fall into the bucket of frame k ends at the
        // first frame whose time reaches the bucket's end: two exact 128-bit
        // conversions per bucket instead of one per frame.
        const auto t = rate.time_floor(first_index + k);
        if (!t) return fail(SampleStreamError::OffsetOverflow{});
        // With a duration of 1000 and a time of 2500 this gives bucket 2, from 2000 to 3000. The
        // start never exceeds the time and so fits, but the end may not, hence the 128-bit sum.
        const std::uint64_t bucket = *t / bucket_duration_us;
        const std::uint64_t start = bucket * bucket_duration_us;
        const auto end = narrow_to_u64(u128{start} + bucket_duration_us);
        if (!end) return fail(SampleStreamError::OffsetOverflow{});
        const std::uint64_t k0 = k;
        // If no index comes back, the largest one stands in, so the run extends towards the end of
        // the recording.
        const std::uint64_t next_index =
            rate.first_index_at_or_after(*end).value_or(std::numeric_limits<std::uint64_t>::max());
        // The first test keeps the subtraction from wrapping, and k0 + 1 makes each pass consume
        // at least one frame, so the loop ends. With first_index 100, k0 0, next_index 130 and 500
        // frames, k becomes 30.
        k = next_index <= first_index ? k0 + 1 : std::min(frames, std::max(k0 + 1, next_index - first_index));
        const std::uint8_t* run = base + k0 * fs;
        const std::uint8_t* run_end = base + k * fs;
        const std::vector<std::string> flags = run_service_flags(run, run_end, fs);
        for (std::size_t c = 0; c < channels; ++c) {
            const ChannelValueReader& reader = readers[c];
            switch (reader.type) {
                case SampleType::I16:
                    out[c].buckets.push_back(
                        scaled_bucket(fold_integer_run<std::int16_t>(run, run_end, fs, reader.offset), reader, bucket,
                                      start, *end, flags));
                    break;
                case SampleType::U16:
                    out[c].buckets.push_back(
                        scaled_bucket(fold_integer_run<std::uint16_t>(run, run_end, fs, reader.offset), reader, bucket,
                                      start, *end, flags));
                    break;
                case SampleType::I32:
                    out[c].buckets.push_back(
                        scaled_bucket(fold_integer_run<std::int32_t>(run, run_end, fs, reader.offset), reader, bucket,
                                      start, *end, flags));
                    break;
                case SampleType::F32: {
                    // Floats may be non-finite, which adds a flag at the frame
                    // where it is first met: fold them sample by sample.
                    DisplayBucketAccumulator acc;
                    // The reader already scales the value, so the accumulator compares scaled
                    // values and no swap of extremes is needed for a negative factor.
                    for (const std::uint8_t* p = run; p < run_end; p += fs) acc.add(reader.value(p), p[0]);
                    out[c].buckets.push_back(acc.finish(bucket, start, *end));
                    break;
                }
            }
        }
    }
    return out;
}

void write_display_bucket(const DisplayBucket& bucket, codec::Sink& sink) {
    codec::Codec<DisplayBucket>::write(bucket, sink);
}

void write_display_bucket_channel(const DisplayBucketChannel& channel, codec::Sink& sink) {
    codec::Codec<DisplayBucketChannel>::write(channel, sink);
}

}  // namespace sample_stream
