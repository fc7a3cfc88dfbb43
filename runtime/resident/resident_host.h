#pragma once
// The resident owner's host object as the runtime sees it: the calls the
// panel and the projection header make of it, and what they lend and take.

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "protocol/envelope/interaction_records.h"
#include "protocol/envelope/panel_controls.h"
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

// What the panel builder lends the host for one call.  The last run's
// summary and stage results join it once their panel records exist.
struct PanelHostInput {
    ProjectionEnvelope projection;
    const ResidentRuntime* runtime = nullptr;
    std::string surface_id;
    std::string surface_revision;
    std::vector<InteractionRequest> current_interactions;
    std::optional<PanelConnectionOverview> connection_overview;
    std::optional<PanelConnectionBindings> connection_bindings;
    std::optional<ResidentOwner> owner;
};

// What the host gives back.  Its setup, display, project-creation, proof,
// readiness, evidence and stage-plan parts join `controls` once their panel
// records exist; until then a host contributes controls only.
struct PanelHostParts {
    std::vector<ProtocolPanelControl> controls;
    friend bool operator==(const PanelHostParts&, const PanelHostParts&) = default;
};

// A host's refusal: the field or code it names and its message, both owned,
// since a host makes them up at run time.
struct ResidentHostError {
    std::string field_or_code;
    std::string message;
    friend bool operator==(const ResidentHostError&, const ResidentHostError&) = default;
};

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
