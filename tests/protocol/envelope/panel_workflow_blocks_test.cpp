// Workflow blocks and the stage adapter catalog as written: nothing is ever
// null, absent members and empty lists leave no key, and the two booleans of
// an entry are written whatever they hold.
#include "protocol/envelope/panel_workflow_blocks.h"

#include <string>

#include <gtest/gtest.h>

#include "tests/support/wire_name_order.h"
#include "tests/support/write_only_cases.h"

using test_support::expect_compact;
using test_support::expect_wire_names;

namespace {

// Dereferences the result of `make` directly, so the texts used in this file have to be valid
// identifiers.
Identifier id(const char* text) { return *Identifier::make(text); }

// What an untouched compatibility assessment looks like. Entries write it as their last key even
// when nothing was assessed, so the expected texts below append this string and then close the
// entry's brace. All its texts are present as "", none is left out.
const std::string kAssessment = R"({"assessment":{"state":"unknown","context":{"adapter_identity":"",)"
                                R"("declaration_revision":"","reference_identity":"","snapshot_fingerprint":""},)"
                                R"("fingerprint":""}})";

// Fills the same block in two steps, so the second text shows exactly which keys the added members
// bring and where they go. The suspended block has no optional member and is checked once.
TEST(PanelWorkflowBlock, SelectedBareAndFullAndSuspendedAlwaysFive) {
    // The enumerator is called `default_` because `default` is a C++ keyword; the written name has
    // no underscore.
    ProtocolPanelWorkflowBlock block{id("wb"), "Make", ProtocolPanelWorkflowBlockSelectionKind::default_, {}, {},
                                     {},       {}};
    expect_compact(block, R"({"workflow_block_id":"wb","display_name":"Make","selection_kind":"default"})");
    block.config_schema_ref = "schema.json";
    block.example_refs = {"ex1"};
    block.selected_config_ref = "cfg";
    // The empty second element must survive: an empty list loses its key, but an empty text within
    // a list is kept.
    block.missing_config_requirements = {"board", ""};
    expect_compact(block, R"({"workflow_block_id":"wb","display_name":"Make","selection_kind":"default",)"
                          R"("config_schema_ref":"schema.json","example_refs":["ex1"],"selected_config_ref":"cfg",)"
                          R"("missing_config_requirements":["board",""]})");

    // The `{}` in fourth place is the required presentation, so it is written as an empty object
    // and not dropped.
    expect_compact(ProtocolPanelSuspendedWorkflowBlock{id("wb"),
                                                       "Make",
                                                       ProtocolPanelWorkflowBlockSelectionKind::unregistered,
                                                       {},
                                                       ProtocolPresentationSeverity::attention},
                   R"({"workflow_block_id":"wb","display_name":"Make","selection_kind":"unregistered",)"
                   R"("presentation":{},"severity":"attention"})");
}

// The first text shows the required keys, the second the optional ones between them. `selectable`
// is never assigned and must read false in both, next to `structurally_available`, which is true,
// so the two cannot be mixed up unnoticed.
TEST(PanelStageAdapterEntry, RequiredOnlyThenNotSelectableWithEveryOptional) {
    ProtocolPanelStageAdapterEntry entry;
    entry.adapter_id = id("a1");
    entry.workflow_block_id = id("wb");
    entry.display_name = "GCC";
    entry.selection_kind = ProtocolPanelWorkflowBlockSelectionKind::profile_opt_in;
    entry.structurally_available = true;
    expect_compact(entry, R"({"adapter_id":"a1","workflow_block_id":"wb","display_name":"GCC",)"
                          R"("selection_kind":"profile_opt_in","structurally_available":true,"selectable":false,)"
                          R"("compatibility_assessment":)" +
                              kAssessment + "}");

    // Assigned after the required members, yet expected between `display_name` and
    // `selection_kind`: the writer follows the declaration, not the order in which members were
    // set.
    entry.description = "d";
    entry.config_schema_ref = "s";
    entry.example_refs = {"e"};
    entry.configuration_requirements = {id("board")};
    entry.missing_config_requirements = {id("port")};
    // The three empty texts of the handle are required members, so they appear as "" within the
    // nested object.
    entry.configure_handle =
        ProtocolPanelSettingsEditHandle{id("h"), id("surf"), "", "", "", ProtocolPanelSettingsControlKind::text};
    // The same `{}` means two things here. For the control id (first) and the next step (fifth) it
    // is an absent optional and leaves no key; for the label, summary and help it is an empty
    // payload, written as `{}`.
    entry.preparation = ProtocolPanelStageAdapterPreparation{{}, false, {}, {}, {}, {}};
    entry.non_selectable_reason = ProtocolPanelStageAdapterNonSelectableReason::run_in_progress;
    // Naming the type makes the optional present, though its payload is empty, and so brings the
    // key with `{}`. Assigning plain braces would leave it absent. The same goes for
    // `compatibility` below.
    entry.non_selectable_explanation = ProtocolPresentationPayload{};
    entry.compatibility = CompatibilityDeclaration{};
    expect_compact(entry, R"({"adapter_id":"a1","workflow_block_id":"wb","display_name":"GCC","description":"d",)"
                          R"("selection_kind":"profile_opt_in","config_schema_ref":"s","example_refs":["e"],)"
                          R"("configuration_requirements":["board"],"missing_config_requirements":["port"],)"
                          R"("configure_handle":{"handle_id":"h","surface_id":"surf","field_id":"","config_path":"",)"
                          R"("config_state_fingerprint":"","control_kind":"text"},"preparation":{"chosen":false,)"
                          R"("chosen_label":{},"summary":{},"help":{}},"structurally_available":true,)"
                          R"("selectable":false,"non_selectable_reason":"run_in_progress",)"
                          R"("non_selectable_explanation":{},"compatibility":{},"compatibility_assessment":)" +
                              kAssessment + "}");
}

// The counterpart to the preparation inside the full entry: here the next step is a named, empty
// payload instead of `{}`, and so the key `next_step` appears before `help`.
TEST(PanelStageAdapterPreparation, ControlAndNextStepWhenPresent) {
    expect_compact(ProtocolPanelStageAdapterPreparation{"prep", true, {}, {}, ProtocolPresentationPayload{}, {}},
                   R"({"control_id":"prep","chosen":true,"chosen_label":{},"summary":{},"next_step":{},"help":{}})");
}

// An empty `entries` list is kept as `[]`, an exception to the dropping of empty lists seen in the
// entries themselves.
TEST(PanelStageAdapterCatalog, EmptyEntriesEndAfterStageKind) {
    // The handle is built in place by the inner braces. Its stage id and the catalog's own are
    // both "build", while the stage kind is "compile", so kind and id cannot be exchanged without
    // a mismatch.
    ProtocolPanelStageAdapterCatalog catalog{
        {id("h"), id("surf"), *OrderingToken::make("12"), id("build"), "", ""}, id("build"), id("compile"), {}, {}};
    // Shared by both expected texts, since the handle stays the same while the catalog around it
    // grows. A `std::string`, so that literals can be joined to it.
    const std::string handle = R"({"handle_id":"h","surface_id":"surf","surface_revision":"12","stage_id":"build",)"
                               R"("config_path":"","config_state_fingerprint":""})";
    expect_compact(catalog, R"({"handle":)" + handle + R"(,"stage_id":"build","stage_kind":"compile","entries":[]})");

    // The selected adapter is written before `entries`, and its id is that of the one entry added
    // below.
    catalog.effective_selected_adapter_id = "a1";
    // Leaves the name and the selection kind unassigned, so the text also pins their defaults, ""
    // and `fixed`. The booleans are the reverse of the earlier entry: `selectable` is true and
    // `structurally_available` false, which shows that the writer takes each as held and does not
    // derive one from the other.
    ProtocolPanelStageAdapterEntry entry;
    entry.adapter_id = id("a1");
    entry.workflow_block_id = id("wb");
    entry.selectable = true;
    catalog.entries = {entry};
    expect_compact(catalog, R"({"handle":)" + handle +
                                R"(,"stage_id":"build","stage_kind":"compile","effective_selected_adapter_id":"a1",)"
                                R"("entries":[{"adapter_id":"a1","workflow_block_id":"wb","display_name":"",)"
                                R"("selection_kind":"fixed","structurally_available":false,"selectable":true,)"
                                R"("compatibility_assessment":)" +
                                kAssessment + "}]}");
}

// The lists are checked in declaration order, so a new enumerator needs its name at the matching
// place. `default` is listed as written, without the enumerator's underscore.
TEST(PanelWorkflowBlockVocabularies, NamesInDeclarationOrder) {
    expect_wire_names<ProtocolPanelWorkflowBlockSelectionKind>("SelectionKind",
                                                               "fixed default profile_opt_in unregistered");
    expect_wire_names<ProtocolPanelStageAdapterNonSelectableReason>(
        "NonSelectableReason", "declared_conflict structurally_unavailable run_in_progress");
}

}  // namespace
