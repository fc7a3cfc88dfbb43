/*
 * Holds plain value types that own their texts and lists, so a producer fills them in and hands
 * them to the codec with no order of calls to respect. The published index keeps evidence and
 * classifications in two flat lists, not nested in each other; a classification points to its
 * evidence by repeating the ids. The inspection types nest instead: the diagnostics of one run
 * hold records, and each record holds its counts per kind. Equality compares member by member, so
 * lists with the same elements in another order are unequal.
 */
#pragma once
// Evidence a workflow run produced, as the panel reports it: the index of
// published evidence records with their classifications, and the inspections
// of the stage adapter's backend attachment.  Only written.  The counts are
// written as held, never recomputed from the lists beside them: a producer
// may report more records than it lists.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "protocol/codec/codec.h"
#include "protocol/common/validated_text.h"

// Tells an index that could be built from one that failed or is not supported, which empty lists
// alone could not do.
PLORIMETH_ENUM(ProtocolPanelPublishedEvidenceIndexState, ready, error, unsupported);
// The first three stopped before admission; the other four pair the
// admission's result with the close's.
PLORIMETH_ENUM(ProtocolBackendAttachmentInspectionOutcome, policy_absent, policy_disabled, session_open_failed,
               admission_succeeded_close_succeeded, admission_succeeded_close_failed, admission_failed_close_succeeded,
               admission_failed_close_failed);

// One published piece of evidence. The ids of the run, the publication and the evidence are
// required, while what may be unknown about its kind, backend, location or trust is optional.
struct ProtocolPanelPublishedEvidenceRecord {
    std::string record_schema_version;
    Identifier target_family_id;
    Identifier workflow_run_id;
    // Held as plain text, unlike the required ids, so whatever `Identifier` enforces does not
    // apply here. The same goes for the other optional ids in these records.
    std::optional<std::string> stage_id;
    Identifier publication_event_id;
    OrderingToken publication_event_ordering_token;
    Identifier publication_id;
    Identifier publication_watermark;
    Identifier evidence_id;
    std::optional<std::string> evidence_kind_id;
    std::optional<std::string> backend_id;
    Identifier publication_status;
    std::optional<std::string> durable_location;
    std::optional<std::string> evidence_source_watermark;
    std::optional<std::string> summary;
    std::optional<std::string> source_classification_id;
    std::optional<std::string> trust_class_id;
    std::optional<std::string> approval_state_id;
    friend bool operator==(const ProtocolPanelPublishedEvidenceRecord&,
                           const ProtocolPanelPublishedEvidenceRecord&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolPanelPublishedEvidenceRecord);
};

// One classifier decision about one piece of evidence. `workflow_run_id`, `publication_id` and
// `evidence_id` have counterparts of the same name in the evidence record and are what the two can
// be matched on; nothing in these types checks that a match exists.
struct ProtocolPanelPublishedEvidenceClassification {
    std::string record_schema_version;
    Identifier classification_domain_id;
    Identifier classifier_policy_id;
    Identifier decision_id;
    Identifier reason_id;
    Identifier target_family_id;
    Identifier workflow_run_id;
    std::optional<std::string> stage_id;
    Identifier publication_id;
    Identifier evidence_id;
    std::optional<std::string> classifier_output_source_watermark;
    friend bool operator==(const ProtocolPanelPublishedEvidenceClassification&,
                           const ProtocolPanelPublishedEvidenceClassification&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolPanelPublishedEvidenceClassification);
};

struct ProtocolPanelPublishedEvidenceDiagnostic {
    std::string code;
    std::string message;
    std::optional<std::string> event_id;
    friend bool operator==(const ProtocolPanelPublishedEvidenceDiagnostic&,
                           const ProtocolPanelPublishedEvidenceDiagnostic&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolPanelPublishedEvidenceDiagnostic);
};

// `records` and `classifications` are written also when empty, `diagnostics`
// only when there are some.
struct ProtocolPanelPublishedEvidenceIndex {
    std::string index_schema_version;
    // Starts as `ready`, so a producer that reports an error or an unsupported index has to set
    // it.
    ProtocolPanelPublishedEvidenceIndexState state = ProtocolPanelPublishedEvidenceIndexState::ready;
    std::string summary;
    // Absent means that no run filter is reported, and the key is then left out.
    std::optional<std::string> workflow_run_id_filter;
    std::vector<ProtocolPanelPublishedEvidenceRecord> records;
    std::vector<ProtocolPanelPublishedEvidenceClassification> classifications;
    std::vector<ProtocolPanelPublishedEvidenceDiagnostic> diagnostics;
    friend bool operator==(const ProtocolPanelPublishedEvidenceIndex&,
                           const ProtocolPanelPublishedEvidenceIndex&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolPanelPublishedEvidenceIndex);
};

// One line of the breakdown by kind. Nothing here keeps a kind from being listed twice, so the
// producer has to merge duplicates if it wants one count per kind.
struct ProtocolBackendAttachmentInspectionEvidenceKindCount {
    Identifier evidence_kind;
    std::uint64_t record_count = 0;
    friend bool operator==(const ProtocolBackendAttachmentInspectionEvidenceKindCount&,
                           const ProtocolBackendAttachmentInspectionEvidenceKindCount&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolBackendAttachmentInspectionEvidenceKindCount);
};

// One inspection of the attachment. A record left at its defaults says `policy_absent`, with no
// session and nothing admitted, so those values agree with each other.
struct ProtocolBackendAttachmentInspectionRecord {
    ProtocolBackendAttachmentInspectionOutcome outcome = ProtocolBackendAttachmentInspectionOutcome::policy_absent;
    std::optional<std::string> session_id;
    // Independent of the breakdown below: a total of 5 beside kind counts of 2 and 1 is kept as 5,
    // not lowered to 3.
    std::uint64_t admitted_record_count = 0;
    std::vector<ProtocolBackendAttachmentInspectionEvidenceKindCount> admitted_evidence_kind_counts;
    friend bool operator==(const ProtocolBackendAttachmentInspectionRecord&,
                           const ProtocolBackendAttachmentInspectionRecord&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolBackendAttachmentInspectionRecord);
};

// The inspections of one run. The run id is held once here and not repeated in the records, so a
// record taken out of its list no longer tells which run it belongs to.
struct ProtocolBackendAttachmentInspectionDiagnostics {
    std::string diagnostic_schema_version;
    Identifier workflow_run_id;
    // May exceed the length of `records`: 4 here with two records listed is written as 4 and a
    // list of two.
    std::uint64_t record_count = 0;
    std::vector<ProtocolBackendAttachmentInspectionRecord> records;
    friend bool operator==(const ProtocolBackendAttachmentInspectionDiagnostics&,
                           const ProtocolBackendAttachmentInspectionDiagnostics&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolBackendAttachmentInspectionDiagnostics);
};
