// The panel's connection records as written: which members are left out when
// absent or empty, which are always there, and the order of the keys.
#include "protocol/envelope/panel_connection.h"

#include <gtest/gtest.h>

#include "tests/support/write_only_cases.h"

using test_support::expect_compact;

namespace {

// Fills connection records from the innermost part outwards and compares the text of each with a
// literal, first nearly bare and then with its optional members set. The helpers below supply a
// presentation reference and a saved binding that several tests share, so a change to either
// helper alters the expected text of more than one test. Members a test leaves alone matter as
// much as those it sets, because their defaults are part of the expected text.
Identifier id(const char* text) { return *Identifier::make(text); }

// Only the identity is set, yet the written form is
// `{"reference":{"presentation_id":"gone","owner":"provider"}}` for `gone`: the owner is written
// from its default. The empty first member of the payload leaves no key.
ProtocolPresentationPayload reference(const char* presentation_id) {
    return ProtocolPresentationPayload{{}, ProtocolPresentationRef{id(presentation_id), {}, {}, {}, {}}};
}

// The handle hint, the state presentation and the members of the clear action's request stay unset
// on purpose of the texts below. The binding is returned by value, so a test can add to its own
// without touching another's.
ProtocolPanelConnectionSavedBinding bare_binding() {
    ProtocolPanelConnectionSavedBinding binding;
    binding.role_id = id("probe");
    binding.binding_id = id("b1");
    binding.display_identity = "SN 0042";
    binding.state = ProtocolPanelConnectionSavedBindingState::absent;
    binding.clear_action.action_id = id("clear");
    binding.clear_action.label = "Forget";
    return binding;
}

// The clear action's request has no binding identity here: its members come
// out as null, unlike every absent member around it.
constexpr const char* bare_clear_action =
    R"({"action_id":"clear","label":"Forget","enabled":false,)"
    R"("request":{"binding_id":null,"role_id":null,"expected_revision":null,"replace_current":false}})";

TEST(PanelConnectionEnumerations, WireNamesInDeclarationOrder) {
    struct Row {
        std::vector<std::string> written;
        std::vector<std::string> names;
    };
    // `first` lends only its type; its value is not used. The numbers 0 to `count` - 1 are cast to
    // that enumeration, so the enumerators have to be numbered from 0 without gaps. For the role
    // category, 1 is written as `"selection_required"`, quotes included, since the result is JSON
    // text.
    auto all = [](auto first, std::size_t count) {
        std::vector<std::string> out;
        for (std::size_t i = 0; i < count; ++i) out.push_back(codec::write_json_text(static_cast<decltype(first)>(i)));
        return out;
    };
    // The counts are given by hand beside the names. An added enumerator therefore needs both a
    // higher count and its name at the matching place.
    const Row rows[] = {
        {all(ProtocolPanelConnectionRoleCategory{}, 3),
         {R"("connected")", R"("selection_required")", R"("unavailable")"}},
        {all(ProtocolPanelConnectionResolutionState{}, 3), {R"("waiting")", R"("resolved")", R"("blocked")"}},
        {all(ProtocolPanelConnectionSavedBindingState{}, 3), {R"("present")", R"("absent")", R"("unknown")"}},
        {all(ProtocolPanelConnectionAssociationBasis{}, 2), {R"("assumed")", R"("verified_by_run")"}},
    };
    for (const auto& row : rows) EXPECT_EQ(row.written, row.names);
}

// `guidance` is never set and still comes out as an empty text, while the unset channel, binding
// and choices leave no key.
TEST(PanelConnectionRole, BareRoleWritesItsFourFirstKeys) {
    ProtocolPanelConnectionRole role;
    role.role_id = id("probe");
    role.display_label = "Probe";
    role.category = ProtocolPanelConnectionRoleCategory::selection_required;
    expect_compact(role,
                   R"({"role_id":"probe","display_label":"Probe","category":"selection_required","guidance":""})");
}

TEST(PanelConnectionRole, FullRoleInDeclarationOrder) {
    ProtocolPanelConnectionRole role;
    role.role_id = id("probe");
    role.display_label = "Probe";
    role.guidance = "Plug it in";
    // The last member is an empty group list. It is written as `"groups":[]`, unlike the role's
    // own empty `choices`, which leaves no key.
    role.connected_channel = ProtocolPanelConnectionChannel{
        "USB 3", {ProtocolPanelConnectionAssociationBasis::verified_by_run, reference("verified")}, {}};
    role.saved_binding = bare_binding();
    // The association is left at its default, which the expected text shows as
    // `{"basis":"assumed"}` with no presentation.
    ProtocolPanelConnectionChoice choice;
    choice.control.control_id = id("pick");
    choice.control.label = "Pick";
    // Read from the outside in: one group with identity, label and values, and each value with
    // fact identity, label and shown text. The empty text of `pid` is still written.
    choice.groups = {{id("usb"), "USB", {{id("vid"), "Vendor", "0x1234"}, {id("pid"), "Product", ""}}}};
    // The list takes a copy, so `choice` can still be used for the expected text below, but a
    // later change to it would not reach the role.
    role.choices = {choice};
    // The category was not set and is expected as `connected`. The control's text comes from the
    // writer itself, so this test fixes where the control sits but not what its own members look
    // like.
    expect_compact(role, std::string(R"({"role_id":"probe","display_label":"Probe","category":"connected",)") +
                             R"("guidance":"Plug it in","connected_channel":{"display_label":"USB 3",)" +
                             R"("association":{"basis":"verified_by_run","presentation":{"reference":)" +
                             R"({"presentation_id":"verified","owner":"provider"}}},"groups":[]},)" +
                             R"("saved_binding":{"role_id":"probe","binding_id":"b1","display_identity":"SN 0042",)" +
                             R"("state":"absent","clear_action":)" + bare_clear_action + "}," +
                             R"("choices":[{"control":)" + codec::write_json_text(choice.control) +
                             R"(,"association":{"basis":"assumed"},"groups":[{"group_id":"usb",)" +
                             R"("display_label":"USB","values":[{"fact_id":"vid","display_label":"Vendor",)" +
                             R"("display_value":"0x1234"},{"fact_id":"pid","display_label":"Product",)" +
                             R"("display_value":""}]}]}]})");
}

TEST(PanelConnectionSavedBinding, OptionalMembersAreLeftOutAndSitInTheirPlaces) {
    ProtocolPanelConnectionSavedBinding binding = bare_binding();
    expect_compact(binding, std::string(R"({"role_id":"probe","binding_id":"b1","display_identity":"SN 0042",)") +
                                R"("state":"absent","clear_action":)" + bare_clear_action + "}");

    // The hint goes before `state`, the state presentation after it.
    binding.last_resolved_handle_hint = "/dev/ttyACM0";
    // This key appears only now; the binding written just before had neither it nor the hint.
    binding.state_presentation = reference("gone");
    expect_compact(binding, std::string(R"({"role_id":"probe","binding_id":"b1","display_identity":"SN 0042",)") +
                                R"("last_resolved_handle_hint":"/dev/ttyACM0","state":"absent",)" +
                                R"("state_presentation":{"reference":{"presentation_id":"gone","owner":"provider"}},)" +
                                R"("clear_action":)" + bare_clear_action + "}");
}

// A disabled action still carries its request. An empty label is written next to its presentation;
// the one does not replace the other.
TEST(PanelConnectionClearAction, DisabledActionIsWrittenWholeWithItsBlocker) {
    ProtocolPanelConnectionSavedBindingClearAction action;
    action.action_id = id("clear");
    action.label = "";
    action.label_presentation = reference("forget");
    action.reason_or_blocker = reference("running");
    // With two identities set, only `expected_revision` is left to come out as null. In the shared
    // bare action all three are null.
    action.request.binding_id = id("b1");
    action.request.role_id = id("probe");
    action.request.replace_current = true;
    expect_compact(action,
                   R"({"action_id":"clear","label":"","label_presentation":{"reference":{"presentation_id":"forget",)"
                   R"("owner":"provider"}},"enabled":false,"reason_or_blocker":{"reference":{"presentation_id":)"
                   R"("running","owner":"provider"}},"request":{"binding_id":"b1","role_id":"probe",)"
                   R"("expected_revision":null,"replace_current":true}})");
}

// A false recommendation leaves no key, whereas a false `enabled` on a clear action is written.
TEST(PanelConnectionChoice, RecommendationIsWrittenOnlyWhenTrue) {
    ProtocolPanelConnectionChoice choice;
    choice.control.control_id = id("pick");
    choice.control.label = "Pick";
    // Taken once and used in both expectations, which holds because nothing below changes the
    // control.
    const std::string control = codec::write_json_text(choice.control);
    expect_compact(choice, R"({"control":)" + control + R"(,"association":{"basis":"assumed"},"groups":[]})");

    // The two recommendation keys go between the association and the groups, and the empty group
    // list stays last.
    choice.recommended_for_selected_build = true;
    choice.recommendation_presentation = reference("fits");
    expect_compact(choice, R"({"control":)" + control +
                               R"(,"association":{"basis":"assumed"},"recommended_for_selected_build":true,)" +
                               R"("recommendation_presentation":{"reference":{"presentation_id":"fits",)" +
                               R"("owner":"provider"}},"groups":[]})");
}

TEST(PanelConnectionFacts, EmptyTextsAreWrittenAndRolesOnlyWhenThere) {
    // The untouched state is expected as `waiting`, the enumerator with value 0.
    ProtocolPanelConnectionFacts facts;
    expect_compact(facts, R"({"resolution_state":"waiting","resolution_display_label":"",)"
                          R"("resolution_display_value":"","guidance":""})");

    facts.resolution_state = ProtocolPanelConnectionResolutionState::blocked;
    ProtocolPanelConnectionRole role;
    role.role_id = id("probe");
    role.category = ProtocolPanelConnectionRoleCategory::unavailable;
    // The same role twice gives two equal entries: the list is written as it stands, without
    // merging by role identity.
    facts.roles = {role, role};
    const std::string written_role = codec::write_json_text(role);
    expect_compact(facts, R"({"resolution_state":"blocked","resolution_display_label":"",)"
                          R"("resolution_display_value":"","guidance":"","roles":[)" +
                              written_role + "," + written_role + "]}");
}

}  // namespace
