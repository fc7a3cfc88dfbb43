// The decoded samples of an artifact are shared through the replay cache
// under the artifact's content revision: once the artifact's entry changed,
// a read decodes the stored samples again instead of answering old ones.
#include <gtest/gtest.h>

#include "runtime/protocol_dispatch/observation_replay/replay_dispatch.h"
#include "tests/runtime/protocol_dispatch/replay_fixture.h"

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
    EXPECT_EQ(first_point_y(runtime), JsonValue(100.0));

    // The same artifact recorded again with other values of "b".
    auto changed_spec = default_spec();
    for (auto& frame : changed_spec.frames) frame.values[1] = 7;
    TempRecording changed(changed_spec);
    std::filesystem::copy(changed.sample_folder() / "frames", recording.sample_folder() / "frames",
                          std::filesystem::copy_options::overwrite_existing | std::filesystem::copy_options::recursive);

    struct Step {
        const char* name;
        void (*edit)(RuntimeStreamArtifactManifest&);
        double y;
    };
    const Step steps[] = {
        {"same entry: the decoded samples are shared", [](RuntimeStreamArtifactManifest&) {}, 100.0},
        {"integrity changed", [](RuntimeStreamArtifactManifest& m) {
             m.integrity_status.value = RuntimeStreamArtifactIntegrityStatusChecksumVerified{2};
         }, 7.0},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        step.edit(recording.catalog.artifacts.at(std::string(kSampleArtifactId)));
        recording.write_catalog();
        EXPECT_EQ(first_point_y(runtime), JsonValue(step.y));
    }
    EXPECT_EQ(runtime.replay_cache->sample_data.counters.misses, 2u);
}

}  // namespace
