// The raw bucket projection against the stream core's own fold: every view
// bucket must summarise exactly the frames whose times fall into it, however
// the grid tiles and the cut grid buckets combine to answer it.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "observation-core/sample_stream/display_bucket.h"
#include "observation-core/sample_stream/timing.h"
#include "runtime/protocol_dispatch/observation_replay/raw_bucket_projection.h"

namespace {

using namespace sample_stream;
namespace rc = observation_replay_cache;

// Channels of every sample type (one with a negative scale), service bytes
// with flags, invalid frames and gaps, and a non-finite float now and then.
SampleStreamRecording mixed_recording(std::uint64_t frames, std::uint32_t seed) {
    SampleStreamDescriptor d;
    d.format_id = "sample-stream";
    d.format_version = 2;
    d.rate_numerator = 3000;
    d.rate_denominator = 7;  // a sample period that is no whole number of microseconds
    const std::pair<const char*, SampleType> kinds[] = {
        {"a", SampleType::I16}, {"b", SampleType::I16}, {"u", SampleType::U16}, {"w", SampleType::I32}, {"f", SampleType::F32}};
    for (const auto& [id, type] : kinds) {
        SampleChannelDescriptor c;
        c.id = id;
        c.name = id;
        c.sample_type = type;
        c.scale_num = std::string_view(id) == "b" ? -3 : 1;
        c.scale_den = 4;
        d.channels.push_back(c);
    }
    std::mt19937 random(seed);
    std::vector<SampleFrame> list;
    for (std::uint64_t k = 0; k < frames; ++k) {
        const std::uint32_t r = random();
        std::uint8_t service = 0;
        if (r % 97 == 0) service |= 0x01;
        if (r % 211 == 0) service |= 0x08;
        if (r % 389 == 0) service |= 0x10;
        if (r % 503 == 0) service |= 0x20;
        const float f = r % 601 == 0 ? NAN : static_cast<float>(static_cast<int>(r % 1000) - 500) / 8.0f;
        list.push_back({{SampleValue::i16(static_cast<std::int16_t>(r)), SampleValue::i16(static_cast<std::int16_t>(r >> 7)),
                         SampleValue::u16(static_cast<std::uint16_t>(r >> 3)), SampleValue::i32(static_cast<std::int32_t>(r)),
                         SampleValue::f32(f)},
                        service});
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

std::uint64_t first_frame_at(const SampleStreamRecording& rec, std::uint64_t t) {
    std::uint64_t k = 0;
    while (k < rec.frame_count() && *sample_index_to_timestamp_us(rec, k) < t) ++k;
    return k;
}

TEST(RawBucketProjection, EveryBucketSummarisesExactlyItsFrames) {
    auto data = std::make_shared<const SampleStreamRecording>(mixed_recording(6000, 7));
    const rc::ReplayCacheKey key{"r", "a", "u", "rev"};
    struct Case {
        std::uint64_t start, end;
        std::uint32_t width;
    };
    // Aligned and unaligned windows, few and many buckets, past the end.
    const Case cases[] = {{0, 14000000, 100},      {1234567, 9876543, 37}, {0, 14000000, 2000},
                          {13000000, 20000000, 5}, {5, 6, 1},              {0, 14000000, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.start) + ".." + std::to_string(c.end) + " in " + std::to_string(c.width));
        auto cache = rc::new_observation_replay_cache();
        cache->sample_data.insert(rc::sample_data_key_text(key), data);
        ProtocolPlorimethViewViewport viewport;
        viewport.visible_start_us = c.start;
        viewport.visible_end_us = c.end;
        viewport.plot_pixel_width = c.width;
        viewport.plot_pixel_height = 10;
        auto projected = observation_replay::project_plorimeth_view_buckets(*cache, key, viewport, [] {
            return stream_artifact::ArtifactResult<SampleStreamRecording>(std::unexpected(
                stream_artifact::RuntimeStreamArtifactError(stream_artifact::artifact_error::Codec{"not here"})));
        });
        ASSERT_TRUE(projected.has_value());
        const auto& channels = projected->projection.channels;
        ASSERT_EQ(channels.size(), 5u);
        for (std::size_t k = 0; k < channels[0].buckets.size(); ++k) {
            const auto& first = channels[0].buckets[k];
            const auto expected = reference_buckets(*data, first_frame_at(*data, first.t_start_us),
                                                    first_frame_at(*data, first.t_end_us));
            for (std::size_t ch = 0; ch < channels.size(); ++ch) {
                const auto& got = channels[ch].buckets[k];
                const auto& want = expected[ch];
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
}

}  // namespace
