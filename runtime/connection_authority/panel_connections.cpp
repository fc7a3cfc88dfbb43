/*
 * Turns the connection authority's state into two answers for a panel: an overview with numeric
 * status codes for each requirement, and the bindings that say which device serves it. Both
 * builders take a shared lock on the runtime, build one snapshot for the requested project and
 * walk its roles and their requirements in order. The lock is held to the end because parts of the
 * result are read from the runtime itself and must agree with the snapshot. Live relationships
 * take precedence over a saved selection in both answers.
 */
#include "runtime/connection_authority/panel_connections.h"

#include <algorithm>
#include <shared_mutex>
#include <variant>

#include "runtime/connection_authority/snapshot_read.h"

namespace {

bool contains(const std::vector<std::string>& list, const std::string& item) {
    return std::find(list.begin(), list.end(), item) != list.end();
}

// The base scope with its selector for the runtime's own project, else the
// project alone, which then gets the fallback snapshot.
ConnectionAuthoritySnapshot project_snapshot(const ConnectionAuthorityRuntime& runtime, const std::string& project_id) {
    // Reads the runtime without locking, so the caller must already hold state_lock, as both
    // builders do.
    const auto& base = runtime.base_snapshot.scope;
    const ConnectionAuthorityScope scope =
        base.project_id == project_id ? base : ConnectionAuthorityScope{Identifier(project_id), std::nullopt};
    return build_connection_authority_snapshot_for_scope_locked(runtime, scope);
}

// Returns the first relationship whose assignment lists the requirement, or null if none does. The
// pointer leads into the role's own list, so it must not outlive the snapshot that holds the role.
const ConnectionEndpointRelationship* serving_relationship(const ConnectionRoleProjection& role,
                                                           const std::string& requirement_id) {
    for (const auto& r : role.relationships)
        if (contains(r.assignment.requirement_ids, requirement_id)) return &r;
    return nullptr;
}

// Folds four health states into three codes; a degraded lease is reported as 0, the same as an
// available one.
std::uint8_t lease_health_code(ConnectionSessionLeaseHealth health) {
    switch (health) {
        case ConnectionSessionLeaseHealth::available:
        case ConnectionSessionLeaseHealth::degraded: return 0;
        case ConnectionSessionLeaseHealth::recovering: return 1;
        case ConnectionSessionLeaseHealth::unavailable: return 2;
    }
    // Reached when the value matches none of the enumerators, and then reported like an
    // unavailable lease.
    return 2;
}

// Explains why a saved selection has no relationship. Code 2 means the endpoint was discovered,
// its peer is known and it does not serve the requirement; anything less certain gives 3.
std::uint8_t unserved_selected_code(const ConnectionAuthorityRuntime& runtime, const std::string& endpoint_id,
                                    const ConnectionRequirement& q) {
    const auto& inventory = runtime.discovery_inventory;
    // Without a configuration, or with either discovery list empty, the inventory cannot prove a
    // mismatch, so the answer is 3.
    if (!runtime.connection_configuration || inventory.endpoints.empty() || inventory.peers.empty()) return 3;
    for (const auto& endpoint : inventory.endpoints) {
        if (endpoint.endpoint_id != endpoint_id) continue;
        const bool known_peer = std::any_of(inventory.peers.begin(), inventory.peers.end(),
                                            [&](const auto& peer) { return peer.peer_id == endpoint.peer_id; });
        if (known_peer && !connection_endpoint_serves(endpoint, q)) return 2;
    }
    // Also the answer when the endpoint was not found, its peer is unknown, or it would serve the
    // requirement but no relationship exists yet.
    return 3;
}

}  // namespace

PanelConnectionOverview build_panel_connection_overview(const ConnectionAuthorityRuntime& runtime,
                                                        const std::string& project_id) {
    std::shared_lock hold(runtime.state_lock);
    const ConnectionAuthoritySnapshot s = project_snapshot(runtime, project_id);
    const bool available = s.availability == ConnectionAuthorityAvailability::available;
    PanelConnectionOverview overview{project_id, {}, !available};
    for (const auto& role : s.roles) {
        std::uint8_t role_code = 0;
        // The first match wins, so a role with neither relationships nor choices under degraded
        // discovery gets 1, not 2: an incomplete search does not prove that nothing is there.
        if (!available || s.discovery_health == ConnectionDiscoveryHealth::unavailable)
            role_code = 3;
        else if (s.discovery_health == ConnectionDiscoveryHealth::degraded)
            role_code = 1;
        else if (role.relationships.empty() && role.choices.empty())
            role_code = 2;
        const auto* selected = std::get_if<ConnectionSavedSelection::Selected>(&role.saved_selection.value);
        for (const auto& q : role.requirements) {
            const auto& id = q.requirement.requirement_id;
            const bool eligible = std::any_of(role.choices.begin(), role.choices.end(), [&](const auto& choice) {
                return contains(choice.eligible_requirement_ids, id);
            });
            // Start value for an unserved requirement: 1 if some choice could serve it, 4 if none
            // can.
            const std::uint8_t start = eligible ? 1 : 4;
            const auto* serving = serving_relationship(role, id);
            const bool is_satisfied =
                std::holds_alternative<ConnectionRequirementSatisfaction::Satisfied>(q.satisfaction.value);
            std::uint8_t code = start;
            // The order of these tests matters. Unavailability overrides everything, and the test
            // for a null selection must come before the branch that dereferences it. For example,
            // an unsatisfied requirement with no relationships, no selection and one eligible
            // choice keeps 1; with a saved selection it gets 2 or 3 from the inventory. A
            // satisfied one gets 0 if its relationship is observed, 3 if not, and 5 if no
            // relationship serves it.
            if (!available)
                code = 5;
            else if (!is_satisfied && serving)
                code = 2;
            else if (!is_satisfied && (!role.relationships.empty() || selected == nullptr))
                code = start;
            else if (!is_satisfied)
                code = unserved_selected_code(runtime, selected->endpoint_id, q.requirement);
            else if (serving)
                code = std::holds_alternative<ConnectionEndpointObservationState::Observed>(serving->observation.value)
                           ? 0
                           : 3;
            else
                code = 5;

            // Stays 2 when no relationship serves the requirement or the serving one has no trust
            // entry for it; otherwise 0 is ready and 1 is not ready.
            std::uint8_t trust = 2;
            if (serving) {
                for (const auto& entry : serving->requirement_trust_readiness)
                    if (entry.requirement_id == id) {
                        trust = entry.ready ? 0 : 1;
                        break;
                    }
            }
            // The lease code is the same in every row and the role code repeats for each
            // requirement of a role, so a role without requirements leaves no trace in the
            // overview.
            overview.requirements.push_back(
                {role.role.role_id, id, trust, lease_health_code(s.session_lease.health), role_code, code});
        }
    }
    return overview;
}

PanelConnectionBindings build_panel_connection_bindings(const ConnectionAuthorityRuntime& runtime,
                                                        const std::string& project_id) {
    std::shared_lock hold(runtime.state_lock);
    const ConnectionAuthoritySnapshot s = project_snapshot(runtime, project_id);
    PanelConnectionBindings result{project_id, {}};
    // An unavailable authority yields an empty list, whereas the overview marks the same state
    // with a flag and may still carry rows.
    if (s.availability != ConnectionAuthorityAvailability::available) return result;
    for (const auto& role : s.roles) {
        const auto* selected = std::get_if<ConnectionSavedSelection::Selected>(&role.saved_selection.value);
        for (const auto& q : role.requirements) {
            const auto& id = q.requirement.requirement_id;
            // Once a role has any relationship, its saved selection is ignored. A requirement that
            // none of them serves then gets no binding, rather than one that points to the saved
            // device.
            if (!role.relationships.empty()) {
                const auto* r = serving_relationship(role, id);
                if (r == nullptr) continue;
                result.bindings.push_back(
                    {role.role.role_id, id,
                     PanelBoundAssignment{r->assignment.assignment_id, r->assignment.revision, r->endpoint.identity},
                     r->peer.presentation, r->endpoint.presentation});
                continue;
            }
            if (selected == nullptr) continue;
            // Starts without an assignment but with the saved device texts, so the panel can still
            // name the device when nothing is bound.
            PanelConnectionBinding binding{role.role.role_id, id, std::nullopt, selected->device_presentation,
                                           selected->distinguishing_presentation};
            // The assignment is attached only if both id and revision match the stored one. A
            // selection at revision 4 against a stored revision 5 therefore keeps its texts but
            // has no bound assignment, and the endpoint identity of a newer assignment is never
            // paired with an older selection.
            auto stored = runtime.role_assignments.find(role.role.role_id);
            if (stored != runtime.role_assignments.end() && stored->second.assignment &&
                stored->second.assignment->assignment_id == selected->assignment_id &&
                stored->second.assignment->revision == selected->selection_revision)
                binding.bound_assignment = PanelBoundAssignment{selected->assignment_id, selected->selection_revision,
                                                                stored->second.endpoint.identity};
            result.bindings.push_back(std::move(binding));
        }
    }
    return result;
}
