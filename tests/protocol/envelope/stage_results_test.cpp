// Stage results with their diagnostics and connection admission: which
// absent members are null and which are left out.
#include "protocol/envelope/stage_results.h"

#include <gtest/gtest.h>

#include "tests/support/write_only_cases.h"

using test_support::expect_compact;

namespace {

// Both identifiers are dereferenced unchecked, which is fine for these fixed words. Only the
// serial varies, so two devices differ in a single part.
DeviceIdentity usb(const char* serial) {
    return {*Identifier::make("usb"), {DeviceIdentityPart{*Identifier::make("serial"), serial}}};
}
// The JSON that usb("A") must produce, kept apart because it is expected three times below. It has
// to change together with the helper.
const std::string kUsbA = R"({"identity_kind":"usb","parts":[{"key":"serial","value":"A"}]})";

// An absent member loses its key here instead of becoming null, so a record with nothing set is
// written as {}. Counts and the status are not optional and appear even at zero.
TEST(StageDiagnostics, MinimalRecordsLeaveAbsentMembersOut) {
    expect_compact(StageDiagnostic{StageDiagnosticSeverity::warning, "unused", {}, {}, {}, {}},
                   R"({"severity":"warning","message":"unused"})");
    expect_compact(StageDiagnosticPresentation{}, "{}");
    expect_compact(StageConnectionAdmissionPresentation{}, "{}");
    StageDiagnosticSummary summary;
    summary.extraction_status = StageDiagnosticExtractionStatus::scan_limited;
    expect_compact(summary, R"({"entries":[],"error_count":0,"warning_count":0,"extraction_status":"scan_limited"})");
    // The verdict list is written even when empty, unlike the lists inside a verdict.
    expect_compact(StageConnectionAdmission{"gate", {}}, R"({"gate_code":"gate","role_verdicts":[]})");

    // The six empty values stand for the saved binding, the matched candidate, the considered
    // candidates, the diagnostic, the requiring stages and the presentation. Two of those are
    // lists, and they too are left out when empty.
    StageConnectionAdmissionRoleVerdict verdict{"ok", "uart", LinkRoleBindingPolicy::required, "c", "a", {}, {}, {}, {},
                                                {},   {}};
    expect_compact(
        verdict,
        R"({"verdict_code":"ok","role_id":"uart","binding_policy":"required","consumer_id":"c","adapter_id":"a"})");
}

TEST(StageDiagnostics, FullRecordsInDeclarationOrder) {
    // A present zero is written; the counts stay as stored, not recounted.
    expect_compact(StageDiagnostic{StageDiagnosticSeverity::error, "m", "main.c", 0, 7, "E1"},
                   R"({"severity":"error","message":"m","source_path":"main.c","line":0,"column":7,"code":"E1"})");
    StageDiagnosticSummary summary;
    summary.entries = {StageDiagnostic{StageDiagnosticSeverity::note, "n", {}, {}, {}, {}}};
    summary.error_count = 3;
    summary.warning_count = 4;
    summary.extraction_status = StageDiagnosticExtractionStatus::parse_failed;
    summary.source_log_reference_id = "log";
    // Six different letters make an exchange of any two presentation ids visible, which equal
    // values would hide.
    summary.presentation = StageDiagnosticPresentation{"s", "d", "n", "e", "o", "l"};
    expect_compact(
        summary,
        R"({"entries":[{"severity":"note","message":"n"}],"error_count":3,"warning_count":4,"extraction_status":"parse_failed",)"
        R"("source_log_reference_id":"log","presentation":{"summary_presentation_id":"s","detail_presentation_id":"d",)"
        R"("next_action_presentation_id":"n","extraction_notice_presentation_id":"e","open_log_label_presentation_id":"o",)"
        R"("source_label_presentation_id":"l"}})");

    StageConnectionAdmissionRoleVerdict verdict;
    verdict.verdict_code = "mismatch";
    verdict.role_id = "probe";
    verdict.binding_policy = LinkRoleBindingPolicy::optional;
    verdict.consumer_id = "c";
    verdict.adapter_id = "a";
    verdict.saved_binding = StageConnectionAdmissionBinding{"b", "usb", usb("A")};
    verdict.matched_candidate = StageConnectionAdmissionCandidate{"usb", usb("A")};
    // The first candidate equals the matched one and the second differs by serial alone, so losing
    // an entry or reversing the list changes the text.
    verdict.considered_candidates = {{"usb", usb("A")}, {"usb", usb("B")}};
    // The device diagnostic keeps its own rule inside the verdict: its absent transport kind and
    // detail are written as null, though the verdict drops what it lacks.
    verdict.diagnostic = DeviceBindingDiagnostic{DeviceBindingDiagnosticReason::identity_stale, "probe", "b",
                                                 std::nullopt, std::nullopt};
    verdict.requiring_stages = {{"s1", "flash"}};
    // The middle member is absent and leaves no key, so the substitutions follow the summary id
    // directly.
    verdict.presentation = StageConnectionAdmissionPresentation{
        "sp", std::nullopt, {{"port", StageConnectionAdmissionSubstitutionKind::identifier, "ttyUSB0"}}};
    // Adjacent literals are joined before the plus signs apply, so each plus inserts the shared
    // device text between two finished pieces. The second candidate is spelled out because its
    // serial is B.
    expect_compact(
        StageConnectionAdmission{"gate", {verdict}},
        R"({"gate_code":"gate","role_verdicts":[{"verdict_code":"mismatch","role_id":"probe","binding_policy":"optional",)"
        R"("consumer_id":"c","adapter_id":"a","saved_binding":{"binding_id":"b","transport_kind":"usb","identity":)" +
            kUsbA + R"(},"matched_candidate":{"transport_kind":"usb","identity":)" + kUsbA +
            R"(},"considered_candidates":[{"transport_kind":"usb","identity":)" + kUsbA +
            R"(},{"transport_kind":"usb","identity":{"identity_kind":"usb","parts":[{"key":"serial","value":"B"}]}}],)"
            R"("diagnostic":{"reason":"identity_stale","role_id":"probe","binding_id":"b","transport_kind":null,"detail":null},)"
            R"("requiring_stages":[{"stage_id":"s1","stage_kind":"flash"}],"presentation":{"summary_presentation_id":"sp",)"
            R"("substitutions":[{"key":"port","kind":"identifier","value":"ttyUSB0"}]}}]})");
}

// A result follows the opposite rule for most of its members: a missing summary, code or time is
// null. The diagnostics and the connection admission are the exceptions and lose their keys, which
// is why the text ends with log_references.
TEST(StageResults, MinimalResultWritesNullsAndEndsWithLogReferences) {
    StageResult result;
    result.stage_kind = "build";
    result.status = StageResultStatus::not_applicable;
    result.stage_adapter_identity.adapter_id = "gcc";
    expect_compact(
        result,
        R"({"stage_kind":"build","status":"not_applicable","summary":null,"failure_code":null,"exit_code":null,)"
        R"("started_at":null,"completed_at":null,"stage_adapter_identity":{"adapter_id":"gcc","target_family_id":null,)"
        R"("stage_adapter_id":null,"stage_adapter_display_name":null},"evidence_references":[],"artifact_references":[],)"
        R"("log_references":[]})");
    // One record can mix both rules: the location and summary become null while the missing
    // receipt has no key.
    expect_compact(StageArtifactReference{"a", "elf", {}, {}, {}},
                   R"({"artifact_id":"a","artifact_kind":"elf","location":null,"summary":null})");
    expect_compact(StageArtifactReceipt{12, {}, {}}, R"({"size_bytes":12})");
    // Zero use and zero capacity are real values and are written as such.
    expect_compact(ResourceRegionUsage{"flash", 0, 0}, R"({"resource_id":"flash","used_bytes":0,"capacity_bytes":0})");
    expect_compact(WorkflowDisplayNotice{"n", "run", {}, "hi"},
                   R"({"notice_id":"n","workflow_run_id":"run","stage_id":null,"message":"hi"})");
}

TEST(StageResults, FullResultWithEveryReference) {
    StageResult result;
    result.stage_kind = "flash";
    result.status = StageResultStatus::failed;
    result.summary = "s";
    result.failure_code = "f";
    // A negative exit code must keep its sign.
    result.exit_code = -1;
    result.started_at = "t0";
    result.completed_at = "t1";
    result.stage_adapter_identity = {"a", "tf", "sa", "Adapter"};
    result.evidence_references = {{"e", "k", "loc", "sum", "w"}};
    // The size is 2^64 - 1, the largest unsigned 64-bit number. Passing it through a signed
    // integer or a double on the way to the text would change its digits.
    result.artifact_references = {
        {"a1", "hex", "out.hex", "s", StageArtifactReceipt{18446744073709551615u, "m", "ff"}}};
    result.log_references = {{"l", "text", {}, {}}};
    // A default summary is present, so it is written in full with zero counts and the status
    // "complete". Being present is what matters, not having entries.
    result.diagnostics = StageDiagnosticSummary{};
    result.connection_admission = StageConnectionAdmission{"g", {}};
    expect_compact(
        result,
        R"({"stage_kind":"flash","status":"failed","summary":"s","failure_code":"f","exit_code":-1,"started_at":"t0",)"
        R"("completed_at":"t1","stage_adapter_identity":{"adapter_id":"a","target_family_id":"tf","stage_adapter_id":"sa",)"
        R"("stage_adapter_display_name":"Adapter"},"evidence_references":[{"evidence_id":"e","evidence_kind":"k",)"
        R"("location":"loc","summary":"sum","source_watermark":"w"}],"artifact_references":[{"artifact_id":"a1",)"
        R"("artifact_kind":"hex","location":"out.hex","summary":"s","artifact_receipt":{"size_bytes":18446744073709551615,)"
        R"("modified_at":"m","sha256":"ff"}}],"log_references":[{"log_id":"l","log_kind":"text","location":null,"summary":null}],)"
        R"("diagnostics":{"entries":[],"error_count":0,"warning_count":0,"extraction_status":"complete"},)"
        R"("connection_admission":{"gate_code":"g","role_verdicts":[]}})");
}

}  // namespace
