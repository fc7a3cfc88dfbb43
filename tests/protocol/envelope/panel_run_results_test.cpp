// The last run's summary and its stage results as written: which absent
// members are null and which are left out, in declaration order.
#include "protocol/envelope/panel_run_results.h"

#include <gtest/gtest.h>

#include "tests/support/write_only_cases.h"

using test_support::expect_compact;

namespace {

// The result of make is dereferenced without a check, so pass only text that makes a valid
// identifier.
Identifier id(const char* text) { return *Identifier::make(text); }
OrderingToken token(const char* text) { return *OrderingToken::make(text); }

// One summary is written twice: first with just the four members set below, then with the rest
// filled in, so the two texts differ only by what was added.
TEST(PanelRunSummary, AbsentReasonTimeAndReferenceAreNullAndNoStageKindsLeavesNoKey) {
    ProtocolPanelRunSummary summary;
    summary.workflow_run_id = id("run-7");
    summary.terminal_state = TerminalState::timed_out;
    summary.reason_source = TerminalReasonSource::runtime_startup;
    summary.ordering_token = token("0042");
    // The unset reason, time and reference keep their keys as null, while the empty stage_kinds
    // list gives no key at all.
    expect_compact(summary, R"({"workflow_run_id":"run-7","terminal_state":"timed_out","reason":null,)"
                            R"("reason_source":"runtime_startup","completed_at":null,"ordering_token":"0042",)"
                            R"("evidence_or_recovery_reference":null})");

    // Set last but written first: the text follows declaration order, not the order of assignment.
    summary.stage_kinds = {id("build"), id("flash")};
    // An empty string counts as present, so the text has "reason":"" where it had null before.
    summary.reason = "";
    summary.completed_at = "2026-12-29T05:00:00Z";
    summary.evidence_or_recovery_reference = ObjectReference{ObjectType::evidence, id("ev-1")};
    expect_compact(summary, R"({"stage_kinds":["build","flash"],"workflow_run_id":"run-7",)"
                            R"("terminal_state":"timed_out","reason":"","reason_source":"runtime_startup",)"
                            R"("completed_at":"2026-12-29T05:00:00Z","ordering_token":"0042",)"
                            R"("evidence_or_recovery_reference":{"object_type":"evidence","object_id":"ev-1"}})");
}

TEST(PanelStageResult, RequiredMembersOnlyThenOptionalsBetweenSummaryAndToken) {
    ProtocolPanelStageResult result;
    result.stage_id = id("s1");
    result.stage_kind = id("build");
    result.status = StageResultStatus::not_applicable;
    result.ordering_token = token("7");
    // Of the members left unset, only summary shows up, as null; the adapter name, console
    // reference and diagnostics leave no key.
    expect_compact(result, R"({"stage_id":"s1","stage_kind":"build","status":"not_applicable","summary":null,)"
                           R"("ordering_token":"7"})");

    result.stage_adapter_display_name = "Make";
    result.summary = "2 warnings";
    StageDiagnosticSummary diagnostics;
    // This is the largest unsigned 32-bit value, so a writer that went through a signed int would
    // not print these digits. The other diagnostics members keep their defaults and are still
    // written.
    diagnostics.warning_count = 4294967295U;
    result.diagnostics = diagnostics;
    expect_compact(result, R"({"stage_id":"s1","stage_kind":"build","status":"not_applicable",)"
                           R"("stage_adapter_display_name":"Make","summary":"2 warnings",)"
                           R"("diagnostics":{"entries":[],"error_count":0,"warning_count":4294967295,)"
                           R"("extraction_status":"complete"},"ordering_token":"7"})");

    // A console reference sits between the summary and the diagnostics, with
    // its own null location.
    ProtocolPanelConsoleReference console;
    console.reference_id = id("log-1");
    console.reference_kind = ProtocolPanelConsoleReferenceKind::text_log;
    result.console_reference = console;
    // Dropping the diagnostics removes their key again, which leaves the token directly after the
    // console reference.
    result.diagnostics.reset();
    expect_compact(result, R"({"stage_id":"s1","stage_kind":"build","status":"not_applicable",)"
                           R"("stage_adapter_display_name":"Make","summary":"2 warnings","console_reference":{)"
                           R"("reference_id":"log-1","reference_kind":"text_log","location":null},)"
                           R"("ordering_token":"7"})");
}

}  // namespace
