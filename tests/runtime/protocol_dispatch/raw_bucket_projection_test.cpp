// The raw bucket projection against the stream core's own fold: every view
// bucket must summarise exactly the frames whose times fall into it, however
// the grid tiles and the cut grid buckets combine to answer it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

#include "observation-core/sample_stream/display_bucket.h"
#include "observation-core/sample_stream/timing.h"
#include "runtime/protocol_dispatch/observation_replay/raw_bucket_projection.h"

namespace {

using namespace sample_stream;
namespace rc = observation_replay_cache;

// Channels of the given sample types (the second with a negative scale),
// service bytes with flags (and `every_frame` in every frame), invalid frames
// and gaps, and a non-finite float now and then.
SampleStreamRecording mixed_recording(std::uint64_t frames, std::uint32_t seed, const std::vector<SampleType>& types,
                                      std::uint8_t every_frame) {
    SampleStreamDescriptor d;
    d.format_id = "sample-stream";
    d.format_version = 2;
    d.rate_numerator = 3000;
    d.rate_denominator = 7;  // a sample period that is no whole number of microseconds
    for (std::size_t i = 0; i < types.size(); ++i) {
        SampleChannelDescriptor c;
        c.id = "c" + std::to_string(i);
        c.name = c.id;
        c.sample_type = types[i];
        c.scale_num = i == 1 ? -3 : 1;
        c.scale_den = 4;
        d.channels.push_back(c);
    }
    std::mt19937 random(seed);
    std::vector<SampleFrame> list;
    for (std::uint64_t k = 0; k < frames; ++k) {
        std::uint8_t service = every_frame;
        const std::uint32_t flags = random();
        if (flags % 97 == 0) service |= 0x01;
        if (flags % 211 == 0) service |= 0x08;
        if (flags % 389 == 0) service |= 0x10;
        if (flags % 503 == 0) service |= 0x20;
        SampleFrame frame{{}, service};
        for (const auto type : types) {
            const std::uint32_t r = random();
            switch (type) {
                case SampleType::I16: frame.samples.push_back(SampleValue::i16(static_cast<std::int16_t>(r))); break;
                case SampleType::U16:
                    frame.samples.push_back(SampleValue::u16(static_cast<std::uint16_t>(r >> 3)));
                    break;
                case SampleType::I32: frame.samples.push_back(SampleValue::i32(static_cast<std::int32_t>(r))); break;
                case SampleType::F32:
                    frame.samples.push_back(SampleValue::f32(
                        r % 601 == 0 ? NAN : static_cast<float>(static_cast<int>(r % 1000) - 500) / 8.0f));
                    break;
            }
        }
        list.push_back(std::move(frame));
    }
    auto recording = sample_stream_recording_from_frames(d, 0, 0, list);
    EXPECT_TRUE(recording.has_value());
    return std::move(*recording);
}

// The stream core's fold of frames [begin, end) as one bucket per channel.
std::vector<DisplayBucket> reference_buckets(const SampleStreamRecording& rec, std::uint64_t begin, std::uint64_t end) {
    std::vector<DisplayBucket> out(rec.descriptor.channels.size());
    for (auto& b : out) b.coverage = ProtocolPlorimethBucketCoverage::sparse;
    if (begin >= end) return out;
    SampleStreamRecording run;
    run.descriptor = rec.descriptor;
    run.frame_size = rec.frame_size;
    run.slots = rec.slots;
    run.first_sample_index = rec.first_sample_index + begin;
    run.frame_bytes.assign(rec.frame_data(begin), rec.frame_data(end));
    auto grid = fold_recording_into_grid(run, UINT64_MAX);
    EXPECT_TRUE(grid.has_value());
    for (std::size_t c = 0; c < out.size(); ++c)
        if (!(*grid)[c].buckets.empty()) out[c] = (*grid)[c].buckets.front();
    return out;
}

// Every frame's time, from the stream core's own conversion.
std::vector<std::uint64_t> frame_times(const SampleStreamRecording& rec) {
    std::vector<std::uint64_t> times;
    for (std::uint64_t k = 0; k < rec.frame_count(); ++k) times.push_back(*sample_index_to_timestamp_us(rec, k));
    return times;
}

std::uint64_t first_frame_at(const std::vector<std::uint64_t>& times, std::uint64_t t) {
    return static_cast<std::uint64_t>(std::lower_bound(times.begin(), times.end(), t) - times.begin());
}

void expect_buckets_match_frames(const SampleStreamRecording& data, const ProtocolPlorimethViewProjection& projection) {
    const auto& channels = projection.channels;
    ASSERT_EQ(channels.size(), data.descriptor.channels.size());
    const auto times = frame_times(data);
    for (std::size_t k = 0; k < channels[0].buckets.size(); ++k) {
        const auto& first = channels[0].buckets[k];
        const auto expected =
            reference_buckets(data, first_frame_at(times, first.t_start_us), first_frame_at(times, first.t_end_us));
        for (std::size_t ch = 0; ch < channels.size(); ++ch) {
            const auto& got = channels[ch].buckets[k];
            const auto& want = expected[ch];
            ASSERT_EQ(got.x_bucket_index, k) << "bucket " << k << " channel " << ch;
            ASSERT_EQ(got.sample_count, want.sample_count) << "bucket " << k << " channel " << ch;
            ASSERT_EQ(got.coverage, want.coverage) << "bucket " << k << " channel " << ch;
            ASSERT_EQ(got.quality_flags, want.quality_flags) << "bucket " << k << " channel " << ch;
            ASSERT_EQ(got.y_min, want.y_min) << "bucket " << k << " channel " << ch;
            ASSERT_EQ(got.y_max, want.y_max) << "bucket " << k << " channel " << ch;
            ASSERT_EQ(got.y_first, want.y_first) << "bucket " << k << " channel " << ch;
            ASSERT_EQ(got.y_last, want.y_last) << "bucket " << k << " channel " << ch;
        }
    }
}

TEST(RawBucketProjection, EveryBucketSummarisesExactlyItsFrames) {
    using T = SampleType;
    // Frame layouts that take each way of folding a run: 16-byte frames read
    // one load a frame, 10- and 8-byte frames read in blocks of several
    // frames, a 32-bit sample off its alignment (a window), and a frame too
    // wide for any vector pass (frame by frame); and runs whose frames all
    // carry the same flag.
    struct Layout {
        std::vector<SampleType> types;
        std::uint8_t every_frame = 0;
    };
    const std::vector<Layout> layouts = {{{T::I16, T::I16, T::U16, T::I32, T::F32}},
                                         {{T::I16, T::I16, T::I16, T::I16}},
                                         {{T::I16, T::I16, T::I16, T::I16}, 0x01},
                                         {{T::I16, T::I32, T::U16}, 0x04},
                                         {{T::I32, T::I16}},
                                         {{T::I16, T::I16, T::I16, T::I16, T::I16, T::I16, T::I16, T::F32}},
                                         {{T::I16, T::I16, T::I16, T::I16, T::I16, T::I16, T::I16, T::I16, T::I16}}};
    struct Case {
        std::uint64_t start, end;
        std::uint32_t width;
    };
    // Aligned and unaligned windows, few and many buckets, past the end.
    // A window off the grid is first folded together with its tiles (none
    // is cached yet); the shifted window after it is assembled from those
    // tiles, so both ways of making the buckets are checked against the
    // frames, and so, by a window on the same grid, are the tiles the first
    // way leaves in the cache.
    // More buckets than microseconds leaves most of them empty.
    const Case cases[] = {{0, 14000000, 100}, {1234567, 9876543, 37}, {0, 14000000, 2000},     {13000000, 20000000, 5},
                          {5, 6, 1},          {0, 14000000, 0},       {7001000, 7001900, 3000}};
    const rc::ReplayCacheKey key{"r", "a", "u", "rev"};
    const observation_replay::SampleDataLoader never = [] {
        return stream_artifact::ArtifactResult<SampleStreamRecording>(std::unexpected(
            stream_artifact::RuntimeStreamArtifactError(stream_artifact::artifact_error::Codec{"not here"})));
    };
    for (std::size_t l = 0; l < layouts.size(); ++l) {
        auto data = std::make_shared<const SampleStreamRecording>(
            mixed_recording(6000, 7 + static_cast<std::uint32_t>(l), layouts[l].types, layouts[l].every_frame));
        for (const auto& c : cases) {
            SCOPED_TRACE("layout " + std::to_string(l) + ": " + std::to_string(c.start) + ".." + std::to_string(c.end) +
                         " in " + std::to_string(c.width));
            auto cache = rc::new_observation_replay_cache();
            cache->sample_data.insert(rc::sample_data_key_text(key), data);
            ProtocolPlorimethViewViewport viewport;
            viewport.visible_start_us = c.start;
            viewport.visible_end_us = c.end;
            viewport.plot_pixel_width = c.width;
            viewport.plot_pixel_height = 10;
            auto projected = observation_replay::project_plorimeth_view_buckets(*cache, key, viewport, never);
            ASSERT_TRUE(projected.has_value());
            expect_buckets_match_frames(*data, *projected->projection);
            // The same view again is the cached answer itself, not a copy.
            auto again = observation_replay::project_plorimeth_view_buckets(*cache, key, viewport, never);
            ASSERT_TRUE(again.has_value());
            EXPECT_EQ(again->projection.get(), projected->projection.get());
            // A view shifted by less than a bucket, on the same bucket width,
            // reads the cached tiles and cuts them elsewhere.
            viewport.visible_start_us += 333;
            viewport.visible_end_us += 333;
            auto shifted = observation_replay::project_plorimeth_view_buckets(*cache, key, viewport, never);
            ASSERT_TRUE(shifted.has_value());
            expect_buckets_match_frames(*data, *shifted->projection);
            // A window on the same grid, each of its buckets one grid bucket,
            // is answered from the cached tiles' own values.
            ASSERT_TRUE(projected->projection->tile_grid.has_value());
            const std::uint64_t w = projected->projection->tile_grid->resolution_bucket_us;
            const std::uint64_t n = projected->projection->bucket_count;
            viewport.visible_start_us = (c.start + w - 1) / w * w;
            viewport.visible_end_us = viewport.visible_start_us + n * w;
            auto on_grid = observation_replay::project_plorimeth_view_buckets(*cache, key, viewport, never);
            ASSERT_TRUE(on_grid.has_value());
            ASSERT_EQ(on_grid->projection->tile_grid->resolution_bucket_us, w);
            expect_buckets_match_frames(*data, *on_grid->projection);
        }
    }
}

}  // namespace
