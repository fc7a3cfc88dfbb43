/*
 * Checks the read side of the projection: picking events from a journal by cursor and limit,
 * looking up entries in a folded state, and reporting on the health of a journal. Event selection
 * and health work on the raw journal, while the lookups need a state that fold has built first.
 * Results are reduced to ids or short texts, so that one comparison covers both what was found and
 * its order.
 */
#include "core/projection/workflow_run_queries.h"

#include <gtest/gtest.h>

#include <vector>

#include "protocol/envelope/resident_answers.h"
#include "tests/support/event_builder.h"

namespace {

using L = LifecycleStateName;

WorkflowRunProjectionState fold(const std::vector<EventEnvelope>& journal) {
    WorkflowRunProjectionState state;
    for (const auto& event : journal) apply_event(state, event);
    return state;
}

std::vector<std::string> ids(const std::vector<EventEnvelope>& events) {
    std::vector<std::string> out;
    for (const auto& event : events) out.push_back(event.event_id);
    return out;
}

// Sets the position and leaves the filters unset; a row that needs filters as well adds them to
// the returned cursor.
ProtocolEventCursor after(std::string token) {
    ProtocolEventCursor cursor;
    cursor.after_ordering_token = OrderingToken(std::move(token));
    return cursor;
}

// Five events whose ids and tokens follow their position; the stage of e2
// shares its id with run R so that the object filter has to look at types.
std::vector<EventEnvelope> five_events() {
    // Event 5 lists the stage before the run, so the object filter cannot stop at the first
    // reference. The run R2 in event 4 shows that R has to match as a whole id and not as a
    // prefix.
    return {
        EventBuilder(EventFamily::run, "run.changed").run("R").object(ObjectType::stage, "S").build(1),
        EventBuilder(EventFamily::stage, "stage.changed")
            .actor(EventSourceActor::worker)
            .object(ObjectType::stage, "R")
            .build(2),
        EventBuilder(EventFamily::run, "run.changed").actor(EventSourceActor::worker).run("R").build(3),
        EventBuilder(EventFamily::notice, "notice.displayed").run("R2").build(4),
        EventBuilder(EventFamily::run, "run.changed")
            .actor(EventSourceActor::scheduler)
            .object(ObjectType::stage, "S")
            .run("R")
            .build(5),
    };
}

TEST(WorkflowRunQueries, EventSelection) {
    struct Case {
        const char* name;
        ProtocolEventCursor cursor;
        // Zero is a real limit that selects nothing; nullopt stands for no limit.
        std::optional<std::size_t> limit;
        std::vector<std::string> selected;
    };
    // The cursor is taken by value, so each row changes a copy of its own. The second parameter is
    // auto because every lambda passed in has a different type.
    const auto with = [](ProtocolEventCursor cursor, auto set) {
        set(cursor);
        return cursor;
    };
    // A token that is not in the journal selects nothing instead of starting from the beginning.
    // The filters combine: after token-1 events 2 to 5 remain, the run family leaves 3 and 5, and
    // both name run R. The limit is applied after filtering, so two run events are 1 and 3, not 1
    // alone out of the first two. max_events on the cursor has no effect on this selection.
    const std::vector<Case> cases = {
        {"no_cursor", {}, {}, {"event-1", "event-2", "event-3", "event-4", "event-5"}},
        {"after_last", after("token-5"), {}, {}},
        {"after_unknown", after("token-9"), {}, {}},
        {"after_second", after("token-2"), {}, {"event-3", "event-4", "event-5"}},
        {"family", with({}, [](auto& c) { c.event_family = EventFamily::run; }), {}, {"event-1", "event-3", "event-5"}},
        {"actor", with({}, [](auto& c) { c.source_actor = EventSourceActor::worker; }), {}, {"event-2", "event-3"}},
        {"object_run_not_stage_of_same_id",
         with({},
              [](auto& c) {
                  c.object = ObjectReference{ObjectType::workflow_run, "R"};
              }),
         {},
         {"event-1", "event-3", "event-5"}},
        {"object_stage",
         with({},
              [](auto& c) {
                  c.object = ObjectReference{ObjectType::stage, "R"};
              }),
         {},
         {"event-2"}},
        {"all_filters",
         with(after("token-1"),
              [](auto& c) {
                  c.event_family = EventFamily::run;
                  c.object = ObjectReference{ObjectType::workflow_run, "R"};
              }),
         {},
         {"event-3", "event-5"}},
        {"max_events_is_not_a_limit",
         with({}, [](auto& c) { c.max_events = 1; }),
         {},
         {"event-1", "event-2", "event-3", "event-4", "event-5"}},
        {"limit_two", {}, 2, {"event-1", "event-2"}},
        {"limit_counts_selected_events",
         with({}, [](auto& c) { c.event_family = EventFamily::run; }),
         2,
         {"event-1", "event-3"}},
        {"limit_zero", {}, 0, {}},
    };
    const auto journal = five_events();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ids(select_journal_events(journal, event_filter(c.cursor), c.limit)), c.selected);
    }
    EXPECT_TRUE(select_journal_events({}, {}).empty());
}

// Token t belongs to events 1 and 3. Resuming after the first of them gives 2, 3 and 4; resuming
// after the last would give 4 alone, and a reader that had seen just event 1 would miss two
// events.
TEST(WorkflowRunQueries, RepeatedTokenResumesAfterItsFirstEvent) {
    const std::vector<EventEnvelope> journal = {
        EventBuilder(EventFamily::run, "run.changed").token("t").build(1),
        EventBuilder(EventFamily::run, "run.changed").build(2),
        EventBuilder(EventFamily::run, "run.changed").token("t").build(3),
        EventBuilder(EventFamily::run, "run.changed").build(4),
    };
    EXPECT_EQ(ids(select_journal_events(journal, event_filter(after("t")))),
              (std::vector<std::string>{"event-2", "event-3", "event-4"}));
}

InteractionRequest request(std::string id, std::string run_id) {
    InteractionRequest r;
    r.interaction_id = std::move(id);
    r.workflow_run_id = std::move(run_id);
    r.prompt = "Continue?";
    return r;
}

// One id serves the object, the request and the answer, since an event whose request names another
// interaction is not projected. The answer is always attached because an answered event without
// one is dropped.
EventEnvelope interaction(int seq, std::string id, std::string transition, L next) {
    return EventBuilder(EventFamily::interaction, std::move(transition))
        .object(ObjectType::interaction, id)
        .interaction_request(request(id, "run-1"))
        .answer(id, "yes")
        .next(next)
        .build(seq);
}

// The same run id goes into the correlation and into the notice; if they differed, the notice
// would not be projected.
EventEnvelope notice(int seq, std::string id, std::string run_id, std::string message) {
    return EventBuilder(EventFamily::notice, "notice.displayed")
        .object(ObjectType::notice, id)
        .run(run_id)
        .notice(WorkflowDisplayNotice{id, run_id, std::nullopt, std::move(message)})
        .build(seq);
}

TEST(WorkflowRunQueries, LookupsOfTheFoldedState) {
    // The sequence numbers have to stay distinct because the event ids come from them, and a
    // repeated id would be skipped by the fold. Several entries are changed later on, so the
    // lookups must give the latest content: run-1 goes from planned to active, cmd-1 from accepted
    // to failed, ix-2 from visible to answered.
    const auto state = fold({
        EventBuilder(EventFamily::request, "request.changed")
            .object(ObjectType::workflow_request, "req-1")
            .next(L::planned)
            .build(1),
        EventBuilder(EventFamily::run, "run.changed").run("run-1").next(L::planned).build(2),
        EventBuilder(EventFamily::run, "run.changed").run("run-1").next(L::active).build(3),
        EventBuilder(EventFamily::command, "command.accepted").parent_event("cmd-1").build(4),
        EventBuilder(EventFamily::command, "command.failed").parent_event("cmd-1").build(5),
        interaction(6, "ix-1", "interaction.visible", L::visible),
        interaction(7, "ix-2", "interaction.visible", L::visible),
        interaction(8, "ix-3", "interaction.visible", L::visible),
        interaction(9, "ix-2", "interaction.answered", L::answered),
        notice(10, "n-1", "run-1", "first"),
        notice(11, "n-2", "run-2", "elsewhere"),
        notice(12, "n-3", "run-1", "third"),
        notice(13, "n-1", "run-1", "first, again"),
    });

    EXPECT_EQ(find_run_state(state, "run-1"), L::active);
    EXPECT_EQ(find_run_state(state, "req-1"), std::nullopt) << "a request object is not a run";
    EXPECT_EQ(find_run_state(state, "run-9"), std::nullopt);

    const CommandResult* command = find_command_result(state, "cmd-1");
    ASSERT_NE(command, nullptr);
    EXPECT_EQ(command->result_class, CommandResultClass::failed);
    // Ids are matched whole; the prefix of an existing command id finds nothing, and that is
    // reported as a null pointer.
    EXPECT_EQ(find_command_result(state, "cmd-"), nullptr);

    std::vector<std::string> visible;
    for (const auto* r : visible_interaction_requests(state)) visible.push_back(r->interaction_id);
    // ix-2 was visible once but has been answered since, so it drops out, and the other two keep
    // their order.
    EXPECT_EQ(visible, (std::vector<std::string>{"ix-1", "ix-3"}));

    std::vector<std::string> messages;
    for (const auto* n : notices_for_run(state, "run-1")) messages.push_back(n->notice_id + ": " + n->message);
    // The second n-1 replaces the first in its old place, so the new message still comes before
    // n-3. n-2 belongs to run-2 and is left out.
    EXPECT_EQ(messages, (std::vector<std::string>{"n-1: first, again", "n-3: third"}));
    EXPECT_TRUE(notices_for_run(state, "run-9").empty());
}

TEST(WorkflowRunQueries, Health) {
    const auto event = [](int seq) { return EventBuilder(EventFamily::run, "run.changed").build(seq); };
    auto repeated_id = event(3);
    // Changes the id alone; the token stays token-3, so the reports show whether the token of a
    // repeated event reaches the watermark.
    repeated_id.event_id = "event-1";
    struct Case {
        const char* name;
        std::vector<EventEnvelope> journal;
        ProjectionHealthReport report;
    };
    // A repeated id makes the report unhealthy wherever it stands, and the repeated event does not
    // move the watermark: with the repeat last it stays at token-2, and with the repeat in the
    // middle event 4 still takes it to token-4. An empty journal is healthy and has no watermark.
    const std::vector<Case> cases = {
        {"empty", {}, {std::nullopt, true}},
        {"distinct_ids", {event(1), event(2)}, {"token-2", true}},
        {"repeated_id_last", {event(1), event(2), repeated_id}, {"token-2", false}},
        {"repeated_id_inside", {event(1), repeated_id, event(4)}, {"token-4", false}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(projection_health(c.journal), c.report);
    }
}

}  // namespace
