/*
 * Checks what update_role_user_presentations writes into a role: its presence, status id, state,
 * emphasis and consumer contexts. Each test builds a role, pairs it with a presentation set under
 * the key role-1, runs the update and reads the same vector back, since the roles are changed in
 * place. The inputs are joined by ids, so role-1, req-1 and assignment-1 must be spelt alike
 * wherever they appear.
 */
#include <gtest/gtest.h>

#include "runtime/connection_authority_derivation/binding_resolution.h"

namespace {

using Served = BindingServedRequirementIds;
using Presence = ConnectionRolePresenceState;

// Every id is a different string, so an id found in the result shows which field of the set it
// came from.
ConnectionRolePresentationSet presentation_set(bool confirms) {
    ConnectionRolePresentationSet set;
    set.selected_applicability_id = "selected-app";
    set.alternative_applicability_id = "alternative-app";
    set.detected_presence_id = "detected";
    set.reported_presence_id = "reported";
    set.not_detected_presence_id = "not-detected";
    set.unknown_presence_id = "unknown";
    set.activity_ids = {"connecting", "live", "recording", "programming", "executing", "releasing"};
    set.report_confirms_presence = confirms;
    set.detection_status_id = "detecting";
    set.fallback_status_id = "fallback";
    return set;
}

// The status passed in is the one the role carries before the update. The tests pass the set's
// fallback or detection id, so a status left alone can be told from a replaced one.
ConnectionRoleProjection role(std::string status) {
    ConnectionRoleProjection r;
    r.role.role_id = "role-1";
    r.saved_selection = {ConnectionSavedSelection::Selected{}};
    ConnectionRequirementProjection q;
    q.requirement.requirement_id = "req-1";
    q.requirement.consumer_id = "consumer-1";
    q.requirement.consumer_presentation_id = "purpose";
    r.requirements = {q};
    ConnectionEndpointRelationship rel;
    // The closing 4 is the assignment revision that an activity record has to carry to count for
    // this role.
    rel.assignment = {"assignment-1", {Identifier("p"), std::nullopt}, "role-1", {"req-1"}, "endpoint-1", 4};
    r.relationships = {rel};
    r.user_presentation.emplace();
    r.user_presentation->state = ConnectionRoleUserState::action_needed;
    r.user_presentation->status_presentation = {std::move(status), {}};
    return r;
}

TEST(RoleUserPresentation, PresenceFromResolution) {
    struct Case {
        const char* name;
        std::optional<BindingResolution> resolution;
        bool confirms;
        Presence presence;
        const char* status;
    };
    // Found with code 2 gives detected only if the set confirms presence, otherwise reported;
    // Missing with code 2 gives unknown. The fallback status stays for detected and reported, and
    // gives way to the presence's own id for not_detected and unknown.
    const Case cases[] = {
        {"no resolution", std::nullopt, true, Presence::unknown, "unknown"},
        {"found, code 1", BindingResolution{{Served::Found{}}, 1, {}}, false, Presence::detected, "fallback"},
        {"found, code 2 unconfirmed", BindingResolution{{Served::Found{}}, 2, {}}, false, Presence::reported,
         "fallback"},
        {"found, code 2 confirmed", BindingResolution{{Served::Found{}}, 2, {}}, true, Presence::detected, "fallback"},
        {"missing, code 1", BindingResolution{{Served::Missing{}}, 1, {}}, false, Presence::not_detected,
         "not-detected"},
        {"missing, code 2 unconfirmed", BindingResolution{{Served::Missing{}}, 2, {}}, false, Presence::unknown,
         "unknown"},
    };
    for (const auto& c : cases) {
        std::vector<ConnectionRoleProjection> roles{role("fallback")};
        std::map<std::string, BindingResolution> resolutions;
        // Without a resolution the map stays empty; a default-constructed entry would be a
        // different input.
        if (c.resolution) resolutions["role-1"] = *c.resolution;
        update_role_user_presentations(roles, {{"role-1", presentation_set(c.confirms)}}, resolutions, {});
        const auto& user = *roles[0].user_presentation;
        EXPECT_EQ(user.presence.state, c.presence) << c.name;
        EXPECT_EQ(user.status_presentation.presentation_id, c.status) << c.name;
    }
}

TEST(RoleUserPresentation, DetectionStatusWithoutConfirmationAndContexts) {
    std::vector<ConnectionRoleProjection> roles{role("detecting")};
    ConnectionConsumerActivityMaps registry;
    // False makes the context an alternative one, labelled alternative-app.
    registry.requirement_selections["req-1"] = false;
    ConnectionConsumerActivityRecord activity{"req-1",
                                              "consumer-1",
                                              "assignment-1",
                                              "endpoint-1",
                                              std::nullopt,
                                              4,
                                              ConnectionConsumerActivityState::recording};
    registry.consumer_activities["b"] = activity;
    registry.consumer_activities["a"] = activity;  // the same activity twice is kept once
    activity.assignment_revision = 5;              // another revision does not match
    registry.consumer_activities["c"] = activity;
    // No resolution is given, so the detecting status gives way to unknown and the state goes from
    // action_needed to unavailable.
    update_role_user_presentations(roles, {{"role-1", presentation_set(false)}}, {}, registry);
    const auto& user = *roles[0].user_presentation;
    EXPECT_EQ(user.state, ConnectionRoleUserState::unavailable);
    EXPECT_EQ(user.status_presentation.presentation_id, "unknown");
    ASSERT_EQ(user.contexts.size(), 1u);
    const auto& context = user.contexts[0];
    EXPECT_EQ(context.applicability, ConnectionConsumerApplicability::alternative);
    EXPECT_EQ(context.applicability_presentation->presentation_id, "alternative-app");
    EXPECT_EQ(context.purpose_presentation.presentation_id, "purpose");
    // Of the three records, a and b collapse into one and c, at revision 5 against 4, is dropped.
    ASSERT_EQ(context.activities.size(), 1u);
    EXPECT_EQ(context.activities[0].presentation.presentation_id, "recording");
    EXPECT_EQ(user.emphasis, ConnectionRoleEmphasis::active);
}

}  // namespace
