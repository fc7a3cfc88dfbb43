#include "runtime/connection_authority_derivation/readiness.h"

#include <algorithm>
#include <variant>

#include "runtime/connection_authority_derivation/refresh_permission.h"

namespace {

using Access = ConnectionRelationshipAccessState;

bool contains(const std::vector<std::string>& list, const std::string& item) {
    return std::find(list.begin(), list.end(), item) != list.end();
}

bool access_allows_serving(const ConnectionEndpointRelationship& r) {
    if (r.access && (r.access->state == Access::acquiring || r.access->state == Access::held_open ||
                     r.access->state == Access::releasing))
        return true;
    const bool observed = std::holds_alternative<ConnectionEndpointObservationState::Observed>(r.observation.value);
    return observed && (!r.access || (r.access->state != Access::failed && r.access->state != Access::unavailable));
}

bool trust_ready(const ConnectionEndpointRelationship& r, const std::string& requirement_id) {
    for (const auto& entry : r.requirement_trust_readiness)
        if (entry.requirement_id == requirement_id) return entry.ready;
    return false;
}

bool served(const ConnectionRoleProjection& role, const ConnectionRequirementProjection& q) {
    const auto& id = q.requirement.requirement_id;
    for (const auto& r : role.relationships)
        if (contains(r.assignment.requirement_ids, id) && trust_ready(r, id) && access_allows_serving(r)) return true;
    return false;
}

bool demanded(const ConnectionRequirementProjection& q) {
    return q.demand == ConnectionRequirementDemandState::requested ||
           q.demand == ConnectionRequirementDemandState::active;
}

bool satisfied(const ConnectionRequirementProjection& q) {
    return std::holds_alternative<ConnectionRequirementSatisfaction::Satisfied>(q.satisfaction.value);
}

bool detection_failed(const ConnectionAuthoritySnapshot& s) {
    return std::any_of(s.discovery_degradations.begin(), s.discovery_degradations.end(), [](const auto& d) {
        return d.reason == ConnectionDiscoveryDegradationReason::detection_failure;
    });
}

struct RequirementTally {
    std::uint64_t required = 0, assigned_required = 0, optional = 0, assigned_optional = 0;
    std::uint64_t demanded_required = 0, unsatisfied_demanded_required = 0, demanded_optional = 0,
                  unsatisfied_demanded_optional = 0;
    std::uint64_t counted_required = 0, satisfied_counted_required = 0, satisfied_unserved = 0,
                  satisfied_unserved_demanded = 0;
    bool unknown = false, missing = false, mismatch = false;
};

void tally_optional(const ConnectionRoleProjection& role, const ConnectionRequirementProjection& q, bool is_satisfied,
                    RequirementTally& t) {
    ++t.optional;
    if (is_satisfied) ++t.assigned_optional;
    if (demanded(q)) {
        ++t.demanded_optional;
        if (!served(role, q)) ++t.unsatisfied_demanded_optional;
    }
}

// A saved selection is checked against what its binding resolution says it
// serves: no resolution, or one that cannot tell, leaves the state unknown.
void tally_saved_binding(const ConnectionRoleProjection& role, const ConnectionRequirementProjection& q,
                         bool is_satisfied, const std::optional<std::map<std::string, BindingResolution>>& resolutions,
                         RequirementTally& t) {
    const BindingResolution* resolution = nullptr;
    if (resolutions) {
        auto found = resolutions->find(role.role.role_id);
        if (found != resolutions->end()) resolution = &found->second;
    }
    using Served = BindingServedRequirementIds;
    const auto* ids_value = resolution ? &resolution->served_requirement_ids.value : nullptr;
    if (ids_value == nullptr || std::holds_alternative<Served::Unknown>(*ids_value)) {
        t.unknown = true;
    } else if (std::holds_alternative<Served::Missing>(*ids_value)) {
        t.missing = true;
    } else {
        const auto& served_ids = std::get<Served::Found>(*ids_value).requirement_ids;
        if (!contains(served_ids, q.requirement.requirement_id))
            t.mismatch = true;
        else if (!is_satisfied)
            t.unknown = true;
    }
}

void tally_counted_required(const ConnectionRoleProjection& role, const ConnectionRequirementProjection& q,
                            bool is_satisfied, RequirementTally& t) {
    const bool is_served = served(role, q);
    ++t.counted_required;
    if (is_satisfied) {
        ++t.assigned_required;
        ++t.satisfied_counted_required;
        if (!is_served) ++t.satisfied_unserved;
    }
    ++t.required;
    if (demanded(q)) {
        ++t.demanded_required;
        if (!is_served) {
            ++t.unsatisfied_demanded_required;
            if (is_satisfied) ++t.satisfied_unserved_demanded;
        }
    }
}

// A required requirement at rest counts towards configuration only; the
// others also count towards demand and the primary presentation.
RequirementTally tally_requirements(const ConnectionAuthoritySnapshot& snapshot,
                                    const std::optional<std::map<std::string, BindingResolution>>& resolutions,
                                    const ConnectionConsumerActivityMaps& registry) {
    RequirementTally t;
    for (const auto& role : snapshot.roles) {
        for (const auto& q : role.requirements) {
            const bool is_satisfied = satisfied(q);
            if (q.requirement.policy == ConnectionRequirementPolicy::optional) {
                tally_optional(role, q, is_satisfied, t);
                continue;
            }
            if (connection_requirement_at_rest(q, role, registry)) {
                if (is_satisfied) ++t.assigned_required;
                ++t.required;
                continue;
            }
            if (std::holds_alternative<ConnectionSavedSelection::Selected>(role.saved_selection.value))
                tally_saved_binding(role, q, is_satisfied, resolutions, t);
            tally_counted_required(role, q, is_satisfied, t);
        }
    }
    return t;
}

ConnectionAuthorityConfigurationProjection configuration_projection(const RequirementTally& t) {
    using CState = ConnectionAuthorityConfigurationState;
    return {t.required == 0 && t.optional == 0  ? CState::no_requirements
            : t.assigned_required == t.required ? CState::complete
                                                : CState::incomplete,
            t.required, t.assigned_required, t.optional, t.assigned_optional};
}

ConnectionAuthorityDemandProjection demand_projection(const RequirementTally& t) {
    using DState = ConnectionAuthorityDemandState;
    return {t.demanded_required == 0 && t.demanded_optional == 0     ? DState::idle
            : t.unsatisfied_demanded_required == 0                   ? DState::satisfied
            : t.unsatisfied_demanded_required == t.demanded_required ? DState::blocked
                                                                     : DState::partial,
            t.demanded_required, t.unsatisfied_demanded_required, t.demanded_optional, t.unsatisfied_demanded_optional};
}

struct RelationshipSignals {
    bool activity = false;
    bool ready_relationship = false;
};

// Whether any role context shows activity, and whether any relationship could
// serve a trust-ready requirement.
RelationshipSignals scan_relationships(const ConnectionAuthoritySnapshot& snapshot) {
    RelationshipSignals signals;
    for (const auto& role : snapshot.roles) {
        if (role.user_presentation)
            for (const auto& context : role.user_presentation->contexts)
                if (!context.activities.empty()) signals.activity = true;
        for (const auto& r : role.relationships) {
            if (r.assignment.requirement_ids.empty() || r.requirement_trust_readiness.empty()) continue;
            if (!access_allows_serving(r)) continue;
            for (const auto& id : r.assignment.requirement_ids)
                if (trust_ready(r, id)) signals.ready_relationship = true;
        }
    }
    return signals;
}

struct PrimaryChoice {
    const std::string* id = nullptr;
    bool ordinary_idle = false;
};

// The first state that holds, in this order, names the primary presentation.
PrimaryChoice choose_primary(const ConnectionAuthoritySnapshot& snapshot, const ConnectionReadinessPresentationIds& ids,
                             const RequirementTally& t, const RelationshipSignals& signals) {
    PrimaryChoice choice;
    const std::string*& primary = choice.id;
    const bool detection_failure = detection_failed(snapshot);
    if (snapshot.assignment_recovery)
        primary = &ids.recovery_id;
    else if (snapshot.availability != ConnectionAuthorityAvailability::available || t.unknown)
        primary = &ids.unavailable_id;
    else if (t.mismatch)
        primary = &ids.mismatch_id;
    else if (t.missing)
        primary = &ids.attention_id;
    else if (snapshot.discovery_health == ConnectionDiscoveryHealth::unavailable && t.counted_required > 0)
        primary = &ids.unavailable_id;
    else if (t.unsatisfied_demanded_required > 0)
        primary = t.satisfied_unserved_demanded > 0 ? &ids.attention_id
                  : detection_failure               ? &ids.unavailable_id
                                                    : &ids.waiting_id;
    else if (t.satisfied_unserved > 0)
        primary = &ids.attention_id;
    else if (t.satisfied_counted_required < t.counted_required)
        primary = &ids.incomplete_id;
    else if (t.unsatisfied_demanded_optional > 0)
        primary = detection_failure ? &ids.unavailable_id : &ids.waiting_id;
    else if (signals.activity)
        primary = &ids.in_use_id;
    else if (signals.ready_relationship) {
        primary = &ids.ordinary_idle_id;
        choice.ordinary_idle = true;
    } else
        primary = t.counted_required > 0 ? &ids.incomplete_id : &ids.no_requirements_id;
    return choice;
}

// Each requirement of a selected role whose device is not detected gets
// guidance, with the endpoints that could take its place.
void append_stage_selection_guidance(const ConnectionAuthoritySnapshot& snapshot,
                                     const ConnectionReadinessPresentationIds& ids,
                                     std::vector<ConnectionStageSelectionGuidance>& guidance) {
    for (const auto& role : snapshot.roles) {
        const auto* selected = std::get_if<ConnectionSavedSelection::Selected>(&role.saved_selection.value);
        if (!role.user_presentation || selected == nullptr ||
            role.user_presentation->presence.state != ConnectionRolePresenceState::not_detected)
            continue;
        for (const auto& q : role.requirements)
            guidance.push_back({q.requirement.requirement_id, role.role.role_id, *ids.guidance_id,
                                selected->device_presentation,
                                connection_requirement_candidates(role.choices, q, ids)});
    }
}

}  // namespace

std::vector<ConnectionEndpointCandidate> connection_requirement_candidates(
    const std::vector<ConnectionEndpointChoice>& choices, const ConnectionRequirementProjection& requirement,
    const ConnectionReadinessPresentationIds& ids) {
    using Kind = ConnectionPresentationSubstitutionKind;
    std::vector<ConnectionEndpointCandidate> candidates;
    for (const auto& choice : choices) {
        if (!contains(choice.eligible_requirement_ids, requirement.requirement.requirement_id)) continue;
        ConnectionPresentationReference presentation;
        if (!choice.board_serial_comparison) {
            presentation = {ids.no_serial_id, {}};
        } else {
            const auto& serials = *choice.board_serial_comparison;
            if (serials.saved_serial == serials.candidate_serial) {
                presentation = {ids.same_serial_id, {{"saved_serial", Kind::text, serials.saved_serial}}};
            } else {
                presentation = {ids.different_serial_id,
                                {{"saved_serial", Kind::text, serials.saved_serial},
                                 {"candidate_serial", Kind::text, serials.candidate_serial}}};
            }
        }
        candidates.push_back({choice.endpoint.endpoint_id, std::move(presentation)});
    }
    return candidates;
}

std::optional<ConnectionAuthorityReadiness> derive_connection_readiness(
    const ConnectionAuthoritySnapshot& snapshot, const std::optional<ConnectionReadinessPresentationIds>& ids_in,
    const std::optional<std::map<std::string, BindingResolution>>& resolutions,
    const ConnectionConsumerActivityMaps& registry) {
    if (!ids_in) return std::nullopt;
    const auto& ids = *ids_in;
    const RequirementTally t = tally_requirements(snapshot, resolutions, registry);

    ConnectionAuthorityReadiness readiness;
    readiness.configuration = configuration_projection(t);
    readiness.demand = demand_projection(t);

    const RelationshipSignals signals = scan_relationships(snapshot);
    const PrimaryChoice primary = choose_primary(snapshot, ids, t, signals);
    readiness.primary_presentation = {*primary.id, {}};

    if (primary.ordinary_idle && t.demanded_required == 0 && t.demanded_optional == 0 && ids.guidance_id)
        readiness.primary_is_ordinary_idle = true;

    if (ids.guidance_id) append_stage_selection_guidance(snapshot, ids, readiness.stage_selection_guidance);
    return readiness;
}
