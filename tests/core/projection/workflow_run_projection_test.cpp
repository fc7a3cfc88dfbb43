/*
 * Takes journals the whole way to a ProjectionEnvelope: the events are folded into a state, and
 * build_workflow_run_projection turns that state and a fixed header into the view. The tests check
 * which category wins, which actions are offered, which groups are listed, and how terminal runs,
 * resource waits and failed commands show up. Action and group lists are compared as vectors, so
 * their order is part of what is expected.
 */
#include "core/projection/workflow_run_projection.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/support/event_builder.h"

namespace {

using L = LifecycleStateName;
using C = ProjectionViewCategory;
using G = ProjectionGroup;

ProjectionEnvelope project(const std::vector<EventEnvelope>& journal) {
    WorkflowRunProjectionState state;
    for (const auto& event : journal) apply_event(state, event);
    // The watermark rev-7 is a fallback. It shows up in the envelope when no event has been
    // applied; otherwise the token of the last applied event takes its place.
    return build_workflow_run_projection(state, ProjectionHeader{"proj-1", "epoch-1", "rev-7", {}, {}, {}, {}});
}

EventEnvelope run(int seq, std::string id, L next) {
    return EventBuilder(EventFamily::run, "run.changed").run(std::move(id)).next(next).build(seq);
}

std::vector<std::string> action_ids(const ProjectionEnvelope& envelope) {
    std::vector<std::string> ids;
    for (const auto& action : envelope.action_controls) ids.push_back(action.action_id);
    return ids;
}

TEST(WorkflowRunProjection, CategoryActionsAndGroups) {
    InteractionRequest request;
    request.interaction_id = "ix-1";
    request.workflow_run_id = "run-1";
    // Sequence numbers 9 and 8 keep the ids of these two shared events apart from those of the run
    // events in the table; an event with a repeated id would be skipped.
    const auto visible = EventBuilder(EventFamily::interaction, "interaction.visible")
                             .object(ObjectType::interaction, "ix-1")
                             .interaction_request(request)
                             .next(L::visible)
                             .build(9);
    StageResult blocked_result;
    // The result status has to agree with the next state below, or the stage would not be
    // projected and could not block the run.
    blocked_result.status = StageResultStatus::blocked;
    const auto blocked_stage = EventBuilder(EventFamily::stage, "stage.changed")
                                   .run("run-1")
                                   .object(ObjectType::stage, "st-1")
                                   .stage_result(blocked_result)
                                   .next(L::blocked)
                                   .build(8);
    struct Case {
        const char* name;
        std::vector<EventEnvelope> journal;
        C category;
        std::vector<std::string> actions;
        std::vector<G> groups;
    };
    // The run inserted last sets the category and the actions, so a planned run-2 hides an active
    // run-1. A visible interaction or a blocked stage outranks an active run in the category but
    // leaves the run's actions in place. Waiting for resources shares its category with planned,
    // yet offers no start action and adds the progress group. The actions group is listed in just
    // those rows that have actions.
    const std::vector<Case> cases = {
        {"empty", {}, C::ready_idle, {}, {G::identity_ordering}},
        {"planned",
         {run(1, "run-1", L::planned)},
         C::request_queued_planning,
         {"action-start-run-1"},
         {G::identity_ordering, G::current_lifecycle, G::actions_interactions}},
        {"active",
         {run(1, "run-1", L::active)},
         C::run_active,
         {"action-cancel-run-1", "action-interrupt-run-1"},
         {G::identity_ordering, G::current_lifecycle, G::actions_interactions}},
        {"later_inserted_run_wins",
         {run(1, "run-1", L::active), run(2, "run-2", L::planned)},
         C::request_queued_planning,
         {"action-start-run-2"},
         {G::identity_ordering, G::current_lifecycle, G::actions_interactions}},
        {"visible_interaction_beats_active",
         {run(1, "run-1", L::active), visible},
         C::waiting_for_interaction,
         {"action-cancel-run-1", "action-interrupt-run-1"},
         {G::identity_ordering, G::current_lifecycle, G::actions_interactions}},
        {"blocked_stage_beats_active",
         {run(1, "run-1", L::active), blocked_stage},
         C::blocked,
         {"action-cancel-run-1", "action-interrupt-run-1"},
         {G::identity_ordering, G::current_lifecycle, G::actions_interactions}},
        {"control_pending",
         {run(1, "run-1", L::control_pending)},
         C::lifecycle_control_pending,
         {},
         {G::identity_ordering, G::current_lifecycle}},
        {"starting", {run(1, "run-1", L::starting)}, C::run_starting, {}, {G::identity_ordering, G::current_lifecycle}},
        {"waiting_for_resources",
         {run(1, "run-1", L::waiting_for_resources)},
         C::request_queued_planning,
         {},
         {G::identity_ordering, G::current_lifecycle, G::progress_resource}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto envelope = project(c.journal);
        EXPECT_EQ(envelope.projection_kind, c.category);
        EXPECT_EQ(action_ids(envelope), c.actions);
        EXPECT_EQ(envelope.groups, c.groups);
    }
}

TEST(WorkflowRunProjection, EmptyStateCopiesHeader) {
    const auto envelope = project({});
    EXPECT_EQ(envelope.projection_id, "proj-1");
    EXPECT_EQ(envelope.runtime_session_or_epoch, "epoch-1");
    EXPECT_EQ(envelope.source_watermark, "rev-7");
    EXPECT_TRUE(envelope.request_run_correlation.empty());
    EXPECT_FALSE(envelope.command_result_correlation);
}

TEST(WorkflowRunProjection, TerminalRunDisablesActions) {
    const auto passed =
        EventBuilder(EventFamily::run, "run.passed").run("run-1").next(L::passed).reason(ReasonKind::worker).build(1);
    const auto envelope = project({passed});
    EXPECT_EQ(envelope.projection_kind, C::terminal_result);
    // A terminal run lists three actions, more than the one of a planned run or the two of an
    // active one, and each is disabled with the run's state as the reason.
    ASSERT_EQ(envelope.action_controls.size(), 3u);
    for (const auto& action : envelope.action_controls) {
        EXPECT_EQ(action.enabled_state, ActionEnabledState::disabled);
        EXPECT_EQ(action.reason_or_blocker, "workflow run is terminal: Passed");
    }
    ASSERT_EQ(envelope.terminal_results.size(), 1u);
    EXPECT_EQ(envelope.terminal_results[0].result_id, "terminal-result-run-1");
    EXPECT_EQ(envelope.groups.back(), G::explanation);
    // Comes from the applied event and replaces the rev-7 of the header.
    EXPECT_EQ(envelope.source_watermark, "token-1");
    EXPECT_EQ(lifecycle_state_text(L::waiting_for_resources), "WaitingForResources");
}

TEST(WorkflowRunProjection, ResourceWaitAndBlockers) {
    const auto failed = [](int seq, std::string command, std::optional<std::string> reason) {
        EventBuilder builder(EventFamily::command, "command.failed");
        builder.parent_event(std::move(command)).run("run-1");
        // A missing reason leaves the event without any reason metadata, which differs from a
        // reason whose text is blank; the test needs both.
        if (reason) builder.reason(ReasonKind::worker, *reason);
        return builder.build(seq);
    };
    const auto rejected = EventBuilder(EventFamily::command, "command.rejected")
                              .parent_event("cmd-r")
                              .reason(ReasonKind::rejection, "not allowed")
                              .build(5);
    // Four commands give two blockers. cmd-a has no reason and cmd-b has nothing but whitespace,
    // so neither is shown; cmd-c and the rejection have a text and are.
    const auto envelope = project({run(1, "run-1", L::waiting_for_resources), failed(2, "cmd-a", std::nullopt),
                                   failed(3, "cmd-b", "  \t"), failed(4, "cmd-c", "disk full"), rejected});
    ASSERT_EQ(envelope.progress_resources.size(), 1u);
    EXPECT_EQ(envelope.progress_resources[0].progress_resource_id, "progress-resource-run-1-scheduler-wait");
    ASSERT_EQ(envelope.blocker_policies.size(), 2u);
    EXPECT_EQ(envelope.blocker_policies[0].blocker_id, "blocker-command-cmd-c");
    // cmd-c is correlated with a run, so its blocker points there. The rejected command below has
    // no run to point to and falls back to the command's own event, cmd-r.
    EXPECT_EQ(envelope.blocker_policies[0].correlation_target, (ObjectReference{ObjectType::workflow_run, "run-1"}));
    EXPECT_EQ(envelope.blocker_policies[1].summary, "Command rejected");
    EXPECT_EQ(envelope.blocker_policies[1].correlation_target, (ObjectReference{ObjectType::event, "cmd-r"}));
    // The rejection came later but does not count as the last command result, so the correlation
    // stays with cmd-c.
    EXPECT_EQ(envelope.command_result_correlation, (ObjectReference{ObjectType::event, "cmd-c"}));
}

}  // namespace
