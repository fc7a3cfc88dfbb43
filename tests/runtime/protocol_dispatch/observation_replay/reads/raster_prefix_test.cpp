#include "runtime/protocol_dispatch/observation_replay/reads/raster_prefix.h"

#include <gtest/gtest.h>

#include "tests/runtime/protocol_dispatch/observation_replay/recorded_fixture.h"
#include "tests/runtime/protocol_dispatch/observation_replay/recorded_requests.h"
#include "tests/runtime/protocol_dispatch/observation_replay/replay_fixture.h"
#include "tests/runtime/protocol_dispatch/observation_replay/replay_requests.h"

// Through the replay entry, over the fixture recording (ten frames at 1 kHz, no event stream).
namespace {

using namespace replay_fixture;
using codec::JsonValue;

TEST(ReplayReads, RasterOfTheCurrentRevisionNamesTheMissingArtifact) {
    TempRecording recording(default_spec());
    auto runtime = recording.runtime();
    const JsonValue answer_value = answer(runtime, raster_request(revision_of(runtime, "cap-1")));
    EXPECT_EQ(*at(at(answer_value, "failure"), "code").as_string(), "observation_replay_event_artifact_unknown");
}

}  // namespace

// Over a recording written the way a capture leaves it (the fixture builder of the tools).
namespace {

using namespace replay_fixture;
using codec::JsonValue;

// Past the end of what the replay covers the cursor answers "after_last"
// without reading a page; before it a page is read, and a view the stream
// does not declare fails there.  The sample generations of these recordings
// carry no covered extent, so the end is the selected event stream's (its
// last marker at 9000 us).
TEST(RecordedReads, RasterCursorAgainstTheRecordedEnd) {
    handler_fixture::RecordedFixture recording(samples_and_markers());
    auto runtime = recording.runtime();
    const std::string replay = recording.replay_id();
    const std::string events = recording.built().artifact_ids.at(1);
    const std::uint64_t revision = revision_of(runtime, replay);

    const JsonValue past = answer(runtime, raster_request(replay, revision, events, 9001));
    const JsonValue& body = at(past, "observation_replay_raster_prefix");
    EXPECT_EQ(*at(body, "coverage").as_string(), "after_last");
    EXPECT_TRUE(at(body, "packets").as_array()->empty());
    EXPECT_TRUE(at(body, "last_sequence").is_null());

    const JsonValue inside = answer(runtime, raster_request(replay, revision, events, 9000));
    ASSERT_NE(inside.find("failure"), nullptr) << codec::to_json_text(inside);
}

}  // namespace
