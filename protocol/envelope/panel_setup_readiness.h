/*
 * Models a setup check as plain values that own their texts and lists. The bootstrap holds the
 * verdict, its evidence, the diagnostics and the prerequisites as separate members, and the
 * prerequisites record in turn owns the missing entries and the tools. No type here enforces
 * agreement between these parts, so the code that fills them must keep the verdict, evidence and
 * lists consistent. Defaults describe a check that has not concluded, and the defaulted
 * comparisons take in all members.
 */
#pragma once
// The setup check of the panel: the overall verdict, the evidence it rests
// on, diagnostics with the party that must act on each, and the prerequisites
// and host tools the project needs.  Only written; an absent optional member
// (an enumeration included) is left out, never null, so an absent evidence
// state and the name "unknown" stay distinct.

#include <optional>
#include <string>
#include <vector>

#include "protocol/codec/codec.h"
#include "protocol/common/validated_text.h"
#include "protocol/envelope/command_envelope.h"
#include "protocol/presentation/presentation_records.h"
#include "protocol/replay/replay_enumerations.h"

// The bootstrap starts at `evaluating`, so a value that is never filled in does not claim to be
// ready.
PLORIMETH_ENUM(ProtocolPanelSetupReadiness, evaluating, blocked, action_required, ready, failed);
// Shared by the readiness evidence, where a state is required, and by tools and the prerequisites
// record, where it is optional. A new name here reaches all three.
PLORIMETH_ENUM(ProtocolPanelSetupReadinessEvidenceState, unknown, current, stale);
PLORIMETH_ENUM(ProtocolPanelSetupDiagnosticOwner, runtime, provider, target_family, user, external);
// Describes the prerequisite check as a whole. `missing` and `failed` are separate outcomes, and
// `stale` is a state of the check itself, apart from the optional evidence state held beside it.
PLORIMETH_ENUM(ProtocolPanelSetupCheckState, unknown, checking, passed, missing, failed, stale);
// Used for listed tools and, optionally, for missing prerequisites. Three of the names tell how a
// tool was found, so code that asks whether one was found must accept all three and not compare
// with a single value.
PLORIMETH_ENUM(ProtocolPanelSetupToolStatus, missing, found_on_path, found_by_configured_root, found_in_known_root,
               version_unsupported, check_failed, ambiguous, not_required_for_project);
// Overlaps with the tool status but is a type of its own. The spellings differ too: `not_required`
// here corresponds to `not_required_for_project` there, so names cannot be carried over unchanged.
PLORIMETH_ENUM(ProtocolPanelSetupToolDiscoverySource, workspace_configured_root, user_configured_root, known_root, path,
               none, ambiguous, not_required, check_failed);

struct ProtocolPanelSetupReadinessEvidence {
    ProtocolPanelSetupReadinessEvidenceState state = ProtocolPanelSetupReadinessEvidenceState::unknown;
    std::optional<std::string> revision;
    // Held as text, with no time type to check its format or allow comparison as a time.
    std::optional<std::string> checked_at;
    std::vector<ObjectReference> source_refs;
    // Compares the source references in order, so the same references in another sequence make the
    // evidence unequal.
    friend bool operator==(const ProtocolPanelSetupReadinessEvidence&,
                           const ProtocolPanelSetupReadinessEvidence&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolPanelSetupReadinessEvidence);
};

struct ProtocolPanelSetupDiagnostic {
    Identifier diagnostic_id;
    ProtocolPanelUserMessageLevel level = ProtocolPanelUserMessageLevel::info;
    std::string code;
    std::string summary;
    std::optional<ProtocolPresentationPayload> presentation;
    std::optional<std::string> detail;
    // Starts at `runtime`; a diagnostic that someone else must act on has to set this, since the
    // owner is always written.
    ProtocolPanelSetupDiagnosticOwner owner = ProtocolPanelSetupDiagnosticOwner::runtime;
    std::optional<ObjectReference> correlation;
    friend bool operator==(const ProtocolPanelSetupDiagnostic&, const ProtocolPanelSetupDiagnostic&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolPanelSetupDiagnostic);
};

// The remediation identifiers name panel controls; only the names are held.
struct ProtocolPanelSetupPrerequisite {
    Identifier prerequisite_id;
    std::string display_name;
    std::optional<std::string> required_by;
    std::optional<std::string> detail;
    // Disengaged means that no status was given, which differs from an engaged `missing`.
    std::optional<ProtocolPanelSetupToolStatus> status;
    std::optional<std::string> required_reason;
    std::vector<Identifier> remediation_control_ids;
    friend bool operator==(const ProtocolPanelSetupPrerequisite&, const ProtocolPanelSetupPrerequisite&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolPanelSetupPrerequisite);
};

struct ProtocolPanelSetupTool {
    Identifier tool_id;
    std::string display_name;
    // Starts at `missing`, so a tool counts as found only once a status has been set.
    ProtocolPanelSetupToolStatus status = ProtocolPanelSetupToolStatus::missing;
    std::optional<std::string> required_reason_id;
    std::optional<std::string> requirement_scope;
    std::optional<std::string> required_reason;
    std::vector<std::string> executable_names;
    std::optional<std::string> selected_path;
    std::optional<std::string> selected_root;
    std::optional<std::string> observed_version;
    // Separate from `selected_path`: candidates may be listed while no path is selected, as the
    // type allows for an `ambiguous` tool.
    std::vector<std::string> candidate_paths;
    std::optional<ProtocolPanelSetupToolDiscoverySource> discovery_source;
    // Evidence for this one tool; the prerequisites record has its own state and revision, and
    // neither is derived from the other here.
    std::optional<ProtocolPanelSetupReadinessEvidenceState> evidence_state;
    std::optional<std::string> evidence_revision;
    std::vector<Identifier> remediation_control_ids;
    std::optional<std::string> detail;
    friend bool operator==(const ProtocolPanelSetupTool&, const ProtocolPanelSetupTool&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolPanelSetupTool);
};

// `missing` is written also when empty; `tools` is left out when empty.
struct ProtocolPanelSetupPrerequisites {
    ProtocolPanelSetupCheckState state = ProtocolPanelSetupCheckState::unknown;
    std::vector<ProtocolPanelSetupPrerequisite> missing;
    std::vector<ProtocolPanelSetupTool> tools;
    std::optional<std::string> tools_note;
    std::optional<std::string> checked_at;
    std::optional<ProtocolPanelSetupReadinessEvidenceState> evidence_state;
    std::optional<std::string> evidence_revision;
    friend bool operator==(const ProtocolPanelSetupPrerequisites&, const ProtocolPanelSetupPrerequisites&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolPanelSetupPrerequisites);
};
