/*
 * Checks the overview and bindings built for the connection panel from an authority runtime, and
 * the rule that decides whether an endpoint serves a requirement. The first two tests share one
 * fill with two roles, one with relationships and one with only a saved selection. Their
 * expectations go by position, so they depend on the order in which fill lists roles and
 * requirements. The endpoint test needs no runtime and changes one endpoint and one requirement
 * step by step.
 */
#include <gtest/gtest.h>

#include "runtime/connection_authority/panel_connections.h"

namespace {

ConnectionAuthorityScope scope() { return {Identifier("project-1"), Identifier("bench")}; }

ConnectionRequirementProjection requirement(std::string id, bool satisfied) {
    ConnectionRequirementProjection q;
    q.requirement.requirement_id = std::move(id);
    if (satisfied)
        q.satisfaction = {ConnectionRequirementSatisfaction::Satisfied{}};
    else
        q.satisfaction = {ConnectionRequirementSatisfaction::UnsatisfiedRequired{}};
    return q;
}

// Serves all the ids with the same trust answer. Assignment id and revision 4 are fixed, so two
// relationships of a role differ only in served ids, observation and trust.
ConnectionEndpointRelationship relationship(std::vector<std::string> ids, bool observed, bool trust_ready) {
    ConnectionEndpointRelationship r;
    r.assignment.assignment_id = "assignment-1";
    r.assignment.revision = 4;
    r.assignment.requirement_ids = ids;
    r.peer.presentation = {"peer-p", {}};
    r.endpoint.presentation = {"endpoint-p", {}};
    r.endpoint.identity.subject_id = "subject-1";
    for (const auto& id : ids) r.requirement_trust_readiness.push_back({id, trust_ready, {}});
    if (observed) r.observation = {ConnectionEndpointObservationState::Observed{}};
    return r;
}

void fill(ConnectionAuthorityRuntime& runtime) {
    runtime.base_snapshot.scope = scope();
    runtime.base_snapshot.schema_version = 27;
    runtime.base_snapshot.session_lease.health = ConnectionSessionLeaseHealth::degraded;
    runtime.stamp_state.owner_instance_id = "owner-1";
    runtime.stamp_state.publication_revision = 0;

    ConnectionRoleProjection related;
    related.role.role_id = "related";
    related.requirements = {requirement("served-observed", true), requirement("served-unobserved", true),
                            requirement("unserved", false)};
    related.relationships = {relationship({"served-observed"}, true, true),
                             relationship({"served-unobserved"}, false, false)};

    // This role has no relationships, so its bindings have to come from the saved selection.
    ConnectionRoleProjection bare;
    bare.role.role_id = "bare";
    ConnectionSavedSelection::Selected selected;
    selected.assignment_id = "assignment-9";
    selected.selection_revision = 2;
    selected.endpoint_id = "endpoint-9";
    selected.device_presentation = {"device-p", {}};
    bare.saved_selection = {selected};
    bare.requirements = {requirement("missing", false), requirement("satisfied", true)};

    runtime.base_snapshot.roles = {related, bare};
    ConnectionRoleAssignmentRecord stored;
    // Agrees with the selection on id, role and endpoint, but carries revision 3 where the
    // selection has 2.
    stored.assignment = ConnectionAssignment{"assignment-9", scope(), "bare", {}, "endpoint-9", 3};
    runtime.role_assignments["bare"] = stored;
}

TEST(PanelConnectionOverview, CodesPerRequirement) {
    ConnectionAuthorityRuntime runtime;
    fill(runtime);
    const auto overview = build_panel_connection_overview(runtime, "project-1");
    EXPECT_FALSE(overview.authority_unavailable);
    struct Row {
        const char* requirement;
        int role_code, requirement_code, trust_code;
    };
    // A served but unobserved requirement gets 3 although it is marked satisfied. With no serving
    // relationship the trust code is 2, and a satisfied requirement in the role without
    // relationships gets 5, not 0.
    const Row expected[] = {
        {"served-observed", 0, 0, 0}, {"served-unobserved", 0, 3, 1}, {"unserved", 0, 4, 2},
        {"missing", 2, 3, 2},         {"satisfied", 2, 5, 2},
    };
    ASSERT_EQ(overview.requirements.size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        const auto& got = overview.requirements[i];
        EXPECT_EQ(got.requirement_id, expected[i].requirement);
        EXPECT_EQ(got.role_code, expected[i].role_code) << expected[i].requirement;
        EXPECT_EQ(got.requirement_code, expected[i].requirement_code) << expected[i].requirement;
        EXPECT_EQ(got.trust_code, expected[i].trust_code) << expected[i].requirement;
        EXPECT_EQ(got.lease_health_code, 0) << "degraded counts as available";
    }
    EXPECT_EQ(runtime.stamp_state.publication_revision, 1u) << "the build publishes like a read";

    const auto foreign = build_panel_connection_overview(runtime, "project-2");
    EXPECT_TRUE(foreign.authority_unavailable);
    EXPECT_TRUE(foreign.requirements.empty());
    EXPECT_TRUE(build_panel_connection_bindings(runtime, "project-2").bindings.empty());
}

TEST(PanelConnectionBindings, ServingRelationshipOrSavedSelection) {
    ConnectionAuthorityRuntime runtime;
    fill(runtime);
    const auto bindings = build_panel_connection_bindings(runtime, "project-1").bindings;
    // "unserved" has no serving relationship and gets no binding.
    ASSERT_EQ(bindings.size(), 4u);
    // Index 0 is "served-observed", 1 "served-unobserved", 2 "missing" and 3 "satisfied"; the
    // skipped requirement leaves no gap.
    ASSERT_TRUE(bindings[0].bound_assignment);
    EXPECT_EQ(bindings[0].bound_assignment->assignment_id, "assignment-1");
    EXPECT_EQ(bindings[0].primary_presentation.presentation_id, "peer-p");
    EXPECT_EQ(bindings[0].secondary_presentation->presentation_id, "endpoint-p");
    EXPECT_EQ(bindings[2].primary_presentation.presentation_id, "device-p");
    EXPECT_FALSE(bindings[2].secondary_presentation);
    EXPECT_FALSE(bindings[2].bound_assignment) << "stored revision 3 differs from the selection's 2";

    // Only the stored revision changes, from 3 to 2, so the assignment that now appears is due to
    // the match with the selection.
    runtime.update([](ConnectionAuthorityRuntime& r) { r.role_assignments["bare"].assignment->revision = 2; });
    const auto rebound = build_panel_connection_bindings(runtime, "project-1").bindings;
    ASSERT_TRUE(rebound[2].bound_assignment);
    EXPECT_EQ(rebound[2].bound_assignment->revision, 2u);
}

TEST(ConnectionEndpointServes, Cases) {
    ConnectionEndpoint e;
    e.capability_ids = {"flash"};
    e.access_profiles = {{"a", "swd", "usb", std::nullopt, std::nullopt},
                         {"b", "uart", "serial", std::nullopt, std::nullopt}};
    // Lists no capability, protocol or medium, so it restricts nothing and the endpoint serves it
    // as it is.
    ConnectionRequirement q;
    EXPECT_TRUE(connection_endpoint_serves(e, q));
    // One miss is enough to refuse: "flash" is present, "trace" is not.
    q.required_capability_ids = {"flash", "trace"};
    EXPECT_FALSE(connection_endpoint_serves(e, q));
    q.required_capability_ids = {"flash"};
    // "swd" is in profile "a" and "serial" in profile "b", so checking the two lists separately
    // would pass.
    q.accepted_protocol_ids = {"swd"};
    q.accepted_medium_ids = {"serial"};
    EXPECT_FALSE(connection_endpoint_serves(e, q)) << "protocol and medium must meet in one profile";
    q.accepted_medium_ids = {"usb"};
    EXPECT_TRUE(connection_endpoint_serves(e, q));
    // An empty list accepts whatever the profile has, so profile "b" now matches on "serial"
    // alone.
    q.accepted_protocol_ids.clear();
    q.accepted_medium_ids = {"serial"};
    EXPECT_TRUE(connection_endpoint_serves(e, q));
    e.access_profiles.clear();
    q.accepted_medium_ids.clear();
    EXPECT_FALSE(connection_endpoint_serves(e, q)) << "no access profile";
}

}  // namespace
