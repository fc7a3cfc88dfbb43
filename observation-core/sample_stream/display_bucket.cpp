#include "observation-core/sample_stream/display_bucket.h"

#include <limits>

#include "observation-core/sample_stream/wide_arithmetic.h"
#include "protocol/codec/declare.h"

template <> struct codec::RecordSpec<sample_stream::DisplayBucket> {
    using T = sample_stream::DisplayBucket;
    static constexpr std::string_view type_name = "DisplayBucket";
    static constexpr auto fields = codec::fields(
        codec::required("bucket_index", &T::bucket_index),
        codec::required("t_start_us", &T::t_start_us),
        codec::required("t_end_us", &T::t_end_us),
        codec::optional("y_min", &T::y_min),
        codec::optional("y_max", &T::y_max),
        codec::optional("y_first", &T::y_first),
        codec::optional("y_last", &T::y_last),
        codec::required("sample_count", &T::sample_count),
        codec::optional("coverage", &T::coverage),
        codec::required("quality_flags", &T::quality_flags));
};

template <> struct codec::RecordSpec<sample_stream::DisplayBucketChannel> {
    using T = sample_stream::DisplayBucketChannel;
    static constexpr std::string_view type_name = "DisplayBucketChannel";
    static constexpr auto fields = codec::fields(codec::required("channel_id", &T::channel_id),
                                                 codec::required("buckets", &T::buckets));
};

template struct codec::Codec<sample_stream::DisplayBucket>;
template struct codec::Codec<sample_stream::DisplayBucketChannel>;

namespace sample_stream {

DisplayBucket DisplayBucketAccumulator::finish(std::uint64_t bucket_index, std::uint64_t t_start_us,
                                               std::uint64_t t_end_us) const {
    DisplayBucket b;
    b.bucket_index = bucket_index;
    b.t_start_us = t_start_us;
    b.t_end_us = t_end_us;
    if (count_ > 0) {
        b.y_min = min_;
        b.y_max = max_;
        b.y_first = first_;
        b.y_last = last_;
    }
    b.sample_count = count_;
    b.coverage = coverage_;
    b.quality_flags.reserve(flag_count_);
    for (std::uint8_t i = 0; i < flag_count_; ++i) b.quality_flags.emplace_back(kQualityFlagNames[order_[i]]);
    return b;
}

ChannelValueReader ChannelValueReader::of(const SampleStreamRecording& recording, std::size_t channel) {
    const auto& c = recording.descriptor.channels[channel];
    return {recording.slots[channel].type, recording.slots[channel].offset, c.kind == SampleChannelKind::Continuous,
            static_cast<double>(c.scale_num), static_cast<double>(c.scale_den)};
}

Result<std::vector<DisplayBucketChannel>> fold_recording_into_grid(const SampleStreamRecording& recording,
                                                                   std::uint64_t bucket_duration_us) {
    const std::size_t channels = std::min(recording.slots.size(), recording.descriptor.channels.size());
    std::vector<DisplayBucketChannel> out(channels);
    for (std::size_t c = 0; c < channels; ++c) out[c].channel_id = recording.descriptor.channels[c].id;
    const std::uint64_t frames = recording.frame_count();
    if (frames == 0) return out;
    if (bucket_duration_us == 0) return fail(SampleStreamError::OffsetOverflow{});

    std::vector<ChannelValueReader> readers;
    readers.reserve(channels);
    for (std::size_t c = 0; c < channels; ++c) readers.push_back(ChannelValueReader::of(recording, c));
    std::vector<DisplayBucketAccumulator> open(channels);

    auto clock = SampleClock::start(rate_of(recording.descriptor), recording.first_sample_index);
    if (!clock) return fail(SampleStreamError::OffsetOverflow{});
    std::uint64_t bucket = 0;
    std::uint64_t bucket_start = 0;
    std::uint64_t bucket_end = 0;  // exclusive; 0 until the first frame
    bool have_bucket = false;

    auto close_bucket = [&]() {
        for (std::size_t c = 0; c < channels; ++c) {
            out[c].buckets.push_back(open[c].finish(bucket, bucket_start, bucket_end));
            open[c] = DisplayBucketAccumulator{};
        }
    };

    const std::uint8_t* frame = recording.frame_bytes.data();
    for (std::uint64_t k = 0; k < frames; ++k, frame += recording.frame_size) {
        const auto t = clock->time();
        if (!t) return fail(SampleStreamError::OffsetOverflow{});
        if (!have_bucket || *t >= bucket_end) {
            if (have_bucket) close_bucket();
            bucket = *t / bucket_duration_us;
            bucket_start = bucket * bucket_duration_us;
            auto end = narrow_to_u64(u128{bucket_start} + bucket_duration_us);
            if (!end) return fail(SampleStreamError::OffsetOverflow{});
            bucket_end = *end;
            have_bucket = true;
        }
        const std::uint8_t service = frame[0];
        for (std::size_t c = 0; c < channels; ++c) open[c].add(readers[c].value(frame), service);
        clock->advance();
    }
    close_bucket();
    return out;
}

void write_display_bucket(const DisplayBucket& bucket, codec::Sink& sink) {
    codec::Codec<DisplayBucket>::write(bucket, sink);
}

void write_display_bucket_channel(const DisplayBucketChannel& channel, codec::Sink& sink) {
    codec::Codec<DisplayBucketChannel>::write(channel, sink);
}

}  // namespace sample_stream
