// The setup facts, setup controls and setup guidance as written: an absent
// optional member leaves no key (the preparation's `detail` alone is null),
// and booleans are written whatever they hold.
#include "protocol/envelope/panel_setup_facts.h"

#include <gtest/gtest.h>

#include "protocol/envelope/panel_setup_actions.h"
#include "tests/support/write_case_table.h"

using test_support::expect_cases;
using test_support::write_case;

namespace {

// The result of `make` is dereferenced unchecked, so pass only a literal that `make` accepts; a
// refused one gives no readable case failure.
Identifier id(const char* text) { return *Identifier::make(text); }

// The records are built by position, so moving a member in the header changes which value lands in
// which member. Where neighbours share a type this still compiles, and the differing sample
// values, such as "w" then "p", are what make the expected text disagree.
TEST(PanelSetupFacts, BareAndFullRecords) {
    // Held by the full action result alone; the case without it expects no `recovery_reference`
    // key at all, not a null.
    const ObjectReference recovery{ObjectType::project, id("p1")};
    // An empty record also pins the defaults: the project comes out as `no_workspace` and the seed
    // as `unknown`. Presence decides about a key, not content: the first run holds "" as its
    // summary and so writes `"summary":""`, while the config, whose summary is `{}`, writes no
    // such key. The preparation's texts are plain members, so they appear as "" even when nothing
    // was set.
    expect_cases({
        write_case("project classified without ids", ProtocolPanelSetupProject{},
                   R"({"classification":"no_workspace"})"),
        write_case(
            "project with ids",
            ProtocolPanelSetupProject{ProtocolPanelSetupProjectClassification::ambiguous_multi_project, "w", "p"},
            R"({"classification":"ambiguous_multi_project","workspace_id":"w","project_id":"p"})"),
        write_case("seed alone", ProtocolPanelSetupSeed{}, R"({"state":"unknown"})"),
        write_case("seed with id and summary",
                   ProtocolPanelSetupSeed{ProtocolPanelSetupSeedState::incomplete, "s1", "half"},
                   R"({"state":"incomplete","seed_id":"s1","summary":"half"})"),
        write_case("config alone", ProtocolPanelSetupConfig{ProtocolPanelSetupConfigState::action_required, {}},
                   R"({"state":"action_required"})"),
        write_case("first run with summary", ProtocolPanelSetupFirstRun{ProtocolPanelSetupFirstRunState::not_ready, ""},
                   R"({"state":"not_ready","summary":""})"),
        write_case("action result without detail and recovery",
                   ProtocolPanelSetupActionResult{id("a"), CommandResultClass::requires_interaction, "ask", {}, {}},
                   R"({"action_id":"a","result_class":"requires_interaction","summary":"ask"})"),
        write_case("full action result",
                   ProtocolPanelSetupActionResult{id("a"), CommandResultClass::no_change, "same", "d", recovery},
                   R"({"action_id":"a","result_class":"no_change","summary":"same","detail":"d",)"
                   R"("recovery_reference":{"object_type":"project","object_id":"p1"}})"),
        write_case("auto action without rationale",
                   ProtocolPanelSetupRecommendedAutoAction{
                       id("refresh"), ProtocolPanelSetupRecommendedAutoActionConfidence::user_should_confirm, {}},
                   R"({"control_id":"refresh","confidence":"user_should_confirm"})"),
        // `detail` null sits between `summary` and `agent_help_label`.
        write_case("preparation without detail", ProtocolPanelApplicationPreparation{},
                   R"({"state":"","agent_required":false,"summary":"","detail":null,"agent_help_label":"",)"
                   R"("agent_request":""})"),
        write_case("preparation with detail",
                   ProtocolPanelApplicationPreparation{"needs_agent", true, "S", "D", "Ask", "Please"},
                   R"({"state":"needs_agent","agent_required":true,"summary":"S","detail":"D",)"
                   R"("agent_help_label":"Ask","agent_request":"Please"})"),
    });
}

// The control has no member that can be absent, so one record covers it. Guidance needs two,
// because `presentation` is required and comes out as `{}` when it holds nothing, while its other
// three members vanish when unset.
TEST(PanelSetupControls, ControlWritesEveryKeyAndGuidanceOnlyWhatItHolds) {
    // The two adjacent booleans differ on purpose, false for `enabled` and true for `hidden`:
    // swapped, they would still compile but give `"enabled":true,"hidden":false`. The two ids
    // differ for the same reason, "c" for the control and "a" for the action.
    ProtocolPanelSetupActionControl control{id("c"),
                                            id("a"),
                                            ProtocolPanelSetupActionKind::request_first_workflow_run,
                                            false,
                                            true,
                                            RiskSafetyClassification::flashing_programming,
                                            ProtocolPanelSetupActionMutationBoundary::hardware_facing};
    // After the empty presentation the three texts fill `guidance`, `control_id` and `detail` in
    // that order; `control_id` takes plain text here, whereas the control above is given an
    // `Identifier`.
    ProtocolPanelSetupGuidance full{ProtocolPresentationPayload{}, "Install it", "install", "see docs"};
    expect_cases({
        write_case("disabled hidden control", control,
                   R"({"control_id":"c","action_id":"a","action_kind":"request_first_workflow_run","enabled":false,)"
                   R"("hidden":true,"risk_classification":"flashing_programming",)"
                   R"("mutation_boundary":"hardware_facing"})"),
        write_case("guidance with only a presentation", ProtocolPanelSetupGuidance{}, R"({"presentation":{}})"),
        write_case("full guidance", full,
                   R"({"presentation":{},"guidance":"Install it","control_id":"install","detail":"see docs"})"),
    });
}

}  // namespace
