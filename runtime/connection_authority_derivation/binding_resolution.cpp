/*
 * Works out, for each role with a saved assignment, whether the assigned endpoint is still there
 * and which of the role's requirements it serves, then turns that into what the user is shown. The
 * evidence is tried in order: a direct observation, a report on an access claim, and finally the
 * scan states of the sources that could have found the endpoint. Anything inconclusive stays
 * Unknown, so Missing needs positive grounds. The resolutions are keyed by role id and are then
 * read, together with the consumer activity registry, to fill presence, contexts and emphasis.
 */
#include "runtime/connection_authority_derivation/binding_resolution.h"

#include <algorithm>
#include <variant>

#include "runtime/connection_authority_derivation/admission.h"
#include "runtime/connection_authority_derivation/identity_digest.h"
#include "runtime/connection_authority_derivation/refresh_permission.h"
#include "runtime/connection_authority_derivation/runtime_texts.h"

namespace {

bool contains(const std::vector<std::string>& list, const std::string& item) {
    return std::find(list.begin(), list.end(), item) != list.end();
}

// Returns the first match as a pointer into the list, so it is valid only while that list is left
// unchanged.
template <class T> const T* find_by(const std::vector<T>& list, const std::string& id, std::string T::*member) {
    for (const auto& item : list)
        if (item.*member == id) return &item;
    return nullptr;
}

using Served = BindingServedRequirementIds;

// Needs a connection configuration and a record with an assignment, since both are dereferenced
// unchecked; resolve_saved_roles tests them first. The result starts as Unknown with code 2 and
// the saved locators, and each early return hands back whatever has been established by then.
BindingResolution resolve_one(const ConnectionAuthorityRuntime& runtime, const std::string& role_id,
                              const ConnectionRoleAssignmentRecord& record) {
    const auto& configuration = *runtime.connection_configuration;
    const auto& inventory = runtime.discovery_inventory;
    BindingResolution resolution{
        {Served::Unknown{}},
        2,
        connection_endpoint_locators(record.endpoint, nullptr, ConnectionEndpointLocatorState::last_known)};
    const std::string& eid = record.assignment->endpoint_id;

    const ConnectionEndpointObservationEntry* observation = nullptr;
    for (const auto& entry : inventory.endpoint_observations)
        if (entry.endpoint_id == eid) {
            observation = &entry;
            break;
        }
    if (observation != nullptr) {
        const auto& state = observation->observation.value;
        // An explicit Unknown observation ends the search, so claims and scans are not consulted.
        // An observation that is neither Unknown nor Observed falls through to them, as does
        // having no observation at all.
        if (std::holds_alternative<ConnectionEndpointObservationState::Unknown>(state)) return resolution;
        if (std::holds_alternative<ConnectionEndpointObservationState::Observed>(state)) {
            // The discovered record is preferred and the configured one is only a fallback; the
            // same order applies to the peer.
            const ConnectionEndpoint* d = find_by(inventory.endpoints, eid, &ConnectionEndpoint::endpoint_id);
            if (d == nullptr) d = find_by(configuration.endpoints, eid, &ConnectionEndpoint::endpoint_id);
            if (d == nullptr) return resolution;
            const ConnectionPeer* p = find_by(inventory.peers, d->peer_id, &ConnectionPeer::peer_id);
            if (p == nullptr) p = find_by(configuration.peers, d->peer_id, &ConnectionPeer::peer_id);
            if (p == nullptr) return resolution;
            // The endpoint id alone is not enough: peer id, endpoint identity and peer identity
            // must all agree with what was saved. A mismatch leaves the role Unknown rather than
            // Missing, still with its last known locators.
            if (d->peer_id != record.endpoint.peer_id ||
                !same_connection_identity(d->identity, record.endpoint.identity) ||
                !same_connection_identity(p->identity, record.peer.identity))
                return resolution;
            // Found may end up with an empty list: the endpoint is present but serves none of the
            // role's requirements. Presence depends on Found itself and not on the length of the
            // list.
            Served::Found found;
            for (const auto& q : configuration.requirements)
                if (q.role_id == role_id && connection_endpoint_serves(*d, q))
                    found.requirement_ids.push_back(q.requirement_id);
            std::sort(found.requirement_ids.begin(), found.requirement_ids.end());
            resolution.served_requirement_ids = {std::move(found)};
            auto code = inventory.endpoint_presence_codes.find(eid);
            resolution.presence_code = code == inventory.endpoint_presence_codes.end() ? 2 : code->second;
            resolution.locators =
                connection_endpoint_locators(record.endpoint, d, ConnectionEndpointLocatorState::current);
            return resolution;
        }
    }

    // The claim saved with the assignment wins; the one held in the inventory for this endpoint is
    // used only when the record has none.
    std::optional<ConnectionAccessClaim> claim = record.access_claim;
    if (!claim) {
        auto held = inventory.access_claims.find(eid);
        if (held != inventory.access_claims.end()) claim = held->second;
    }
    if (claim) {
        auto report = inventory.claim_reports.find(*claim);
        if (report != inventory.claim_reports.end()) {
            // An absence report gives Missing with code 1, which counts as confirmed later on. A
            // report without absence returns Unknown here, so scan results cannot turn it into
            // Missing.
            if (report->second.reported_absent) resolution = {{Served::Missing{}}, 1, std::move(resolution.locators)};
            return resolution;
        }
    }

    // Silence counts as absence only if at least one source could have admitted the saved pair,
    // all such sources are idle, and the endpoint is not in the inventory. With two eligible
    // sources, one idle and one without a scan entry, the result stays Unknown. Missing reached
    // this way keeps code 2.
    bool any = false, all_idle = true;
    for (const auto& source : configuration.discovery_sources) {
        if (check_discovery_admission(source, record.peer, record.endpoint) != ConnectionDiscoveryAdmission::admitted)
            continue;
        // A claim saved in the record narrows the search to the source named by its first element.
        // A claim taken from the inventory does not narrow it.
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

// All required capabilities must be present, and at least one access profile must exist even if
// the requirement names no protocol or medium. An empty accepted list allows anything. When both
// lists are filled, one profile must satisfy both: profiles A/X and B/Y do not serve a requirement
// for protocol A over medium Y.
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

// The generation id is left out of the comparison, so identities that differ only in generation
// count as the same.
bool same_connection_identity(const ConnectionStableIdentity& a, const ConnectionStableIdentity& b) {
    return a.identity_domain_id == b.identity_domain_id && a.subject_id == b.subject_id &&
           a.assertion_source_id == b.assertion_source_id && a.assurance == b.assurance;
}

// Roles without a saved assignment get no entry, and readers of the map must treat a missing key
// as unresolved. Without a configuration the map is empty.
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

void update_role_user_presentations(std::vector<ConnectionRoleProjection>& roles,
                                    const std::map<std::string, ConnectionRolePresentationSet>& sets,
                                    const std::map<std::string, BindingResolution>& resolutions,
                                    const ConnectionConsumerActivityMaps& registry) {
    using Presence = ConnectionRolePresenceState;
    for (auto& role : roles) {
        auto set_it = sets.find(role.role.role_id);
        if (set_it == sets.end() || !role.user_presentation) continue;
        const auto& set = set_it->second;
        auto& user = *role.user_presentation;

        // Where reports do not confirm presence, the plain detection status is withdrawn first.
        // The status then holds the unknown-presence id, which the test below counts as
        // replaceable.
        if (!set.report_confirms_presence && user.status_presentation.presentation_id == set.detection_status_id) {
            user.state = ConnectionRoleUserState::unavailable;
            user.status_presentation = {set.unknown_presence_id, {}};
        }
        const auto& status_id = user.status_presentation.presentation_id;
        const bool replaceable = status_id == set.detection_status_id || status_id == set.fallback_status_id ||
                                 status_id == set.unknown_presence_id;

        ConnectionRolePresenceProjection presence{Presence::not_selected, std::nullopt};
        if (std::holds_alternative<ConnectionSavedSelection::Selected>(role.saved_selection.value)) {
            auto found = resolutions.find(role.role.role_id);
            const BindingResolution* resolution = found == resolutions.end() ? nullptr : &found->second;
            // Code 1 confirms by itself, while code 2 does so only if the set lets reports confirm
            // presence. Found with code 2 is therefore detected or reported depending on that
            // flag. Missing with code 2 becomes not_detected with the flag and unknown without it.
            // A selected role without a resolution gets code 0 and ends as unknown.
            const auto code = resolution ? resolution->presence_code : 0;
            const bool confirmed = code == 1 || (code == 2 && set.report_confirms_presence);
            if (resolution && std::holds_alternative<Served::Found>(resolution->served_requirement_ids.value))
                presence = confirmed
                               ? ConnectionRolePresenceProjection{Presence::detected, {{set.detected_presence_id, {}}}}
                               : ConnectionRolePresenceProjection{Presence::reported, {{set.reported_presence_id, {}}}};
            else if (resolution && std::holds_alternative<Served::Missing>(resolution->served_requirement_ids.value) &&
                     confirmed)
                presence = {Presence::not_detected, {{set.not_detected_presence_id, {}}}};
            else
                presence = {Presence::unknown, {{set.unknown_presence_id, {}}}};
        }
        // Only the generic statuses give way here, so a more specific status already set for the
        // role survives a negative or unknown presence.
        if (replaceable && (presence.state == Presence::not_detected || presence.state == Presence::unknown) &&
            presence.presentation)
            user.status_presentation = *presence.presentation;
        user.presence = presence;

        // Contexts are rebuilt from nothing, so entries copied in with the role do not pile up.
        user.contexts.clear();
        for (const auto& q : role.requirements) {
            ConnectionRoleConsumerContext context;
            context.requirement_id = q.requirement.requirement_id;
            context.consumer_id = q.requirement.consumer_id;
            context.purpose_presentation = {q.requirement.consumer_presentation_id, {}};
            auto selection = registry.requirement_selections.find(q.requirement.requirement_id);
            // No registry entry means the requirement simply applies and gets no applicability
            // text; an entry of true marks it selected, and false an alternative.
            if (selection == registry.requirement_selections.end()) {
                context.applicability = ConnectionConsumerApplicability::applicable;
            } else if (selection->second) {
                context.applicability = ConnectionConsumerApplicability::selected;
                context.applicability_presentation = ConnectionPresentationReference{set.selected_applicability_id, {}};
            } else {
                context.applicability = ConnectionConsumerApplicability::alternative;
                context.applicability_presentation =
                    ConnectionPresentationReference{set.alternative_applicability_id, {}};
            }
            for (const auto& [key, activity] : registry.consumer_activities) {
                if (!consumer_activity_matches(activity, q, role)) continue;
                // The state's numeric value indexes activity_ids, so that table must follow the
                // enumeration's order and cover each of its states.
                context.activities.push_back({activity.assignment_id,
                                              activity.assignment_revision,
                                              activity.endpoint_id,
                                              activity.state,
                                              {set.activity_ids[static_cast<std::size_t>(activity.state)], {}}});
            }
            // One ordering serves both sorting and removing duplicates, since std::unique drops
            // only neighbours. The registry key is not copied into the context, so two entries can
            // become identical here and collapse into one.
            auto order = [](const ConnectionConsumerActivity& a, const ConnectionConsumerActivity& b) {
                if (auto c = a.assignment_id <=> b.assignment_id; c != 0) return c;
                if (auto c = a.assignment_revision <=> b.assignment_revision; c != 0) return c;
                if (auto c = a.endpoint_id <=> b.endpoint_id; c != 0) return c;
                if (auto c = a.state <=> b.state; c != 0) return c;
                return compare_presentation_references(a.presentation, b.presentation);
            };
            std::sort(context.activities.begin(), context.activities.end(),
                      [&](const auto& a, const auto& b) { return order(a, b) < 0; });
            context.activities.erase(std::unique(context.activities.begin(), context.activities.end(),
                                                 [&](const auto& a, const auto& b) { return order(a, b) == 0; }),
                                     context.activities.end());
            user.contexts.push_back(std::move(context));
        }

        const bool active = std::any_of(user.contexts.begin(), user.contexts.end(),
                                        [](const auto& c) { return !c.activities.empty(); });
        const bool chosen = std::any_of(user.contexts.begin(), user.contexts.end(), [](const auto& c) {
            return c.applicability == ConnectionConsumerApplicability::selected;
        });
        // Current activity outranks selection: a role with both is shown as active.
        user.emphasis = active   ? ConnectionRoleEmphasis::active
                        : chosen ? ConnectionRoleEmphasis::selected
                                 : ConnectionRoleEmphasis::normal;
        // For a ready role the presence text replaces any status, not just the generic ones. A
        // role with nothing selected has no presence text and keeps its status.
        if (user.state == ConnectionRoleUserState::ready && user.presence.presentation)
            user.status_presentation = *user.presence.presentation;
    }
}
