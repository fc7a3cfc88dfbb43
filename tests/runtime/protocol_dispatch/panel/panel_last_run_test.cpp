/*
 * Checks how the panel's view of the last run is derived from the event journal: which run ended
 * last, its summary, one entry per stage, and the console reference to show. Most tests append
 * events to a RunJournal and then pass on a copy of its journal, often with a projection built
 * from the same runtime. Both are needed to pick the last run, because a terminal event counts
 * only if the projection also holds a terminal result for its run. The summary found that way then
 * selects the run whose stage entries are built. The helper functions make events, stage results
 * and expected references.
 */
#include "runtime/protocol_dispatch/panel/panel_last_run.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "core/projection/workflow_run_projection.h"
#include "runtime/resident/resident_dispatch_context.h"
#include "runtime/resident/resident_runtime.h"
#include "tests/support/event_builder.h"
#include "tests/support/files.h"

namespace {

using Kind = ProtocolPanelConsoleReferenceKind;

// A resident runtime fed one event at a time, and the projection envelope
// the panel would build over it.
class RunJournal {
public:
    // Gives the event the next sequence number before appending it, so a test's order of calls is
    // the journal's order, oldest first.
    EventEnvelope add(const EventBuilder& builder) { return add(builder.build(++sequence_)); }
    // Returns the event so that a test can later compare its ordering token with the one in a
    // summary or stage entry.
    EventEnvelope add(EventEnvelope event) {
        EXPECT_TRUE(runtime.append(event));
        return event;
    }
    // Uses up a sequence number but does not append, which leaves room to edit fields the builder
    // does not set. The caller passes the edited event to add before making further events, so
    // that numbers and journal order stay in step.
    EventEnvelope next(const EventBuilder& builder) { return builder.build(++sequence_); }

    // Builds a new projection on each call from the state at that moment. An envelope kept by a
    // test does not follow later events and must be fetched again after an append.
    ProjectionEnvelope envelope() const {
        auto header = build_projection_header(ResidentDispatchContext{.runtime = runtime});
        EXPECT_TRUE(header.has_value());
        return runtime.read_state(
            [&](const WorkflowRunProjectionState& state) { return build_workflow_run_projection(state, *header); });
    }
    // A copy of the journal, detached from the runtime; like the envelope it shows only what had
    // been appended when it was taken.
    std::vector<EventEnvelope> journal() const { return runtime.clone_journal(); }
    std::optional<ProtocolPanelRunSummary> summary() const { return find_last_run_summary(journal(), envelope()); }

    // Public because the console run selection takes the runtime itself besides the journal and
    // the envelope.
    ResidentRuntime runtime;

private:
    int sequence_ = 0;
};

// The worker reason is essential. Without it the projection records no terminal result, and the
// run would not count as ended although its state is passed.
EventBuilder run_passed(const std::string& run) {
    return EventBuilder(EventFamily::run, "run.passed")
        .run(run)
        .next(LifecycleStateName::passed)
        .reason(ReasonKind::worker, "all stages passed");
}

// Meant for canceled and failed: any state other than canceled is sent as run.failed with a worker
// reason, while a cancellation gets a control reason.
EventBuilder run_ended(const std::string& run, LifecycleStateName state) {
    const bool canceled = state == LifecycleStateName::canceled;
    return EventBuilder(EventFamily::run, canceled ? "run.canceled" : "run.failed")
        .run(run)
        .next(state)
        .reason(canceled ? ReasonKind::control : ReasonKind::worker, "ended");
}

EventBuilder run_active(const std::string& run) {
    return EventBuilder(EventFamily::run, "run.started").run(run).next(LifecycleStateName::active);
}

// Leaves the completion time, references and diagnostics at their defaults, so a test sets just
// the fields its case depends on.
StageResult stage_result(std::string kind, StageResultStatus status, std::optional<std::string> summary = {}) {
    StageResult result;
    result.stage_kind = std::move(kind);
    result.status = status;
    result.summary = std::move(summary);
    return result;
}

// Ties the result to its run and also to a stage object. The stage object supplies the stage id,
// and a result without one makes no stage entry.
EventBuilder stage_event(const std::string& run, const std::string& stage, StageResult result) {
    return EventBuilder(EventFamily::stage, "stage.result")
        .run(run)
        .object(ObjectType::stage, stage)
        .stage_result(std::move(result));
}

// The location is optional because a missing one is a case of its own: such an artifact can never
// become a console reference.
StageArtifactReference artifact(std::string id, std::string kind, std::optional<std::string> location,
                                std::optional<std::string> summary = {}) {
    return StageArtifactReference{std::move(id), std::move(kind), std::move(location), std::move(summary), {}};
}

StageLogReference log_entry(std::string id, std::optional<std::string> location,
                            std::optional<std::string> summary = {}) {
    return StageLogReference{std::move(id), "console", std::move(location), std::move(summary)};
}

// Fills a complete expected reference so that equality covers each field. The source watermark
// stays unset, which means a reference carrying one by mistake would not compare equal.
ProtocolPanelConsoleReference reference(std::string id, Kind kind, std::string location, std::string run,
                                        std::optional<std::string> stage, std::optional<std::string> summary = {}) {
    ProtocolPanelConsoleReference r;
    r.reference_id = Identifier(std::move(id));
    r.reference_kind = kind;
    r.location = std::move(location);
    r.summary = std::move(summary);
    r.workflow_run_id = std::move(run);
    r.stage_id = std::move(stage);
    return r;
}

// Text made only of digits is read as milliseconds and written as nanoseconds with a prefix.
// Anything else, including a number that does not fit 64 bits, comes back unchanged and without
// the prefix.
TEST(CompletedAtNormalisation, DigitsThatFitSixtyFourBitsBecomeNanoseconds) {
    struct Case {
        const char* name;
        std::string text;
        std::string expected;
    };
    // The limit applies to the milliseconds after leading zeros are dropped, not to the result. So
    // 007 becomes 7 and then 7000000, and 18446744073709551615 still gains its six zeros although
    // the nanoseconds no longer fit 64 bits. One more, 18446744073709551616, is left as it was.
    // Zero stays a single 0 rather than a row of zeros.
    const std::vector<Case> cases = {
        {"leading zeros go", "007", "unix-nanos:7000000"},
        {"milliseconds of a date", "1767000000123", "unix-nanos:1767000000123000000"},
        {"largest value", "18446744073709551615", "unix-nanos:18446744073709551615000000"},
        {"largest value behind zeros", "00018446744073709551615", "unix-nanos:18446744073709551615000000"},
        {"zero", "0", "unix-nanos:0"},
        {"only zeros", "000", "unix-nanos:0"},
        {"one above the largest", "18446744073709551616", "18446744073709551616"},
        {"twenty digits above the largest", "99999999999999999999", "99999999999999999999"},
        {"twenty-one digits", "100000000000000000000", "100000000000000000000"},
        {"plus sign", "+5", "+5"},
        {"minus sign", "-5", "-5"},
        {"letter", "12a", "12a"},
        {"space", " 12", " 12"},
        {"date text", "2026-12-29T08:00:00Z", "2026-12-29T08:00:00Z"},
        {"empty", "", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(normalize_completed_at(c.text), c.expected) << c.name;
}

// An empty journal and a journal whose only run is still active are both normal states and give an
// absent summary, not an error.
TEST(LastRunSummary, NoTerminalRunGivesNone) {
    RunJournal journal;
    EXPECT_EQ(journal.summary(), std::nullopt);
    journal.add(run_active("run-a"));
    EXPECT_EQ(journal.summary(), std::nullopt);
    EXPECT_EQ(newest_terminal_run_id(journal.journal(), journal.envelope()), std::nullopt);
}

// Collects the parts of a summary from different events of one run: stage kinds from a plan,
// completion time from a stage result, reason, token and evidence from the terminal event. Newer
// events of other runs are mixed in to show that none of them leaks into it.
TEST(LastRunSummary, ComesFromTheNewestTerminalEventWhoseRunHasAResult) {
    RunJournal journal;
    auto plan = [&](std::vector<std::string> kinds, std::vector<ObjectReference> correlation) {
        EventEnvelope event = journal.next(EventBuilder(EventFamily::run, "run.planned"));
        // Replaces whatever correlation the builder made, so each plan decides exactly which
        // objects it names and in which order.
        event.object_correlation = std::move(correlation);
        event.workflow_run_stage_plan = WorkflowRunStagePlan{"plan", std::move(kinds)};
        journal.add(std::move(event));
    };
    // This older plan must lose to the next one for the same run, so its "report" stage may not
    // appear in the expected stage kinds.
    plan({"flash", "verify", "report"}, {{ObjectType::workflow_run, "run-a"}});
    // The newest plan naming the run counts, wherever the run stands in its
    // correlation; another run's newer plan does not.
    plan({"flash", "verify"}, {{ObjectType::workflow_request, "request-1"}, {ObjectType::workflow_run, "run-a"}});
    plan({"erase"}, {{ObjectType::workflow_run, "run-b"}});
    auto done = stage_result("flash", StageResultStatus::passed);
    // The terminal event brings no time of its own, so the summary falls back to this one:
    // 1767000000123 milliseconds with six zeros added.
    done.completed_at = "1767000000123";
    journal.add(stage_event("run-a", "s1", done));
    auto evidence = ObjectReference{ObjectType::evidence, "evidence-1"};
    // Keeps the appended event, because the summary must carry this event's token and not that of
    // the two newer run.passed events below.
    const auto ended = journal.add(run_passed("run-a").evidence(evidence));
    // Newer terminal events that must not count: a run the projection never
    // ended (no worker reason, so no terminal result), and an event whose
    // first run has no result even though its second one does.
    journal.add(EventBuilder(EventFamily::run, "run.passed").run("run-b").next(LifecycleStateName::passed));
    journal.add(
        EventBuilder(EventFamily::run, "run.passed").run("run-c").run("run-a").next(LifecycleStateName::passed));

    const auto envelope = journal.envelope();
    // Confirms the setup: the projection holds one ended run, so the newer terminal events have no
    // result to match.
    ASSERT_EQ(envelope.terminal_results.size(), 1u);
    EXPECT_EQ(newest_terminal_run_id(journal.journal(), envelope), "run-a");

    ProtocolPanelRunSummary expected;
    expected.stage_kinds = {"flash", "verify"};
    expected.workflow_run_id = "run-a";
    expected.terminal_state = TerminalState::passed;
    expected.reason = "all stages passed";
    expected.reason_source = TerminalReasonSource::worker;
    expected.completed_at = "unix-nanos:1767000000123000000";
    expected.ordering_token = ended.ordering_token;
    expected.evidence_or_recovery_reference = evidence;
    EXPECT_EQ(find_last_run_summary(journal.journal(), envelope), expected);
}

// The terminal event's own timestamp wins, even when it is not made of digits and so stays as
// text. Otherwise the run's stage results are searched from the newest back for one that has a
// completion time.
TEST(LastRunSummary, CompletionTimeIsTheEventsOwnElseTheNewestStageCompletion) {
    struct Case {
        const char* name;
        std::optional<std::string> event_timestamp;
        std::vector<std::optional<std::string>> stage_completions;  // oldest first
        std::optional<std::string> expected;
    };
    // In the third row the newest stage has no time, so the search passes it and takes 42, which
    // becomes 42000000; the older 41 is not reached. In the last row no source has a time, and the
    // summary exists without one.
    const std::vector<Case> cases = {
        {"event timestamp", "007", {"42"}, "unix-nanos:7000000"},
        {"event timestamp not digits", "2026-12-29T08:00:00Z", {"42"}, "2026-12-29T08:00:00Z"},
        {"newest stage completion", std::nullopt, {"41", "42", std::nullopt}, "unix-nanos:42000000"},
        {"stage completion above 64 bits", std::nullopt, {"18446744073709551616"}, "18446744073709551616"},
        {"nothing", std::nullopt, {std::nullopt}, std::nullopt},
    };
    for (const auto& c : cases) {
        RunJournal journal;
        int stage = 0;
        for (const auto& completed : c.stage_completions) {
            auto result = stage_result("flash", StageResultStatus::passed);
            result.completed_at = completed;
            // Each completion goes to a stage of its own, s1, s2 and so on, so no later record
            // replaces an earlier one of the same stage.
            journal.add(stage_event("run-a", "s" + std::to_string(++stage), result));
        }
        // Another run's newer completion is not this run's.
        auto other = stage_result("flash", StageResultStatus::passed);
        // Were runs mixed up, this value would show as unix-nanos:99000000 in the rows without an
        // event timestamp, most plainly in the one that expects nothing.
        other.completed_at = "99";
        journal.add(stage_event("run-b", "s1", other));
        auto ended = journal.next(run_passed("run-a"));
        // Assigned in each row, also when the value is absent, so the row alone decides whether
        // the event has a timestamp.
        ended.timestamp = c.event_timestamp;
        journal.add(ended);

        const auto summary = journal.summary();
        ASSERT_TRUE(summary) << c.name;
        EXPECT_EQ(summary->completed_at, c.expected) << c.name;
    }
}

// An entry keeps the position of its stage's first record but takes its whole content from the
// latest one. Here s1 is recorded first and again after s2, so it stays ahead of s2 while showing
// the later result.
TEST(LastRunStageResults, OneEntryPerStageInFirstSeenOrderWithItsLatestContent) {
    RunJournal journal;
    // Without a summary there is no run to list stages for, and the result is empty.
    EXPECT_TRUE(build_last_run_stage_results(journal.journal(), std::nullopt).empty());

    auto flashing = stage_result("flash", StageResultStatus::running, "flashing");
    // Set on the first s1 record only. Its absence from the final entry shows that the later
    // record replaces the earlier one and that fields are not merged.
    flashing.stage_adapter_identity.stage_adapter_display_name = "Probe";
    journal.add(stage_event("run-a", "s1", flashing));
    auto verify = stage_result("verify", StageResultStatus::passed, "verified");
    journal.add(stage_event("run-a", "s2", verify));
    auto flashed = stage_result("flash", StageResultStatus::passed, "flashed");
    flashed.diagnostics = StageDiagnosticSummary{};
    flashed.diagnostics->warning_count = 2;
    const auto latest_s1 = journal.add(stage_event("run-a", "s1", flashed));
    // Not part of the list: another run's stage, a result with no stage and
    // a stage record with no result.
    journal.add(stage_event("run-b", "s3", verify));
    journal.add(EventBuilder(EventFamily::stage, "stage.result").run("run-a").stage_result(verify));
    journal.add(EventBuilder(EventFamily::stage, "stage.started").run("run-a").object(ObjectType::stage, "s4"));
    journal.add(run_passed("run-a"));

    const auto summary = journal.summary();
    ASSERT_TRUE(summary);
    const auto entries = build_last_run_stage_results(journal.journal(), summary);
    // Checked fatally, because both entries are indexed below. Two means that the other run's
    // stage and the two incomplete records were left out.
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].stage_id, "s1");
    EXPECT_EQ(entries[0].stage_kind, "flash");
    EXPECT_EQ(entries[0].status, StageResultStatus::passed);
    EXPECT_EQ(entries[0].summary, "flashed");
    EXPECT_EQ(entries[0].stage_adapter_display_name, std::nullopt) << "the latest record's content, not merged";
    EXPECT_EQ(entries[0].diagnostics, flashed.diagnostics);
    EXPECT_EQ(entries[0].ordering_token, latest_s1.ordering_token);
    EXPECT_EQ(entries[1].stage_id, "s2");
    EXPECT_EQ(entries[1].summary, "verified");
}

// The status changes only when both conditions hold: the run was canceled and the stage's latest
// record says running. Then the stage's own summary gives way to the fixed one as well. A finished
// stage keeps its result, and a failed run leaves a running stage as it was recorded.
TEST(LastRunStageResults, AStageStillRunningWhenItsRunWasCanceledShowsCanceled) {
    struct Case {
        const char* name;
        LifecycleStateName run_end;
        StageResultStatus stage_status;
        StageResultStatus expected_status;
        std::optional<std::string> expected_summary;
    };
    const std::vector<Case> cases = {
        {"running in a canceled run", LifecycleStateName::canceled, StageResultStatus::running,
         StageResultStatus::canceled, std::string(canceled_stage_summary)},
        {"passed in a canceled run", LifecycleStateName::canceled, StageResultStatus::passed, StageResultStatus::passed,
         "own summary"},
        {"running in a failed run", LifecycleStateName::failed, StageResultStatus::running, StageResultStatus::running,
         "own summary"},
    };
    for (const auto& c : cases) {
        RunJournal journal;
        journal.add(stage_event("run-a", "s1", stage_result("flash", c.stage_status, "own summary")));
        journal.add(run_ended("run-a", c.run_end));
        const auto summary = journal.summary();
        ASSERT_TRUE(summary) << c.name;
        const auto entries = build_last_run_stage_results(journal.journal(), summary);
        ASSERT_EQ(entries.size(), 1u) << c.name;
        EXPECT_EQ(entries[0].status, c.expected_status) << c.name;
        EXPECT_EQ(entries[0].summary, c.expected_summary) << c.name;
    }
}

// Each kind is tried over the whole run before the next: an older stage's
// HTML page beats a newer stage's log, while each stage entry keeps its own
// best reference.
TEST(ConsoleReference, KindsAreTriedInOrderAcrossTheWholeJournal) {
    RunJournal journal;
    auto page = stage_result("flash", StageResultStatus::passed);
    page.artifact_references = {artifact("page", "console_html", "/out/console.html")};
    journal.add(stage_event("run-a", "s1", page));
    auto text = stage_result("verify", StageResultStatus::passed);
    text.log_references = {log_entry("log", "/out/verify-console.log")};
    journal.add(stage_event("run-a", "s2", text));
    // A newer run's page is not this run's.
    journal.add(stage_event("run-b", "s1", page));
    journal.add(run_passed("run-a"));

    // The log of s2 is newer, yet the page of s1 is chosen, because logs are considered only after
    // the whole run has been searched for HTML. The run id in the result also rules out run-b,
    // which uses the same page and the same stage id.
    EXPECT_EQ(find_console_reference(journal.journal(), "run-a"),
              reference("page", Kind::html_document, "/out/console.html", "run-a", "s1"));
    const auto entries = build_last_run_stage_results(journal.journal(), journal.summary());
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].console_reference, reference("page", Kind::html_document, "/out/console.html", "run-a", "s1"));
    // Within its own entry s2 has no page to offer, so its log is the best reference there.
    EXPECT_EQ(entries[1].console_reference, reference("log", Kind::text_log, "/out/verify-console.log", "run-a", "s2"));
    // A run that no event names gives no reference.
    EXPECT_EQ(find_console_reference(journal.journal(), "run-c"), std::nullopt);
}

// Puts real log files on disk, since a log below workflow/runtime is accepted or refused by the
// run named at its start, which a location alone cannot show.
class StageConsoleChain : public ::testing::Test {
protected:
    void SetUp() override {
        // The two files differ in the run their first line names: this one belongs to run-a, the
        // run all cases ask for, and the other does not.
        test_support::write_file(logs_ / "workflow/runtime/flash.log", "Run: run-a\nflashing\n");
        test_support::write_file(logs_ / "workflow/runtime/verify.log", "Run: run-other\n");
    }
    std::string path(const char* relative) const { return (logs_ / relative).string(); }
    // A member, so the folder outlives SetUp and is still there when the test reads the logs.
    test_support::TempFolder logs_{"panel-last-run"};
};

// The order of preference within a stage is an HTML artifact, the log the diagnostics name, the
// newest other log, evidence, and last an artifact of any other kind. Later items in a list count
// as newer. A candidate that cannot be shown is passed over, and the search goes on with the next.
TEST_F(StageConsoleChain, Cases) {
    // Location and summary are padded on purpose; the expected reference has both trimmed, and it
    // takes over the watermark unchanged.
    StageEvidenceReference evidence{"ev", "report", "  reports/result.json ", " checked ", "watermark-3"};
    // Built by a lambda that is called at once, so the watermark can be added to the helper's
    // result and the variable can still be const.
    const auto evidence_ref = [&] {
        auto r = reference("ev", Kind::structured_evidence, "reports/result.json", "run-a", "s1", "checked");
        r.source_watermark = "watermark-3";
        return r;
    }();
    struct Case {
        const char* name;
        StageResult result;
        std::optional<ProtocolPanelConsoleReference> expected;
    };
    std::vector<Case> cases;
    // Each case starts from the same passed flash result, and the edit adds only the references
    // that matter to it.
    auto add = [&](const char* name, auto edit, std::optional<ProtocolPanelConsoleReference> expected) {
        StageResult result = stage_result("flash", StageResultStatus::passed);
        edit(result);
        cases.push_back({name, std::move(result), std::move(expected)});
    };

    // The newest artifact a3 has a location of white space only, so a2 is next. Its kind
    // html_document counts as HTML just as html does.
    add(
        "newest HTML artifact; a blank location is passed over",
        [](StageResult& r) {
            r.artifact_references = {artifact("a1", "html", "/out/a1.html"),
                                     artifact("a2", "html_document", "/out/a2.html"), artifact("a3", "html", " \t")};
        },
        reference("a2", Kind::html_document, "/out/a2.html", "run-a", "s1"));
    add(
        "HTML before a log",
        [](StageResult& r) {
            r.log_references = {log_entry("l1", "/out/console.log")};
            r.artifact_references = {artifact("a1", "html", "/out/a1.html")};
        },
        reference("a1", Kind::html_document, "/out/a1.html", "run-a", "s1"));
    // By age alone l3 would win. The diagnostics point at l2, which therefore comes first.
    add(
        "the log the diagnostics name comes before newer logs",
        [](StageResult& r) {
            r.log_references = {log_entry("l1", "/out/one.log"), log_entry("l2", "/out/two.log"),
                                log_entry("l3", "/out/three.log")};
            r.diagnostics = StageDiagnosticSummary{};
            r.diagnostics->source_log_reference_id = "l2";
        },
        reference("l2", Kind::text_log, "/out/two.log", "run-a", "s1"));
    // The named l2 has a relative location and cannot be used. The choice then goes by age, to l3,
    // and the case does not end without a reference.
    add(
        "a named log that cannot be shown falls back to the newest",
        [](StageResult& r) {
            r.log_references = {log_entry("l1", "/out/one.log"), log_entry("l2", "relative.log"),
                                log_entry("l3", "/out/three.log")};
            r.diagnostics = StageDiagnosticSummary{};
            r.diagnostics->source_log_reference_id = "l2";
        },
        reference("l3", Kind::text_log, "/out/three.log", "run-a", "s1"));
    // The padding is a no-break space and an ideographic space, so trimming has to cover Unicode
    // white space and not just ASCII. A summary that is blank after trimming becomes absent
    // instead of empty.
    add(
        "a log is trimmed, its blank summary dropped",
        [](StageResult& r) { r.log_references = {log_entry("l1", "\u00a0/out/one.log\u3000", "  ")}; },
        reference("l1", Kind::text_log, "/out/one.log", "run-a", "s1"));
    add(
        "a runtime log that begins with this run's line",
        [&](StageResult& r) { r.log_references = {log_entry("flash", path("workflow/runtime/flash.log"), " Flash ")}; },
        reference("flash", Kind::text_log, path("workflow/runtime/flash.log"), "run-a", "s1", "Flash"));
    // The file exists and its location is absolute, but its first line names run-other. With no
    // other log in the stage, the search moves on to evidence.
    add(
        "a runtime log of another run gives way to evidence",
        [&](StageResult& r) {
            r.log_references = {log_entry("verify", path("workflow/runtime/verify.log"))};
            r.evidence_references = {evidence};
        },
        evidence_ref);
    // Neither log is usable, and since the stage has no evidence or artifact either, there is no
    // reference at all.
    add(
        "a relative log location is never a console, even a runtime log's",
        [&](StageResult& r) {
            r.log_references = {log_entry("l1", "workflow/runtime/flash.log"), log_entry("l2", "logs/console.log")};
        },
        std::nullopt);
    // Taken newest first, the blank location is passed over and the log of run-other is refused.
    // The oldest item is left, and its relative location is accepted, which a log's would not be.
    add(
        "evidence needs no absolute location, but a runtime log it names must match",
        [&](StageResult& r) {
            StageEvidenceReference wrong_run{"ev-2", "report", path("workflow/runtime/verify.log"), {}, {}};
            StageEvidenceReference blank{"ev-3", "report", "   ", {}, {}};
            r.evidence_references = {evidence, wrong_run, blank};
        },
        evidence_ref);
    // The kind "HTML" in capitals is not treated as an HTML page, so elf is offered as a plain
    // artifact. It beats bin because it stands later in the list.
    add(
        "an artifact of another kind comes last, newest first",
        [](StageResult& r) {
            r.artifact_references = {artifact("bin", "firmware", "/out/fw.bin"),
                                     artifact("elf", "HTML", "/out/fw.elf", " image ")};
        },
        reference("elf", Kind::artifact, "/out/fw.elf", "run-a", "s1", "image"));
    add(
        "nothing with a location",
        [](StageResult& r) { r.artifact_references = {artifact("bin", "firmware", std::nullopt)}; }, std::nullopt);

    for (const auto& c : cases) {
        // Asks for the stage's reference directly, without a journal, so a failure here points at
        // the choice within one stage and not at the search through events.
        EXPECT_EQ(stage_console_reference("run-a", "s1", c.result), c.expected) << c.name;
        // The same record alone in a journal gives the same reference.
        RunJournal journal;
        journal.add(stage_event("run-a", "s1", c.result));
        // The journal has no event that ends the run, so finding a reference does not depend on
        // the run being over.
        EXPECT_EQ(find_console_reference(journal.journal(), "run-a"), c.expected) << c.name;
    }
}

// A single requested run is used as it stands. Several requested runs must all have ended before
// one is chosen, and with none requested the newest ended run is taken.
TEST(ConsoleRun, ChosenFromTheRequestedRunsOrTheNewestEndedOne) {
    RunJournal journal;
    journal.add(run_passed("run-a"));
    journal.add(run_active("run-b"));
    auto envelope = journal.envelope();
    // Confirms that the projection lists both runs as requested, since the next check relies on
    // there being more than one.
    ASSERT_EQ(envelope.request_run_correlation.size(), 2u);
    // run-a has already ended, but it is not offered while run-b is still going.
    EXPECT_EQ(select_console_run(journal.runtime, journal.journal(), envelope), std::nullopt)
        << "one of two runs still active";

    journal.add(run_ended("run-b", LifecycleStateName::failed));
    envelope = journal.envelope();
    // The newest ended run is chosen whatever its outcome: the failed run-b comes before the
    // passed run-a.
    EXPECT_EQ(select_console_run(journal.runtime, journal.journal(), envelope), "run-b")
        << "both ended: the newest ended";

    auto one = envelope;
    one.request_run_correlation = {{ObjectType::workflow_request, "request-1"}, {ObjectType::workflow_run, "run-x"}};
    // No event in the journal names run-x, which shows that a lone requested run is returned
    // without looking for its end. The workflow_request beside it does not count as a run.
    EXPECT_EQ(select_console_run(journal.runtime, journal.journal(), one), "run-x")
        << "exactly one requested run, whatever its state";

    auto none = envelope;
    none.request_run_correlation = {{ObjectType::workflow_request, "request-1"}};
    EXPECT_EQ(select_console_run(journal.runtime, journal.journal(), none), "run-b")
        << "no requested run: the newest ended";
    // The journal still holds both terminal events. Once the projection has no terminal results,
    // neither of them counts and no run is chosen.
    none.terminal_results.clear();
    EXPECT_EQ(select_console_run(journal.runtime, journal.journal(), none), std::nullopt);
}

}  // namespace
