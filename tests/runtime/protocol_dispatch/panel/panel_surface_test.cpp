/*
 * Checks how a panel surface is put together from the runtime's journal, the host's parts and the
 * dispatch context. Most tests append events to a fresh ResidentRuntime, build the surface through
 * one helper and look at its mode, controls, revision token and optional parts. Two table tests
 * call the smaller functions for status texts and run context directly, without a runtime.
 * FakeResidentHost works in both directions: it supplies parts or an error, and it records the
 * input it was given. It has to be set up before the build that reads it.
 */
#include "runtime/protocol_dispatch/panel/panel_surface.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/connection_authority_derivation/runtime_state.h"
#include "runtime/protocol_dispatch/panel/panel_controls.h"
#include "runtime/resident/resident_dispatch_context.h"
#include "runtime/resident/resident_runtime.h"
#include "tests/support/event_builder.h"
#include "tests/support/fake_resident_host.h"
#include "tests/support/panel_journal_records.h"

namespace {

using L = LifecycleStateName;
using Mode = ProtocolPanelSurfaceMode;

// The lifecycle state passed as next decides what the projection makes of the run: in the tests
// below, passed and failed give a terminal result, while planned gives a queued request.
EventEnvelope run_event(int sequence, std::string run_id, L next) {
    return EventBuilder(EventFamily::run, "run.changed")
        .run(std::move(run_id))
        .next(next)
        .reason(ReasonKind::worker)
        .build(sequence);
}

EventEnvelope interaction_event(int sequence, std::string interaction_id, std::string run_id,
                                std::vector<std::string> responses) {
    InteractionRequest request;
    // The id is copied here because the builder chain below moves the same string into the event's
    // object reference.
    request.interaction_id = interaction_id;
    request.workflow_run_id = std::move(run_id);
    request.prompt = "Connect the board";
    for (auto& response : responses) {
        InteractionResponse allowed;
        // One string serves as both id and label, so the control ids expected later, such as
        // answer-i1-yes, can be read straight from the arguments.
        allowed.response_id = response;
        allowed.label = response;
        request.allowed_responses.push_back(std::move(allowed));
    }
    return EventBuilder(EventFamily::interaction, "interaction.visible")
        .object(ObjectType::interaction, std::move(interaction_id))
        .interaction_request(std::move(request))
        .next(L::visible)
        .build(sequence);
}

EventEnvelope notice_event(int sequence, std::string notice_id, std::string run_id, std::string message) {
    // The notice must be built before the chain below, because it copies notice_id and run_id
    // while they still hold their text; the chain then moves them away.
    WorkflowDisplayNotice notice{notice_id, run_id, std::nullopt, std::move(message)};
    return EventBuilder(EventFamily::notice, "notice.displayed")
        .object(ObjectType::notice, std::move(notice_id))
        .run(std::move(run_id))
        .notice(std::move(notice))
        .build(sequence);
}

void append_all(ResidentRuntime& runtime, const std::vector<EventEnvelope>& events) {
    // ASSERT returns from this helper alone. A rejected event fails the test, but the caller goes
    // on with the events appended so far.
    for (const auto& event : events) ASSERT_TRUE(runtime.append(event));
}

std::vector<std::string> control_ids(const ProtocolPanelSurface& surface) {
    std::vector<std::string> ids;
    for (const auto& control : surface.controls) ids.push_back(control.control_id.text());
    return ids;
}

ProtocolPanelSurface build(const ResidentDispatchContext& context) {
    auto surface = build_panel_surface(context, Identifier("workflow-panel"));
    // The streamed text is evaluated only when the check fails, so error() is not read on a
    // surface that was built.
    EXPECT_TRUE(surface) << surface.error().field_or_code << ": " << surface.error().message;
    // After a failure the caller gets a default surface and carries on, so its own checks may fail
    // as well; the first message names the cause. Tests that expect an error call
    // build_panel_surface directly.
    return surface ? std::move(*surface) : ProtocolPanelSurface{};
}

ProtocolPanelRunSummary summary_of(std::string run_id, TerminalState state) {
    ProtocolPanelRunSummary summary;
    summary.workflow_run_id = Identifier(std::move(run_id));
    summary.terminal_state = state;
    // The token is the same for each summary, so cases differ only in run id and terminal state.
    summary.ordering_token = OrderingToken("token-1");
    return summary;
}

TEST(PanelStatusTexts, ByModeAndByHowTheLastRunEnded) {
    const auto failed = summary_of("run-1", TerminalState::failed);
    struct Case {
        const char* name;
        Mode mode;
        std::optional<ProtocolPanelRunSummary> summary;
        PanelStatusTexts expected;
    };
    // The summary counts only in terminal_result mode: the ready case passes a failed run and
    // still reads "Ready". In terminal_result the state's name is put into both texts, so failed
    // gives "Run failed" and "reached the failed terminal state". Canceled has a status sentence
    // of its own, and a missing summary falls back to "Run finished".
    const std::vector<Case> cases = {
        {"first_mode", Mode::runtime_unavailable, {}, {"Runtime unavailable", "Runtime is unavailable."}},
        {"ready", Mode::ready_idle, failed, {"Ready", "No workflow run is waiting."}},
        {"setup",
         Mode::setup_configuration_required,
         {},
         {"Setup required", "Workflow setup configuration is required."}},
        {"control_pending",
         Mode::lifecycle_control_pending,
         {},
         {"Control pending", "Workflow run is waiting for lifecycle control."}},
        {"terminal_without_summary",
         Mode::terminal_result,
         {},
         {"Run finished", "Workflow run reached a terminal state."}},
        {"terminal_failed",
         Mode::terminal_result,
         failed,
         {"Run failed", "Workflow run reached the failed terminal state."}},
        {"terminal_first_state",
         Mode::terminal_result,
         summary_of("run-1", TerminalState::completed),
         {"Run completed", "Workflow run reached the completed terminal state."}},
        {"terminal_canceled",
         Mode::terminal_result,
         summary_of("run-1", TerminalState::canceled),
         {"Run canceled", "Workflow run was canceled."}},
        {"terminal_last_state",
         Mode::terminal_result,
         summary_of("run-1", TerminalState::withdrawn),
         {"Run withdrawn", "Workflow run reached the withdrawn terminal state."}},
        {"last_mode",
         Mode::administrative_runtime_health,
         {},
         {"Runtime health", "Administrative runtime health is available."}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(panel_status_texts(c.mode, c.summary), c.expected);
    }
}

TEST(PanelSurface, CurrentRunAndWorkflowContext) {
    const ObjectReference run_1{ObjectType::workflow_run, "run-1"};
    const ObjectReference run_2{ObjectType::workflow_run, "run-2"};
    const ObjectReference request{ObjectType::workflow_request, "request-1"};
    // run-9 appears in no correlation list, so an expected run-9 can only have come from the
    // summary.
    const auto summary = summary_of("run-9", TerminalState::passed);
    struct Case {
        const char* name;
        std::vector<ObjectReference> correlation;
        ProjectionViewCategory kind;
        std::optional<ProtocolPanelRunSummary> summary;
        // Empty means that no single run can be named, which is a valid result and may go together
        // with a context.
        std::optional<std::string> expected_run;
        bool has_context;
    };
    // A single correlated run wins, even over the summary and among other object types: request-1
    // and run-1 give run-1. With no such single run the summary is used, but only for a terminal
    // result, so two runs give run-9 there and nothing while active. The context depends on
    // something else, namely whether at least one run is correlated.
    const std::vector<Case> cases = {
        {"one_run_among_other_objects", {request, run_1}, ProjectionViewCategory::run_active, summary, "run-1", true},
        {"two_runs_while_active", {run_1, run_2}, ProjectionViewCategory::run_active, summary, {}, true},
        {"two_runs_terminal_with_summary",
         {run_1, run_2},
         ProjectionViewCategory::terminal_result,
         summary,
         "run-9",
         true},
        {"two_runs_terminal_without_summary", {run_1, run_2}, ProjectionViewCategory::terminal_result, {}, {}, true},
        // The summary names the run, but without a correlated run there is no
        // context to put it in.
        {"no_run_terminal_with_summary", {request}, ProjectionViewCategory::terminal_result, summary, "run-9", false},
        {"no_run", {}, ProjectionViewCategory::ready_idle, summary, {}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ProjectionEnvelope projection;
        projection.projection_kind = c.kind;
        projection.workspace_id = "workspace-1";
        projection.project_id = "project-1";
        projection.request_run_correlation = c.correlation;
        EXPECT_EQ(current_workflow_run_id(projection, c.summary), c.expected_run);
        const auto context = build_workflow_context(projection, c.summary);
        // This has to be an ASSERT: the comparison below reads the context, and the skip is right
        // only once its absence is known to be expected.
        ASSERT_EQ(context.has_value(), c.has_context);
        if (!context) continue;
        // The context repeats the projection's kind, workspace and project. Its run must agree
        // with current_workflow_run_id, so the same expected value serves both checks.
        EXPECT_EQ(*context, (ProtocolPanelWorkflowContext{c.kind, "workspace-1", "project-1", {}, c.expected_run}));
    }
}

TEST(PanelSurface, EmptyRuntimeOffersOnlyTheHandoff) {
    ResidentRuntime runtime;
    const auto surface = build({.runtime = runtime});
    // Comparing the whole text pins the order of the fields and also which ones are left out:
    // parts with no value, such as user_message or workflow_context, do not appear as null. Adding
    // a field or raising the contract version means changing this text.
    EXPECT_EQ(
        codec::write_json_text(surface),
        R"({"surface_id":"workflow-panel","contract_version":21,"surface_revision":"panel-revision-1",)"
        R"("mode":"ready_idle","control_authority":{"authority":"direct_control"},"headline":"Ready",)"
        R"("status":"No workflow run is waiting.","current_interactions":[],"controls":[)"
        R"({"control_id":"control-authority-handoff-to-assistant","label":"Hand off to Assistant",)"
        R"("emphasis":"positive","kind":"button","enabled":true,"hidden":false,"delegation_eligible":false,)"
        R"("approval_required":false,"risk_safety_classification":"local_metadata_write",)"
        R"("event_kind":"submit_control_authority_action","value":{"control_authority_action":)"
        R"({"action_id":"control-authority-handoff-to-assistant","transition":"operator_handoff_to_assistant"}}}]})");
    // Nothing is kept between calls.
    EXPECT_EQ(build({.runtime = runtime}), surface);
}

TEST(PanelSurface, OpenInteractionLeadsEvenOverATerminalRun) {
    ResidentRuntime runtime;
    // The newest run has ended, so the projection shows its terminal result,
    // while an older run still waits for an answer.
    append_all(runtime, {run_event(1, "run-1", L::active), interaction_event(2, "i1", "run-1", {"yes", "no"}),
                         run_event(3, "run-2", L::passed)});
    FakeResidentHost host;
    // The host contributes no parts here; it is passed so that the projection used by the build
    // can be inspected.
    const auto surface = build({.runtime = runtime, .host = &host});

    ASSERT_EQ(host.panel_inputs.size(), 1u);
    EXPECT_EQ(host.panel_inputs[0].projection.projection_kind, ProjectionViewCategory::terminal_result);
    // The mode and both texts follow the open interaction, although the projection kind checked
    // above is terminal_result. Reading the mode from the projection alone would hide the question
    // behind the finished run-2.
    EXPECT_EQ(surface.mode, Mode::waiting_for_interaction);
    EXPECT_EQ(surface.headline, "Waiting for interaction");
    EXPECT_EQ(surface.status, "Runtime is waiting for a response.");
    ASSERT_EQ(surface.current_interactions.size(), 1u);
    EXPECT_EQ(surface.current_interactions[0].interaction_id.text(), "i1");
    EXPECT_EQ(surface.current_interactions[0].prompt, "Connect the board");
    const std::vector<std::string> ids = control_ids(surface);
    // Guards the iterator arithmetic and back() below. Three is the least that fits: two answers
    // and the handoff.
    ASSERT_GE(ids.size(), 3u);
    // An answer's id joins the interaction and the response, so i1 and yes give answer-i1-yes, in
    // the order of the allowed responses. Only the start and the end of the list are pinned;
    // whatever stands between them is left open.
    EXPECT_EQ(std::vector<std::string>(ids.begin(), ids.begin() + 2),
              (std::vector<std::string>{"answer-i1-yes", "answer-i1-no"}));
    EXPECT_EQ(ids.back(), "control-authority-handoff-to-assistant");
}

TEST(PanelSurface, FinishedRunIsToldByHowItEnded) {
    ResidentRuntime one_run;
    append_all(one_run, {run_event(1, "run-1", L::passed)});
    // With one correlated run, the context and the last run summary both name run-1, so this half
    // cannot tell which source was used. The second half can.
    const auto passed = build({.runtime = one_run});
    EXPECT_EQ(passed.mode, Mode::terminal_result);
    EXPECT_EQ(passed.headline, "Run passed");
    EXPECT_EQ(passed.status, "Workflow run reached the passed terminal state.");
    ASSERT_TRUE(passed.last_run_summary);
    EXPECT_EQ(passed.last_run_summary->workflow_run_id.text(), "run-1");
    ASSERT_TRUE(passed.workflow_context);
    EXPECT_EQ(passed.workflow_context->current_workflow_run_id, "run-1");

    // Two correlated runs: the current run is the last run's, since the
    // projection shows a terminal result.
    ResidentRuntime two_runs;
    append_all(two_runs, {run_event(1, "run-1", L::passed), run_event(2, "run-2", L::failed)});
    const auto failed = build({.runtime = two_runs});
    // The texts and the current run must speak of the same run: run-2 ended last and failed, so
    // the earlier pass of run-1 shows in neither.
    EXPECT_EQ(failed.headline, "Run failed");
    ASSERT_TRUE(failed.workflow_context);
    EXPECT_EQ(failed.workflow_context->current_workflow_run_id, "run-2");
}

TEST(PanelSurface, AssistantControlAndItsPendingGrantRequest) {
    ResidentRuntime runtime;
    panel_records::ApprovalRequest request;
    // The grant is tied to t1, the token of the authority record appended just before the request.
    request.observation_grant = panel_records::observation_grant("t1");
    append_all(runtime, {panel_records::control_authority("t1", "assistant"), request.build("t2")});
    const auto surface = build({.runtime = runtime});

    EXPECT_EQ(surface.control_authority.authority, ProtocolControlAuthority::assistant);
    // While the assistant has control the handoff is gone, and two ways back to direct control
    // take its place: surrender by the agent and takeover by the operator.
    EXPECT_EQ(control_ids(surface),
              (std::vector<std::string>{"control-authority-agent-surrender-to-direct-control",
                                        "control-authority-operator-takeover-to-direct-control"}));
    // The request record is bookkeeping: the revision stays on the authority
    // record and names the request that applies to it.
    EXPECT_EQ(surface.surface_revision.text(), "t1-approval-request-t2");
    ASSERT_TRUE(surface.pending_control_approval_request);
    const auto& pending = *surface.pending_control_approval_request;
    EXPECT_EQ(pending.approval_request_id.text(), "req-1");
    EXPECT_EQ(pending.surface_id.text(), "workflow-panel");
    // The pending request carries the finished surface revision, including the part that names the
    // request itself, not the bare t1.
    EXPECT_EQ(pending.surface_revision, surface.surface_revision);
    EXPECT_EQ(pending.submission_kind, ProtocolPanelApprovalSubmissionKind::observation_grant);
    EXPECT_EQ(pending.approve_until_disconnect_label, "Approve until Disconnect");

    // Handed back to direct control, the grant's epoch is gone with it.
    ASSERT_TRUE(runtime.append(panel_records::control_authority("t3", "direct_control")));
    const auto direct = build({.runtime = runtime});
    // The request record is still in the journal; the new authority record alone makes it stop
    // applying. The revision therefore moves to t3 without an approval-request part, and the only
    // control is the handoff again.
    EXPECT_FALSE(direct.pending_control_approval_request);
    EXPECT_EQ(direct.surface_revision.text(), "t3");
    EXPECT_EQ(control_ids(direct), (std::vector<std::string>{"control-authority-handoff-to-assistant"}));
}

// A panel-control request stands for the control at the revision token
// without the observation consumer: the surface revision names the request
// and the surface shows it only when the request's context was taken at that
// token, never at the one with the consumer.
TEST(PanelSurface, PanelControlRequestOnTheTokenWithoutTheObservationConsumer) {
    ProtocolPanelControl flash;
    flash.control_id = Identifier("flash");
    flash.label = "Flash";
    flash.enabled = true;
    flash.risk_safety_classification = RiskSafetyClassification::flashing_programming;
    flash.event_kind = ProtocolPanelControlEventKind::submit_workflow_action;
    PanelHostParts parts;
    parts.controls.push_back(flash);
    // The request's context records the control as recompute_host_control_approval returns it,
    // whereas the host hands over flash as it was written above.
    const ProtocolPanelControl offered = recompute_host_control_approval(flash);

    // The revision is built up in steps. Authority record t1 and owner o1 give t1-resident-o1, and
    // the owner's number 4 adds -observation-consumer-4. A request that applies then adds
    // -approval-request-t2. The first case was taken at the token after the first step and is
    // shown; the second was taken one step later and is not, so its revision ends at the consumer.
    const struct {
        const char* name;
        std::string context_revision;
        std::string surface_revision;
        bool shown;
    } cases[] = {
        {"taken without the consumer", "t1-resident-o1", "t1-resident-o1-observation-consumer-4-approval-request-t2",
         true},
        {"taken with the consumer", "t1-resident-o1-observation-consumer-4", "t1-resident-o1-observation-consumer-4",
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ResidentRuntime runtime;
        panel_records::ApprovalRequest request;
        // t0 is neither of the two tokens under test. The first case is shown all the same, so
        // this base revision does not decide whether the request appears.
        request.base_surface_revision = panel_records::quoted("t0");
        request.panel_control_context =
            panel_records::control_context({.revision = c.context_revision, .control = offered});
        append_all(runtime, {panel_records::control_authority("t1", "assistant"), request.build("t2")});
        FakeResidentHost host;
        host.panel_parts = parts;
        const auto surface = build({.runtime = runtime, .host = &host, .owner = ResidentOwner{"o1", 4}});
        EXPECT_EQ(surface.surface_revision.text(), c.surface_revision);
        ASSERT_EQ(surface.pending_control_approval_request.has_value(), c.shown);
        // Nothing is pending in the second case, so there is no request for the checks below to
        // read.
        if (!c.shown) continue;
        EXPECT_EQ(surface.pending_control_approval_request->submission_kind,
                  ProtocolPanelApprovalSubmissionKind::panel_control);
        EXPECT_EQ(surface.pending_control_approval_request->surface_revision, surface.surface_revision);
    }
}

// What a host may contribute, each part recognisable.
PanelHostParts full_host_parts(std::optional<ProtocolPanelSetupReadiness> readiness, bool project_candidate) {
    // The control gets no risk classification or event kind, since the tests that use it look at
    // its id, its place in the list and whether it is enabled.
    PanelHostParts parts;
    ProtocolPanelControl control;
    control.control_id = Identifier("host-refresh");
    control.label = "Refresh";
    control.enabled = true;
    parts.controls.push_back(control);
    // Readiness and project candidate are the two parameters because the setup gate depends on
    // them; the other parts are the same in each case.
    if (readiness) {
        parts.setup_bootstrap.emplace();
        parts.setup_bootstrap->state_id = Identifier("setup-1");
        parts.setup_bootstrap->readiness = *readiness;
    }
    if (project_candidate) parts.project_creation_surface.emplace();
    // Most of the remaining parts are default values: the gate test checks whether a part is
    // present, not what it holds.
    parts.display_surface.emplace();
    parts.hardware_proof = ProtocolPanelHardwareProof{ProtocolPanelHardwareProofStatus::passed, {}, "proved", {}};
    parts.hardware_operations_readiness.emplace();
    parts.published_evidence_index.emplace();
    parts.resident_stage_plans.emplace();
    return parts;
}

TEST(PanelSurface, SetupGateWithholdsTheWorkflowParts) {
    struct Case {
        const char* name;
        std::optional<ProtocolPanelSetupReadiness> readiness;
        bool project_candidate;
        // Kept beside the mode because two different modes come with a closed gate.
        bool gate_open;
        Mode mode;
    };
    // The gate is open when there is no project candidate and setup is either absent or ready.
    // Blocked and evaluating close it alike. A candidate closes it even when setup is ready, and
    // its mode wins over setup_configuration_required when both apply.
    const std::vector<Case> cases = {
        {"no_setup", {}, false, true, Mode::request_queued_planning},
        {"setup_ready", ProtocolPanelSetupReadiness::ready, false, true, Mode::request_queued_planning},
        {"setup_blocked", ProtocolPanelSetupReadiness::blocked, false, false, Mode::setup_configuration_required},
        {"setup_evaluating", ProtocolPanelSetupReadiness::evaluating, false, false, Mode::setup_configuration_required},
        {"candidate_beats_setup", ProtocolPanelSetupReadiness::blocked, true, false, Mode::project_candidate},
        {"candidate_beats_ready_setup", ProtocolPanelSetupReadiness::ready, true, false, Mode::project_candidate},
    };
    ResidentRuntime runtime;
    // A planned run gives the surface something to withhold: a start action, a workflow context
    // and a mode of its own.
    append_all(runtime, {run_event(1, "run-1", L::planned)});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FakeResidentHost host;
        host.panel_parts = full_host_parts(c.readiness, c.project_candidate);
        const auto surface = build({.runtime = runtime, .host = &host});

        EXPECT_EQ(surface.mode, c.mode);
        EXPECT_EQ(surface.headline, panel_status_texts(c.mode, std::nullopt).headline);
        const std::vector<std::string> open_controls = {"action-start-run-1", "host-refresh",
                                                        "control-authority-handoff-to-assistant"};
        const std::vector<std::string> closed_controls = {"host-refresh", "control-authority-handoff-to-assistant"};
        // A closed gate removes the run's start action but keeps the host's control, which may be
        // needed to finish the setup, and the handoff. The order is fixed: run actions, host
        // controls, authority controls.
        EXPECT_EQ(control_ids(surface), c.gate_open ? open_controls : closed_controls);
        // With the gate closed no control is primary; host-refresh does not move up to take the
        // place of the start action.
        EXPECT_EQ(surface.primary_control_id,
                  c.gate_open ? std::optional<std::string>("action-start-run-1") : std::nullopt);
        EXPECT_EQ(surface.workflow_context.has_value(), c.gate_open);
        EXPECT_EQ(surface.display_surface.has_value(), c.gate_open);
        EXPECT_EQ(surface.hardware_operations_readiness.has_value(), c.gate_open);
        EXPECT_EQ(surface.resident_stage_plans.has_value(), c.gate_open);
        // The host's other parts stand whatever the gate says.
        EXPECT_EQ(surface.setup_bootstrap.has_value(), c.readiness.has_value());
        EXPECT_EQ(surface.project_creation_surface.has_value(), c.project_candidate);
        EXPECT_TRUE(surface.hardware_proof);
        EXPECT_TRUE(surface.published_evidence_index);
        ASSERT_TRUE(surface.state_freshness);
        EXPECT_EQ(surface.state_freshness->status, ProtocolPanelStateFreshnessStatus::clean);
    }
}

TEST(PanelSurface, HostPartsMustKeepToTheProjectionsProject) {
    // The project is optional because a card without one is a case of its own, distinct from a
    // card that names the wrong one.
    const auto card = [](std::optional<std::string> project_id) {
        ProtocolPanelChannelCard c;
        c.card_id = Identifier("card-1");
        c.project_id = std::move(project_id);
        return c;
    };
    struct Case {
        const char* name;
        std::optional<std::string> host_project;
        std::optional<std::string> setup_project;
        std::vector<std::optional<std::string>> cards;
        bool conflict;
    };
    // Setup and cards follow different rules. A setup without a project id is accepted under p1,
    // but one that names a project must match the projection exactly, even when the projection has
    // none. Cards are compared strictly both ways: a card without a project conflicts under p1,
    // and a card for p1 conflicts when the projection has no project. One bad card is enough, as
    // p1 followed by p2 shows.
    const std::vector<Case> cases = {
        {"same_project_everywhere", "p1", "p1", {"p1", "p1"}, false},
        {"setup_without_project_id", "p1", std::nullopt, {}, false},
        {"no_project_anywhere", std::nullopt, std::nullopt, {std::nullopt}, false},
        {"setup_names_another_project", "p1", "p2", {}, true},
        {"setup_names_a_project_the_projection_lacks", std::nullopt, "p1", {}, true},
        {"card_names_another_project", "p1", std::nullopt, {"p1", "p2"}, true},
        {"card_without_project_under_a_project", "p1", std::nullopt, {std::nullopt}, true},
        {"card_with_project_under_none", std::nullopt, std::nullopt, {"p1"}, true},
    };
    ResidentRuntime runtime;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FakeResidentHost host;
        // The projection takes its project from the host, so this value is what the setup and the
        // cards are measured against.
        host.project_id = c.host_project;
        PanelHostParts parts;
        parts.setup_bootstrap.emplace();
        // Ready setup keeps the gate open; otherwise the display surface would be withheld and the
        // presence check at the end would fail for a reason unrelated to projects.
        parts.setup_bootstrap->readiness = ProtocolPanelSetupReadiness::ready;
        parts.setup_bootstrap->project = ProtocolPanelSetupProject{{}, {}, c.setup_project};
        parts.display_surface.emplace();
        for (const auto& project : c.cards) parts.display_surface->channel_cards.push_back(card(project));
        host.panel_parts = parts;

        const auto surface = build_panel_surface({.runtime = runtime, .host = &host}, Identifier("workflow-panel"));
        if (c.conflict) {
            // Setup and card conflicts give the same error pair, so a caller cannot tell from it
            // which part disagreed.
            EXPECT_EQ(surface, std::unexpected(ResidentErrorPair{
                                   "panel_project_scope", "target panel setup contains conflicting project scopes"}));
        } else {
            ASSERT_TRUE(surface);
            EXPECT_TRUE(surface->display_surface);
        }
    }
}

TEST(PanelSurface, HostSeesThisBuildsValuesAndItsRefusalEndsTheBuild) {
    ResidentRuntime runtime;
    append_all(runtime, {run_event(1, "run-1", L::active), interaction_event(2, "i1", "run-1", {"ok"})});
    FakeResidentHost host;
    host.project_id = "project-1";
    const ResidentDispatchContext context{
        .runtime = runtime, .host = &host, .owner = ResidentOwner{"owner-1", 4}, .live = false};
    const auto surface = build(context);

    ASSERT_EQ(host.panel_inputs.size(), 1u);
    const PanelHostInput& input = host.panel_inputs[0];
    // The host is given the address of the very runtime in the context, not a copy.
    EXPECT_EQ(input.runtime, &runtime);
    EXPECT_EQ(input.surface_id, "workflow-panel");
    // The host sees the final revision, the same token that the finished surface carries, so the
    // token must be settled before the host is asked.
    EXPECT_EQ(input.surface_revision, surface.surface_revision.text());
    EXPECT_EQ(input.projection.project_id, "project-1");
    ASSERT_EQ(input.current_interactions.size(), 1u);
    EXPECT_EQ(input.current_interactions[0].interaction_id, "i1");
    EXPECT_EQ(input.owner, (ResidentOwner{"owner-1", 4}));
    // No connection-authority runtime, so no connection records.
    EXPECT_FALSE(input.connection_overview);
    EXPECT_FALSE(input.connection_bindings);
    // The parts come from the journal and the owner: token-2 follows the second and last event,
    // then owner-1 and its number 4 are added.
    EXPECT_EQ(surface.surface_revision.text(), "token-2-resident-owner-1-observation-consumer-4");

    // With one, the host gets both records of the projection's project; a
    // foreign project's are built from the fallback snapshot.
    ConnectionAuthorityRuntime authority;
    // The authority's scope is project-9 while the host still reports project-1, which makes it
    // the foreign project and forces the fallback.
    authority.base_snapshot.scope = {Identifier("project-9"), std::nullopt};
    // Cleared so that index 0 below is the input of the next build and not the one already
    // checked.
    host.panel_inputs.clear();
    build({.runtime = runtime, .host = &host, .authority_runtime = &authority});
    ASSERT_EQ(host.panel_inputs.size(), 1u);
    ASSERT_TRUE(host.panel_inputs[0].connection_overview);
    EXPECT_EQ(host.panel_inputs[0].connection_overview->project_id, "project-1");
    // The fallback keeps the projection's project id but marks the authority as unavailable and
    // lists no bindings, so nothing of project-9 is passed on as project-1.
    EXPECT_TRUE(host.panel_inputs[0].connection_overview->authority_unavailable);
    ASSERT_TRUE(host.panel_inputs[0].connection_bindings);
    EXPECT_TRUE(host.panel_inputs[0].connection_bindings->bindings.empty());
    // Without a project in the projection there is nothing to build the records for, so the
    // overview stays empty although an authority runtime is present.
    host.project_id.reset();
    build({.runtime = runtime, .host = &host, .authority_runtime = &authority});
    // The list was not cleared after the previous build, so the newest input is the last one.
    EXPECT_FALSE(host.panel_inputs.back().connection_overview);

    // Set last, because from here on a build with this host ends in the error. The pair comes back
    // unchanged and no partial surface is returned.
    host.panel_parts = ResidentHostError{"host_field", "the host says no"};
    EXPECT_EQ(build_panel_surface(context, Identifier("workflow-panel")),
              std::unexpected(ResidentErrorPair{"host_field", "the host says no"}));
}

TEST(PanelSurface, LiveCaptureBlocksTheHostsSensitiveControls) {
    ResidentRuntime runtime;
    FakeResidentHost host;
    host.panel_parts = full_host_parts(std::nullopt, false);
    // The fake treats just this control as sensitive to a live capture; it is the one that
    // full_host_parts contributes.
    host.live_capture_sensitive_controls = {"host-refresh"};
    host.block_message = "Stop recording first.";

    const auto idle = build({.runtime = runtime, .host = &host});
    // Outside a live capture the host is not even asked about its controls, so the sensitive list
    // has no effect on the idle surface.
    EXPECT_TRUE(host.asked_controls.empty());
    ASSERT_EQ(control_ids(idle).front(), "host-refresh");
    EXPECT_TRUE(idle.controls.front().enabled);

    const auto live = build({.runtime = runtime, .host = &host, .live = true});
    ASSERT_EQ(control_ids(live).front(), "host-refresh");
    // The control stays in its place and is disabled, with the host's message as the reason, so
    // the user can see why it cannot be used.
    EXPECT_FALSE(live.controls.front().enabled);
    EXPECT_EQ(live.controls.front().reason_or_blocker, "Stop recording first.");
    // Going live changes the revision although the journal has not moved, so the idle and live
    // surfaces can be told apart by their tokens.
    EXPECT_TRUE(live.surface_revision.text().ends_with("-observation-live-capture-started"));
}

TEST(PanelSurface, UserMessageIsTheNewestNoticeWithText) {
    ResidentRuntime runtime;
    // Going from newest to oldest: n-other belongs to run-2, n-blank is empty once trimmed, and
    // n-old remains. Its text loses the outer spaces, so " Done " becomes "Done". Only run-1 has a
    // run event, which keeps it the current run despite the notice for run-2.
    append_all(runtime, {run_event(1, "run-1", L::active), notice_event(2, "n-old", "run-1", " Done "),
                         notice_event(3, "n-blank", "run-1", "   "), notice_event(4, "n-other", "run-2", "Other run")});
    const auto surface = build({.runtime = runtime});
    ASSERT_TRUE(surface.user_message);
    EXPECT_EQ(*surface.user_message,
              (ProtocolPanelUserMessage{ProtocolPanelUserMessageLevel::info, "Done", Identifier("n-old"),
                                        Identifier("run-1"), std::nullopt}));

    // Two runs and no terminal result: no current run, so no message.
    ResidentRuntime two_runs;
    append_all(two_runs, {run_event(1, "run-1", L::active), run_event(2, "run-2", L::active),
                          notice_event(3, "n-1", "run-1", "Hello")});
    // The notice has text and names a run of this runtime, yet it is not shown: messages are
    // chosen for the current run, and two active runs leave none.
    EXPECT_FALSE(build({.runtime = two_runs}).user_message);
}

}  // namespace
