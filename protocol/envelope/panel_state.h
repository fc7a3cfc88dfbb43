#pragma once
// The whole panel at one revision, and the answer record that wraps it.
// Only written.  An absent optional member is left out, never null; the
// interactions and controls are written as [] when empty, while the last
// run's stage results leave no key when there are none.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "protocol/codec/codec.h"
#include "protocol/common/validated_text.h"
#include "protocol/control_plane/procedure_snapshot.h"
#include "protocol/envelope/event_envelope.h"
#include "protocol/envelope/panel_control_approvals.h"
#include "protocol/envelope/panel_controls.h"
#include "protocol/envelope/panel_display_surface.h"
#include "protocol/envelope/panel_evidence.h"
#include "protocol/envelope/panel_hardware_readiness.h"
#include "protocol/envelope/panel_run_results.h"
#include "protocol/envelope/panel_setup_actions.h"
#include "protocol/envelope/panel_setup_bootstrap.h"
#include "protocol/envelope/project_creation_surface.h"

// The same fifteen names as the projection's view category, in the same
// order, but a type of its own: the panel's mode is not read from a projection.
PLORIMETH_ENUM(ProtocolPanelSurfaceMode, runtime_unavailable, workspace_unknown, no_project, project_candidate,
               setup_configuration_required, ready_idle, request_queued_planning, run_starting, run_active,
               waiting_for_interaction, lifecycle_control_pending, blocked, terminal_result, historical_evidence_detail,
               administrative_runtime_health);

struct ProtocolPanelSurface {
    Identifier surface_id;
    std::optional<ProtocolProcedurePublication> procedure_publication;
    std::optional<ProtocolPanelProcedureChange> procedure_change;
    std::uint32_t contract_version = 0;
    OrderingToken surface_revision;
    ProtocolPanelSurfaceMode mode = ProtocolPanelSurfaceMode::runtime_unavailable;
    ProtocolControlAuthorityState control_authority;
    std::string headline;
    std::string status;
    std::vector<ProtocolPanelInteraction> current_interactions;
    std::vector<ProtocolPanelControl> controls;
    std::optional<ProtocolPanelControlApprovalRequest> pending_control_approval_request;
    std::optional<std::string> primary_control_id;
    std::optional<ProtocolPanelWorkflowContext> workflow_context;
    std::optional<ProtocolPanelRunSummary> last_run_summary;
    std::vector<ProtocolPanelStageResult> last_run_stage_results;  // left out when empty
    std::optional<ProtocolPanelResidentStagePlans> resident_stage_plans;
    std::optional<ProtocolPanelHardwareProof> hardware_proof;
    std::optional<ProtocolPanelStateFreshness> state_freshness;
    std::optional<ProtocolPanelHardwareOperationsReadiness> hardware_operations_readiness;
    std::optional<ProtocolPanelPublishedEvidenceIndex> published_evidence_index;
    std::optional<ProtocolBackendAttachmentInspectionDiagnostics> stage_adapter_attachment_inspection_diagnostics;
    std::optional<ProtocolPanelUserMessage> user_message;
    std::optional<ProtocolPanelConsoleReference> console_reference;
    std::optional<ProtocolPanelSetupBootstrap> setup_bootstrap;
    std::optional<ProtocolProjectCreationSurface> project_creation_surface;
    std::optional<ProtocolPanelDisplaySurface> display_surface;
    friend bool operator==(const ProtocolPanelSurface&, const ProtocolPanelSurface&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolPanelSurface);
};

struct ProtocolPanelState {
    ProtocolPanelSurface surface;
    friend bool operator==(const ProtocolPanelState&, const ProtocolPanelState&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolPanelState);
};
