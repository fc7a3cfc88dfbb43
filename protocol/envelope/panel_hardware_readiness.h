/*
 * Groups value types that describe the hardware side of the panel, each filled by a producer and
 * passed on to the codec. Plans and operations follow the same shape: a versioned outer record
 * holds a list, and each element carries its own nested details. The proof status is shared by the
 * proof, the freshness and the operation readiness, so these can repeat one finding, but nothing
 * here keeps the copies in step. Texts such as times, locations and reasons are held as given,
 * without a format being imposed by these types.
 */
#pragma once
// What the panel knows about the hardware: whether a trusted proof exists,
// how fresh the panel state is, the stage plans of the resident session, how
// ready each hardware operation is and what it last did, and the message and
// console output it points the user to.  Only written.  Almost every optional
// member is left out when absent; the console reference's `location` alone is
// written as null.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "protocol/codec/codec.h"
#include "protocol/common/validated_text.h"
#include "protocol/envelope/stage_results.h"
#include "protocol/replay/replay_enumerations.h"

// Used by three records below, so a new value can turn up in all of them.
PLORIMETH_ENUM(ProtocolPanelHardwareProofStatus, missing, incomplete, untrusted, passed, failed);
// `unknown` is a value of its own: a state that could not be judged need not be passed off as
// `clean` or `dirty`.
PLORIMETH_ENUM(ProtocolPanelStateFreshnessStatus, clean, dirty, unknown);
// Kept apart from the proof status because the two answer different questions: a proof may have
// `passed` and still be `not_trusted`.
PLORIMETH_ENUM(ProtocolPanelProofTrustStatus, trusted, not_trusted, unknown);
PLORIMETH_ENUM(ProtocolPanelHardwareOperationAvailability, available, blocked, unsupported);

// Starts as `missing`, so a proof nobody filled in does not claim a result.
struct ProtocolPanelHardwareProof {
    ProtocolPanelHardwareProofStatus status = ProtocolPanelHardwareProofStatus::missing;
    std::optional<std::string> source;
    std::string summary;
    std::optional<std::string> workflow_run_id;
    friend bool operator==(const ProtocolPanelHardwareProof&, const ProtocolPanelHardwareProof&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolPanelHardwareProof);
};

// Judges the panel state and, separately, the trust in the proof. Both start at their favourable
// value, `clean` and `trusted`, in contrast to the proof above, so a producer has to set them
// whenever something else holds.
struct ProtocolPanelStateFreshness {
    ProtocolPanelStateFreshnessStatus status = ProtocolPanelStateFreshnessStatus::clean;
    ProtocolPanelProofTrustStatus proof_trust = ProtocolPanelProofTrustStatus::trusted;
    std::string reason;
    // Absent and `missing` differ: absent leaves the key out, while `missing` is written and
    // states that there is no proof.
    std::optional<ProtocolPanelHardwareProofStatus> hardware_proof_status;
    std::optional<std::string> source;
    std::optional<std::string> workflow_run_id;
    friend bool operator==(const ProtocolPanelStateFreshness&, const ProtocolPanelStateFreshness&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolPanelStateFreshness);
};

// Names what must be connected for stages of a given kind. Matching it to the plan's stages is up
// to the code that uses it, as these types check nothing across the two lists.
struct ProtocolPanelResidentStageConnectionRequirement {
    Identifier stage_kind;
    Identifier requirement_id;
    friend bool operator==(const ProtocolPanelResidentStageConnectionRequirement&,
                           const ProtocolPanelResidentStageConnectionRequirement&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolPanelResidentStageConnectionRequirement);
};

// The two optional members come first on the wire, ahead of `plan_id`.
struct ProtocolPanelResidentStagePlan {
    std::optional<std::string> flash_destination;
    std::vector<ProtocolPanelResidentStageConnectionRequirement> connection_requirements;
    Identifier plan_id;
    // Separate from the plan's place in the `plans` list: a plan with order 2 may stand first, and
    // nothing here sorts by it.
    std::uint32_t order = 0;
    std::string label;
    std::string description;
    std::vector<Identifier> stages;
    friend bool operator==(const ProtocolPanelResidentStagePlan&, const ProtocolPanelResidentStagePlan&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolPanelResidentStagePlan);
};

// The version covers the whole list; a plan has no version of its own. It starts at 0 and is
// written as held, so the producer has to fill it in.
struct ProtocolPanelResidentStagePlans {
    std::uint32_t contract_version = 0;
    std::vector<ProtocolPanelResidentStagePlan> plans;
    friend bool operator==(const ProtocolPanelResidentStagePlans&, const ProtocolPanelResidentStagePlans&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolPanelResidentStagePlans);
};

// Nothing known is written as `{}`.
struct ProtocolPanelHardwareOperationFirmwareContext {
    std::optional<std::string> artifact_id;
    std::optional<std::string> location;
    std::optional<std::string> summary;
    friend bool operator==(const ProtocolPanelHardwareOperationFirmwareContext&,
                           const ProtocolPanelHardwareOperationFirmwareContext&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolPanelHardwareOperationFirmwareContext);
};

// The last outcome of one operation. The status is the only statement of how it went that is sure
// to be there: the failure code, exit code and times are independent optionals, and none of them
// is derived from another.
struct ProtocolPanelHardwareOperationResult {
    std::optional<std::string> workflow_run_id;
    // Starts as `planned`, so a result left at its default does not claim an outcome.
    StageResultStatus status = StageResultStatus::planned;
    std::optional<std::string> summary;
    std::optional<std::string> failure_code;
    std::optional<std::int32_t> exit_code;  // 0 is a real exit code, written as 0
    std::optional<std::string> started_at;
    std::optional<std::string> completed_at;
    StageAdapterIdentity stage_adapter;
    std::vector<StageLogReference> log_references;
    friend bool operator==(const ProtocolPanelHardwareOperationResult&,
                           const ProtocolPanelHardwareOperationResult&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolPanelHardwareOperationResult);
};

// Readiness and history of one operation side by side: `availability` and the missing requirements
// say whether it can run now, and `latest_result` what happened before. An operation can be
// `blocked` today and still carry an earlier result.
struct ProtocolPanelHardwareOperationReadiness {
    Identifier stage_id;
    Identifier stage_kind;
    // Starts as `available` and is not derived from `missing_config_requirements`, so a producer
    // that lists a missing item has to set this too.
    ProtocolPanelHardwareOperationAvailability availability = ProtocolPanelHardwareOperationAvailability::available;
    StageAdapterIdentity selected_stage_adapter;
    std::optional<std::string> selected_stage_adapter_config;
    std::vector<std::string> missing_config_requirements;  // `[]` when nothing is missing
    std::string status;
    std::string safe_next_action;
    // Absent leaves the key out, while a present but empty context is written as an empty object,
    // so the two remain distinct for the consumer.
    std::optional<ProtocolPanelHardwareOperationFirmwareContext> firmware_context;
    std::optional<ProtocolPanelHardwareOperationResult> latest_result;
    std::optional<ProtocolPanelHardwareProofStatus> hardware_proof_status;
    friend bool operator==(const ProtocolPanelHardwareOperationReadiness&,
                           const ProtocolPanelHardwareOperationReadiness&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolPanelHardwareOperationReadiness);
};

// Holds the operations in the order given; nothing here prevents two entries for the same stage.
struct ProtocolPanelHardwareOperationsReadiness {
    std::uint32_t readiness_version = 0;
    std::vector<ProtocolPanelHardwareOperationReadiness> operations;
    friend bool operator==(const ProtocolPanelHardwareOperationsReadiness&,
                           const ProtocolPanelHardwareOperationsReadiness&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolPanelHardwareOperationsReadiness);
};

// Carries its own notice id, so two messages with the same text remain distinct.
struct ProtocolPanelUserMessage {
    ProtocolPanelUserMessageLevel level = ProtocolPanelUserMessageLevel::info;
    std::string text;
    Identifier notice_id;
    Identifier workflow_run_id;
    std::optional<std::string> stage_id;
    friend bool operator==(const ProtocolPanelUserMessage&, const ProtocolPanelUserMessage&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolPanelUserMessage);
};

// Points to console output and does not contain it. The reference can exist before its location is
// known, which is why the id and kind are required and the location is not.
struct ProtocolPanelConsoleReference {
    Identifier reference_id;
    ProtocolPanelConsoleReferenceKind reference_kind = ProtocolPanelConsoleReferenceKind::html_document;
    std::optional<std::string> location;  // null when absent
    std::optional<std::string> summary;
    std::optional<std::string> media_type;
    std::optional<std::string> workflow_run_id;
    std::optional<std::string> stage_id;
    std::optional<std::string> source_watermark;
    friend bool operator==(const ProtocolPanelConsoleReference&, const ProtocolPanelConsoleReference&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolPanelConsoleReference);
};
