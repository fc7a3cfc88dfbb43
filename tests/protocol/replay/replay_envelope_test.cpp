// The replay read bodies travel in the request envelope with their own
// readers, and their answers in the response envelope with their writers.
#include "protocol/envelope/request_payload.h"
#include "protocol/envelope/response_payload.h"

#include <gtest/gtest.h>

#include "tests/protocol/replay/replay_test_support.h"

namespace {

// Gives a pointer into the request's variant, or null when it holds a different body. The pointer
// lasts only as long as the request, so callers keep the parsed result in a variable and check for
// null before reading through it.
template <class Body> const Body* body_of(const ProtocolRequestPayload& request) {
    return std::get_if<Body>(&request.value);
}

TEST(ReplayEnvelope, RequestBodiesAreReadInFullBeforeDispatch) {
    auto describe = parse_protocol_request_body(R"({"describe_observation_replay":{"replay":{"replay_id":"r1"}}})");
    ASSERT_TRUE(describe) << describe.error().to_string();
    EXPECT_EQ(operation_kind_of_request_payload(*describe), ProtocolOperationKind::describe_observation_replay);
    ASSERT_NE(body_of<ProtocolObservationReplayDescribeRequest>(*describe), nullptr);
    EXPECT_EQ(body_of<ProtocolObservationReplayDescribeRequest>(*describe)->replay.replay_id.text(), "r1");

    // A malformed body fails the whole request with its reader's text.
    auto blank = parse_protocol_request_body(
        R"({"read_observation_replay_scene_frame":{"replay":{"replay_id":"r1"},"replay_revision":1,"event_artifact_id":" ","view_id":"v","cursor_us":0,"request_generation":0}})");
    ASSERT_FALSE(blank);
    EXPECT_EQ(blank.error().message, "identifier: must not be empty");

    // The same kind of body can also be read from JSON that is already parsed. The identity is in
    // its array form here, so both forms pass through the envelope.
    auto object =
        codec::parse_json(R"({"read_observation_replay_sample_frame_at_cursor":{"replay":["r1"],"cursor_us":5}})");
    ASSERT_TRUE(object);
    // The move hands the object's contents to the reader, so object must not be read after this
    // call.
    auto from_value = read_protocol_request_payload_from_value(std::move(*object->as_object()));
    ASSERT_TRUE(from_value) << from_value.error().to_string();
    const auto* cursor = body_of<ProtocolReadObservationReplaySampleFrameAtCursor>(*from_value);
    ASSERT_NE(cursor, nullptr);
    EXPECT_EQ(cursor->cursor_us, 5u);
}

TEST(ReplayEnvelope, AnswersAreWrittenUnderTheirKinds) {
    ProtocolObservationReplayPlorimethXy xy;
    xy.replay.replay_id = replay_test::id("r1");
    xy.x_channel_id = replay_test::id("x");
    xy.y_channel_id = replay_test::id("y");
    ProtocolResponsePayload answer;
    answer.value.emplace<ProtocolObservationReplayPlorimethXy>(xy);
    std::string out;
    ASSERT_TRUE(write_protocol_response_payload(answer, out));
    // Fields left unset above are still written: the revision and range as zeros, points as an
    // empty array, and the absent next_frame_offset as null rather than left out.
    EXPECT_EQ(
        out,
        R"({"observation_replay_plorimeth_xy":{"replay":{"replay_id":"r1"},"replay_revision":0,"x_channel_id":"x","y_channel_id":"y","time_range":{"start_us":0,"end_us_exclusive":0},"points":[],"next_frame_offset":null}})");
}

}  // namespace
