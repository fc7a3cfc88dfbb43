/*
 * Checks how a journal of events folds into a WorkflowRunProjectionState, mainly for run and
 * command events. Events are built with EventBuilder and applied in order, and the tests then look
 * at the objects with their terminal outcomes, the command results, the applied ids and the
 * watermark. Order matters throughout: entries keep the place of their first event, an object with
 * an outcome stops changing, and an event id counts once. classify_run_transition and
 * replay_projection are tested directly, without going through fold.
 */
#include "core/projection/workflow_run_projection_state.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/support/event_builder.h"

namespace {

using L = LifecycleStateName;

// The unnamed namespace gives this helper internal linkage, so other test files can define a fold
// of their own without a clash at link time.
WorkflowRunProjectionState fold(const std::vector<EventEnvelope>& journal) {
    WorkflowRunProjectionState state;
    for (const auto& event : journal) apply_event(state, event);
    return state;
}

// Carries no reason metadata, so it can move a run to any state but cannot give it a terminal
// outcome. The event id and the ordering token follow seq, as event-1 and token-1 do for 1.
EventEnvelope run_event(int seq, L next, std::string transition = "run.changed") {
    return EventBuilder(EventFamily::run, std::move(transition)).run("run-1").next(next).build(seq);
}

// Adds the reason that an outcome depends on. With just a kind given, the reason text is the
// builder's default, "because", which the outcome rows rely on.
EventEnvelope run_end(int seq, L next, ReasonKind kind, std::string transition) {
    return EventBuilder(EventFamily::run, std::move(transition)).run("run-1").next(next).reason(kind).build(seq);
}

struct TerminalCase {
    const char* name;
    L next;
    ReasonKind kind;
    const char* transition;
    // Set together with source or not at all: the test reads source whenever state has a value.
    // Both empty means that the run must stay without an outcome.
    std::optional<TerminalState> state;
    std::optional<TerminalReasonSource> source;
};

TEST(WorkflowRunFold, TerminalOutcomeRows) {
    using S = TerminalState;
    using R = TerminalReasonSource;
    // The next state decides which reason kinds can end a run, and the transition then decides the
    // source. In these rows passed and failed accept worker, interrupted accepts control, and
    // canceled accepts control or terminal. Lost and timed_out accept terminal, but need a
    // transition that is recognized too: run.oops still fails a run with worker as its source, yet
    // gives a lost run no outcome.
    const std::vector<TerminalCase> cases = {
        {"passed_worker", L::passed, ReasonKind::worker, "run.passed", S::passed, R::worker},
        {"passed_terminal_kind", L::passed, ReasonKind::terminal, "run.passed", {}, {}},
        {"failed_deadline", L::failed, ReasonKind::worker, "run.terminated.deadline_expired", S::failed, R::timeout},
        {"failed_plain", L::failed, ReasonKind::worker, "run.failed", S::failed, R::worker},
        {"failed_unknown", L::failed, ReasonKind::worker, "run.oops", S::failed, R::worker},
        {"failed_control_kind", L::failed, ReasonKind::control, "run.failed", {}, {}},
        {"interrupted_control", L::interrupted, ReasonKind::control, "run.oops", S::interrupted, R::command},
        {"interrupted_worker_kind", L::interrupted, ReasonKind::worker, "run.interrupted", {}, {}},
        {"canceled_control_unknown", L::canceled, ReasonKind::control, "run.oops", S::canceled, R::command},
        {"canceled_terminal_client", L::canceled, ReasonKind::terminal, "run.terminated.client_disconnected",
         S::canceled, R::client_session},
        {"canceled_worker_kind", L::canceled, ReasonKind::worker, "run.canceled", {}, {}},
        {"lost_unknown", L::lost, ReasonKind::terminal, "run.oops", {}, {}},
        {"lost_shutdown", L::lost, ReasonKind::terminal, "run.terminated.runtime_shutdown", S::lost,
         R::runtime_shutdown},
        {"lost_control_kind", L::lost, ReasonKind::control, "run.terminated.runtime_shutdown", {}, {}},
        {"timed_out_unknown", L::timed_out, ReasonKind::terminal, "run.oops", {}, {}},
        {"timed_out_shutdown", L::timed_out, ReasonKind::terminal, "run.terminated.runtime_shutdown", S::timed_out,
         R::runtime_shutdown},
        {"timed_out_worker_kind", L::timed_out, ReasonKind::worker, "run.terminated.deadline_expired", {}, {}},
        {"active_never_terminal", L::active, ReasonKind::worker, "run.passed", {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto state = fold({run_end(1, c.next, c.kind, c.transition)});
        ASSERT_EQ(state.objects.size(), 1u);
        const auto& run = state.objects[0];
        // The lifecycle state follows the event even in the rows without an outcome; a kind that
        // does not fit holds back the outcome alone.
        EXPECT_EQ(run.state, c.next);
        EXPECT_EQ(run.kind, ProjectedObjectKind::workflow_run);
        ASSERT_EQ(run.terminal.has_value(), c.state.has_value());
        if (c.state) {
            EXPECT_EQ(run.terminal->terminal_state, *c.state);
            EXPECT_EQ(run.terminal->reason_source, *c.source);
            EXPECT_EQ(run.terminal->reason, "because");
        }
    }
}

TEST(WorkflowRunFold, OutcomeCarriesEvidenceAndNeedsReasonMetadata) {
    auto ended = EventBuilder(EventFamily::run, "run.passed")
                     .run("run-1")
                     .next(L::passed)
                     .reason(ReasonKind::worker, "all green")
                     .evidence(ObjectReference{ObjectType::evidence, "ev-1"})
                     .build(1);
    auto state = fold({ended});
    ASSERT_TRUE(state.objects[0].terminal);
    EXPECT_EQ(state.objects[0].terminal->reason, "all green");
    EXPECT_EQ(state.objects[0].terminal->evidence_or_recovery_reference,
              (ObjectReference{ObjectType::evidence, "ev-1"}));

    // The same transition and next state as above, but without a reason, so the run reads passed
    // and still has no outcome.
    state = fold({run_event(1, L::passed, "run.passed")});
    EXPECT_FALSE(state.objects[0].terminal);
}

TEST(WorkflowRunFold, ClassifyRunTransition) {
    using T = TerminationReason;
    // Four short names are matched whole, and passed and failed both count as normal completion.
    // Everything else needs the prefix run.terminated. followed by an exact, case-sensitive reason
    // name: abort matches, while Abort, an empty suffix and an unknown word give nullopt.
    const std::vector<std::pair<std::string, std::optional<T>>> cases = {
        {"run.passed", T::normal_completion},
        {"run.failed", T::normal_completion},
        {"run.canceled", T::abort},
        {"run.interrupted", T::abort},
        {"run.terminated.normal_completion", T::normal_completion},
        {"run.terminated.abort", T::abort},
        {"run.terminated.deadline_expired", T::deadline_expired},
        {"run.terminated.client_disconnected", T::client_disconnected},
        {"run.terminated.transport_closed", T::transport_closed},
        {"run.terminated.interaction_lost", T::interaction_lost},
        {"run.terminated.executor_failed", T::executor_failed},
        {"run.terminated.resident_draining", T::resident_draining},
        {"run.terminated.service_replaced", T::service_replaced},
        {"run.terminated.runtime_shutdown", T::runtime_shutdown},
        {"run.terminated.", std::nullopt},
        {"run.terminated.Abort", std::nullopt},
        {"run.terminated.later", std::nullopt},
        {"run.started", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& [text, expected] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(classify_run_transition(text), expected);
    }
}

// The passed outcome of event 2 freezes the run, so neither the return to active nor the later
// failure changes its state or its outcome.
TEST(WorkflowRunFold, TerminalObjectIsFrozen) {
    const auto state = fold({
        run_event(1, L::active),
        run_end(2, L::passed, ReasonKind::worker, "run.passed"),
        run_event(3, L::active),
        run_end(4, L::failed, ReasonKind::worker, "run.failed"),
    });
    ASSERT_EQ(state.objects.size(), 1u);
    EXPECT_EQ(state.objects[0].state, L::passed);
    EXPECT_EQ(state.objects[0].terminal->terminal_state, TerminalState::passed);
    // Events that leave a frozen object alone are still applied, so the watermark moves on to the
    // fourth event.
    EXPECT_EQ(state.source_watermark, "token-4");

    // Without an outcome the object still follows later events.
    const auto open = fold({run_end(1, L::passed, ReasonKind::terminal, "run.passed"), run_event(2, L::active)});
    EXPECT_EQ(open.objects[0].state, L::active);
}

TEST(WorkflowRunFold, CorrelationMustNameOneObjectOfTheType) {
    // Two ids of the wanted type are ambiguous, so this event creates no object for either run.
    // The next one also names two objects, but a single run among them, and the stage does not
    // count for a run event.
    auto two_runs = EventBuilder(EventFamily::run, "run.changed").run("run-1").run("run-2").next(L::active).build(1);
    auto mixed = EventBuilder(EventFamily::run, "run.changed")
                     .object(ObjectType::stage, "stage-1")
                     .run("run-3")
                     .next(L::planned)
                     .build(2);
    auto request = EventBuilder(EventFamily::request, "request.accepted")
                       .object(ObjectType::workflow_request, "req-1")
                       .next(L::accepted)
                       .build(3);
    const auto state = fold({two_runs, mixed, request});
    ASSERT_EQ(state.objects.size(), 2u);
    EXPECT_EQ(state.objects[0].object_id, "run-3");
    EXPECT_EQ(state.objects[1].kind, ProjectedObjectKind::workflow_request);
    EXPECT_EQ(state.objects[1].trace_context, (TraceContext{"trace-1", std::nullopt, std::nullopt}));
    // The ambiguous event is recorded as applied although it produced no object.
    EXPECT_EQ(state.applied_event_ids, (std::vector<std::string>{"event-1", "event-2", "event-3"}));
}

TEST(WorkflowRunFold, TwoRunsKeepInsertionOrder) {
    auto a = EventBuilder(EventFamily::run, "run.changed").run("run-a").next(L::planned).build(1);
    auto b = EventBuilder(EventFamily::run, "run.changed").run("run-b").next(L::planned).build(2);
    // Updates the existing entry for run-a; were it removed and appended again, run-b would move
    // to the front.
    auto a2 = EventBuilder(EventFamily::run, "run.changed").run("run-a").next(L::active).build(3);
    const auto state = fold({a, b, a2});
    ASSERT_EQ(state.objects.size(), 2u);
    EXPECT_EQ(state.objects[0].object_id, "run-a");
    EXPECT_EQ(state.objects[0].state, L::active);
    EXPECT_EQ(state.objects[1].object_id, "run-b");
}

struct CommandCase {
    const char* name;
    const char* transition;
    bool with_reason;
    // The class the stored result must have; nullopt means that the event must leave no command
    // result, and the remaining expectations are then not looked at.
    std::optional<CommandResultClass> stored;
    bool correlations_kept;
    std::optional<std::string> reason;
    std::optional<std::string> interaction_id;
};

TEST(WorkflowRunFold, CommandRows) {
    using C = CommandResultClass;
    // A rejection is stored just when it has a reason, while a failure is stored either way. The
    // reason survives for rejected, failed and requires_interaction, and is dropped for accepted
    // and no_change even though the event carries one. queued does not count as a result at all.
    const std::vector<CommandCase> cases = {
        {"accepted", "command.accepted", true, C::accepted, true, {}, {}},
        {"rejected", "command.rejected", true, C::rejected, false, "because", {}},
        {"rejected_without_reason", "command.rejected", false, {}, false, {}, {}},
        {"failed_with_reason", "command.failed", true, C::failed, true, "because", {}},
        {"failed_without_reason", "command.failed", false, C::failed, true, {}, {}},
        {"no_change_drops_reason", "command.no_change", true, C::no_change, true, {}, {}},
        {"requires_interaction", "command.requires_interaction", true, C::requires_interaction, true, "because",
         "ix-1"},
        {"queued_never_stored", "command.queued", true, {}, false, {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EventBuilder builder(EventFamily::command, c.transition);
        // The parent event id becomes the command id. One run and two interactions make the three
        // correlations expected below, and requires_interaction must pick the first interaction,
        // ix-1, rather than give up because there are two.
        builder.parent_event("cmd-1")
            .run("run-1")
            .object(ObjectType::interaction, "ix-1")
            .object(ObjectType::interaction, "ix-2");
        if (c.with_reason) builder.reason(ReasonKind::rejection);
        const auto state = fold({builder.build(1)});
        ASSERT_EQ(state.command_results.size(), c.stored ? 1u : 0u);
        if (!c.stored) continue;
        const auto& result = state.command_results[0];
        EXPECT_EQ(result.command_id, "cmd-1");
        EXPECT_EQ(result.result_class, *c.stored);
        EXPECT_EQ(result.correlation_ids.size(), c.correlations_kept ? 3u : 0u);
        EXPECT_EQ(result.rejection_or_blocker_reason, c.reason);
        EXPECT_EQ(result.interaction_id, c.interaction_id);
        EXPECT_EQ(result.trace_or_explanation_reference,
                  (ExplanationReference{"trace-1", ExplanationReferenceKind::trace, std::nullopt}));
        // A rejection is listed among the results but does not become the last command result, so
        // that field stays empty after a single rejected command.
        EXPECT_EQ(state.last_command_result.has_value(), *c.stored != C::rejected);
    }
}

TEST(WorkflowRunFold, CommandResultsReplaceInPlaceAndRejectionKeepsLast) {
    auto accepted = EventBuilder(EventFamily::command, "command.accepted").parent_event("cmd-1").build(1);
    auto other = EventBuilder(EventFamily::command, "command.accepted").parent_event("cmd-2").build(2);
    auto failed = EventBuilder(EventFamily::command, "command.failed").parent_event("cmd-1").build(3);
    auto rejected = EventBuilder(EventFamily::command, "command.rejected")
                        .parent_event("cmd-3")
                        .reason(ReasonKind::rejection)
                        .build(4);
    // A rejection needs a reason of kind rejection; with policy it is not stored.
    auto wrong_kind = EventBuilder(EventFamily::command, "command.rejected")
                          .parent_event("cmd-4")
                          .reason(ReasonKind::policy)
                          .build(5);
    // Without a parent event there is no command id to store the result under, so the event adds
    // nothing.
    auto no_parent = EventBuilder(EventFamily::command, "command.accepted").build(6);
    // Six events leave three results: the failure replaces the accepted entry of cmd-1 in slot 0,
    // cmd-2 and cmd-3 follow, and the last two events are dropped.
    const auto state = fold({accepted, other, failed, rejected, wrong_kind, no_parent});
    ASSERT_EQ(state.command_results.size(), 3u);
    EXPECT_EQ(state.command_results[0].command_id, "cmd-1");
    EXPECT_EQ(state.command_results[0].result_class, CommandResultClass::failed);
    EXPECT_EQ(state.command_results[1].command_id, "cmd-2");
    EXPECT_EQ(state.command_results[2].result_class, CommandResultClass::rejected);
    ASSERT_TRUE(state.last_command_result);
    // Last means the latest stored result that is not a rejection, not the final element of the
    // list. Here that is the failure of cmd-1 from event 3, which sits in slot 0.
    EXPECT_EQ(state.last_command_result->command_id, "cmd-1");
    EXPECT_EQ(state.last_command_result->result_class, CommandResultClass::failed);
}

// An explicit id overrides the one that build derives from the sequence number, so all three
// events share the id e. The second would change the state of run-1 and the third would add run-2,
// but both are skipped whole, and their tokens do not reach the watermark either.
TEST(WorkflowRunFold, RepeatedEventIdChangesNothing) {
    auto first = EventBuilder(EventFamily::run, "run.changed").id("e").token("t1").run("run-1").next(L::planned);
    auto again = EventBuilder(EventFamily::run, "run.changed").id("e").token("t2").run("run-1").next(L::active);
    auto other = EventBuilder(EventFamily::run, "run.changed").id("e").token("t3").run("run-2").next(L::active);
    const auto state = fold({first.build(1), again.build(2), other.build(3)});
    ASSERT_EQ(state.objects.size(), 1u);
    EXPECT_EQ(state.objects[0].state, L::planned);
    EXPECT_EQ(state.applied_event_ids, (std::vector<std::string>{"e"}));
    EXPECT_EQ(state.source_watermark, "t1");
}

TEST(WorkflowRunFold, ReplaySummary) {
    // With nothing applied there is no watermark, which is nullopt rather than an empty token.
    EXPECT_EQ(replay_projection({}), (ProjectionReplaySummary{std::nullopt, 0}));
    // Journal order wins over token order, and an unmatched event still counts.
    const std::vector<EventEnvelope> journal = {
        EventBuilder(EventFamily::run, "run.changed").token("b").run("run-1").next(L::planned).build(1),
        EventBuilder(EventFamily::notice, "nothing").token("a").build(2),
        EventBuilder(EventFamily::run, "run.changed").id("event-1").token("z").build(3),
    };
    // The third event repeats event-1, the id that the first one gets from build(1), so it is
    // skipped along with its token z. That leaves two applied events, and the token of the second,
    // a, is the watermark although it sorts before b.
    EXPECT_EQ(replay_projection(journal), (ProjectionReplaySummary{std::string("a"), 2}));
}

}  // namespace
