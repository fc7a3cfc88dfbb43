// The decoded samples of an artifact are shared through the replay cache
// while nothing below the storage changes: once its frame files or its
// catalog entry changed, a read decodes the stored samples again instead of
// answering old ones.
#include <gtest/gtest.h>

#include <functional>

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

}  // namespace
