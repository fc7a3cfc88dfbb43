/*
 * Sends JSON requests through the replay dispatcher with and without a resident runtime attached,
 * and compares the JSON answers. A request is parsed, dispatched on a request context and written
 * back as text. The hook in that context decides whether a health request is answered from the
 * live runtime or refused as unsupported, while a replay description comes out the same either
 * way.
 */
#include "runtime/protocol_dispatch/resident_dispatch/resident_attachment.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "runtime/protocol_dispatch/observation_replay/replay_dispatch.h"
#include "runtime/resident/resident_runtime.h"
#include "tests/runtime/protocol_dispatch/replay_fixture.h"
#include "tests/support/event_builder.h"

namespace {

using namespace replay_fixture;

// A failed parse or dispatch is recorded with EXPECT and gives an empty string, since gtest's
// ASSERT macros cannot be used in a function that returns a value.
std::string send(observation_replay::ReplayRequestContext& context, const std::string& request_json) {
    auto request = parse_protocol_request_body(request_json);
    // The streamed part is evaluated only when the check fails, so the error is not read from a
    // good result.
    EXPECT_TRUE(request) << request.error().to_string();
    if (!request) return {};
    auto result = observation_replay::dispatch_observation_replay_request(context, std::move(*request));
    EXPECT_TRUE(result) << result.error().message;
    if (!result) return {};
    std::string text;
    EXPECT_TRUE(write_protocol_response_payload(*result, text));
    return text;
}

TEST(ResidentAttachment, TheHookServesResidentOperationsBesideTheReplayReads) {
    TempRecording recording(default_spec());
    auto replay = recording.runtime();
    auto resident = std::make_shared<ResidentRuntime>();
    ASSERT_TRUE(resident->append(EventBuilder(EventFamily::run, "run.changed").run("run-1").build(1)));
    const std::string describe = R"({"describe_observation_replay":{"replay":{"replay_id":"cap-1"}}})";
    const std::string health = R"("inspect_runtime_health")";

    auto attached = observation_replay::new_replay_request_context(replay.storage, replay.publication_store);
    // Both contexts share one storage and publication store, so this hook is the one difference
    // between them.
    attached.resident_runtime = attach_resident_runtime(resident);
    auto detached = observation_replay::new_replay_request_context(replay.storage, replay.publication_store);

    // A replay read never reaches the hook, with or without one.
    const std::string described = send(attached, describe);
    EXPECT_TRUE(described.starts_with(R"({"observation_replay_description":)")) << described;
    EXPECT_EQ(described, send(detached, describe));

    // token-1 is the default token of the event appended above with build(1), which ties the
    // answer to the live runtime.
    EXPECT_EQ(send(attached, health),
              R"({"runtime_health":{"runtime_instance_id":"runtime-smoke-1","source_watermark":"token-1",)"
              R"("status":"ready"}})");
    // The refusal is itself a response payload, not a dispatch error, so send still returns its
    // text.
    EXPECT_EQ(send(detached, health),
              R"({"failure":{"code":"unsupported_protocol_operation",)"
              R"("message":"protocol operation InspectRuntimeHealth is not supported","explanation":null}})");
    // The viewer's own entry attaches nothing.
    EXPECT_EQ(*at(at(answer(replay, health), "failure"), "code").as_string(), "unsupported_protocol_operation");
}

TEST(ResidentAttachment, AnErrorPairBecomesFieldColonMessage) {
    EXPECT_EQ(resident_dispatch_error({"panel_project_scope", "target panel setup contains conflicting project scopes"})
                  .message,
              "panel_project_scope: target panel setup contains conflicting project scopes");
}

}  // namespace
