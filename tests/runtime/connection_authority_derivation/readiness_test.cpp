/*
 * Checks how a snapshot of roles, the resolutions of saved selections and the registry of consumer
 * activity are condensed into one primary presentation, a configuration state, a demand state and
 * selection guidance. The first test is a table: each case fills an empty World through the
 * builders, runs the derivation and compares the first three results. It shows that the primary
 * presentation is chosen by priority, while the two states are worked out separately. The second
 * test sets a guidance id and follows a role with an undetected device to its list of candidates.
 */
#include <gtest/gtest.h>

#include <functional>

#include "runtime/connection_authority_derivation/readiness.h"

namespace {

using Demand = ConnectionRequirementDemandState;
using Policy = ConnectionRequirementPolicy;
using Resolutions = std::optional<std::map<std::string, BindingResolution>>;

// Gives each id a different text, so a test can tell which rule chose it. `guidance_id` is left
// unset; the guidance test adds it, and the table relies on its absence.
ConnectionReadinessPresentationIds ids() {
    ConnectionReadinessPresentationIds p;
    p.no_requirements_id = "no-requirements";
    p.ordinary_idle_id = "idle";
    p.in_use_id = "in-use";
    p.incomplete_id = "incomplete";
    p.waiting_id = "waiting";
    p.attention_id = "attention";
    p.mismatch_id = "mismatch";
    p.recovery_id = "recovery";
    p.unavailable_id = "unavailable";
    p.same_serial_id = "same";
    p.different_serial_id = "different";
    p.no_serial_id = "no-serial";
    return p;
}

// `satisfied` sets only the stored satisfaction. Whether the requirement is served depends on a
// relationship that lists it, so a requirement can be satisfied yet unserved.
ConnectionRequirementProjection requirement(std::string id, Policy policy, bool satisfied, Demand demand) {
    ConnectionRequirementProjection q;
    q.requirement.requirement_id = std::move(id);
    q.requirement.policy = policy;
    if (satisfied)
        q.satisfaction = {ConnectionRequirementSatisfaction::Satisfied{}};
    else
        q.satisfaction = {ConnectionRequirementSatisfaction::UnsatisfiedRequired{}};
    q.demand = demand;
    return q;
}

// A relationship that serves `served` (trust ready, observed).
ConnectionEndpointRelationship serving(std::vector<std::string> served) {
    ConnectionEndpointRelationship r;
    r.assignment.requirement_ids = served;
    for (const auto& id : served) r.requirement_trust_readiness.push_back({id, true, {}});
    r.observation = {ConnectionEndpointObservationState::Observed{}};
    return r;
}

struct World {
    ConnectionAuthoritySnapshot snapshot;
    // Present but empty by default. Cases that call reset() test the different situation where
    // there is no map at all.
    Resolutions resolutions = std::map<std::string, BindingResolution>{};
    ConnectionConsumerActivityMaps registry;
};

// Returns a reference into the roles container. Finish filling one role before adding the next,
// because adding may move the stored roles.
ConnectionRoleProjection& add_role(World& w, std::string id) {
    w.snapshot.roles.emplace_back();
    w.snapshot.roles.back().role.role_id = std::move(id);
    return w.snapshot.roles.back();
}

TEST(ConnectionReadiness, PrimaryPresentationAndCounts) {
    using CState = ConnectionAuthorityConfigurationState;
    using DState = ConnectionAuthorityDemandState;
    struct Case {
        const char* name;
        std::function<void(World&)> build;
        const char* primary;
        CState configuration;
        DState demand;
    };
    const Case cases[] = {
        {"no roles", [](World&) {}, "no-requirements", CState::no_requirements, DState::idle},
        {"recovery pending wins", [](World& w) { w.snapshot.assignment_recovery = ConnectionAssignmentRecovery{}; },
         "recovery", CState::no_requirements, DState::idle},
        {"scope unavailable",
         [](World& w) { w.snapshot.availability = ConnectionAuthorityAvailability::scope_unavailable; }, "unavailable",
         CState::no_requirements, DState::idle},
        {"one of two required unsatisfied",
         [](World& w) {
             // "a" is satisfied and served, "b" is neither; one unsatisfied required requirement
             // is enough for incomplete. Nothing is demanded, so the demand state stays idle.
             auto& role = add_role(w, "role-1");
             role.requirements = {requirement("a", Policy::required, true, Demand::inactive),
                                  requirement("b", Policy::required, false, Demand::inactive)};
             role.relationships = {serving({"a"})};
         },
         "incomplete", CState::incomplete, DState::idle},
        {"all demanded required unserved: blocked, waiting",
         [](World& w) {
             // The only demanded requirement has no relationship serving it, so 0 of 1 are served
             // and the demand is blocked.
             add_role(w, "role-1").requirements = {requirement("a", Policy::required, false, Demand::requested)};
         },
         "waiting", CState::incomplete, DState::blocked},
        {"one of two demanded unserved: partial",
         [](World& w) {
             // Both are demanded and 1 of 2 is served, hence partial. The configuration is
             // incomplete as well, but the waiting id takes precedence over the incomplete one.
             auto& role = add_role(w, "role-1");
             role.requirements = {requirement("a", Policy::required, true, Demand::active),
                                  requirement("b", Policy::required, false, Demand::active)};
             role.relationships = {serving({"a"})};
         },
         "waiting", CState::incomplete, DState::partial},
        {"detection failure turns waiting into unavailable",
         [](World& w) {
             // The role is the same as in the blocked case. The degradation alone changes the
             // primary id from waiting to unavailable and leaves both states as they were.
             add_role(w, "role-1").requirements = {requirement("a", Policy::required, false, Demand::requested)};
             ConnectionDiscoveryDegradation d;
             d.reason = ConnectionDiscoveryDegradationReason::detection_failure;
             w.snapshot.discovery_degradations.push_back(d);
         },
         "unavailable", CState::incomplete, DState::blocked},
        {"satisfied and served, nothing demanded: ordinary idle",
         [](World& w) {
             auto& role = add_role(w, "role-1");
             role.requirements = {requirement("a", Policy::required, true, Demand::inactive)};
             role.relationships = {serving({"a"})};
         },
         "idle", CState::complete, DState::idle},
        {"satisfied but unserved needs attention",
         [](World& w) {
             // No relationship serves "a", so the role is complete by configuration and still
             // cannot be shown as idle.
             add_role(w, "role-1").requirements = {requirement("a", Policy::required, true, Demand::inactive)};
         },
         "attention", CState::complete, DState::idle},
        {"saved selection resolved to a different requirement set: mismatch",
         [](World& w) {
             // The relationship serves "a" while the resolution below reports "other"; the
             // mismatch id wins over idle although the requirement is satisfied and served.
             auto& role = add_role(w, "role-1");
             role.saved_selection = {ConnectionSavedSelection::Selected{}};
             role.requirements = {requirement("a", Policy::required, true, Demand::inactive)};
             role.relationships = {serving({"a"})};
             (*w.resolutions)["role-1"] = {{BindingServedRequirementIds::Found{{"other"}}}, 1, {}};
         },
         "mismatch", CState::complete, DState::idle},
        {"saved selection missing: attention",
         [](World& w) {
             auto& role = add_role(w, "role-1");
             role.saved_selection = {ConnectionSavedSelection::Selected{}};
             role.requirements = {requirement("a", Policy::required, true, Demand::inactive)};
             role.relationships = {serving({"a"})};
             (*w.resolutions)["role-1"] = {{BindingServedRequirementIds::Missing{}}, 1, {}};
         },
         "attention", CState::complete, DState::idle},
        {"saved selection without resolution: unavailable",
         [](World& w) {
             // The requirement is also unserved, which gave attention in the earlier case; the
             // absent resolution map outranks that.
             auto& role = add_role(w, "role-1");
             role.saved_selection = {ConnectionSavedSelection::Selected{}};
             role.requirements = {requirement("a", Policy::required, true, Demand::inactive)};
             w.resolutions.reset();
         },
         "unavailable", CState::complete, DState::idle},
        {"required at rest counts but sets nothing",
         [](World& w) {
             auto& role = add_role(w, "role-1");
             role.saved_selection = {ConnectionSavedSelection::Selected{}};
             role.requirements = {requirement("a", Policy::required, false, Demand::inactive)};
             // An entry of false, together with the inactive demand, puts the requirement at rest.
             // The role then sets no primary id, so even the missing resolutions do not lead to
             // unavailable. The unsatisfied requirement still makes the configuration incomplete.
             w.registry.requirement_selections["a"] = false;
             w.resolutions.reset();
         },
         "no-requirements", CState::incomplete, DState::idle},
        {"unserved demanded optional waits",
         [](World& w) {
             // Being optional, "a" leaves the configuration complete although it is unsatisfied;
             // its request still yields the waiting id.
             add_role(w, "role-1").requirements = {requirement("a", Policy::optional, false, Demand::requested)};
         },
         // Unserved optional requirements do not move the demand state.
         "waiting", CState::complete, DState::satisfied},
    };
    for (const auto& c : cases) {
        World w;
        c.build(w);
        const auto readiness = derive_connection_readiness(w.snapshot, ids(), w.resolutions, w.registry);
        ASSERT_TRUE(readiness) << c.name;
        EXPECT_EQ(readiness->primary_presentation.presentation_id, c.primary) << c.name;
        EXPECT_EQ(readiness->configuration.state, c.configuration) << c.name;
        EXPECT_EQ(readiness->demand.state, c.demand) << c.name;
        // This covers the case that yields "idle" too: without a guidance id the flag does not
        // become true.
        EXPECT_FALSE(readiness->primary_is_ordinary_idle) << c.name << ": no guidance id";
    }
    // Without presentation ids the derivation returns an empty result rather than a default one.
    EXPECT_FALSE(derive_connection_readiness(World{}.snapshot, std::nullopt, {}, {}));
}

TEST(ConnectionReadiness, GuidanceAndOrdinaryIdle) {
    World w;
    auto& idle_role = add_role(w, "role-1");
    idle_role.requirements = {requirement("a", Policy::required, true, Demand::inactive)};
    idle_role.relationships = {serving({"a"})};
    auto& lost = add_role(w, "role-2");
    ConnectionSavedSelection::Selected selected;
    selected.device_presentation = {"board", {}};
    lost.saved_selection = {selected};
    lost.requirements = {requirement("b", Policy::optional, false, Demand::inactive)};
    lost.user_presentation.emplace();
    // Guidance is expected for role-2, whose selected device is not detected, and not for role-1,
    // which has no saved selection.
    lost.user_presentation->presence.state = ConnectionRolePresenceState::not_detected;
    ConnectionEndpointChoice same, different, none, ineligible;
    same.endpoint.endpoint_id = "e-same";
    same.board_serial_comparison = ConnectionBoardSerialComparison{"S1", "S1"};
    different.endpoint.endpoint_id = "e-diff";
    different.board_serial_comparison = ConnectionBoardSerialComparison{"S1", "S2"};
    none.endpoint.endpoint_id = "e-none";
    // `ineligible` is not in this loop, so it has no eligible requirement and must be missing from
    // the candidates. The loop has to run before `lost.choices` takes its copies.
    for (auto* c : {&same, &different, &none}) c->eligible_requirement_ids = {"b"};
    ineligible.endpoint.endpoint_id = "e-other";
    lost.choices = {same, different, none, ineligible};

    auto p = ids();
    p.guidance_id = "guidance";
    const auto readiness = derive_connection_readiness(w.snapshot, p, w.resolutions, w.registry);
    ASSERT_TRUE(readiness);
    // Role-2 does not displace the idle id: its only requirement is optional and not demanded.
    EXPECT_EQ(readiness->primary_presentation.presentation_id, "idle");
    EXPECT_EQ(readiness->primary_is_ordinary_idle, true);
    ASSERT_EQ(readiness->stage_selection_guidance.size(), 1u);
    const auto& g = readiness->stage_selection_guidance[0];
    EXPECT_EQ(g.role_id, "role-2");
    EXPECT_EQ(g.presentation_id, "guidance");
    EXPECT_EQ(g.device_presentation.presentation_id, "board");
    using Kind = ConnectionPresentationSubstitutionKind;
    // The comparison picks the presentation: S1 against S1 gives "same" with the saved serial, S1
    // against S2 gives "different" with both serials, and no comparison gives "no-serial" without
    // substitutions. The order is that of `choices`.
    const std::vector<ConnectionEndpointCandidate> expected = {
        {"e-same", {"same", {{"saved_serial", Kind::text, "S1"}}}},
        {"e-diff", {"different", {{"saved_serial", Kind::text, "S1"}, {"candidate_serial", Kind::text, "S2"}}}},
        {"e-none", {"no-serial", {}}},
    };
    EXPECT_EQ(g.candidates, expected);
}

}  // namespace
