// Published evidence and attachment inspections as written: required lists
// stay as `[]`, optional members leave no key, and counts are the held ones
// up to the largest u64, whatever the lists beside them hold.
#include "protocol/envelope/panel_evidence.h"

#include <gtest/gtest.h>

#include "tests/support/write_case_table.h"

using test_support::expect_cases;
using test_support::write_case;

namespace {

// Checks the JSON text of the published evidence index with its records, classifications and
// diagnostics, and of the backend attachment inspection records. Each test first builds its
// values, mostly by position, and then passes them with a name and the expected text to one table
// check. The smallest valid record and its text are kept side by side and used both alone and
// inside a filled index. This helper makes the ids and dereferences the result of `make`
// unchecked, so it needs text that `make` accepts.
Identifier id(const char* text) { return *Identifier::make(text); }

// Fills eighteen positions, nine of them with empty braces for the optional members. Nothing names
// the members here, so adding or moving one in the struct means recounting this list.
ProtocolPanelPublishedEvidenceRecord nine_members() {
    return {"1",       id("tf"), id("run"), {}, id("ev1"), *OrderingToken::make("0007"),
            id("pub"), id("wm"), id("e1"),  {}, {},        id("published"),
            {},        {},       {},        {}, {},        {}};
}
// The exact text of `nine_members()`; the two must change together, because the filled index
// splices this text in as its one record.
const char* const kNineMembers =
    R"({"record_schema_version":"1","target_family_id":"tf","workflow_run_id":"run","publication_event_id":"ev1",)"
    R"("publication_event_ordering_token":"0007","publication_id":"pub","publication_watermark":"wm",)"
    R"("evidence_id":"e1","publication_status":"published"})";

// Covers the index at both ends, empty and filled, and a record at both ends, with its nine
// required members and with all eighteen.
TEST(PanelPublishedEvidence, IndexAndItsRecords) {
    // The four trailing empties behave differently: the run filter and the diagnostics leave no
    // key, while records and classifications stay as `[]`.
    ProtocolPanelPublishedEvidenceIndex empty{
        "2", ProtocolPanelPublishedEvidenceIndexState::unsupported, "none", {}, {}, {}, {}};

    // Starts from the smallest record and adds the nine optional members, so the full text shows
    // them falling between the required keys and not after them.
    ProtocolPanelPublishedEvidenceRecord full = nine_members();
    full.stage_id = "flash";
    full.evidence_kind_id = "log";
    full.backend_id = "b";
    full.durable_location = "/e/1";
    full.evidence_source_watermark = "sw";
    full.summary = "s";
    full.source_classification_id = "sc";
    full.trust_class_id = "tc";
    full.approval_state_id = "as";

    // The two empty positions, after the run and at the end, leave no keys, so nine members are
    // written.
    ProtocolPanelPublishedEvidenceClassification classification{
        "1", id("dom"), id("pol"), id("dec"), id("why"), id("tf"), id("run"), {}, id("pub"), id("e1"), {}};
    // The first diagnostic has no event id and the second has one, which shows the key being left
    // out for each entry separately within one list.
    ProtocolPanelPublishedEvidenceIndex filled{"2",
                                               ProtocolPanelPublishedEvidenceIndexState::error,
                                               "one",
                                               "run",
                                               {nine_members()},
                                               {classification},
                                               {{"E_GAP", "gap", {}}, {"E_DUP", "dup", "ev9"}}};

    expect_cases({
        write_case("empty index keeps records and classifications", empty,
                   R"({"index_schema_version":"2","state":"unsupported","summary":"none","records":[],)"
                   R"("classifications":[]})"),
        write_case("record with its nine required members", nine_members(), kNineMembers),
        write_case("full record", full,
                   R"({"record_schema_version":"1","target_family_id":"tf","workflow_run_id":"run",)"
                   R"("stage_id":"flash","publication_event_id":"ev1","publication_event_ordering_token":"0007",)"
                   R"("publication_id":"pub","publication_watermark":"wm","evidence_id":"e1",)"
                   R"("evidence_kind_id":"log","backend_id":"b","publication_status":"published",)"
                   R"("durable_location":"/e/1","evidence_source_watermark":"sw","summary":"s",)"
                   R"("source_classification_id":"sc","trust_class_id":"tc","approval_state_id":"as"})"),
        write_case("filtered index with diagnostics", filled,
                   std::string(R"({"index_schema_version":"2","state":"error","summary":"one",)") +
                       R"("workflow_run_id_filter":"run","records":[)" + kNineMembers +
                       R"(],"classifications":[{"record_schema_version":"1","classification_domain_id":"dom",)"
                       R"("classifier_policy_id":"pol","decision_id":"dec","reason_id":"why","target_family_id":"tf",)"
                       R"("workflow_run_id":"run","publication_id":"pub","evidence_id":"e1"}],)"
                       R"("diagnostics":[{"code":"E_GAP","message":"gap"},{"code":"E_DUP","message":"dup",)"
                       R"("event_id":"ev9"}]})"),
    });
}

// A count is written from its own member and never worked out from the list next to it, so the
// cases let the two disagree on purpose.
TEST(BackendAttachmentInspection, CountsAreWrittenAsHeld) {
    // Value-initialized: the outcome comes out as `policy_absent` and the count as 0. The zero is
    // still written, while the session id and the empty list of kind counts leave no key.
    ProtocolBackendAttachmentInspectionRecord stopped{};
    // 18446744073709551615 is 2^64 - 1. It must be written digit for digit; passing through a
    // double would round it to 2^64. Adding the two kind counts, 1 and 2^64 - 1, would wrap round
    // to 0 in 64 bits, so a writer that summed them would be caught.
    ProtocolBackendAttachmentInspectionRecord admitted{
        ProtocolBackendAttachmentInspectionOutcome::admission_succeeded_close_failed,
        "s1",
        18446744073709551615u,
        {{id("log"), 1}, {id("trace"), 18446744073709551615u}}};
    // In the last case a single record stands beside the largest count, the reverse of the first
    // case, where three are reported and none is listed.
    expect_cases({
        // No records listed, yet three reported: the count stays 3.
        write_case("no records and a non-zero count",
                   ProtocolBackendAttachmentInspectionDiagnostics{"1", id("run"), 3, {}},
                   R"({"diagnostic_schema_version":"1","workflow_run_id":"run","record_count":3,"records":[]})"),
        write_case("stopped before admission", stopped, R"({"outcome":"policy_absent","admitted_record_count":0})"),
        // The per-kind counts do not add up to the admitted count, and need not.
        write_case("admitted with kind counts", admitted,
                   R"({"outcome":"admission_succeeded_close_failed","session_id":"s1",)"
                   R"("admitted_record_count":18446744073709551615,"admitted_evidence_kind_counts":[)"
                   R"({"evidence_kind":"log","record_count":1},)"
                   R"({"evidence_kind":"trace","record_count":18446744073709551615}]})"),
        write_case("diagnostics holding one record",
                   ProtocolBackendAttachmentInspectionDiagnostics{"1", id("run"), 18446744073709551615u, {stopped}},
                   R"({"diagnostic_schema_version":"1","workflow_run_id":"run","record_count":18446744073709551615,)"
                   R"("records":[{"outcome":"policy_absent","admitted_record_count":0}]})"),
    });
}

}  // namespace
