#pragma once
// The two records the panel's host gets about a project's connections: how
// far each requirement is, and what each is bound to.  Runtime records only;
// the host decides how to show them.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "runtime/connection_authority_derivation/binding_resolution.h"
#include "runtime/connection_authority_derivation/runtime_state.h"

struct PanelConnectionRequirementStatus {
    std::string role_id;
    std::string requirement_id;
    // 0 ready, 1 not ready, 2 no serving relationship or no entry.
    std::uint8_t trust_code = 2;
    // 0 available or degraded, 1 recovering, 2 unavailable.
    std::uint8_t lease_health_code = 2;
    std::uint8_t role_code = 0;
    std::uint8_t requirement_code = 0;
};

struct PanelConnectionOverview {
    std::string project_id;
    std::vector<PanelConnectionRequirementStatus> requirements;
    bool authority_unavailable = true;
};

struct PanelBoundAssignment {
    std::string assignment_id;
    std::uint64_t revision = 0;
    ConnectionStableIdentity endpoint_identity;
};

struct PanelConnectionBinding {
    std::string role_id;
    std::string requirement_id;
    std::optional<PanelBoundAssignment> bound_assignment;
    ConnectionPresentationReference primary_presentation;
    std::optional<ConnectionPresentationReference> secondary_presentation;
};

struct PanelConnectionBindings {
    std::string project_id;
    std::vector<PanelConnectionBinding> bindings;
};

// Each builds its own snapshot, so each moves the publication stamp exactly
// as a snapshot read does.
PanelConnectionOverview build_panel_connection_overview(const ConnectionAuthorityRuntime& runtime,
                                                        const std::string& project_id);
PanelConnectionBindings build_panel_connection_bindings(const ConnectionAuthorityRuntime& runtime,
                                                        const std::string& project_id);
