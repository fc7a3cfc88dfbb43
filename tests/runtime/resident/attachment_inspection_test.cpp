// The panel's derived members: attachment inspection diagnostics read from
// JSON text and found in the journal, newest first, and the state freshness
// that follows from the hardware proof.
#include "runtime/resident/attachment_inspection.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/codec_cases.h"
#include "tests/support/event_builder.h"

namespace {

// Reduces a read to one string, so a table can hold successes and failures alike. The position is
// taken out of the error text, which keeps the expected messages independent of where in the
// document the failure lies.
std::string document_outcome(const std::string& text) {
    auto r = read_protocol_backend_attachment_inspection_diagnostics_from_text(text);
    return r ? std::string("ok") : test_support::without_position(r.error().to_string());
}

// `record_count` is 2 whatever `records` holds, and documents with no record and with three still
// read, so the count is not checked against the list. `run` goes between the quotes unescaped.
std::string document(const std::string& records, const std::string& run = "r1") {
    return R"({"diagnostic_schema_version":"1","workflow_run_id":")" + run + R"(","record_count":2,"records":)" +
           records + "}";
}

// `outcome` is raw JSON, so a case can pass any kind of value. The session and the evidence counts
// are left out, which the reader accepts.
std::string record(const std::string& outcome) { return R"({"outcome":)" + outcome + R"(,"admitted_record_count":0})"; }

// Reading from text adds checks that a parsed tree cannot make: white space may follow the
// document but a second value may not, a repeated key is an error, and so is a comma before a
// closing bracket. A failure in a later record fails the whole document, so no partial list comes
// back.
TEST(AttachmentInspectionDocument, ReadFromText) {
    const std::string seven =
        "expected one of `policy_absent`, `policy_disabled`, `session_open_failed`, "
        "`admission_succeeded_close_succeeded`, `admission_succeeded_close_failed`, "
        "`admission_failed_close_succeeded`, `admission_failed_close_failed`";
    // A reported length can exceed the elements present. `["policy_absent"]` gives 2, not 1: the
    // session in second place may be missing, so the read fails only at the required count in
    // third place. With three elements the record reads, because the evidence counts in fourth
    // place may be missing too.
    const std::string with4 = "expected struct ProtocolBackendAttachmentInspectionRecord with 4 elements";
    // An outcome is a string or a one-key object holding null. A number, a boolean, a null, an
    // array and an object with a second key share the message `expected value`, whereas an
    // unlisted name gets the list of variants.
    const struct {
        const char* name;
        std::string text;
        std::string expected;
    } cases[] = {
        {"empty record list", document("[]"), "ok"},
        {"white space after the document", document("[]") + " \n\r\t\n", "ok"},
        {"a second value after it", document("[]") + " {}", "trailing characters"},
        {"array form", R"(["1","r1",0,[]])", "ok"},
        {"array form of three", R"(["1","r1",0])",
         "invalid length 3, expected struct ProtocolBackendAttachmentInspectionDiagnostics with 4 elements"},
        {"records null", document("null"), "invalid type: null, expected a sequence"},
        {"blank run", document("[]", " "), "identifier: must not be empty"},
        {"record count negative",
         R"({"diagnostic_schema_version":"1","workflow_run_id":"r","record_count":-1,"records":[]})",
         "invalid value: integer `-1`, expected u64"},
        {"record count fractional",
         R"({"diagnostic_schema_version":"1","workflow_run_id":"r","record_count":1.5,"records":[]})",
         "invalid type: floating point `1.5`, expected u64"},
        {"outcome as a string", document("[" + record(R"("admission_failed_close_failed")") + "]"), "ok"},
        {"outcome as a one-key object with spaces",
         document("[" + record(R"({ "admission_failed_close_failed" : null })") + "]"), "ok"},
        {"outcome object holding 0", document("[" + record(R"({"policy_absent":0})") + "]"),
         "invalid type: integer `0`, expected unit"},
        {"outcome object with a second key", document("[" + record(R"({"policy_absent":null,"x":null})") + "]"),
         "expected value"},
        {"outcome a number", document("[" + record("1") + "]"), "expected value"},
        {"outcome true", document("[" + record("true") + "]"), "expected value"},
        {"outcome null", document("[" + record("null") + "]"), "expected value"},
        {"outcome an array", document("[" + record("[]") + "]"), "expected value"},
        {"outcome capitalised", document("[" + record(R"("Policy_Absent")") + "]"),
         "unknown variant `Policy_Absent`, " + seven},
        {"session null reads as absent",
         document(R"([{"outcome":"policy_absent","session_id":null,"admitted_record_count":0}])"), "ok"},
        {"session empty", document(R"([{"outcome":"policy_absent","session_id":"","admitted_record_count":0}])"),
         "identifier: must not be empty"},
        {"record of the outcome alone", document(R"([["policy_absent"]])"), "invalid length 2, " + with4},
        {"record of three", document(R"([["policy_absent",null,5]])"), "ok"},
        {"record missing its count", document(R"([{"outcome":"policy_absent"}])"),
         "missing field `admitted_record_count`"},
        {"record with its outcome twice",
         document(R"([{"outcome":"policy_absent","outcome":"policy_absent","admitted_record_count":0}])"),
         "duplicate field `outcome`"},
        {"record a string", document(R"(["policy_absent"])"),
         "invalid type: string \"policy_absent\", expected struct ProtocolBackendAttachmentInspectionRecord"},
        {"three records",
         document("[" + record(R"("policy_absent")") + "," + record(R"("policy_disabled")") + "," +
                  record(R"("session_open_failed")") + "]"),
         "ok"},
        {"third record fails",
         document("[" + record(R"("policy_absent")") + "," + record(R"("policy_disabled")") + "," +
                  record(R"("closed")") + "]"),
         "unknown variant `closed`, " + seven},
        {"comma before the closing bracket", document("[" + record(R"("policy_absent")") + ",]"), "trailing comma"},
        {"evidence counts",
         document(R"([["policy_absent","s1",3,[["flash",2],{"evidence_kind":"log","record_count":1}]]])"), "ok"},
        {"evidence count of one", document(R"([["policy_absent","s1",3,[["flash"]]]])"),
         "invalid length 1, expected struct ProtocolBackendAttachmentInspectionEvidenceKindCount with 2 elements"},
        {"evidence counts an object", document(R"([["policy_absent","s1",3,{}]])"),
         "invalid type: map, expected a sequence"},
        {"not a record", "5",
         "invalid type: integer `5`, expected struct ProtocolBackendAttachmentInspectionDiagnostics"},
    };
    for (const auto& c : cases) EXPECT_EQ(document_outcome(c.text), c.expected) << c.name << ": " << c.text;

    // Two records, the first by position and the second by key, show that both forms mix in one
    // list and that each value lands in its member. In the second, the omitted session and
    // evidence counts must come back as no value and an empty list.
    auto three = read_protocol_backend_attachment_inspection_diagnostics_from_text(document(
        R"([["admission_succeeded_close_failed","s1",3,[["flash",2]]],)" + record(R"("policy_absent")") + "]"));
    ASSERT_TRUE(three) << three.error().to_string();
    ASSERT_EQ(three->records.size(), 2u);
    EXPECT_EQ(three->records[0].outcome, ProtocolBackendAttachmentInspectionOutcome::admission_succeeded_close_failed);
    EXPECT_EQ(three->records[0].session_id, "s1");
    ASSERT_EQ(three->records[0].admitted_evidence_kind_counts.size(), 1u);
    EXPECT_EQ(three->records[0].admitted_evidence_kind_counts[0].record_count, 2u);
    EXPECT_FALSE(three->records[1].session_id);
    EXPECT_TRUE(three->records[1].admitted_evidence_kind_counts.empty());
}

TEST(AttachmentInspectionDocument, NestingBudgetCountsSkippedValues) {
    // The document's object takes one level and the undeclared key's arrays
    // the rest: 127 levels in all read, the 128th fails.
    auto nested = [](int levels) {
        // The brackets balance and `x` is a key the document does not declare, so depth is the one
        // thing that can make this text fail, even though the value is skipped.
        return R"({"diagnostic_schema_version":"1","workflow_run_id":"r1","record_count":0,"records":[],"x":)" +
               std::string(static_cast<std::size_t>(levels), '[') + std::string(static_cast<std::size_t>(levels), ']') +
               "}";
    };
    // The `records` array closes before `x` opens and its level is given back; if it still
    // counted, this text would reach 128 levels and fail.
    EXPECT_EQ(document_outcome(nested(126)), "ok");
    EXPECT_EQ(document_outcome(nested(127)), "recursion limit exceeded");
}

// Builds one evidence event whose object references can sit on the event, in its extension data,
// or in both, so a case can test each place alone. `data` need not be readable, since it is stored
// as opaque text and parsed only by the search.
EventEnvelope diagnostics_event(int sequence, std::string data, BoundedExtensionSurface surface,
                                std::vector<ObjectReference> event_objects,
                                std::vector<ObjectReference> extension_objects = {},
                                std::string schema = std::string(kAttachmentInspectionDiagnosticsSchema)) {
    EventEnvelope event = EventBuilder(EventFamily::evidence, "evidence.reported").build(sequence);
    event.object_correlation = std::move(event_objects);
    event.extension_data =
        BoundedExtensionData{surface, std::move(schema), std::move(extension_objects), {}, OpaqueExtensionData(data)};
    return event;
}

// An event counts when its surface and schema match, a `workflow_run` reference on the event or in
// its extension data names the run, and its text reads as a document for that same run. Neither
// run check is enough alone: a document for `r2` on an `r1` event is passed over, and so is a
// document for `r1` on an `r2` event. A newer event that fails a check does not end the search;
// the older one is still found.
TEST(AttachmentInspectionSearch, NewestQualifyingReadableDocumentForTheRun) {
    const auto worker = BoundedExtensionSurface::worker_extension;
    const ObjectReference r1{ObjectType::workflow_run, "r1"};
    const ObjectReference r2{ObjectType::workflow_run, "r2"};
    // Shares its id with the run but not its type, so a match on the id alone would wrongly find
    // the document.
    const ObjectReference stage{ObjectType::stage, "r1"};
    // `document` gives both texts the same run and the same `record_count`, so they can be told
    // apart only by what is inside the record.
    const std::string older = document(R"([["policy_absent",null,1]])");
    const std::string newer = document(R"([["policy_disabled",null,2]])");
    // Each journal is oldest first; `found` is the admitted count of the
    // document's one record, which tells the documents apart, or -1 for none.
    const struct {
        const char* name;
        std::vector<EventEnvelope> journal;
        int found;
    } cases[] = {
        {"newest wins", {diagnostics_event(1, older, worker, {r1}), diagnostics_event(2, newer, worker, {r1})}, 2},
        {"unreadable newer event is skipped",
         {diagnostics_event(1, older, worker, {r1}), diagnostics_event(2, "{not json", worker, {r1})},
         1},
        {"trailing text makes a newer event unreadable",
         {diagnostics_event(1, older, worker, {r1}), diagnostics_event(2, newer + "x", worker, {r1})},
         1},
        {"correlated through the extension data", {diagnostics_event(1, older, worker, {}, {r1})}, 1},
        {"a stage named like the run does not count", {diagnostics_event(1, older, worker, {stage})}, -1},
        {"wrong surface passed over",
         {diagnostics_event(1, older, worker, {r1}),
          diagnostics_event(2, newer, BoundedExtensionSurface::evidence_extension, {r1})},
         1},
        {"wrong schema passed over",
         {diagnostics_event(1, older, worker, {r1}), diagnostics_event(2, newer, worker, {r1}, {}, "diagnostics-v1")},
         1},
        {"another run's document passed over",
         {diagnostics_event(1, older, worker, {r1}), diagnostics_event(2, document("[]", "r2"), worker, {r1})},
         1},
        {"an event for another run", {diagnostics_event(1, older, worker, {r2})}, -1},
        {"no extension data", {EventBuilder(EventFamily::evidence, "evidence.reported").run("r1").build(1)}, -1},
        {"empty journal", {}, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto found = find_attachment_inspection_diagnostics(c.journal, "r1");
        if (c.found < 0) {
            EXPECT_FALSE(found);
            continue;
        }
        ASSERT_TRUE(found);
        ASSERT_EQ(found->records.size(), 1u);
        // The cast makes both sides unsigned. The -1 that stands for no result has already left
        // the loop through `continue`, so it cannot wrap to a huge count here.
        EXPECT_EQ(found->records[0].admitted_record_count, static_cast<std::uint64_t>(c.found));
    }
}

TEST(StateFreshness, OnlyAPassedProofIsCleanAndTrusted) {
    // No proof gives no freshness at all, which is distinct from a proof whose status is
    // `missing`: that one gives a `dirty` result below.
    EXPECT_FALSE(state_freshness(std::nullopt));
    // The third member, `x`, must not show up in the result: a passed proof gets a fixed sentence
    // in its place, while `bench` and `r1` are carried over.
    const ProtocolPanelHardwareProof passed{ProtocolPanelHardwareProofStatus::passed, "bench", "x", "r1"};
    EXPECT_EQ(
        state_freshness(passed),
        (ProtocolPanelStateFreshness{ProtocolPanelStateFreshnessStatus::clean, ProtocolPanelProofTrustStatus::trusted,
                                     "runtime hardware proof is trusted for current project state",
                                     ProtocolPanelHardwareProofStatus::passed, "bench", "r1"}));
    // Every status here gives the same `dirty` and `not_trusted` pair, but the proof's own text
    // `y` is kept as the reason and its status is passed on, so a reader of the result can still
    // tell the three apart.
    for (const auto status : {ProtocolPanelHardwareProofStatus::untrusted, ProtocolPanelHardwareProofStatus::missing,
                              ProtocolPanelHardwareProofStatus::failed}) {
        const ProtocolPanelHardwareProof proof{status, std::nullopt, "y", std::nullopt};
        EXPECT_EQ(state_freshness(proof), (ProtocolPanelStateFreshness{ProtocolPanelStateFreshnessStatus::dirty,
                                                                       ProtocolPanelProofTrustStatus::not_trusted, "y",
                                                                       status, std::nullopt, std::nullopt}))
            << codec::wire_name(status);
    }
}

}  // namespace
