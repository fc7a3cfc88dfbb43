/*
 * Declares the written form of two separate trees: the published evidence index with its records,
 * classifications and diagnostics, and the backend attachment inspections with their counts per
 * evidence kind. The outer declarations take in the inner ones through their list members, so a
 * change to an inner record shows up in the outer output too. Entries are listed in the order of
 * the struct members, and the write rule on an entry decides whether its key can be missing.
 */
#include "protocol/envelope/panel_evidence.h"

#include "protocol/codec/declare.h"

// Only written.  The declarations still give readers, which the writers'
// tests use to read back what was written.

PLORIMETH_RECORD(ProtocolPanelPublishedEvidenceRecord, required("record_schema_version", &T::record_schema_version),
                 required("target_family_id", &T::target_family_id), required("workflow_run_id", &T::workflow_run_id),
                 optional("stage_id", &T::stage_id, WriteRule::omit_absent),
                 required("publication_event_id", &T::publication_event_id),
                 required("publication_event_ordering_token", &T::publication_event_ordering_token),
                 required("publication_id", &T::publication_id),
                 required("publication_watermark", &T::publication_watermark), required("evidence_id", &T::evidence_id),
                 optional("evidence_kind_id", &T::evidence_kind_id, WriteRule::omit_absent),
                 optional("backend_id", &T::backend_id, WriteRule::omit_absent),
                 required("publication_status", &T::publication_status),
                 optional("durable_location", &T::durable_location, WriteRule::omit_absent),
                 optional("evidence_source_watermark", &T::evidence_source_watermark, WriteRule::omit_absent),
                 optional("summary", &T::summary, WriteRule::omit_absent),
                 optional("source_classification_id", &T::source_classification_id, WriteRule::omit_absent),
                 optional("trust_class_id", &T::trust_class_id, WriteRule::omit_absent),
                 optional("approval_state_id", &T::approval_state_id, WriteRule::omit_absent));

// Only the stage and the classifier's source watermark can be missing; the decision, its reason
// and the ids that tie it to a piece of evidence are required.
PLORIMETH_RECORD(
    ProtocolPanelPublishedEvidenceClassification, required("record_schema_version", &T::record_schema_version),
    required("classification_domain_id", &T::classification_domain_id),
    required("classifier_policy_id", &T::classifier_policy_id), required("decision_id", &T::decision_id),
    required("reason_id", &T::reason_id), required("target_family_id", &T::target_family_id),
    required("workflow_run_id", &T::workflow_run_id), optional("stage_id", &T::stage_id, WriteRule::omit_absent),
    required("publication_id", &T::publication_id), required("evidence_id", &T::evidence_id),
    optional("classifier_output_source_watermark", &T::classifier_output_source_watermark, WriteRule::omit_absent));

// A diagnostic that belongs to no particular event is written with just its code and message.
PLORIMETH_RECORD(ProtocolPanelPublishedEvidenceDiagnostic, required("code", &T::code), required("message", &T::message),
                 optional("event_id", &T::event_id, WriteRule::omit_absent));

// An index without a run filter, evidence or diagnostics still has both `records` and
// `classifications` as empty lists, but neither `workflow_run_id_filter` nor `diagnostics`. A
// consumer may therefore loop over the first two without checking for the key.
PLORIMETH_RECORD(ProtocolPanelPublishedEvidenceIndex, required("index_schema_version", &T::index_schema_version),
                 required("state", &T::state), required("summary", &T::summary),
                 optional("workflow_run_id_filter", &T::workflow_run_id_filter, WriteRule::omit_absent),
                 required("records", &T::records), required("classifications", &T::classifications),
                 defaulted("diagnostics", &T::diagnostics, WriteRule::omit_empty));

// Both members are required, so a kind listed with a count of 0 is written with that 0.
PLORIMETH_RECORD(ProtocolBackendAttachmentInspectionEvidenceKindCount, required("evidence_kind", &T::evidence_kind),
                 required("record_count", &T::record_count));

// The total stays when the breakdown is empty: an admitted count of 3 with no kind counts is
// written as 3, with no `admitted_evidence_kind_counts` key. A missing breakdown thus does not
// mean that nothing was admitted.
PLORIMETH_RECORD(ProtocolBackendAttachmentInspectionRecord, required("outcome", &T::outcome),
                 optional("session_id", &T::session_id, WriteRule::omit_absent),
                 required("admitted_record_count", &T::admitted_record_count),
                 defaulted("admitted_evidence_kind_counts", &T::admitted_evidence_kind_counts, WriteRule::omit_empty));

// All four members are required, so a run without inspections still gives its id, its count and an
// empty `records` list.
PLORIMETH_RECORD(ProtocolBackendAttachmentInspectionDiagnostics,
                 required("diagnostic_schema_version", &T::diagnostic_schema_version),
                 required("workflow_run_id", &T::workflow_run_id), required("record_count", &T::record_count),
                 required("records", &T::records));
