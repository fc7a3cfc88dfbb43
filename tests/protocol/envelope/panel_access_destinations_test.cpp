// The resident access catalog's destination entries as written: the flag
// of availability always, the optional reason, role and blocker only when
// held, and the operation under its snake_case name.
#include "protocol/envelope/panel_access_destinations.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/write_case_table.h"

using test_support::expect_cases;
using test_support::write_case;

namespace {

// Dereferences the made identifier unchecked, so the literal must be one that Identifier::make
// accepts.
Identifier id(const char* text) { return *Identifier::make(text); }

// Three states are covered: available, unavailable, and unavailable with a reason. A missing
// reason leaves out its key and does not write null.
TEST(ResidentAccessSettingsFieldEntry, AvailabilityAndReason) {
    // The members are given by position. The closing true and empty braces are the availability
    // flag and the unset reason.
    ProtocolResidentAccessSettingsFieldEntry entry{
        id("dest"),
        id("settings"),
        id("panel"),
        "baud",
        "Baud rate",
        ProtocolPanelSettingsEditHandle{id("h"), id("panel"), "baud", "serial.baud", "fp",
                                        ProtocolPanelSettingsControlKind::number},
        true,
        {}};
    // The text stops before the availability flag and has no closing brace, so that each case
    // below can append its own ending.
    const std::string head =
        R"({"semantic_destination_id":"dest","settings_surface_id":"settings","surface_id":"panel","field_id":"baud",)"
        R"("display_label":"Baud rate","edit_handle":{"handle_id":"h","surface_id":"panel","field_id":"baud",)"
        R"("config_path":"serial.baud","config_state_fingerprint":"fp","control_kind":"number"})";
    // The entries are built as a chain of copies, each differing from the one before in a single
    // member, so a changed ending can be traced to that member.
    ProtocolResidentAccessSettingsFieldEntry refused = entry;
    refused.available_to_connection = false;
    ProtocolResidentAccessSettingsFieldEntry explained = refused;
    explained.unavailable_reason = "observer";
    expect_cases({
        write_case("available", entry, head + R"(,"available_to_connection":true})"),
        write_case("unavailable without a reason", refused, head + R"(,"available_to_connection":false})"),
        write_case("unavailable with its reason last", explained,
                   head + R"(,"available_to_connection":false,"unavailable_reason":"observer"})"),
    });
}

// The authority is value-initialized and still expected as current_control_authority, so this case
// also pins which enumerator is the default.
TEST(ResidentAccessStageAdapterSelectionEntry, CatalogThenAuthority) {
    ProtocolPanelStageAdapterCatalog catalog;
    // The last two handle members are empty strings. They are held values, so their keys are
    // expected with "" and are not left out.
    catalog.handle = {id("h"), id("panel"), *OrderingToken::make("r1"), id("flash"), "", ""};
    catalog.stage_id = id("flash");
    catalog.stage_kind = id("flash");
    expect_cases({write_case(
        "entry with an empty catalog", ProtocolResidentAccessStageAdapterSelectionEntry{id("dest"), catalog, {}},
        R"({"semantic_destination_id":"dest","catalog":{"handle":{"handle_id":"h","surface_id":"panel",)"
        R"("surface_revision":"r1","stage_id":"flash","config_path":"","config_state_fingerprint":""},)"
        R"("stage_id":"flash","stage_kind":"flash","entries":[]},"authority":"current_control_authority"})")});
}

TEST(ResidentAccessFencedAuthorityOperationEntry, RoleAndBlockerOnlyWhenHeld) {
    // This text serves as input and, through tail, as expected output. It must therefore be
    // exactly what the writer produces, with its key order, no spaces, and the null selector
    // spelled out.
    const std::string control =
        R"({"effect_fence":{"scope":{"project_id":"p","selector":null},"authority_revision":1,)"
        R"("catalog_revision_id":"c","expected_next_assignment_control_sequence":2,"action_id":"a",)"
        R"("control_id":"k"},"operation":{"kind":"clear_assignment","assignment_id":"as",)"
        R"("expected_assignment_revision":3,"role_id":"r","endpoint_id":"e"}})";
    auto read = codec::read_json_text<ConnectionAuthorityAssignmentControl>(control);
    // The assertion ends the test when the read fails, which keeps the dereference of read below
    // from running on a failed result.
    ASSERT_TRUE(read.has_value());

    // The empty second member is the role and the empty one after the presentation is the blocker.
    // Both are unset here.
    ProtocolResidentAccessFencedAuthorityOperationEntry bare{id("dest"),
                                                             {},
                                                             id("a"),
                                                             id("k"),
                                                             ProtocolOperationKind::inspect_resident_access_catalog,
                                                             *read,
                                                             ConnectionPresentationReference{"clear", {}},
                                                             {},
                                                             false};
    // The full entry starts as a copy of the bare one, so the two outputs differ just in the role,
    // the blocker and the flag.
    ProtocolResidentAccessFencedAuthorityOperationEntry full = bare;
    full.role_id = "probe";
    full.blocker_presentation = ConnectionPresentationReference{
        "busy", {ConnectionPresentationSubstitution{"who", ConnectionPresentationSubstitutionKind::text, "agent"}}};
    full.available_to_connection = true;
    // The shared part starts at the action id because role_id, when held, is written between the
    // destination and the action. The blocker goes after the presentation, so it is appended
    // behind this text.
    const std::string tail = R"(,"action_id":"a","control_id":"k","operation_kind":"inspect_resident_access_catalog",)"
                             R"("control":)" +
                             control + R"(,"presentation":{"presentation_id":"clear","substitutions":[]})";
    expect_cases({
        write_case("no role and no blocker", bare,
                   R"({"semantic_destination_id":"dest")" + tail + R"(,"available_to_connection":false})"),
        write_case(
            "role and blocker", full,
            R"({"semantic_destination_id":"dest","role_id":"probe")" + tail +
                R"(,"blocker_presentation":{"presentation_id":"busy","substitutions":[{"key":"who","kind":"text",)"
                R"("value":"agent"}]},"available_to_connection":true})"),
    });
}

}  // namespace
