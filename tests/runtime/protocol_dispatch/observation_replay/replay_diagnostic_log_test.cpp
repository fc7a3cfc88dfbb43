// The adapter diagnostic log of a stored capture as the replay summaries show
// it: the stored reference in its declared key order, and a presentation that
// names the log's content state.
#include <gtest/gtest.h>

#include <string>

#include "protocol/envelope/request_payload.h"
#include "protocol/envelope/response_payload.h"
#include "runtime/protocol_dispatch/observation_replay/replay_dispatch.h"
#include "tests/runtime/protocol_dispatch/observation_replay/replay_fixture.h"

namespace {

using namespace replay_fixture;

// Sends one request envelope through the viewer entry and returns the written answer. On the way
// it builds the same answer a second time as a value tree, so each call also compares the two ways
// of serializing a response payload.
std::string answer_text(observation_replay::ObservationReplayRuntime& runtime, const std::string& request_json) {
    auto request = parse_protocol_request_body(request_json);
    EXPECT_TRUE(request);
    auto result = observation_replay::dispatch_viewer_observation_replay_request(runtime, std::move(*request));
    EXPECT_TRUE(result);
    std::string text;
    EXPECT_TRUE(write_protocol_response_payload(*result, text));
    const auto tree = serialize_protocol_response_payload_to_value(*result);
    EXPECT_TRUE(tree);
    const auto parsed = codec::parse_json(text);
    EXPECT_TRUE(parsed);
    // The value form is the document the text parses to.
    if (tree && parsed) {
        // Both sides pass through the same to_json_text, so a mismatch comes from the values and
        // not from two writers formatting differently.
        EXPECT_EQ(codec::to_json_text(*tree), codec::to_json_text(*parsed));
    }
    return text;
}

// The log reference is placed in the catalog by hand, then looked for in the describe answer and
// in the list answer, once per content state.
TEST(ReplayDiagnosticLog, SummariesCarryTheStoredLogWithItsStatePresentation) {
    struct Case {
        RuntimeStreamCaptureDiagnosticLogContentState state;
        const char* name;
    };
    for (const Case c : {Case{RuntimeStreamCaptureDiagnosticLogContentState::complete, "complete"},
                         Case{RuntimeStreamCaptureDiagnosticLogContentState::empty, "empty"},
                         Case{RuntimeStreamCaptureDiagnosticLogContentState::truncated, "truncated"}}) {
        SCOPED_TRACE(c.name);
        TempRecording recording(default_spec());
        // The retained count is the largest 64-bit unsigned value. A detour through a double would
        // turn it into 18446744073709551616 and break the match.
        recording.catalog.captures[0].adapter_diagnostic_log = RuntimeStreamCaptureDiagnosticLogReference{
            Identifier("log-1"), Identifier("att-1"), "logs/att-1.txt", c.state, 18446744073709551615u, 4096};
        // The constructor has already saved a catalog without the log, so the edited one is saved
        // again before the runtime is made.
        recording.write_catalog();
        auto runtime = recording.runtime();
        // The state name goes in twice, as content_state and as the suffix of presentation_id. The
        // three closing braces end reference, state_presentation and the log object.
        const std::string expected =
            R"("adapter_diagnostic_log":{"log_id":"log-1","attempt_id":"att-1","location":"logs/att-1.txt",)"
            R"("content_state":")" +
            std::string(c.name) +
            R"(","retained_bytes":18446744073709551615,"capture_limit_bytes":4096,)"
            R"("state_presentation":{"reference":{"presentation_id":"observation.adapter_diagnostic_log.)" +
            c.name + R"(","owner":"runtime_system"}}})";
        const std::string described =
            answer_text(runtime, R"({"describe_observation_replay":{"replay":{"replay_id":"cap-1"}}})");
        // The search runs on the raw text because a lookup by key would not notice a changed key
        // order.
        EXPECT_NE(described.find(expected), std::string::npos) << described;
        const std::string listed =
            answer_text(runtime, R"({"list_observation_replays":{"max_replays":null,"cursor":null}})");
        EXPECT_NE(listed.find(expected), std::string::npos) << listed;
    }
}

}  // namespace
