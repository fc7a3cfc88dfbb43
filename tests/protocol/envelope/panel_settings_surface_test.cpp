// The settings surface as written: optional members declared before
// `contract_version` lead the compact text, absent hints leave no key, and a
// present zero count is still written.
#include "protocol/envelope/panel_settings_surface.h"

#include <gtest/gtest.h>

#include "tests/support/wire_name_order.h"
#include "tests/support/write_only_cases.h"

using test_support::expect_compact;
using test_support::expect_wire_names;

namespace {

// Use it only with text that is a valid identifier, because the result of make is dereferenced
// unchecked.
Identifier id(const char* text) { return *Identifier::make(text); }

TEST(PanelSettingsSurface, BareSurfaceThenHistoryAndAuthoringFirst) {
    ProtocolPanelSettingsSurface surface;
    // The largest unsigned 32-bit value, to show that the version is written without a sign or
    // loss.
    surface.contract_version = 4294967295U;
    surface.surface_id = id("settings");
    surface.display_label = "Build";
    surface.advanced_fold_label = "Advanced";
    // None of the optional members is set, so contract_version leads. The sections list is empty
    // but keeps its key as [].
    expect_compact(surface, R"({"contract_version":4294967295,"surface_id":"settings","display_label":"Build",)"
                            R"("advanced_fold_label":"Advanced","sections":[]})");

    // This and the authoring record are declared before contract_version, so setting them pushes
    // the version back from first place. The three {} are the history's missing builds and log,
    // which stay visible as null inside it.
    surface.build_history = ProtocolPanelSettingsBuildHistory{"C", "B", "F", "b", "f", "r", {}, {}, {}};
    surface.build_method_authoring =
        ProtocolPanelSettingsBuildMethodAuthoring{"Author", "d", "prompt", "Copy", "Copied"};
    surface.stage_id = "build";
    surface.config_path = "cfg.toml";
    // Present but empty, so the description gets a key with "" instead of being left out.
    surface.description = "";
    // The section ends in two {}, of which only the empty fields list appears in the text.
    surface.sections = {{id("main"), "Main", {}, {}}};
    // Five members are left empty here, yet only intents is written, as []; the others leave no
    // key.
    surface.build_intents = ProtocolPanelSettingsBuildIntents{"I", "e", "c", "f", {}, {}, {}, {}, {}};
    expect_compact(surface,
                   R"({"build_history":{"current_settings_label":"C","last_build_label":"B","last_flash_label":"F",)"
                   R"("last_build_empty":"b","last_flash_empty":"f","relation_summary":"r","last_build":null,)"
                   R"("last_flash":null,"latest_build_log":null},"build_method_authoring":{"display_label":"Author",)"
                   R"("description":"d","agent_prompt":"prompt","copy_label":"Copy","copied_label":"Copied"},)"
                   R"("contract_version":4294967295,"surface_id":"settings","stage_id":"build",)"
                   R"("config_path":"cfg.toml","display_label":"Build","description":"",)"
                   R"("advanced_fold_label":"Advanced","sections":[{"section_id":"main","display_label":"Main",)"
                   R"("fields":[]}],"build_intents":{"display_label":"I","empty_state":"e",)"
                   R"("composition_disclosure_label":"c","selection_field_id":"f","intents":[]}})");
}

TEST(PanelSettingsField, HintsAbsentOrAllPresentAndZeroCountKept) {
    ProtocolPanelSettingsField field;
    field.field_id = "opt";
    field.display_label = "Optimisation";
    field.display_value = "-O2";
    // The control is part of each field, so it is written even when untouched, with its defaults
    // display and false. Its empty options and unset edit handle leave no keys.
    expect_compact(field, R"({"field_id":"opt","display_label":"Optimisation","display_value":"-O2",)"
                          R"("control":{"kind":"display","editable":false}})");

    field.description = "how hard";
    field.badge = "default";
    field.display_tier = ProtocolPanelSettingsDisplayTier::advanced;
    field.value_role = ProtocolPanelSettingsValueRole::observed;
    field.badge_policy = ProtocolPanelSettingsBadgePolicy::suppress_default;
    field.empty_state = ProtocolPanelSettingsEmptyState::fold;
    // Zero is a value, not an absence: the key was missing in the first text and must now appear
    // as "item_count":0.
    field.item_count = 0;
    field.detail_values = {"O0", "O2"};
    // The control and its edit handle each carry a kind of their own. Both are set to number here,
    // and each is written from its own member, as kind and as control_kind.
    field.control.kind = ProtocolPanelSettingsControlKind::number;
    field.control.editable = true;
    field.control.options = {{"2", "Two"}};
    // The fingerprint is empty and still written, since the handle has no members that may be left
    // out.
    field.control.edit_handle = ProtocolPanelSettingsEditHandle{
        id("h"), id("settings"), "opt", "cfg.toml", "", ProtocolPanelSettingsControlKind::number};
    // Each hint must appear at its declared place: the description stands before the display
    // value, while the item count and detail values come after the control.
    expect_compact(field,
                   R"({"field_id":"opt","display_label":"Optimisation","description":"how hard",)"
                   R"("display_value":"-O2","badge":"default","display_tier":"advanced","value_role":"observed",)"
                   R"("badge_policy":"suppress_default","empty_state":"fold","control":{"kind":"number",)"
                   R"("editable":true,"options":[{"value":"2","display_label":"Two"}],"edit_handle":{)"
                   R"("handle_id":"h","surface_id":"settings","field_id":"opt","config_path":"cfg.toml",)"
                   R"("config_state_fingerprint":"","control_kind":"number"}},"item_count":0,)"
                   R"("detail_values":["O0","O2"]})");
}

TEST(PanelSettingsVocabularies, NamesInDeclarationOrder) {
    // The second argument lists the written names in declaration order, separated by spaces. An
    // enumerator that is added, renamed or moved needs the same change here. The last three calls
    // cover enums that belong to the build records, not to the surface itself.
    expect_wire_names<ProtocolPanelSettingsDisplayTier>("DisplayTier", "primary advanced");
    expect_wire_names<ProtocolPanelSettingsValueRole>("ValueRole", "declared observed");
    expect_wire_names<ProtocolPanelSettingsBadgePolicy>("BadgePolicy", "normal suppress_default");
    expect_wire_names<ProtocolPanelSettingsEmptyState>("EmptyState", "show fold");
    expect_wire_names<ProtocolPanelSettingsLastBuildState>("LastBuildState", "built not_built");
    expect_wire_names<ProtocolPanelSettingsMarkerEmphasis>("MarkerEmphasis", "muted accent warning");
    expect_wire_names<ProtocolPanelSettingsCompositionEmphasis>("CompositionEmphasis", "strong");
}

}  // namespace
