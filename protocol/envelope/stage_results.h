/*
 * Groups what a workflow stage reports into plain value types. StageResult is the root: it holds
 * the status, the adapter identity, three lists of references and the optional diagnostic parts.
 * ResourceRegionUsage and WorkflowDisplayNotice stand apart from it and are not members of any
 * type here. The types hold values and check nothing, so an empty id or a repeated reference is
 * kept as it is.
 */
#pragma once
// The outcome of one workflow stage and the notice a run shows, with the
// references a result carries.  Only written.  Texts are copied as the
// producer gave them.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "protocol/codec/codec.h"
#include "protocol/envelope/stage_diagnostics.h"

PLORIMETH_ENUM(StageResultStatus, planned, running, passed, failed, skipped, canceled, blocked, not_applicable);

struct StageAdapterIdentity {
    std::string adapter_id;
    std::optional<std::string> target_family_id;
    std::optional<std::string> stage_adapter_id;
    std::optional<std::string> stage_adapter_display_name;
    friend bool operator==(const StageAdapterIdentity&, const StageAdapterIdentity&) = default;
    PLORIMETH_CODEC_TYPE(StageAdapterIdentity);
};

struct StageEvidenceReference {
    std::string evidence_id;
    std::string evidence_kind;
    std::optional<std::string> location;
    std::optional<std::string> summary;
    std::optional<std::string> source_watermark;
    friend bool operator==(const StageEvidenceReference&, const StageEvidenceReference&) = default;
    PLORIMETH_CODEC_TYPE(StageEvidenceReference);
};

struct StageArtifactReceipt {
    std::uint64_t size_bytes = 0;
    std::optional<std::string> modified_at;
    std::optional<std::string> sha256;
    friend bool operator==(const StageArtifactReceipt&, const StageArtifactReceipt&) = default;
    PLORIMETH_CODEC_TYPE(StageArtifactReceipt);
};

struct StageArtifactReference {
    std::string artifact_id;
    std::string artifact_kind;
    std::optional<std::string> location;
    std::optional<std::string> summary;
    // An absent receipt is not the same as a present one whose size_bytes is 0; test the optional
    // before reading the size.
    std::optional<StageArtifactReceipt> artifact_receipt;
    friend bool operator==(const StageArtifactReference&, const StageArtifactReference&) = default;
    PLORIMETH_CODEC_TYPE(StageArtifactReference);
};

struct StageLogReference {
    std::string log_id;
    std::string log_kind;
    std::optional<std::string> location;
    std::optional<std::string> summary;
    friend bool operator==(const StageLogReference&, const StageLogReference&) = default;
    PLORIMETH_CODEC_TYPE(StageLogReference);
};

struct ResourceRegionUsage {
    std::string resource_id;
    std::uint64_t used_bytes = 0;
    // Starts at 0 like used_bytes, so code that works out a fill ratio has to handle a zero
    // capacity before dividing.
    std::uint64_t capacity_bytes = 0;
    friend bool operator==(const ResourceRegionUsage&, const ResourceRegionUsage&) = default;
    PLORIMETH_CODEC_TYPE(ResourceRegionUsage);
};

struct WorkflowDisplayNotice {
    std::string notice_id;
    std::string workflow_run_id;
    std::optional<std::string> stage_id;
    std::string message;
    friend bool operator==(const WorkflowDisplayNotice&, const WorkflowDisplayNotice&) = default;
    PLORIMETH_CODEC_TYPE(WorkflowDisplayNotice);
};

struct StageResult {
    std::string stage_kind;
    // A result that nobody has filled in reads as planned, not as passed or failed.
    StageResultStatus status = StageResultStatus::planned;
    std::optional<std::string> summary;
    std::optional<std::string> failure_code;
    // Signed and optional: a present 0 is a real exit code, while an absent value means that none
    // was recorded.
    std::optional<std::int32_t> exit_code;
    std::optional<std::string> started_at;
    std::optional<std::string> completed_at;
    // Held by value and not optional, so a result has an identity even when its adapter_id is
    // empty.
    StageAdapterIdentity stage_adapter_identity;
    std::vector<StageEvidenceReference> evidence_references;
    std::vector<StageArtifactReference> artifact_references;
    std::vector<StageLogReference> log_references;
    std::optional<StageDiagnosticSummary> diagnostics;
    std::optional<StageConnectionAdmission> connection_admission;
    // Compares the members in declaration order. The reference lists compare element by element,
    // so the same references in another order make two results unequal.
    friend bool operator==(const StageResult&, const StageResult&) = default;
    PLORIMETH_CODEC_TYPE(StageResult);
};
