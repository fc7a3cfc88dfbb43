// The projection envelope: nothing is ever left out, absent values are null
// and every list is written, empty or not.
#include "protocol/envelope/projection_envelope.h"

#include <gtest/gtest.h>

#include "protocol/envelope/response_payload.h"
#include "tests/support/write_only_cases.h"

using test_support::expect_compact;

namespace {

// The id goes through the checked factory and the result is dereferenced at once, so callers must
// pass an id that the factory accepts, which rules out an empty one.
ObjectReference ref(ObjectType type, const char* id) { return {type, *Identifier::make(id)}; }

// The same text stands inside kBareEnvelope as client_context; a change to the client record has
// to be made in both.
const char* const kBareClient =
    R"({"client_session_id":"c","client_kind":null,"client_role":null,"panel_mode":null,"capabilities":[],"locale":null})";
// The four nulls at the envelope's own level are workspace_id, project_id, target_family_context
// and command_result_correlation; the others belong to the nested client. The revision is a
// string, hence "7" in quotes.
const char* const kBareEnvelope =
    R"({"projection_id":"p","projection_kind":"ready_idle","runtime_session_or_epoch":"e","projection_revision":"7",)"
    R"("source_watermark":"w","workspace_id":null,"project_id":null,"target_family_context":null,"request_run_correlation":[],)"
    R"("command_result_correlation":null,"client_context":{"client_session_id":"c","client_kind":null,"client_role":null,)"
    R"("panel_mode":null,"capabilities":[],"locale":null},"groups":[],"action_controls":[],"blocker_policies":[],)"
    R"("progress_resources":[],"visible_interactions":[],"terminal_results":[]})";

// Sets the five strings and the category that the bare text shows with a value, and leaves the
// rest at its defaults. The full envelope starts from this one too, so a change here affects both
// tests.
ProjectionEnvelope bare_envelope() {
    ProjectionEnvelope envelope;
    envelope.projection_id = "p";
    envelope.projection_kind = ProjectionViewCategory::ready_idle;
    envelope.runtime_session_or_epoch = "e";
    envelope.projection_revision = "7";
    envelope.source_watermark = "w";
    envelope.client_context.client_session_id = "c";
    return envelope;
}

TEST(ProjectionEnvelope, BareEnvelopeWritesFourNullsAndEveryListEmpty) {
    // Five members are left empty by position. Four of them are written as null, but the fourth is
    // the list of capabilities and is written as [].
    expect_compact(ClientContext{"c", {}, {}, {}, {}, {}}, kBareClient);
    expect_compact(bare_envelope(), kBareEnvelope);
    // The named entry points have to agree with the generic writer: the same text from one, and
    // from the other the value that this text parses to.
    std::string out;
    write_projection_envelope(bare_envelope(), out);
    EXPECT_EQ(out, kBareEnvelope);
    EXPECT_EQ(serialize_projection_envelope_to_value(bare_envelope()), *codec::parse_json(kBareEnvelope));

    // The alternative is picked by the number of the response kind, so the construction compiles
    // only while the projection stands at that place in the variant.
    ProtocolResponsePayload answer(std::in_place_index<static_cast<std::size_t>(ProtocolResponseKind::projection)>,
                                   ProtocolProjection{bare_envelope()});
    std::string text;
    ASSERT_TRUE(write_protocol_response_payload(answer, text));
    // Two layers surround the envelope: the outer key names the response kind, the inner one is
    // the member of ProtocolProjection.
    EXPECT_EQ(text, std::string(R"({"projection":{"envelope":)") + kBareEnvelope + "}}");
}

TEST(ProjectionEnvelope, FullEnvelopeWithEachNestedRecord) {
    auto envelope = bare_envelope();
    envelope.workspace_id = "ws";
    envelope.project_id = "pr";
    // The selection state is given and the extension data is not, so the nested record shows a
    // name beside a null.
    envelope.target_family_context = TargetFamilyContext{"tf", TargetFamilySelectionState::ambiguous, std::nullopt};
    envelope.request_run_correlation = {ref(ObjectType::workflow_request, "rq"), ref(ObjectType::workflow_run, "run")};
    envelope.command_result_correlation = ref(ObjectType::job, "j");
    // The whole client record is replaced, so the session id has to be given again; the expected
    // text still has c.
    envelope.client_context = {"c", ClientKind::web_ui, ClientRole::assistant, PanelMode::direct_control, {"read"},
                               "en"};
    envelope.groups = {ProjectionGroup::evidence, ProjectionGroup::identity_ordering};

    ActionControl action;
    action.action_id = "a";
    action.label = "Run";
    action.kind_or_category = CommandCategory::execution;
    action.enabled_state = ActionEnabledState::disabled;
    action.pending_state = ActionPendingState::resolving;
    action.reason_or_blocker = "busy";
    action.correlation_target = ref(ObjectType::workflow_run, "run");
    action.risk_safety_classification = RiskSafetyClassification::build_only_execution;
    // The third member is absent and is written as target_family_extension_kind null, inside an
    // object that is itself present.
    action.expected_command_kind = {CommandCategory::execution, "start", std::nullopt};
    envelope.action_controls = {action};

    // The blocker's own risk_safety_classification stays unset and is written as null, although
    // its policy context carries a risk class. Neither is filled in from the other.
    BlockerPolicy blocker;
    blocker.blocker_id = "b";
    blocker.severity = BlockerPolicySeverity::approval_required;
    blocker.summary = "s";
    blocker.reason = "r";
    blocker.correlation_target = ref(ObjectType::policy, "pol");
    blocker.safe_next_actions = {"wait"};
    blocker.policy_context = PolicyContext{ActorKind::agent, RiskSafetyClassification::hardware_detection, std::nullopt,
                                           WorkspaceTrust::trusted};
    // An explicit false has to be written as false. The last test covers the unset case, which is
    // written as null.
    blocker.approval_required = false;
    envelope.blocker_policies = {blocker};

    // reason, resource_reference and trace_context are left unset to show their nulls between the
    // filled members.
    ProgressResource progress;
    progress.progress_resource_id = "pg";
    progress.kind = ProgressResourceKind::contention;
    progress.state = ProgressResourceState::leased;
    progress.summary = "probe";
    progress.correlation_target = ref(ObjectType::resource, "probe");
    progress.owner_reference = ref(ObjectType::worker, "w1");
    envelope.progress_resources = {progress};

    TerminalResult terminal;
    terminal.result_id = "t";
    terminal.terminal_state = TerminalState::timed_out;
    terminal.reason_source = TerminalReasonSource::runtime_startup;
    terminal.correlation_target = ref(ObjectType::workflow_run, "run");
    envelope.terminal_results = {terminal};

    // Assigned after the terminal results but written before them, so the text does not follow the
    // order of assignment. The untouched allowed_responses appears as an empty list, the other
    // unset members as null.
    VisibleInteraction visible;
    visible.interaction_id = "i";
    visible.prompt = "?";
    visible.correlation_target = ref(ObjectType::interaction, "i");
    envelope.visible_interactions = {visible};

    // One literal covers the outer record and all the nested ones, so adding, dropping or moving a
    // key in any of these types makes this comparison fail.
    expect_compact(
        envelope,
        R"({"projection_id":"p","projection_kind":"ready_idle","runtime_session_or_epoch":"e","projection_revision":"7",)"
        R"("source_watermark":"w","workspace_id":"ws","project_id":"pr","target_family_context":{"target_family_id":"tf",)"
        R"("selection_state":"ambiguous","extension_data":null},"request_run_correlation":[{"object_type":"workflow_request",)"
        R"("object_id":"rq"},{"object_type":"workflow_run","object_id":"run"}],"command_result_correlation":{"object_type":"job",)"
        R"("object_id":"j"},"client_context":{"client_session_id":"c","client_kind":"web_ui","client_role":"assistant",)"
        R"("panel_mode":"direct_control","capabilities":["read"],"locale":"en"},"groups":["evidence","identity_ordering"],)"
        R"("action_controls":[{"action_id":"a","label":"Run","kind_or_category":"execution","enabled_state":"disabled",)"
        R"("pending_state":"resolving","reason_or_blocker":"busy","correlation_target":{"object_type":"workflow_run","object_id":"run"},)"
        R"("risk_safety_classification":"build_only_execution","expected_command_kind":{"category":"execution","intent":"start",)"
        R"("target_family_extension_kind":null}}],"blocker_policies":[{"blocker_id":"b","severity":"approval_required","summary":"s",)"
        R"("reason":"r","correlation_target":{"object_type":"policy","object_id":"pol"},"safe_next_actions":["wait"],)"
        R"("risk_safety_classification":null,"policy_context":{"actor_kind":"agent","operation_risk_class":"hardware_detection",)"
        R"("approval_id":null,"workspace_trust":"trusted"},"approval_required":false,"extension_data":null}],)"
        R"("progress_resources":[{"progress_resource_id":"pg","kind":"contention","state":"leased","summary":"probe","reason":null,)"
        R"("correlation_target":{"object_type":"resource","object_id":"probe"},"resource_reference":null,)"
        R"("owner_reference":{"object_type":"worker","object_id":"w1"},"trace_context":null}],)"
        R"("visible_interactions":[{"interaction_id":"i","prompt":"?","presentation":null,"allowed_responses":[],)"
        R"("selected_response_id":null,"correlation_target":{"object_type":"interaction","object_id":"i"},"stage_reference":null,)"
        R"("trace_context":null}],"terminal_results":[{"result_id":"t","terminal_state":"timed_out","reason":null,)"
        R"("reason_source":"runtime_startup","correlation_target":{"object_type":"workflow_run","object_id":"run"},)"
        R"("evidence_or_recovery_reference":null,"trace_context":null}]})");
}

TEST(ProjectionEnvelope, BlockerApprovalRequiredIsNullWhenAbsent) {
    // approval_required has three states, and this is the unset one. The search includes the
    // value, so a writer that turned absence into false would not match.
    BlockerPolicy blocker;
    blocker.correlation_target = ref(ObjectType::policy, "p");
    const std::string text = codec::write_json_text(blocker);
    EXPECT_NE(text.find(R"("approval_required":null)"), std::string::npos) << text;
}

}  // namespace
