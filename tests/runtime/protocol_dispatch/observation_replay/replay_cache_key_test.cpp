// The decoded samples of an artifact are shared through the replay cache
// while nothing below the storage changes: once its frame files or its
// catalog entry changed, a read decodes the stored samples again instead of
// answering old ones; once a read finds a file changed under frames it holds,
// nothing the cache held is answered again, nor kept by a read that was
// worked out before.
#include <gtest/gtest.h>

#include <atomic>
#include <functional>

#include "runtime/protocol_dispatch/observation_replay/projection/raw_bucket_projection.h"
#include "runtime/protocol_dispatch/observation_replay/replay_dispatch.h"
#include "runtime/protocol_dispatch/observation_replay_cache/replay_cache.h"
#include "tests/runtime/protocol_dispatch/observation_replay/replay_fixture.h"

namespace {

using namespace replay_fixture;
using codec::JsonValue;

const std::string kXy =
    R"({"project_observation_replay_plorimeth_xy":{"replay":{"replay_id":"cap-1"},"sample_artifact_id":null,)"
    R"("x_channel_id":"a","y_channel_id":"b","time_range":{"start_us":0,"end_us_exclusive":10000},"frame_offset":0}})";

JsonValue first_point_y(observation_replay::ObservationReplayRuntime& runtime) {
    const JsonValue page = answer(runtime, kXy);
    return at(at(at(page, "observation_replay_plorimeth_xy"), "points").as_array()->front(), "y");
}

TEST(ReplayCacheKey, AChangedArtifactIsReadAgain) {
    TempRecording recording(default_spec());
    auto runtime = recording.runtime();
    // The same artifact recorded again with other values of "b".
    auto changed_spec = default_spec();
    for (auto& frame : changed_spec.frames) frame.values[1] = 7;
    TempRecording changed(changed_spec);

    struct Step {
        const char* name;
        std::function<void()> edit;
        double y;
        std::uint64_t misses;  // decodes so far
    };
    const Step steps[] = {
        {"first read", [] {}, 100.0, 1},
        {"nothing changed: the decoded samples are shared", [] {}, 100.0, 1},
        {"frame files rewritten",
         [&] {
             std::filesystem::copy(
                 changed.sample_folder() / "frames", recording.sample_folder() / "frames",
                 std::filesystem::copy_options::overwrite_existing | std::filesystem::copy_options::recursive);
         },
         7.0, 2},
        {"shared again", [] {}, 7.0, 2},
        {"integrity changed",
         [&] {
             recording.catalog.artifacts.at(std::string(kSampleArtifactId)).integrity_status.value =
                 RuntimeStreamArtifactIntegrityStatusChecksumVerified{2};
             recording.write_catalog();
         },
         7.0, 3},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        step.edit();
        EXPECT_EQ(first_point_y(runtime), JsonValue(step.y));
        EXPECT_EQ(runtime.replay_cache->sample_data.counters.misses, step.misses);
    }
}

// A host that cannot watch the storage (here: one that keeps no memo of it)
// keeps nothing a read took from its files past that read.
TEST(ReplayCacheKey, WhereNothingWatchesTheStorageNothingIsKeptPastARead) {
    TempRecording recording(default_spec());
    auto runtime = recording.runtime();
    runtime.answer_memo.reset();
    for (std::uint64_t read = 1; read <= 2; ++read) {
        EXPECT_EQ(first_point_y(runtime), JsonValue(100.0));
        EXPECT_EQ(runtime.replay_cache->sample_data.counters.misses, read);
        EXPECT_EQ(runtime.replay_cache->sample_data.size(), 0u);
    }
}

// A weighed section lets the oldest entries go while the held values weigh
// more than its byte capacity, whatever room its entry count leaves.
TEST(ReplayCacheSection, EvictsOldestPastItsByteCapacity) {
    using observation_replay_cache::CacheSection;
    CacheSection<std::size_t> section(
        256, 100, [](const std::size_t& v) { return v; }, 1);
    section.insert("a", 40);
    section.insert("b", 40);
    EXPECT_EQ(section.bytes(), 80u);
    section.insert("c", 40);  // 120 held: "a" leaves
    EXPECT_EQ(section.find("a"), nullptr);
    ASSERT_NE(section.find("b"), nullptr);
    EXPECT_EQ(section.bytes(), 80u);
    section.insert("b", 10);  // a new value for a held key is weighed anew
    EXPECT_EQ(section.bytes(), 50u);
    section.insert("huge", 500);  // the newest stays alone, even past the capacity
    EXPECT_EQ(section.size(), 1u);
    EXPECT_NE(section.find("huge"), nullptr);
    section.erase_if([](const std::size_t&) { return true; });
    EXPECT_EQ(section.bytes(), 0u);
}

// A wide view of many channels weighs what its buckets hold, so the view
// section keeps only as many of them as its byte capacity allows.
TEST(ReplayCacheSection, ViewProjectionsAreWeighedByTheirBuckets) {
    auto projection = std::make_shared<ProtocolPlorimethViewProjection>();
    projection->channels.resize(200);
    for (auto& channel : projection->channels) channel.buckets.resize(2048);
    const observation_replay_cache::CachedViewProjection cached{projection, std::nullopt};
    const std::size_t weight = observation_replay_cache::view_projection_bytes(cached);
    EXPECT_GE(weight, 200u * 2048u * sizeof(ProtocolPlorimethViewBucket));
    auto cache = observation_replay_cache::new_observation_replay_cache();
    for (int i = 0; i < 300; ++i) cache->view_projections.insert("view-" + std::to_string(i), cached);
    EXPECT_LE(cache->view_projections.bytes(), observation_replay_cache::kViewProjectionByteCapacity);
    EXPECT_EQ(cache->view_projections.size(), observation_replay_cache::kViewProjectionByteCapacity / weight);
}

namespace rc = observation_replay_cache;

// Frames over bytes of the test's own, standing for a file of the recording:
// found lost once `lost` is set, or (with `lost_by_a_pass`) once a pass over
// them lets them go, as a read that meets a file cut short finds it.
struct StoredFrames final : sample_stream::FrameBytesOwner {
    std::vector<std::uint8_t> bytes;
    mutable std::atomic<bool> lost{false};
    std::atomic<bool> lost_by_a_pass{false};
    std::optional<std::filesystem::path> lost_file() const override {
        if (!lost) return std::nullopt;
        return std::filesystem::path("frames/chunk-000000.bin");
    }
    void drop_resident(std::size_t, std::size_t) const override {
        if (lost_by_a_pass) lost = true;
    }
};

// Two 16-bit channels at 1 kHz, 4 s, read from `frames`.
rc::SharedSampleData recording_over(const std::shared_ptr<StoredFrames>& frames) {
    sample_stream::SampleStreamDescriptor d;
    d.format_id = "sample-stream";
    d.format_version = 2;
    d.rate_numerator = 1000;
    d.rate_denominator = 1;
    for (const char* id : {"a", "b"}) {
        sample_stream::SampleChannelDescriptor c;
        c.id = id;
        c.name = id;
        c.sample_type = sample_stream::SampleType::I16;
        d.channels.push_back(c);
    }
    constexpr std::size_t kFrameSize = 2 + 2 * 2;
    frames->bytes.assign(4000 * kFrameSize, 0);
    for (std::size_t k = 0; k < 4000; ++k) {
        std::uint8_t* frame = frames->bytes.data() + k * kFrameSize;
        frame[1] = 0xFF;  // service 0 and its complement
        frame[2] = static_cast<std::uint8_t>(k % 100);
    }
    auto recording = sample_stream::load_sample_stream_recording(
        d, 0, 0, sample_stream::FrameBytes(frames, std::span<const std::uint8_t>(frames->bytes)));
    EXPECT_TRUE(recording.has_value());
    return std::make_shared<const sample_stream::SampleStreamRecording>(std::move(*recording));
}

ProtocolPlorimethViewViewport window(std::uint64_t start_us, std::uint64_t end_us, std::uint32_t width) {
    ProtocolPlorimethViewViewport viewport;
    viewport.visible_start_us = start_us;
    viewport.visible_end_us = end_us;
    viewport.plot_pixel_width = width;
    viewport.plot_pixel_height = 10;
    return viewport;
}

// What the cache holds after a read finds a file changed or lost, or after
// a drop while a read was worked out: nothing of before, and nothing the
// read worked out from what it had before the drop.
TEST(ReplayCacheChangedFiles, NothingHeldFromBeforeAFindingIsAnsweredOrKept) {
    const rc::ReplayCacheKey key{"r", "a", "u", "rev"};
    struct Held {
        std::size_t sample_data, projections;
        bool tiles;
        std::uint64_t found;  // files found changed
    };
    struct Case {
        const char* name;
        // Runs the read after a first view was kept from `held` frames.
        std::function<void(rc::ObservationReplayCache&, StoredFrames& held)> read;
        Held after;
    };
    // A loader that another read's drop (or none) interrupts.
    const auto loader = [](rc::ObservationReplayCache* drop_meanwhile) {
        return [drop_meanwhile] {
            if (drop_meanwhile) rc::forget_changed_files(*drop_meanwhile);
            return stream_artifact::ArtifactResult<sample_stream::SampleStreamRecording>(
                *recording_over(std::make_shared<StoredFrames>()));
        };
    };
    const auto project = [&](rc::ObservationReplayCache& cache, std::uint64_t start, std::uint32_t width,
                             rc::ObservationReplayCache* drop_meanwhile) {
        const observation_replay::SampleDataLoader load = loader(drop_meanwhile);
        auto projected =
            observation_replay::project_plorimeth_view_buckets(cache, key, window(start, 3000000, width), load);
        ASSERT_TRUE(projected.has_value());
    };
    const Case cases[] = {
        {"nothing found: a second view is kept beside the first",
         [&](rc::ObservationReplayCache& cache, StoredFrames&) { project(cache, 500000, 300, nullptr); },
         {1, 2, true, 0}},
        {"the sample data's lookup finds its frames lost",
         [&](rc::ObservationReplayCache& cache, StoredFrames& held) {
             held.lost = true;
             auto data = rc::get_or_load_replay_sample_data(cache, key, loader(nullptr));
             ASSERT_TRUE(data.has_value());
             EXPECT_FALSE((*data)->frame_bytes.lost_file());
         },
         {1, 0, false, 1}},
        {"a view's pass over the frames finds them lost",
         [&](rc::ObservationReplayCache& cache, StoredFrames& held) {
             held.lost_by_a_pass = true;
             project(cache, 500000, 300, nullptr);
         },
         {0, 0, false, 1}},
        {"another read drops everything while a view loads its frames",
         [&](rc::ObservationReplayCache& cache, StoredFrames&) {
             cache.sample_data.clear();  // so that the view loads them
             project(cache, 500000, 300, &cache);
         },
         {0, 0, false, 1}},
        {"another read drops everything while the sample data loads",
         [&](rc::ObservationReplayCache& cache, StoredFrames&) {
             cache.sample_data.clear();
             ASSERT_TRUE(rc::get_or_load_replay_sample_data(cache, key, loader(&cache)).has_value());
             EXPECT_EQ(cache.sample_data.counters.misses, 0u);
         },
         {0, 0, false, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto cache = rc::new_observation_replay_cache();
        auto held = std::make_shared<StoredFrames>();
        cache->sample_data.insert(rc::sample_data_key_text(key), recording_over(held));
        project(*cache, 0, 800, nullptr);
        ASSERT_EQ(cache->view_projections.size(), 1u);
        ASSERT_GT(cache->bucket_tiles.size(), 0u);
        c.read(*cache, *held);
        EXPECT_EQ(cache->sample_data.size(), c.after.sample_data);
        EXPECT_EQ(cache->view_projections.size(), c.after.projections);
        EXPECT_EQ(cache->bucket_tiles.size() > 0, c.after.tiles);
        EXPECT_EQ(rc::files_found_changed(*cache), c.after.found);
    }
}

}  // namespace
