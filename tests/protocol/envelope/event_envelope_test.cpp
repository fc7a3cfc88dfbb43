// Event envelopes: thirteen keys always, each present payload after them.
#include "protocol/envelope/event_envelope.h"

#include <gtest/gtest.h>

#include "protocol/envelope/response_payload.h"
#include "tests/support/write_only_cases.h"

using test_support::expect_compact;

namespace {

ObjectReference ref(ObjectType type, const char* id) { return {type, *Identifier::make(id)}; }

const std::string kBareEvent =
    R"({"event_id":"ev","event_family":"stage","event_transition":"started","timestamp":null,"ordering_token":"0001",)"
    R"("source_actor":"worker","trace_id":"tr","parent_reference":null,"object_correlation":[],"state_delta":null,)"
    R"("reason_metadata":null,"extension_data":null,"evidence_reference":null)";

EventEnvelope bare_event() {
    EventEnvelope event;
    event.event_id = "ev";
    event.event_family = EventFamily::stage;
    event.event_transition = "started";
    event.ordering_token = "0001";
    event.source_actor = EventSourceActor::worker;
    event.trace_id = "tr";
    return event;
}

TEST(EventEnvelope, WithoutPayloadThirteenKeysEndingWithEvidenceReference) {
    expect_compact(bare_event(), kBareEvent + "}");
    const auto tree = serialize_event_envelope_to_value(bare_event());
    ASSERT_TRUE(tree.as_object());
    EXPECT_EQ(tree.as_object()->size(), 13u);
    std::string out;
    write_event_envelope(bare_event(), out);
    EXPECT_EQ(out, kBareEvent + "}");

    ProtocolResponsePayload answer(std::in_place_index<static_cast<std::size_t>(ProtocolResponseKind::events)>,
                                   std::vector<ProtocolEvent>{{bare_event()}});
    std::string text;
    ASSERT_TRUE(write_protocol_response_payload(answer, text));
    EXPECT_EQ(text, R"({"events":[{"envelope":)" + kBareEvent + "}}]}");
}

TEST(EventEnvelope, FullEventWritesEveryPresentPayloadInOrder) {
    auto event = bare_event();
    event.timestamp = "2026-01-01T00:00:00Z";
    event.parent_reference = ref(ObjectType::workflow_run, "run");
    event.object_correlation = {ref(ObjectType::stage, "s")};
    event.state_delta = StateDelta{std::nullopt, LifecycleStateName::delivered};
    event.reason_metadata = ReasonMetadata{ReasonKind::target_family, "why", ref(ObjectType::policy, "p")};
    event.evidence_reference = ref(ObjectType::evidence, "e");
    event.workflow_run_stage_plan = WorkflowRunStagePlan{"plan", {"build", "flash"}};
    event.stage_result = StageResult{};
    event.stage_result->stage_kind = "build";
    event.stage_result->stage_adapter_identity.adapter_id = "a";
    event.interaction_request = InteractionRequest{"i", "run", {}, "?", {}, {}};
    event.interaction_answer = InteractionAnswer{*Identifier::make("i"), *Identifier::make("yes")};
    event.display_notice = WorkflowDisplayNotice{"n", "run", "s", "m"};
    expect_compact(
        event,
        R"({"event_id":"ev","event_family":"stage","event_transition":"started","timestamp":"2026-01-01T00:00:00Z",)"
        R"("ordering_token":"0001","source_actor":"worker","trace_id":"tr","parent_reference":{"object_type":"workflow_run",)"
        R"("object_id":"run"},"object_correlation":[{"object_type":"stage","object_id":"s"}],"state_delta":{"previous_state":null,)"
        R"("next_state":"delivered"},"reason_metadata":{"reason_kind":"target_family","explanation":"why","reference":)"
        R"({"object_type":"policy","object_id":"p"}},"extension_data":null,"evidence_reference":{"object_type":"evidence",)"
        R"("object_id":"e"},"workflow_run_stage_plan":{"plan_id":"plan","stage_kinds":["build","flash"]},"stage_result":)"
        R"({"stage_kind":"build","status":"planned","summary":null,"failure_code":null,"exit_code":null,"started_at":null,)"
        R"("completed_at":null,"stage_adapter_identity":{"adapter_id":"a","target_family_id":null,"stage_adapter_id":null,)"
        R"("stage_adapter_display_name":null},"evidence_references":[],"artifact_references":[],"log_references":[]},)"
        R"("interaction_request":{"interaction_id":"i","workflow_run_id":"run","stage_id":null,"prompt":"?","presentation":null,)"
        R"("allowed_responses":[]},"interaction_answer":{"interaction_id":"i","response_id":"yes"},"display_notice":{"notice_id":"n","workflow_run_id":"run","stage_id":"s","message":"m"}})");

    auto answered = bare_event();
    answered.interaction_answer = InteractionAnswer{*Identifier::make("i"), *Identifier::make("r")};
    expect_compact(answered, kBareEvent + R"(,"interaction_answer":{"interaction_id":"i","response_id":"r"}})");

    auto plan_and_notice = bare_event();
    plan_and_notice.workflow_run_stage_plan = WorkflowRunStagePlan{"p", {}};
    plan_and_notice.display_notice = WorkflowDisplayNotice{"n", "r", {}, "m"};
    expect_compact(plan_and_notice,
                   kBareEvent +
                       R"(,"workflow_run_stage_plan":{"plan_id":"p","stage_kinds":[]},)"
                       R"("display_notice":{"notice_id":"n","workflow_run_id":"r","stage_id":null,"message":"m"}})");
}

TEST(EventEnvelope, ProcedureChangeRevisionIsAFullNumber) {
    expect_compact(ProtocolPanelProcedureChange{"op", 18446744073709551615u},
                   R"({"operation_id":"op","revision":18446744073709551615})");
}

}  // namespace
