/*
 * Feeds stage, interaction and notice events through apply_event and checks what they leave in a
 * WorkflowRunProjectionState. Small helpers build the events, fold applies them in order to a
 * fresh state, and the tests compare the objects, interactions and notices that result. The tables
 * pair events that project with near misses whose ids, status or transition do not fit together;
 * those must add no entry to the list under test.
 */
#include <gtest/gtest.h>

#include <vector>

#include "core/projection/workflow_run_projection_state.h"
#include "tests/support/event_builder.h"

namespace {

using L = LifecycleStateName;

// The state starts empty on each call, so a result depends on the given journal alone, and each
// event sees what the ones before it left behind.
WorkflowRunProjectionState fold(const std::vector<EventEnvelope>& journal) {
    WorkflowRunProjectionState state;
    for (const auto& event : journal) apply_event(state, event);
    return state;
}

StageResult stage_result(StageResultStatus status) {
    StageResult result;
    result.stage_kind = "build";
    result.status = status;
    return result;
}

TEST(WorkflowRunFamilySteps, Stages) {
    struct Case {
        const char* name;
        EventEnvelope event;
        // The state the projected stage must have; nullopt means that the event must not create an
        // object.
        std::optional<L> state;
    };
    // Returns the builder rather than a finished event, so that a row can still add to it, as
    // two_stages does with a second stage before build.
    const auto stage = [](StageResultStatus status, L next) {
        return EventBuilder(EventFamily::stage, "stage.changed")
            .run("run-1")
            .object(ObjectType::stage, "stage-1")
            .stage_result(stage_result(status))
            .next(next);
    };
    // An event projects when its result status agrees with the next state and it names one stage
    // and a run. Passed with a next state of running disagrees, stage-1 together with s2 is
    // ambiguous, and the last row has no run, so these three leave no object.
    const std::vector<Case> cases = {
        {"blocked", stage(StageResultStatus::blocked, L::blocked).build(1), L::blocked},
        {"not_applicable", stage(StageResultStatus::not_applicable, L::not_applicable).build(1), L::not_applicable},
        {"status_disagrees", stage(StageResultStatus::passed, L::running).build(1), std::nullopt},
        {"two_stages", stage(StageResultStatus::running, L::running).object(ObjectType::stage, "s2").build(1),
         std::nullopt},
        {"no_run",
         EventBuilder(EventFamily::stage, "stage.changed")
             .object(ObjectType::stage, "stage-1")
             .stage_result(stage_result(StageResultStatus::running))
             .next(L::running)
             .build(1),
         std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto state = fold({c.event});
        ASSERT_EQ(state.objects.size(), c.state ? 1u : 0u);
        if (!c.state) continue;
        EXPECT_EQ(state.objects[0].kind, ProjectedObjectKind::stage);
        EXPECT_EQ(state.objects[0].object_id, "stage-1");
        EXPECT_EQ(state.objects[0].state, *c.state);
        EXPECT_FALSE(state.objects[0].terminal);
    }
    // One stage id under two runs is one object.
    auto first = stage(StageResultStatus::running, L::running).build(1);
    // Sequence number 2 gives this event an id of its own; with the id of the first event it would
    // be skipped as a repeat and the stage would stay running.
    auto other_run = EventBuilder(EventFamily::stage, "stage.changed")
                         .run("run-2")
                         .object(ObjectType::stage, "stage-1")
                         .stage_result(stage_result(StageResultStatus::passed))
                         .next(L::passed)
                         .build(2);
    const auto state = fold({first, other_run});
    ASSERT_EQ(state.objects.size(), 1u);
    EXPECT_EQ(state.objects[0].state, L::passed);
}

InteractionRequest request(std::string id) {
    InteractionRequest r;
    r.interaction_id = std::move(id);
    r.workflow_run_id = "run-1";
    r.prompt = "Continue?";
    return r;
}

// The correlated object is ix-1 in every case, so passing another request_id makes an event whose
// request and object name different interactions.
EventBuilder interaction(std::string transition, L next, std::string request_id = "ix-1") {
    EventBuilder builder(EventFamily::interaction, std::move(transition));
    builder.object(ObjectType::interaction, "ix-1").interaction_request(request(std::move(request_id))).next(next);
    return builder;
}

TEST(WorkflowRunFamilySteps, InteractionTransitions) {
    struct Case {
        const char* name;
        EventEnvelope event;
        bool projected;
        std::optional<std::string> selected;
        // Set just for withdrawals that project, since these are the rows in which the object gets
        // a terminal outcome.
        std::optional<TerminalReasonSource> withdrawn_by;
    };
    // The interaction id given to answer is not compared with the object: the answered row passes
    // "other" and still selects "yes". An answered event without an answer is dropped. A
    // withdrawal needs a known reason after its last dot, so abort projects with command as its
    // source, while an empty suffix and "later" do not.
    const std::vector<Case> cases = {
        {"visible", interaction("interaction.visible", L::visible).build(1), true, {}, {}},
        {"answered", interaction("interaction.answered", L::answered).answer("other", "yes").build(1), true, "yes", {}},
        {"resolved", interaction("interaction.resolved", L::resolved).answer("ix-1", "no").build(1), true, "no", {}},
        {"answered_without_answer", interaction("interaction.answered", L::answered).build(1), false, {}, {}},
        {"withdrawn_abort",
         interaction("interaction.withdrawn.abort", L::withdrawn).build(1),
         true,
         {},
         TerminalReasonSource::command},
        {"withdrawn_bare", interaction("interaction.withdrawn.", L::withdrawn).build(1), false, {}, {}},
        {"withdrawn_unknown", interaction("interaction.withdrawn.later", L::withdrawn).build(1), false, {}, {}},
        {"other_transition", interaction("interaction.hidden", L::visible).build(1), false, {}, {}},
        {"request_names_other", interaction("interaction.visible", L::visible, "ix-9").build(1), false, {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto state = fold({c.event});
        ASSERT_EQ(state.interactions.size(), c.projected ? 1u : 0u);
        ASSERT_EQ(state.objects.size(), c.projected ? 1u : 0u);
        if (!c.projected) continue;
        const auto& projection = state.interactions[0];
        EXPECT_EQ(projection.selected_response_id, c.selected);
        EXPECT_EQ(projection.state, c.event.state_delta->next_state);
        // The interaction carries its own copy of the lifecycle object, which must equal the one
        // in the object list after the event.
        EXPECT_EQ(projection.object, state.objects[0]);
        EXPECT_EQ(projection.request, *c.event.interaction_request);
        ASSERT_EQ(projection.object.terminal.has_value(), c.withdrawn_by.has_value());
        if (c.withdrawn_by) {
            EXPECT_EQ(projection.object.terminal->terminal_state, TerminalState::withdrawn);
            EXPECT_EQ(projection.object.terminal->reason_source, *c.withdrawn_by);
        }
    }
}

// The interaction entry and its lifecycle object can part ways. The withdrawal gives the object an
// outcome and so freezes it, while the later visible event still updates the state of the
// interaction entry.
TEST(WorkflowRunFamilySteps, WithdrawnInteractionStillTakesLaterProjection) {
    const auto state = fold({
        interaction("interaction.withdrawn.abort", L::withdrawn).reason(ReasonKind::control, "aborted").build(1),
        interaction("interaction.visible", L::visible).build(2),
    });
    ASSERT_EQ(state.interactions.size(), 1u);
    EXPECT_EQ(state.interactions[0].state, L::visible);
    EXPECT_EQ(state.objects[0].state, L::withdrawn);
    EXPECT_EQ(state.objects[0].terminal->reason, "aborted");
}

TEST(WorkflowRunFamilySteps, Notices) {
    const auto notice = [](std::optional<std::string> stage_id) {
        return WorkflowDisplayNotice{"n-1", "run-1", std::move(stage_id), "Flashing"};
    };
    // The stage id goes into the notice alone; a row that wants the stage correlated as well has
    // to add the object itself.
    const auto base = [&](std::optional<std::string> stage_id) {
        EventBuilder builder(EventFamily::notice, "notice.displayed");
        builder.object(ObjectType::notice, "n-1").run("run-1").notice(notice(std::move(stage_id)));
        return builder;
    };
    struct Case {
        const char* name;
        EventEnvelope event;
        bool projected;
    };
    // A notice that names a stage needs that same stage among the event's objects: s-1 with s-1
    // projects, s-1 with nothing or with s-2 does not. Without a stage id in the notice,
    // correlated stages are ignored, even two of them. The run in the notice must match the
    // correlated run in either case.
    const std::vector<Case> cases = {
        {"without_stage", base(std::nullopt).build(1), true},
        {"without_stage_ignores_stages",
         base(std::nullopt).object(ObjectType::stage, "a").object(ObjectType::stage, "b").build(1), true},
        {"with_stage", base("s-1").object(ObjectType::stage, "s-1").build(1), true},
        {"stage_not_correlated", base("s-1").build(1), false},
        {"stage_differs", base("s-1").object(ObjectType::stage, "s-2").build(1), false},
        {"run_differs",
         EventBuilder(EventFamily::notice, "notice.displayed")
             .object(ObjectType::notice, "n-1")
             .run("run-2")
             .notice(notice(std::nullopt))
             .build(1),
         false},
        {"other_transition",
         EventBuilder(EventFamily::notice, "notice.hidden")
             .object(ObjectType::notice, "n-1")
             .run("run-1")
             .notice(notice(std::nullopt))
             .build(1),
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto state = fold({c.event});
        ASSERT_EQ(state.notices.size(), c.projected ? 1u : 0u);
        if (!c.projected) continue;
        EXPECT_EQ(state.notices[0], (NoticeProjection{"n-1", "run-1", "Flashing", c.event.display_notice->stage_id,
                                                      TraceContext{"trace-1", std::nullopt, std::nullopt}}));
    }
}

}  // namespace
