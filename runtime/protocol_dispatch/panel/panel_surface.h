#pragma once
// The one panel surface the resident runtime offers, built afresh on every
// call from what the runtime knows at that moment: the workflow-run read
// model and its journal, the panel's own journal records, the optional
// resident host and connection-authority runtime, and the live flag.  It
// keeps no state, so two calls over the same runtime state give equal
// surfaces.

#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include "protocol/common/validated_text.h"
#include "protocol/envelope/panel_run_results.h"
#include "protocol/envelope/panel_state.h"
#include "protocol/envelope/project_creation_surface.h"
#include "protocol/envelope/projection_envelope.h"
#include "runtime/resident/resident_host.h"

struct ResidentDispatchContext;

// The whole surface or one error pair, never a part of it.
std::expected<ProtocolPanelSurface, ResidentErrorPair> build_panel_surface(const ResidentDispatchContext& context,
                                                                           Identifier surface_id);

struct PanelStatusTexts {
    std::string_view headline;
    std::string_view status;
    friend bool operator==(const PanelStatusTexts&, const PanelStatusTexts&) = default;
};

// A finished run with a summary is told by how it ended; every other mode by
// the mode alone.
PanelStatusTexts panel_status_texts(ProtocolPanelSurfaceMode mode,
                                    const std::optional<ProtocolPanelRunSummary>& last_run_summary);

// The one workflow run the projection correlates with; when it names none or
// several, the last run's, but only once the projection shows a terminal result.
std::optional<std::string> current_workflow_run_id(const ProjectionEnvelope& projection,
                                                   const std::optional<ProtocolPanelRunSummary>& last_run_summary);

// Absent unless the projection correlates with some workflow run.
std::optional<ProtocolPanelWorkflowContext> build_workflow_context(
    const ProjectionEnvelope& projection, const std::optional<ProtocolPanelRunSummary>& last_run_summary);
