#pragma once
// The resident owner's host object as the runtime sees it: the calls the
// panel and the projection header make of it, and what they lend and take.

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "protocol/common/validated_text.h"
#include "protocol/envelope/interaction_records.h"
#include "protocol/envelope/panel_controls.h"
#include "protocol/envelope/panel_display_surface.h"
#include "protocol/envelope/panel_evidence.h"
#include "protocol/envelope/panel_hardware_readiness.h"
#include "protocol/envelope/panel_run_results.h"
#include "protocol/envelope/panel_setup_bootstrap.h"
#include "protocol/envelope/project_creation_surface.h"
#include "protocol/envelope/projection_envelope.h"
#include "runtime/connection_authority/panel_connections.h"

class ResidentRuntime;

// Who owns the resident session; the panel stamps both parts into its
// revision token.
struct ResidentOwner {
    std::string owner_id;
    std::uint64_t observation_consumer = 0;
    friend bool operator==(const ResidentOwner&, const ResidentOwner&) = default;
};

// What the panel builder lends the host for one call: the values this call
// computed, never those of an earlier one.
struct PanelHostInput {
    ProjectionEnvelope projection;
    const ResidentRuntime* runtime = nullptr;
    std::string surface_id;
    std::string surface_revision;
    std::vector<InteractionRequest> current_interactions;
    std::vector<ProtocolPanelStageResult> last_run_stage_results;
    std::optional<ProtocolPanelRunSummary> last_run_summary;
    std::optional<PanelConnectionOverview> connection_overview;
    std::optional<PanelConnectionBindings> connection_bindings;
    std::optional<ResidentOwner> owner;
};

// What the host gives back; each part lands on the surface key of its name,
// some only while the setup gate is open.  Without a host the builder uses
// this record as it is default-built.
struct PanelHostParts {
    std::vector<ProtocolPanelControl> controls;
    std::optional<ProtocolPanelSetupBootstrap> setup_bootstrap;
    std::optional<ProtocolPanelDisplaySurface> display_surface;
    std::optional<ProtocolProjectCreationSurface> project_creation_surface;
    std::optional<ProtocolPanelHardwareProof> hardware_proof;
    std::optional<ProtocolPanelHardwareOperationsReadiness> hardware_operations_readiness;
    std::optional<ProtocolPanelPublishedEvidenceIndex> published_evidence_index;
    std::optional<ProtocolPanelResidentStagePlans> resident_stage_plans;
    friend bool operator==(const PanelHostParts&, const PanelHostParts&) = default;
};

// An error pair whose texts are owned: a host's refusal names a field or
// code and a message it makes up at run time, and the panel hands such a pair
// on unchanged, with its own errors in the same form.
struct ResidentErrorPair {
    std::string field_or_code;
    std::string message;
    friend bool operator==(const ResidentErrorPair&, const ResidentErrorPair&) = default;
};
using ResidentHostError = ResidentErrorPair;

// A validation error of the runtime's own texts, in the same owned form.
inline ResidentErrorPair resident_error_pair(const ValidationError& error) {
    return {std::string(error.field), std::string(error.message)};
}

// Supplied by the resident owner; this program has no implementation.  Only
// the calls the runtime makes are declared.
class ResidentHost {
public:
    virtual ~ResidentHost() = default;
    // The host keeps the text; callers copy it.
    virtual std::optional<std::string_view> current_project_id() = 0;
    // Asked for each host control while a live capture runs.
    virtual bool is_live_capture_sensitive(const ProtocolPanelControl& control) = 0;
    virtual std::optional<std::string> live_capture_block_message() = 0;
    virtual std::expected<PanelHostParts, ResidentHostError> contribute_panel_parts(const PanelHostInput& input) = 0;
};
