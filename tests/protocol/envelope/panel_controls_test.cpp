// Panel controls, interactions and the presentation catalog as written:
// which absent members are null and which are left out, in declaration order.
#include "protocol/envelope/panel_controls.h"

#include <gtest/gtest.h>

#include "tests/support/write_only_cases.h"

using test_support::expect_compact;

namespace {

Identifier id(const char* text) { return *Identifier::make(text); }

TEST(PanelControl, BareControlWritesTenKeysWithNullEmphasisAndValue) {
    ProtocolPanelControl control;
    control.control_id = id("run");
    control.label = "Run";
    expect_compact(control, R"({"control_id":"run","label":"Run","emphasis":null,"kind":"button","enabled":false,)"
                            R"("hidden":false,"delegation_eligible":false,"approval_required":false,)"
                            R"("event_kind":"answer_interaction","value":null})");

    // A label presentation without an attached item sits right after `label`;
    // the four booleans keep their keys whatever they hold.
    control.label_presentation = ProtocolPresentationPayload{};
    control.enabled = false;
    control.hidden = true;
    expect_compact(control,
                   R"({"control_id":"run","label":"Run","label_presentation":{},"emphasis":null,"kind":"button",)"
                   R"("enabled":false,"hidden":true,"delegation_eligible":false,"approval_required":false,)"
                   R"("event_kind":"answer_interaction","value":null})");
}

TEST(PanelControl, FullControlInDeclarationOrder) {
    ProtocolPanelControl control;
    control.control_id = id("answer");
    control.attached_workflow_item_id = id("item");
    control.label = "";
    control.label_presentation = ProtocolPresentationPayload{};
    control.emphasis = InteractionResponseEmphasis::danger;
    control.enabled = true;
    control.delegation_eligible = true;
    control.approval_required = true;
    control.approval_consequence = "erases flash";
    control.pending_state = ActionPendingState::resolving;
    control.reason_or_blocker = "busy";
    control.risk_safety_classification = RiskSafetyClassification::read_only_inspect;
    control.event_kind = ProtocolPanelControlEventKind::answer_interaction;
    control.value = ProtocolPanelControlEventValue{ProtocolInteractionAnswer{InteractionAnswer{id("i"), id("yes")}}};
    expect_compact(control,
                   R"({"control_id":"answer","attached_workflow_item_id":"item","label":"","label_presentation":{},)"
                   R"("emphasis":"danger","kind":"button","enabled":true,"hidden":false,"delegation_eligible":true,)"
                   R"("approval_required":true,"approval_consequence":"erases flash","pending_state":"resolving",)"
                   R"("reason_or_blocker":"busy","risk_safety_classification":"read_only_inspect",)"
                   R"("event_kind":"answer_interaction",)"
                   R"("value":{"interaction_answer":{"answer":{"interaction_id":"i","response_id":"yes"}}}})");
}

TEST(PanelInteraction, AbsentTextsAreNullAndListsAreAlwaysThere) {
    ProtocolPanelInteraction bare{id("q"), id("run1"), {}, "Ready?", {}, {}, {}, {}, {}, {}};
    expect_compact(bare, R"({"interaction_id":"q","workflow_run_id":"run1","stage_id":null,"prompt":"Ready?",)"
                         R"("title":null,"headline":null,"status_label":null,"expected_observation":null,)"
                         R"("helper_lines":[],"allowed_responses":[]})");

    ProtocolPanelInteraction full{id("q"),
                                  id("run1"),
                                  "flash",
                                  "Ready?",
                                  "T",
                                  "H",
                                  "S",
                                  "LED blinks",
                                  {"one", "two"},
                                  {InteractionResponse{"yes", "Yes", InteractionResponseEmphasis::primary, {}, {}}}};
    expect_compact(full, R"({"interaction_id":"q","workflow_run_id":"run1","stage_id":"flash","prompt":"Ready?",)"
                         R"("title":"T","headline":"H","status_label":"S","expected_observation":"LED blinks",)"
                         R"("helper_lines":["one","two"],"allowed_responses":[{"response_id":"yes","label":"Yes",)"
                         R"("emphasis":"primary"}]})");
}

TEST(PresentationCatalog, EmptyAndOneObject) {
    expect_compact(ProtocolPresentationCatalog{}, R"({"objects":[]})");
    ProtocolPresentationObject object;
    object.presentation_id = id("p");
    object.purpose = id("label");
    object.text = "Hi";
    expect_compact(ProtocolPresentationCatalog{{object}}, R"({"objects":[)" + codec::write_json_text(object) + "]}");
}

}  // namespace
