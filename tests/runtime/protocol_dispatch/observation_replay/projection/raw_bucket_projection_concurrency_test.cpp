// The raw bucket projection against the stream core's own fold: every view
// bucket must summarise exactly the frames whose times fall into it, however
// the grid tiles and the cut grid buckets combine to answer it, and however
// many threads fold a long recording's parts (threaded: these tests also run
// under ThreadSanitizer).
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <random>
#include <thread>

#include "observation-core/sample_stream/display_bucket.h"
#include "observation-core/sample_stream/timing.h"
#include "runtime/protocol_dispatch/observation_replay/projection/raw_bucket_projection.h"

namespace {

using namespace sample_stream;
namespace rc = observation_replay_cache;

// Channels of the given sample types, the second with a negative scale.
SampleStreamDescriptor mixed_descriptor(const std::vector<SampleType>& types) {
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
    return d;
}

// A service byte with `every_frame` and, now and then, flags and the marks
// of an invalid frame or a gap.
std::uint8_t service_byte(std::mt19937& random, std::uint8_t every_frame) {
    std::uint8_t service = every_frame;
    const std::uint32_t flags = random();
    if (flags % 97 == 0) service |= 0x01;
    if (flags % 211 == 0) service |= 0x08;
    if (flags % 389 == 0) service |= 0x10;
    if (flags % 503 == 0) service |= 0x20;
    return service;
}

// Frames of the given sample types with service bytes as above and a
// non-finite float now and then.
SampleStreamRecording mixed_recording(std::uint64_t frames, std::uint32_t seed, const std::vector<SampleType>& types,
                                      std::uint8_t every_frame) {
    const SampleStreamDescriptor d = mixed_descriptor(types);
    std::mt19937 random(seed);
    std::vector<SampleFrame> list;
    for (std::uint64_t k = 0; k < frames; ++k) {
        SampleFrame frame{{}, service_byte(random, every_frame)};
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

struct ViewCase {
    std::uint64_t start, end;
    std::uint32_t width;
};

// Each window first asked of a fresh cache (folded together with its tiles,
// none of which is cached yet, unless the window is on the grid), then again
// (the cached answer itself), shifted by less than a bucket on the same
// bucket width (assembled from the cached tiles, cut elsewhere), and on the
// same grid (each bucket one grid bucket, from the tiles' own values): every
// answer checked against the frames.
void expect_views_match_frames(const std::shared_ptr<const SampleStreamRecording>& data,
                               const std::vector<ViewCase>& cases) {
    const rc::ReplayCacheKey key{"r", "a", "u", "rev"};
    const observation_replay::SampleDataLoader never = [] {
        return stream_artifact::ArtifactResult<SampleStreamRecording>(std::unexpected(
            stream_artifact::RuntimeStreamArtifactError(stream_artifact::artifact_error::Codec{"not here"})));
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.start) + ".." + std::to_string(c.end) + " in " + std::to_string(c.width));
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
        auto again = observation_replay::project_plorimeth_view_buckets(*cache, key, viewport, never);
        ASSERT_TRUE(again.has_value());
        EXPECT_EQ(again->projection.get(), projected->projection.get());
        viewport.visible_start_us += 333;
        viewport.visible_end_us += 333;
        auto shifted = observation_replay::project_plorimeth_view_buckets(*cache, key, viewport, never);
        ASSERT_TRUE(shifted.has_value());
        expect_buckets_match_frames(*data, *shifted->projection);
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
    // Aligned and unaligned windows, few and many buckets, past the end.
    // More buckets than microseconds leaves most of them empty.
    const std::vector<ViewCase> cases = {
        {0, 14000000, 100}, {1234567, 9876543, 37}, {0, 14000000, 2000},     {13000000, 20000000, 5},
        {5, 6, 1},          {0, 14000000, 0},       {7001000, 7001900, 3000}};
    for (std::size_t l = 0; l < layouts.size(); ++l) {
        SCOPED_TRACE("layout " + std::to_string(l));
        expect_views_match_frames(
            std::make_shared<const SampleStreamRecording>(
                mixed_recording(6000, 7 + static_cast<std::uint32_t>(l), layouts[l].types, layouts[l].every_frame)),
            cases);
    }
}

// Tens of megabytes of frames are folded in parts at once (given the cores):
// view buckets and their flags that straddle two parts, and the tiles each
// part leaves in the cache, must still summarise exactly their frames.
TEST(RawBucketProjection, ARecordingFoldedInPartsSummarisesItsFrames) {
    const std::vector<SampleType> types(4, SampleType::I16);
    const SampleStreamDescriptor d = mixed_descriptor(types);
    constexpr std::uint64_t kFrames = 4'000'000, kFrameSize = 2 + 4 * 2;  // 40 MB: three parts
    std::vector<std::uint8_t> bytes(kFrames * kFrameSize);
    std::mt19937 random(11);
    for (std::uint8_t* p = bytes.data(); p != bytes.data() + bytes.size(); p += kFrameSize) {
        p[0] = service_byte(random, 0);
        p[1] = static_cast<std::uint8_t>(~p[0]);
        const std::uint64_t r = (std::uint64_t{random()} << 32) | random();
        std::memcpy(p + 2, &r, 8);
    }
    auto recording = load_sample_stream_recording(d, 0, 0, bytes);
    ASSERT_TRUE(recording.has_value());
    const std::uint64_t end = *sample_index_to_timestamp_us(*recording, kFrames - 1) + 1;
    expect_views_match_frames(std::make_shared<const SampleStreamRecording>(std::move(*recording)),
                              {{0, end, 37}, {1234567, end - 999, 2000}});
}

// Views of one recording worked out on several threads while another read
// keeps dropping everything the cache holds (as a read that finds a file
// changed does): each answer, whether it met kept tiles, tiles of a read
// that ran across a drop, or none, still summarises exactly its frames.
TEST(RawBucketProjection, ViewsWorkedOutAcrossDropsSummariseTheirFrames) {
    const auto data = std::make_shared<const SampleStreamRecording>(
        mixed_recording(6000, 5, {SampleType::I16, SampleType::I16, SampleType::U16}, 0));
    const rc::ReplayCacheKey key{"r", "a", "u", "rev"};
    const observation_replay::SampleDataLoader load = [&] {
        return stream_artifact::ArtifactResult<SampleStreamRecording>(*data);
    };
    auto cache = rc::new_observation_replay_cache();
    std::atomic<int> reading{4};
    std::thread dropper([&] {
        while (reading.load() > 0) {
            rc::forget_changed_files(*cache);
            std::this_thread::yield();
        }
    });
    std::vector<std::thread> readers;
    for (int r = 0; r < 4; ++r)
        readers.emplace_back([&, r] {
            // Counted off however the reader ends, so that the dropper stops.
            const struct Done {
                std::atomic<int>& reading;
                ~Done() { reading.fetch_sub(1); }
            } done{reading};
            for (std::uint64_t i = 0; i < 12; ++i) {
                ProtocolPlorimethViewViewport viewport;
                // The same few zooms from every thread, shifted, so that
                // threads meet each other's tiles.
                viewport.visible_start_us = (i % 4) * 700000 + static_cast<std::uint64_t>(r) * 333;
                viewport.visible_end_us = viewport.visible_start_us + 6000000;
                viewport.plot_pixel_width = 50 + static_cast<std::uint32_t>(i % 3) * 40;
                viewport.plot_pixel_height = 10;
                auto projected = observation_replay::project_plorimeth_view_buckets(*cache, key, viewport, load);
                ASSERT_TRUE(projected.has_value());
                expect_buckets_match_frames(*data, *projected->projection);
            }
        });
    for (auto& reader : readers) reader.join();
    dropper.join();
    EXPECT_GT(rc::files_found_changed(*cache), 0u);
}

}  // namespace
