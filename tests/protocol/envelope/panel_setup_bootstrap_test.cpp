// The setup bootstrap and its companions as written: a bare bootstrap has
// seven keys, each optional member or non-empty list takes its declared place,
// and empty display labels are still written as `{}`.
#include "protocol/envelope/panel_setup_bootstrap.h"

#include <gtest/gtest.h>

#include "tests/support/write_case_table.h"

using test_support::expect_cases;
using test_support::write_case;

namespace {

// For literals that are valid identifiers only: the result of make is dereferenced without a
// check.
Identifier id(const char* text) { return *Identifier::make(text); }

// Sets just the state id and the headline. The other keys of the bare text come from defaults:
// version 0, readiness evaluating, an empty summary and an empty diagnostics list. A changed
// default therefore shows up in the first case below.
ProtocolPanelSetupBootstrap bare() {
    ProtocolPanelSetupBootstrap b;
    b.state_id = id("s1");
    b.headline = "Set up";
    return b;
}

TEST(PanelSetupBootstrap, BareAndOptionalMembersInTheirPlaces) {
    ProtocolPanelSetupBootstrap offered = bare();
    offered.initial_setup_pending = true;
    // The arguments are JSON kept as text, so the expected output has "{}" in quotes and not a
    // nested object.
    offered.available_target_actions = {{id("reset"), "{}", "Reset"}};
    offered.contract_version = 4294967295u;
    // Copied after the three changes above, so the only difference between the two cases is the
    // pair of completion keys.
    ProtocolPanelSetupBootstrap completed = offered;
    completed.initial_preparation_completion_id = "c1";
    completed.initial_preparation_completion_message = "done";
    ProtocolPanelSetupBootstrap labelled = bare();
    // Assigning an empty record is not the same as leaving the member unset: the key appears with
    // {}, while the bare bootstrap has no display_labels key.
    labelled.display_labels = ProtocolPanelSetupDisplayLabels{};

    // The nested records are also checked on their own. An empty presentation payload writes {},
    // so labels with only a target give "target_label":{} and no project key. In a task, the flash
    // run and the verify peers are declared first; when the run is unset and the peers are empty,
    // control_id leads, and with both present they come ahead of it. The configured flag is
    // written even when false.
    expect_cases({
        write_case("bare bootstrap", bare(),
                   R"({"initial_setup_pending":false,"contract_version":0,"state_id":"s1","readiness":"evaluating",)"
                   R"("headline":"Set up","summary":"","diagnostics":[]})"),
        write_case("one target action follows initial_setup_pending", offered,
                   R"({"initial_setup_pending":true,"available_target_actions":[{"action_id":"reset",)"
                   R"("arguments_json":"{}","label":"Reset"}],"contract_version":4294967295,"state_id":"s1",)"
                   R"("readiness":"evaluating","headline":"Set up","summary":"","diagnostics":[]})"),
        write_case("the completion keys come before the actions", completed,
                   R"({"initial_setup_pending":true,"initial_preparation_completion_id":"c1",)"
                   R"("initial_preparation_completion_message":"done","available_target_actions":[)"
                   R"({"action_id":"reset","arguments_json":"{}","label":"Reset"}],"contract_version":4294967295,)"
                   R"("state_id":"s1","readiness":"evaluating","headline":"Set up","summary":"","diagnostics":[]})"),
        write_case("empty display labels still have their key", labelled,
                   R"({"initial_setup_pending":false,"contract_version":0,"state_id":"s1","readiness":"evaluating",)"
                   R"("headline":"Set up","summary":"","diagnostics":[],"display_labels":{}})"),
        write_case("labels with only a target", ProtocolPanelSetupDisplayLabels{{}, ProtocolPresentationPayload{}},
                   R"({"target_label":{}})"),
        write_case("task without flash run and verify peers starts with control_id",
                   ProtocolPreparationTask{{}, {}, id("t"), "Flash", id("plan"), false, "a", "c", "r"},
                   R"({"control_id":"t","label":"Flash","run_plan_id":"plan","configured":false,"agent_request":"a",)"
                   R"("connection_step":"c","ready_step":"r"})"),
        write_case("task with its evidence",
                   ProtocolPreparationTask{"run-3", {"peer-1", "peer-2"}, id("t"), "", id("plan"), true, "", "", ""},
                   R"({"recorded_flash_run_id":"run-3","recorded_verify_peer_ids":["peer-1","peer-2"],)"
                   R"("control_id":"t","label":"","run_plan_id":"plan","configured":true,"agent_request":"",)"
                   R"("connection_step":"","ready_step":""})"),
    });
}

// Every one of the 31 keys present, each nested record as small as it gets.
TEST(PanelSetupBootstrap, FullBootstrapInDeclarationOrder) {
    // An empty payload is written as {}, which keeps the records that need a presentation short.
    const ProtocolPresentationPayload none{};
    // The bare bootstrap already supplies the state id and the headline; the assignments below
    // fill in the other 29 members.
    ProtocolPanelSetupBootstrap b = bare();
    // The {} is the detail. Unlike most unset members here it is written as null, so its key stays
    // in the text.
    b.application_preparation = ProtocolPanelApplicationPreparation{"ready", false, "S", {}, "L", "R"};
    b.initial_setup_pending = true;
    b.initial_preparation_completion_id = "c1";
    b.initial_preparation_completion_message = "m";
    b.available_target_actions = {{id("reset"), "[]", "Reset"}};
    // By position: session, project, attempt, reporter, sequence, state, message, time received
    // and the stale flag. The empty message is still written as "".
    b.preparation_activity = ProtocolPreparationReport{
        id("rs"), id("p"), id("a"), "agent", 2, ProtocolPreparationState::waiting, "", 5, true};
    b.preparation_facts = {{"f", "known", "text"}};
    b.preparation_next_step = "next";
    // The two leading {} are the flash run and the peers, so this task begins with control_id too.
    b.preparation_tasks = {{{}, {}, id("t"), "T", id("plan"), true, "", "", ""}};
    b.contract_version = 3;
    b.readiness = ProtocolPanelSetupReadiness::action_required;
    b.readiness_evidence = ProtocolPanelSetupReadinessEvidence{};
    b.summary = "sum";
    // With only the id set, the text shows the defaults: level info, owner runtime, and empty code
    // and summary.
    ProtocolPanelSetupDiagnostic diagnostic;
    diagnostic.diagnostic_id = id("d");
    b.diagnostics = {diagnostic};
    // This record and the four after it are default-constructed, so the expected text fixes their
    // starting states: unknown for prerequisites, seed and config, no_workspace for the project
    // and unavailable for the first run. The prerequisites also write their empty missing list as
    // [].
    b.prerequisites = ProtocolPanelSetupPrerequisites{};
    b.project = ProtocolPanelSetupProject{};
    b.seed = ProtocolPanelSetupSeed{};
    b.config = ProtocolPanelSetupConfig{};
    b.first_run = ProtocolPanelSetupFirstRun{};
    // The last two members are unset and leave no key after the summary.
    b.action_result = ProtocolPanelSetupActionResult{id("a"), CommandResultClass::queued, "q", {}, {}};
    // An enum initialised with {} takes the enumerator whose value is zero and is always written.
    // That is where safe_to_auto_execute comes from, while the remaining empty member leaves no
    // key.
    b.recommended_auto_actions = {{id("refresh"), {}, {}}};
    // Here three {} are enums: the action kind, the risk classification and the mutation boundary.
    // Their zero values give refresh_readiness, read_only_inspect and read_only, so reordering one
    // of those enums can change this text. The two flags between them are enabled and hidden.
    b.action_projection = {{id("c"), id("a"), {}, true, false, {}, {}}};
    b.maintenance_control_ids = {"m1"};
    // The four guidance records share one type and vary only in which optional part is set: this
    // one has a guidance text, the next two have nothing, and the last has a control id. The
    // presentation is written in all of them, even when empty.
    b.recommended_action = ProtocolPanelSetupGuidance{none, "g", {}, {}};
    b.maintenance_request = ProtocolPanelSetupGuidance{};
    b.tool_assessment_request = ProtocolPanelSetupGuidance{};
    b.tools_remediation = ProtocolPanelSetupGuidance{none, {}, "fix", {}};
    // The mirror image of the case with only a target label: here the project label is present and
    // the target label is left out.
    b.display_labels = ProtocolPanelSetupDisplayLabels{none, {}};
    // The empty extension data is written as null and not dropped, so the context always shows
    // three keys.
    b.target_family_context = TargetFamilyContext{"tf", TargetFamilySelectionState::candidate, {}};

    // A single comparison covers the whole order, so a new bootstrap member that gets written must
    // be added both above and at its declared place in this text.
    expect_cases({write_case(
        "full bootstrap", b,
        R"({"application_preparation":{"state":"ready","agent_required":false,"summary":"S","detail":null,)"
        R"("agent_help_label":"L","agent_request":"R"},"initial_setup_pending":true,)"
        R"("initial_preparation_completion_id":"c1","initial_preparation_completion_message":"m",)"
        R"("available_target_actions":[{"action_id":"reset","arguments_json":"[]","label":"Reset"}],)"
        R"("preparation_activity":{"runtime_session_id":"rs","project_id":"p","attempt_id":"a","reporter":"agent",)"
        R"("sequence":2,"state":"waiting","message":"","received_at_unix_ms":5,"stale":true},)"
        R"("preparation_facts":[{"fact_id":"f","state":"known","text":"text"}],"preparation_next_step":"next",)"
        R"("preparation_tasks":[{"control_id":"t","label":"T","run_plan_id":"plan","configured":true,)"
        R"("agent_request":"","connection_step":"","ready_step":""}],"contract_version":3,"state_id":"s1",)"
        R"("readiness":"action_required","readiness_evidence":{"state":"unknown"},"headline":"Set up",)"
        R"("summary":"sum","diagnostics":[{"diagnostic_id":"d","level":"info","code":"","summary":"",)"
        R"("owner":"runtime"}],"prerequisites":{"state":"unknown","missing":[]},)"
        R"("project":{"classification":"no_workspace"},"seed":{"state":"unknown"},"config":{"state":"unknown"},)"
        R"("first_run":{"state":"unavailable"},"action_result":{"action_id":"a","result_class":"queued",)"
        R"("summary":"q"},"recommended_auto_actions":[{"control_id":"refresh",)"
        R"("confidence":"safe_to_auto_execute"}],"action_projection":[{"control_id":"c","action_id":"a",)"
        R"("action_kind":"refresh_readiness","enabled":true,"hidden":false,"risk_classification":"read_only_inspect",)"
        R"("mutation_boundary":"read_only"}],"maintenance_control_ids":["m1"],)"
        R"("recommended_action":{"presentation":{},"guidance":"g"},"maintenance_request":{"presentation":{}},)"
        R"("tool_assessment_request":{"presentation":{}},"tools_remediation":{"presentation":{},"control_id":"fix"},)"
        R"("display_labels":{"project_label":{}},"target_family_context":{"target_family_id":"tf",)"
        R"("selection_state":"candidate","extension_data":null}})")});
}

}  // namespace
