#include "runtime/connection_authority_derivation/binding_resolution.h"

#include <algorithm>
#include <variant>

#include "runtime/connection_authority_derivation/admission.h"
#include "runtime/connection_authority_derivation/identity_digest.h"

namespace {

bool contains(const std::vector<std::string>& list, const std::string& item) {
    return std::find(list.begin(), list.end(), item) != list.end();
}

template <class T>
const T* find_by(const std::vector<T>& list, const std::string& id, std::string T::*member) {
    for (const auto& item : list)
        if (item.*member == id) return &item;
    return nullptr;
}

using Served = BindingServedRequirementIds;

BindingResolution resolve_one(const ConnectionAuthorityRuntime& runtime, const std::string& role_id,
                              const ConnectionRoleAssignmentRecord& record) {
    const auto& configuration = *runtime.connection_configuration;
    const auto& inventory = runtime.discovery_inventory;
    BindingResolution resolution{{Served::Unknown{}}, 2,
                                 connection_endpoint_locators(record.endpoint, nullptr,
                                                              ConnectionEndpointLocatorState::last_known)};
    const std::string& eid = record.assignment->endpoint_id;

    const ConnectionEndpointObservationEntry* observation = nullptr;
    for (const auto& entry : inventory.endpoint_observations)
        if (entry.endpoint_id == eid) {
            observation = &entry;
            break;
        }
    if (observation != nullptr) {
        const auto& state = observation->observation.value;
        if (std::holds_alternative<ConnectionEndpointObservationState::Unknown>(state)) return resolution;
        if (std::holds_alternative<ConnectionEndpointObservationState::Observed>(state)) {
            const ConnectionEndpoint* d = find_by(inventory.endpoints, eid, &ConnectionEndpoint::endpoint_id);
            if (d == nullptr) d = find_by(configuration.endpoints, eid, &ConnectionEndpoint::endpoint_id);
            if (d == nullptr) return resolution;
            const ConnectionPeer* p = find_by(inventory.peers, d->peer_id, &ConnectionPeer::peer_id);
            if (p == nullptr) p = find_by(configuration.peers, d->peer_id, &ConnectionPeer::peer_id);
            if (p == nullptr) return resolution;
            if (d->peer_id != record.endpoint.peer_id || !same_connection_identity(d->identity, record.endpoint.identity) ||
                !same_connection_identity(p->identity, record.peer.identity))
                return resolution;
            Served::Found found;
            for (const auto& q : configuration.requirements)
                if (q.role_id == role_id && connection_endpoint_serves(*d, q)) found.requirement_ids.push_back(q.requirement_id);
            std::sort(found.requirement_ids.begin(), found.requirement_ids.end());
            resolution.served_requirement_ids = {std::move(found)};
            auto code = inventory.endpoint_presence_codes.find(eid);
            resolution.presence_code = code == inventory.endpoint_presence_codes.end() ? 2 : code->second;
            resolution.locators = connection_endpoint_locators(record.endpoint, d, ConnectionEndpointLocatorState::current);
            return resolution;
        }
    }

    std::optional<ConnectionAccessClaim> claim = record.access_claim;
    if (!claim) {
        auto held = inventory.access_claims.find(eid);
        if (held != inventory.access_claims.end()) claim = held->second;
    }
    if (claim) {
        auto report = inventory.claim_reports.find(*claim);
        if (report != inventory.claim_reports.end()) {
            if (report->second.reported_absent) resolution = {{Served::Missing{}}, 1, std::move(resolution.locators)};
            return resolution;
        }
    }

    bool any = false, all_idle = true;
    for (const auto& source : configuration.discovery_sources) {
        if (check_discovery_admission(source, record.peer, record.endpoint) != ConnectionDiscoveryAdmission::admitted)
            continue;
        if (record.access_claim && source.source_id != (*record.access_claim)[0]) continue;
        any = true;
        auto scan = inventory.source_scan_states.find(source.source_id);
        if (scan == inventory.source_scan_states.end() || scan->second.state_code != 0 || scan->second.flag)
            all_idle = false;
    }
    const bool listed = find_by(inventory.endpoints, eid, &ConnectionEndpoint::endpoint_id) != nullptr;
    if (any && all_idle && !listed) resolution.served_requirement_ids = {Served::Missing{}};
    return resolution;
}

}  // namespace

bool connection_endpoint_serves(const ConnectionEndpoint& e, const ConnectionRequirement& q) {
    for (const auto& capability : q.required_capability_ids)
        if (!contains(e.capability_ids, capability)) return false;
    if (e.access_profiles.empty()) return false;
    if (!q.accepted_protocol_ids.empty()) {
        return std::any_of(e.access_profiles.begin(), e.access_profiles.end(), [&](const auto& p) {
            return contains(q.accepted_protocol_ids, p.protocol_id) &&
                   (q.accepted_medium_ids.empty() || contains(q.accepted_medium_ids, p.medium_id));
        });
    }
    if (!q.accepted_medium_ids.empty()) {
        return std::any_of(e.access_profiles.begin(), e.access_profiles.end(),
                           [&](const auto& p) { return contains(q.accepted_medium_ids, p.medium_id); });
    }
    return true;
}

bool same_connection_identity(const ConnectionStableIdentity& a, const ConnectionStableIdentity& b) {
    return a.identity_domain_id == b.identity_domain_id && a.subject_id == b.subject_id &&
           a.assertion_source_id == b.assertion_source_id && a.assurance == b.assurance;
}

std::map<std::string, BindingResolution> resolve_saved_roles(const ConnectionAuthorityRuntime& runtime) {
    std::map<std::string, BindingResolution> resolutions;
    if (!runtime.connection_configuration) return resolutions;
    for (const auto& entry : runtime.connection_configuration->configured_roles) {
        auto record = runtime.role_assignments.find(entry.role_id);
        if (record == runtime.role_assignments.end() || !record->second.assignment) {
            // A later entry replaces an earlier one, also by removing it.
            resolutions.erase(entry.role_id);
            continue;
        }
        resolutions.insert_or_assign(entry.role_id, resolve_one(runtime, entry.role_id, record->second));
    }
    return resolutions;
}
