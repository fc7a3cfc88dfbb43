/*
 * Checks what an append does to the runtime's two sides, the journal and the state folded from it.
 * A repeated ordering token is refused before either changes. A repeated event id under a new
 * token still lengthens the journal but leaves the folded state where it was, and the health
 * report then says the state has not caught up.
 */
#include "runtime/resident/resident_runtime.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/event_builder.h"

namespace {

TEST(ResidentRuntime, RepeatedOrderingTokenIsRefusedAndChangesNothing) {
    ResidentRuntime runtime;
    const auto first = EventBuilder(EventFamily::run, "run.changed")
                           .token("t1")
                           .run("run-1")
                           .next(LifecycleStateName::planned)
                           .build(1);
    ASSERT_TRUE(runtime.append(first));
    const auto clash = EventBuilder(EventFamily::run, "run.changed")
                           .token("t1")
                           .run("run-2")
                           .next(LifecycleStateName::active)
                           .build(2);
    // The refusal comes back as a value, so the checks below can go on to the journal, the folded
    // state, the run lookup and polling, where a half-made append would show.
    EXPECT_EQ(runtime.append(clash),
              std::unexpected(JournalAppendError{"ordering token `t1` is already in the journal"}));
    EXPECT_EQ(runtime.clone_journal(), (std::vector<EventEnvelope>{first}));
    runtime.read_state([](const WorkflowRunProjectionState& state) {
        EXPECT_EQ(state.objects.size(), 1u);
        EXPECT_EQ(state.applied_event_ids.size(), 1u);
        EXPECT_EQ(state.source_watermark, "t1");
    });
    EXPECT_EQ(runtime.find_run_state("run-2"), std::nullopt);
    // The filter asks for events after `t1`, so a stored clash would turn up here.
    EXPECT_TRUE(runtime.poll_journal_events(EventFilter{"t1", {}, {}, {}}).empty());

    // A repeated event id under a new token is journalled but not folded again.
    auto again = first;
    again.ordering_token = "t2";
    EXPECT_TRUE(runtime.append(again));
    EXPECT_EQ(runtime.clone_journal().size(), 2u);
    EXPECT_EQ(runtime.source_watermark(), "t1");
}

TEST(ResidentRuntime, HealthFoldsTheJournalAgain) {
    ResidentRuntime runtime;
    // An empty journal has no watermark and counts as caught up.
    EXPECT_EQ(runtime.inspect_projection_health(), (ProjectionHealthReport{std::nullopt, true}));
    const auto event = EventBuilder(EventFamily::run, "run.changed").run("run-1").build(1);
    ASSERT_TRUE(runtime.append(event));
    EXPECT_EQ(runtime.inspect_projection_health(), (ProjectionHealthReport{"token-1", true}));
    auto repeated_id = event;
    repeated_id.ordering_token = "token-2";
    ASSERT_TRUE(runtime.append(repeated_id));
    // The journal ends at token-2 while the fold stays at token-1, hence false.
    EXPECT_EQ(runtime.inspect_projection_health(), (ProjectionHealthReport{"token-1", false}));
}

}  // namespace
