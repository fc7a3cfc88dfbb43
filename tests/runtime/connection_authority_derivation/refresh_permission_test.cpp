/*
 * Checks when discovery may be refreshed, and what the overviews of unassigned and of resting
 * connections contain. A common setup builds a runtime with one role, one live demand and one
 * assigned endpoint that is not observed, a state in which refreshing is allowed. The permission
 * cases then add a blocker, in some cases followed by a change that lifts it again. The overview
 * tests extend the same setup with an inventory or with a registry of activity.
 */
#include <gtest/gtest.h>

#include <functional>

#include "runtime/connection_authority_derivation/refresh_permission.h"

namespace {

ConnectionAuthorityScope scope() { return {Identifier("project-1"), std::nullopt}; }

ConnectionObservedPath path_from(std::string source) {
    ConnectionObservedPath p;
    p.source_id = std::move(source);
    return p;
}

ConnectionRequirementProjection requirement(std::string id, ConnectionRequirementDemandState demand) {
    ConnectionRequirementProjection q;
    q.requirement.requirement_id = std::move(id);
    q.requirement.consumer_id = "consumer-1";
    q.demand = demand;
    return q;
}

ConnectionSession session(ConnectionSessionState state) {
    ConnectionSession s;
    s.state = std::move(state);
    return s;
}

// One role with a live demand on "req-1"; the serving relationship is not
// observed, so nothing blocks until a case says so.
void setup(ConnectionAuthorityRuntime& r) {
    r.base_snapshot.scope = scope();
    ConnectionRoleProjection role;
    role.requirements.push_back(requirement("req-1", ConnectionRequirementDemandState::requested));
    ConnectionEndpointRelationship relationship;
    // Revision 4 of assignment-1 matters later: the overview test for configured roles matches an
    // activity against it.
    relationship.assignment = {"assignment-1", scope(), "role-1", {"req-1"}, "endpoint-1", 4};
    relationship.observation = {ConnectionEndpointObservationState::NotObserved{}};
    role.relationships.push_back(relationship);
    r.base_snapshot.roles.push_back(role);
    // The requested state of req-1, this entry and consumer-1 in state 0 together describe the
    // live demand; the cases show that changing the first or the last is enough to end it.
    r.consumer_demands["d"] = {"consumer-1", "req-1"};
    r.active_consumers["consumer-1"] = {0};
}

void observe(ConnectionAuthorityRuntime& r, std::vector<ConnectionObservedPath> paths) {
    // Replaces the NotObserved value from setup, so call it only after setup has created the role
    // and its relationship.
    r.base_snapshot.roles[0].relationships[0].observation = {
        ConnectionEndpointObservationState::Observed{std::move(paths)}};
}

TEST(DiscoveryRefreshPermission, Cases) {
    struct Case {
        const char* name;
        std::function<void(ConnectionAuthorityRuntime&)> change;
        bool allowed;
    };
    const Case cases[] = {
        {"nothing blocks", [](auto&) {}, true},
        {"scope unavailable never refreshes",
         [](auto& r) { r.base_snapshot.availability = ConnectionAuthorityAvailability::scope_unavailable; }, false},
        {"closing session blocks",
         [](auto& r) {
             r.base_snapshot.session_lease.sessions.push_back(session({ConnectionSessionState::Closing{}}));
         },
         false},
        {"opening session blocks",
         [](auto& r) {
             r.base_snapshot.session_lease.sessions.push_back(session({ConnectionSessionState::Opening{}}));
         },
         false},
        {"closed and lost sessions do not block",
         [](auto& r) {
             r.base_snapshot.session_lease.sessions.push_back(session({ConnectionSessionState::Closed{}}));
             r.base_snapshot.session_lease.sessions.push_back(session({ConnectionSessionState::Lost{}}));
         },
         true},
        {"observed serving relationship of a live demand blocks", [](auto& r) { observe(r, {path_from("usb")}); },
         false},
        {"observed without paths adds no source", [](auto& r) { observe(r, {}); }, true},
        {"inactive demand is not live",
         [](auto& r) {
             // Observing alone would block, as an earlier case shows; the expected result proves
             // that the inactive demand lifts it.
             observe(r, {path_from("usb")});
             r.base_snapshot.roles[0].requirements[0].demand = ConnectionRequirementDemandState::inactive;
         },
         true},
        {"consumer not in state 0 is not live",
         [](auto& r) {
             // As above, the observed relationship would block if the consumer were still in state
             // 0.
             observe(r, {path_from("usb")});
             r.active_consumers["consumer-1"].state_code = 1;
         },
         true},
        {"an activity blocks", [](auto& r) { r.consumer_activity_registry.maps.consumer_activities["a"] = {}; }, false},
        {"an activity with a stale fence is pruned and does not block",
         [](auto& r) {
             // A default fence matches no lease, as setup stores none, so pruning removes the
             // activity; the same activity without a fence blocks in the case before.
             r.consumer_activity_registry.maps.consumer_activities["a"].lease_fence = ConnectionLeaseEffectFence{};
         },
         true},
    };
    for (const auto& c : cases) {
        ConnectionAuthorityRuntime r;
        // Setup runs before the change because the cases index role 0 and its relationship.
        setup(r);
        c.change(r);
        EXPECT_EQ(discovery_refresh_allowed(r, r.base_snapshot), c.allowed) << c.name;
    }
}

ConnectionEndpoint endpoint(std::string id, std::string presentation) {
    ConnectionEndpoint e;
    e.endpoint_id = std::move(id);
    e.presentation = {std::move(presentation), {}};
    return e;
}

TEST(UnassignedConnections, OfferedEndpoints) {
    ConnectionAuthorityRuntime r;
    setup(r);
    r.connection_configuration = ConnectionSavedConfiguration{};
    r.overview_presentation_ids = ConnectionOverviewPresentationIds{"other-heading", "unassigned-heading"};
    auto& inventory = r.discovery_inventory;
    // Listed in descending order; "endpoint-1" is used by the relationship;
    // "endpoint-x" is seen only by a source that is not scanning.
    inventory.endpoints = {endpoint("endpoint-3", "third"), endpoint("endpoint-2", "second"),
                           endpoint("endpoint-1", "used"), endpoint("endpoint-x", "unscanned"),
                           endpoint("endpoint-3", "third again")};
    // Index 1 is endpoint-2. Its first profile has no presentation, so the locator shown has to
    // come from the second one, "port".
    inventory.endpoints[1].access_profiles = {
        {"a", "p", "m", std::nullopt, std::nullopt},
        {"b", "p", "m", ConnectionPresentationReference{"port", {}}, std::nullopt}};
    for (const char* id : {"endpoint-1", "endpoint-2", "endpoint-3"})
        inventory.endpoint_observations.push_back(
            {id, {ConnectionEndpointObservationState::Observed{{path_from("usb")}}}});
    // Neither source makes endpoint-x count: "idle" is in scan state 2, and "unknown" has no entry
    // in `source_scan_states`.
    inventory.endpoint_observations.push_back(
        {"endpoint-x", {ConnectionEndpointObservationState::Observed{{path_from("idle"), path_from("unknown")}}}});
    inventory.source_scan_states["usb"] = {1, false};
    inventory.source_scan_states["idle"] = {2, false};

    const auto result = derive_unassigned_connections(r, r.base_snapshot);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->heading_presentation.presentation_id, "unassigned-heading");
    // Five entries leave two: endpoint-1 is assigned, endpoint-x lacks a scanning source, and the
    // two endpoint-3 entries merge. The result is in ascending id order although the inventory is
    // not.
    ASSERT_EQ(result->connections.size(), 2u);
    EXPECT_EQ(result->connections[0].endpoint_id, "endpoint-2");
    EXPECT_EQ(result->connections[0].locator_presentation, (ConnectionPresentationReference{"port", {}}));
    EXPECT_EQ(result->connections[1].presentation.presentation_id, "third again") << "the later duplicate wins";

    // emplace() creates an empty list, which is different from having none: its mere presence
    // hides the overview.
    r.pending_assignment_controls.emplace();
    EXPECT_FALSE(derive_unassigned_connections(r, r.base_snapshot)) << "a control in flight hides the overview";
}

TEST(OtherConfiguredConnections, OnlyRolesAtRest) {
    ConnectionAuthorityRuntime r;
    setup(r);
    r.overview_presentation_ids = ConnectionOverviewPresentationIds{"other-heading", "unassigned-heading"};
    auto& role = r.base_snapshot.roles[0];
    role.role.role_id = "role-1";
    role.saved_selection = {ConnectionSavedSelection::Selected{}};
    // Setup left the demand as requested, and a requirement at rest must be inactive.
    role.requirements[0].demand = ConnectionRequirementDemandState::inactive;

    ConnectionConsumerActivityMaps registry;
    EXPECT_FALSE(derive_other_configured_connections(r.base_snapshot, r, registry)) << "no selection flag: not at rest";
    // The flag has to exist and be false; the check above shows that a missing entry is not read
    // as false.
    registry.requirement_selections["req-1"] = false;
    const auto result = derive_other_configured_connections(r.base_snapshot, r, registry);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->role_ids, std::vector<std::string>{"role-1"});
    EXPECT_EQ(result->heading_presentation.presentation_id, "other-heading");

    // An activity on the role's assignment keeps the requirement busy.
    registry.consumer_activities["a"] = {"req-1", "consumer-1", "assignment-1", "endpoint-1", std::nullopt, 4, {}};
    EXPECT_FALSE(derive_other_configured_connections(r.base_snapshot, r, registry));
    // The relationship from setup has assignment revision 4. The activity matched it with 4 and
    // kept the role out; with 5 it no longer counts and the role is listed again.
    registry.consumer_activities["a"].assignment_revision = 5;
    EXPECT_TRUE(derive_other_configured_connections(r.base_snapshot, r, registry)) << "another revision does not match";
}

}  // namespace
