/*
 * Maps a stage's result, and the records that go with it, to JSON members. StageResult is the
 * widest table: it joins status, timing and adapter identity with lists of evidence, artifact and
 * log references. Two ways of treating an absent option are in use, the codec's default rule and
 * an explicit omit_absent, so a new optional member needs a deliberate choice between them.
 */
#include "protocol/envelope/stage_results.h"

#include "protocol/codec/declare.h"

using codec::WriteRule;

// `adapter_id` alone is required, so an identity is valid without a target family or stage
// adapter.
PLORIMETH_RECORD(StageAdapterIdentity, required("adapter_id", &T::adapter_id),
                 optional("target_family_id", &T::target_family_id), optional("stage_adapter_id", &T::stage_adapter_id),
                 optional("stage_adapter_display_name", &T::stage_adapter_display_name));

PLORIMETH_RECORD(StageEvidenceReference, required("evidence_id", &T::evidence_id),
                 required("evidence_kind", &T::evidence_kind), optional("location", &T::location),
                 optional("summary", &T::summary), optional("source_watermark", &T::source_watermark));

// The size is required, while time and digest drop out with their keys when unset.
PLORIMETH_RECORD(StageArtifactReceipt, required("size_bytes", &T::size_bytes),
                 optional("modified_at", &T::modified_at, WriteRule::omit_absent),
                 optional("sha256", &T::sha256, WriteRule::omit_absent));

// The receipt is left out when absent, whereas `location` and `summary` follow the default rule.
PLORIMETH_RECORD(StageArtifactReference, required("artifact_id", &T::artifact_id),
                 required("artifact_kind", &T::artifact_kind), optional("location", &T::location),
                 optional("summary", &T::summary),
                 optional("artifact_receipt", &T::artifact_receipt, WriteRule::omit_absent));

PLORIMETH_RECORD(StageLogReference, required("log_id", &T::log_id), required("log_kind", &T::log_kind),
                 optional("location", &T::location), optional("summary", &T::summary));

PLORIMETH_RECORD(ResourceRegionUsage, required("resource_id", &T::resource_id), required("used_bytes", &T::used_bytes),
                 required("capacity_bytes", &T::capacity_bytes));

// A notice may lack a stage but must name its workflow run.
PLORIMETH_RECORD(WorkflowDisplayNotice, required("notice_id", &T::notice_id),
                 required("workflow_run_id", &T::workflow_run_id), optional("stage_id", &T::stage_id),
                 required("message", &T::message));

// `failure_code` and `exit_code` are optional whatever the status is; this table does not tie them
// together.
PLORIMETH_RECORD(StageResult, required("stage_kind", &T::stage_kind), required("status", &T::status),
                 optional("summary", &T::summary), optional("failure_code", &T::failure_code),
                 optional("exit_code", &T::exit_code), optional("started_at", &T::started_at),
                 optional("completed_at", &T::completed_at),
                 required("stage_adapter_identity", &T::stage_adapter_identity),
                 defaulted("evidence_references", &T::evidence_references),
                 defaulted("artifact_references", &T::artifact_references),
                 defaulted("log_references", &T::log_references),
                 optional("diagnostics", &T::diagnostics, WriteRule::omit_absent),
                 optional("connection_admission", &T::connection_admission, WriteRule::omit_absent));
