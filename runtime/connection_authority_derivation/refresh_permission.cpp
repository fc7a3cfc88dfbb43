/*
 * Works out, from a full snapshot and the runtime behind it, whether discovery may run again and
 * which connections the two overviews list. Demands, activities, assignments and endpoints are
 * joined by comparing their text ids. Consumer activity is judged on a private, pruned copy of the
 * registry; the at-rest check takes that copy as an argument, so one copy can serve every role of
 * a snapshot. The runtime's other maps are read directly, which relies on the caller holding the
 * state lock for the whole call.
 */
#include "runtime/connection_authority_derivation/refresh_permission.h"

#include <algorithm>
#include <map>
#include <set>
#include <variant>

#include "runtime/connection_authority_derivation/lease_fence.h"

namespace {

bool contains(const std::vector<std::string>& list, const std::string& item) {
    return std::find(list.begin(), list.end(), item) != list.end();
}

// The projection's own demand state is not enough: some demand record must also name this
// requirement and a consumer that is registered with state 0. A record whose consumer is missing
// from the active map counts for nothing, and one live consumer suffices.
bool live_demand(const ConnectionAuthorityRuntime& runtime, const ConnectionRequirementProjection& q) {
    if (q.demand != ConnectionRequirementDemandState::requested && q.demand != ConnectionRequirementDemandState::active)
        return false;
    for (const auto& [key, demand] : runtime.consumer_demands) {
        if (demand.requirement_id != q.requirement.requirement_id) continue;
        auto consumer = runtime.active_consumers.find(demand.consumer_id);
        if (consumer != runtime.active_consumers.end() && consumer->second.state_code == 0) return true;
    }
    return false;
}

// Null for every other alternative. The pointer reaches into the argument, so it is good only
// while that state lives unchanged.
const ConnectionEndpointObservationStateObserved* observed(const ConnectionEndpointObservationState& state) {
    return std::get_if<ConnectionEndpointObservationState::Observed>(&state.value);
}

}  // namespace

ConnectionConsumerActivityMaps copy_consumer_activity_registry(const ConnectionAuthorityRuntime& runtime) {
    ConnectionConsumerActivityMaps copy;
    {
        // Held just for the copy. Pruning then works on the copy alone, so stale activities stay
        // in the registry itself, and the lease state it reads is covered by the caller's state
        // lock.
        std::lock_guard hold(runtime.consumer_activity_registry.lock);
        copy = runtime.consumer_activity_registry.maps;
    }
    prune_stale_consumer_activities(runtime.session_lease_state, copy);
    return copy;
}

bool discovery_refresh_allowed(const ConnectionAuthorityRuntime& runtime, const ConnectionAuthoritySnapshot& snapshot) {
    if (snapshot.availability != ConnectionAuthorityAvailability::available) return false;
    // One session that is opening, open or closing blocks a refresh, whichever role it serves.
    for (const auto& session : snapshot.session_lease.sessions) {
        const auto& state = session.state.value;
        if (std::holds_alternative<ConnectionSessionState::Opening>(state) ||
            std::holds_alternative<ConnectionSessionState::Open>(state) ||
            std::holds_alternative<ConnectionSessionState::Closing>(state))
            return false;
    }
    // A role blocks only when a live requirement is listed by an assignment whose endpoint is
    // observed over at least one path. With r1 live and listed, an observation with no paths lets
    // the loop go on; one path ends it with false.
    for (const auto& role : snapshot.roles) {
        std::vector<const std::string*> demanded;
        for (const auto& q : role.requirements)
            if (live_demand(runtime, q)) demanded.push_back(&q.requirement.requirement_id);
        if (demanded.empty()) continue;
        for (const auto& relationship : role.relationships) {
            const auto* seen = observed(relationship.observation);
            if (seen == nullptr || seen->paths.empty()) continue;
            for (const auto* id : demanded)
                if (contains(relationship.assignment.requirement_ids, *id)) return false;
        }
    }
    // Any activity that survives the pruning blocks, whatever its state or requirement.
    return copy_consumer_activity_registry(runtime).consumer_activities.empty();
}

// The revision has to be equal, not merely recent: an activity recorded under revision 3 no longer
// matches once the assignment stands at revision 4.
bool consumer_activity_matches(const ConnectionConsumerActivityRecord& activity,
                               const ConnectionRequirementProjection& q, const ConnectionRoleProjection& role) {
    if (activity.requirement_id != q.requirement.requirement_id || activity.consumer_id != q.requirement.consumer_id)
        return false;
    for (const auto& relationship : role.relationships) {
        const auto& a = relationship.assignment;
        if (a.assignment_id == activity.assignment_id && a.revision == activity.assignment_revision &&
            a.endpoint_id == activity.endpoint_id && contains(a.requirement_ids, q.requirement.requirement_id))
            return true;
    }
    return false;
}

bool connection_requirement_at_rest(const ConnectionRequirementProjection& q, const ConnectionRoleProjection& role,
                                    const ConnectionConsumerActivityMaps& registry) {
    if (q.demand != ConnectionRequirementDemandState::inactive) return false;
    auto selection = registry.requirement_selections.find(q.requirement.requirement_id);
    // A requirement with no selection entry is treated like a selected one; only an explicit false
    // lets it count as at rest.
    if (selection == registry.requirement_selections.end() || selection->second) return false;
    for (const auto& [key, activity] : registry.consumer_activities)
        if (consumer_activity_matches(activity, q, role)) return false;
    return true;
}

std::optional<ConnectionUnassignedConnections> derive_unassigned_connections(
    const ConnectionAuthorityRuntime& runtime, const ConnectionAuthoritySnapshot& snapshot) {
    // Pending controls are tested for presence, not content, so even an empty list withholds the
    // overview. Nothing returned means withheld; a result with no connections still carries its
    // heading.
    if (runtime.pending_assignment_controls || runtime.unassigned_overview_suppressed ||
        !runtime.connection_configuration || !runtime.overview_presentation_ids)
        return std::nullopt;
    std::set<std::string> used;
    for (const auto& role : snapshot.roles)
        for (const auto& relationship : role.relationships) used.insert(relationship.assignment.endpoint_id);
    // An endpoint may turn up under another id than the assigned one; sharing the access claim of
    // an assignment is enough to keep it off the list.
    std::set<ConnectionAccessClaim> claimed;
    for (const auto& [role_id, record] : runtime.role_assignments) {
        if (!record.assignment) continue;
        used.insert(record.assignment->endpoint_id);
        if (record.access_claim) claimed.insert(*record.access_claim);
    }
    const auto& inventory = runtime.discovery_inventory;
    std::set<std::string> observed_endpoints;
    for (const auto& entry : inventory.endpoint_observations) {
        const auto* seen = observed(entry.observation);
        if (seen == nullptr) continue;
        auto presence = inventory.endpoint_presence_codes.find(entry.endpoint_id);
        // A missing presence code does not rule the endpoint out, but a code that is there must be
        // 1.
        if (presence != inventory.endpoint_presence_codes.end() && presence->second != 1) continue;
        // One path through a source with a scan code below 2 is enough. With sources at codes 2
        // and 1 the endpoint counts; with 2 alone, or with no scan entry, it does not.
        const bool scanned = std::any_of(seen->paths.begin(), seen->paths.end(), [&](const auto& path) {
            auto scan = inventory.source_scan_states.find(path.source_id);
            return scan != inventory.source_scan_states.end() && scan->second.state_code < 2;
        });
        if (scanned) observed_endpoints.insert(entry.endpoint_id);
    }
    // Keyed by endpoint id, so the result comes out in ascending id order whatever the inventory's
    // order.
    std::map<std::string, ConnectionUnassignedConnection> offered;
    for (const auto& endpoint : inventory.endpoints) {
        if (used.contains(endpoint.endpoint_id) || !observed_endpoints.contains(endpoint.endpoint_id)) continue;
        auto claim = inventory.access_claims.find(endpoint.endpoint_id);
        if (claim != inventory.access_claims.end() && claimed.contains(claim->second)) continue;
        // The first access profile with a presentation supplies the locator. Without one the
        // connection is still offered, with no locator.
        std::optional<ConnectionPresentationReference> locator;
        for (const auto& profile : endpoint.access_profiles)
            if (profile.presentation) {
                locator = profile.presentation;
                break;
            }
        // Assignment, not emplace: of two endpoints with one id the later wins.
        offered[endpoint.endpoint_id] =
            ConnectionUnassignedConnection{endpoint.endpoint_id, endpoint.presentation, std::move(locator)};
    }
    ConnectionUnassignedConnections result;
    result.heading_presentation = {runtime.overview_presentation_ids->unassigned_heading_id, {}};
    for (auto& [id, connection] : offered) result.connections.push_back(std::move(connection));
    return result;
}

std::optional<ConnectionOtherConfiguredConnections> derive_other_configured_connections(
    const ConnectionAuthoritySnapshot& snapshot, const ConnectionAuthorityRuntime& runtime,
    const ConnectionConsumerActivityMaps& registry) {
    if (!runtime.overview_presentation_ids) return std::nullopt;
    ConnectionOtherConfiguredConnections result;
    for (const auto& role : snapshot.roles) {
        if (!std::holds_alternative<ConnectionSavedSelection::Selected>(role.saved_selection.value)) continue;
        // Needed because all_of is true for an empty list: a role without requirements would
        // otherwise be reported as at rest.
        if (role.requirements.empty()) continue;
        const bool all_at_rest = std::all_of(role.requirements.begin(), role.requirements.end(), [&](const auto& q) {
            return connection_requirement_at_rest(q, role, registry);
        });
        if (all_at_rest) result.role_ids.push_back(role.role.role_id);
    }
    // Unlike the unassigned overview, this one is dropped altogether when it has no entries, so
    // its heading never stands alone.
    if (result.role_ids.empty()) return std::nullopt;
    result.heading_presentation = {runtime.overview_presentation_ids->other_configured_heading_id, {}};
    return result;
}
