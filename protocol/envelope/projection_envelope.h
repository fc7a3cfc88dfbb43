/*
 * Declares the value structs that make up one projection snapshot. ProjectionEnvelope is the root:
 * it holds the client context and the lists of controls, blockers, progress entries and results
 * directly as members, and ProtocolProjection wraps it. A producer fills the structs and passes
 * the root to one of the two functions at the end. The structs do no checking of their own, so a
 * string nobody set goes out empty and an enum nobody set goes out as its initializer.
 */
#pragma once
// The projection a client is shown of its workspace and current run, and the
// records it lists.  Only written.  No key is ever left out: an absent value
// is null, an empty list [].

#include <optional>
#include <string>
#include <vector>

#include "protocol/codec/codec.h"
#include "protocol/envelope/command_envelope.h"
#include "protocol/envelope/interaction_records.h"
#include "protocol/envelope/workflow_vocabularies.h"

struct ClientContext {
    std::string client_session_id;
    // Optional, so that a kind, role or mode that was not given stays distinct from every real
    // enumerator.
    std::optional<ClientKind> client_kind;
    std::optional<ClientRole> client_role;
    std::optional<PanelMode> panel_mode;
    std::vector<std::string> capabilities;
    std::optional<std::string> locale;
    // Compares member by member, so a new member joins the comparison by itself. Vectors compare
    // in order: capabilities {a, b} and {b, a} are unequal.
    friend bool operator==(const ClientContext&, const ClientContext&) = default;
    // Pairs with the table of the same name in the .cpp, as in each struct below. Equality picks
    // up a new member unaided, but the wire form does not: the member needs a table entry too.
    PLORIMETH_CODEC_TYPE(ClientContext);
};

struct TargetFamilyContext {
    std::string target_family_id;
    std::optional<TargetFamilySelectionState> selection_state;
    std::optional<BoundedExtensionData> extension_data;
    friend bool operator==(const TargetFamilyContext&, const TargetFamilyContext&) = default;
    PLORIMETH_CODEC_TYPE(TargetFamilyContext);
};

struct ActionControl {
    std::string action_id;
    std::string label;
    // The initializers here are real values, not markers for "unset". A control whose category and
    // state were never assigned goes out as an enabled inspection.
    CommandCategory kind_or_category = CommandCategory::inspection;
    ActionEnabledState enabled_state = ActionEnabledState::enabled;
    std::optional<ActionPendingState> pending_state;
    std::optional<std::string> reason_or_blocker;
    ObjectReference correlation_target;
    std::optional<RiskSafetyClassification> risk_safety_classification;
    CommandKind expected_command_kind;
    friend bool operator==(const ActionControl&, const ActionControl&) = default;
    PLORIMETH_CODEC_TYPE(ActionControl);
};

struct BlockerPolicy {
    std::string blocker_id;
    // A blocker nobody graded counts as a warning, so any other severity has to be set explicitly.
    BlockerPolicySeverity severity = BlockerPolicySeverity::warning;
    std::string summary;
    std::string reason;
    ObjectReference correlation_target;
    std::vector<std::string> safe_next_actions;
    std::optional<RiskSafetyClassification> risk_safety_classification;
    std::optional<PolicyContext> policy_context;
    // Null when absent, where an interaction response leaves it out.
    std::optional<bool> approval_required;
    std::optional<BoundedExtensionData> extension_data;
    friend bool operator==(const BlockerPolicy&, const BlockerPolicy&) = default;
    PLORIMETH_CODEC_TYPE(BlockerPolicy);
};

struct ProgressResource {
    std::string progress_resource_id;
    ProgressResourceKind kind = ProgressResourceKind::stage_progress;
    // Starts as unknown, so an entry whose state was never set makes no claim about progress,
    // whereas kind above starts as a real category.
    ProgressResourceState state = ProgressResourceState::unknown;
    std::string summary;
    std::optional<std::string> reason;
    ObjectReference correlation_target;
    // Both references may be missing, unlike correlation_target, which every entry carries.
    std::optional<ObjectReference> resource_reference;
    std::optional<ObjectReference> owner_reference;
    std::optional<TraceContext> trace_context;
    friend bool operator==(const ProgressResource&, const ProgressResource&) = default;
    PLORIMETH_CODEC_TYPE(ProgressResource);
};

struct TerminalResult {
    std::string result_id;
    // Starts as completed, so a run that ended any other way must set this, or the result reads as
    // a success.
    TerminalState terminal_state = TerminalState::completed;
    std::optional<std::string> reason;
    // Written even when reason is null, so a result can name a source and still give no reason
    // text.
    TerminalReasonSource reason_source = TerminalReasonSource::command;
    ObjectReference correlation_target;
    std::optional<ObjectReference> evidence_or_recovery_reference;
    std::optional<TraceContext> trace_context;
    friend bool operator==(const TerminalResult&, const TerminalResult&) = default;
    PLORIMETH_CODEC_TYPE(TerminalResult);
};

struct ProjectionEnvelope {
    std::string projection_id;
    // An envelope nobody filled announces an unavailable runtime rather than posing as a real
    // view.
    ProjectionViewCategory projection_kind = ProjectionViewCategory::runtime_unavailable;
    std::string runtime_session_or_epoch;
    // Revision and watermark are strings, so comparing them with < follows text order, not number
    // order: "10" sorts before "9".
    std::string projection_revision;
    std::string source_watermark;
    std::optional<std::string> workspace_id;
    std::optional<std::string> project_id;
    std::optional<TargetFamilyContext> target_family_context;
    // May hold several references or none, while the command result below has at most one.
    std::vector<ObjectReference> request_run_correlation;
    std::optional<ObjectReference> command_result_correlation;
    // Not optional, so the envelope carries a client context object even when its fields were
    // never set.
    ClientContext client_context;
    // A list in the order held, not a set.
    std::vector<ProjectionGroup> groups;
    std::vector<ActionControl> action_controls;
    std::vector<BlockerPolicy> blocker_policies;
    std::vector<ProgressResource> progress_resources;
    std::vector<VisibleInteraction> visible_interactions;
    std::vector<TerminalResult> terminal_results;
    friend bool operator==(const ProjectionEnvelope&, const ProjectionEnvelope&) = default;
    PLORIMETH_CODEC_TYPE(ProjectionEnvelope);
};

// The body of the answer kind "projection".
struct ProtocolProjection {
    ProjectionEnvelope envelope;
    friend bool operator==(const ProtocolProjection&, const ProtocolProjection&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolProjection);
};

codec::JsonValue serialize_projection_envelope_to_value(const ProjectionEnvelope& envelope);
void write_projection_envelope(const ProjectionEnvelope& envelope, std::string& out);
