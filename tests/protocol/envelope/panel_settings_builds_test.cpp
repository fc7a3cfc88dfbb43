// The settings build records as written: a missing last build, last flash,
// build log, log location or entry build stays visible as null, every other
// absent member is left out, and optional members declared first (a history
// entry's memory, a composition item's emphasis, a composition's toolchain)
// lead the compact text.
#include "protocol/envelope/panel_settings_builds.h"

#include <gtest/gtest.h>

#include "tests/support/write_only_cases.h"

using test_support::expect_compact;

namespace {

// Gives a labelled list without values. The composition test uses it for the lists whose content
// doesn't matter, so that only the label tells them apart in the expected text.
ProtocolPanelSettingsBuildIntentCompositionList list(const char* label) { return {label, {}}; }

TEST(PanelSettingsBuild, BareBuildThenReceiptAndFactsInOrder) {
    // The three trailing {} are the detail values, the receipt and the observed fact groups. None
    // of them may leave a key in the first text.
    ProtocolPanelSettingsBuild build{ProtocolPanelSettingsLastBuildState::not_built, "Last build", "none", {}, {}, {}};
    expect_compact(build, R"({"state":"not_built","display_label":"Last build","artifact_display_value":"none"})");

    build.state = ProtocolPanelSettingsLastBuildState::built;
    build.detail_values = {"12 s"};
    build.receipt = ProtocolPanelSettingsBuildReceipt{"Receipt", {}};
    // The first group shows that an empty values list is still written as [], unlike an empty
    // detail_values list on the build itself. In the second group the code is the optional first
    // member of a value: {"c1", "x"} writes both keys, {{}, "y"} writes only display_value.
    build.observed_fact_groups = {{"g", "Seen", {}}, {"h", "Also", {{"c1", "x"}, {{}, "y"}}}};
    expect_compact(build, R"({"state":"built","display_label":"Last build","artifact_display_value":"none",)"
                          R"("detail_values":["12 s"],"receipt":{"display_label":"Receipt","fields":[]},)"
                          R"("observed_fact_groups":[{"group_id":"g","display_label":"Seen","values":[]},)"
                          R"({"group_id":"h","display_label":"Also","values":[{"code":"c1","display_value":"x"},)"
                          R"({"display_value":"y"}]}]})");

    // The receipt is also checked alone, now with one field, because the build above carries a
    // receipt whose fields list is empty.
    expect_compact(
        ProtocolPanelSettingsBuildReceipt{"R", {{"f", "Size", "12 KiB"}}},
        R"({"display_label":"R","fields":[{"field_id":"f","display_label":"Size","display_value":"12 KiB"}]})");
}

TEST(PanelSettingsBuildHistory, MissingPartsAreNullAfterTheSixTexts) {
    // Six texts come first, then {} for the last build, the last flash and the latest build log.
    // The fourth text is empty on purpose: last_build_empty must appear as "" and not as null or a
    // missing key.
    ProtocolPanelSettingsBuildHistory history{"Current", "Last build", "Last flash", "", "Never flashed",
                                              "same",    {},           {},           {}};
    expect_compact(history,
                   R"({"current_settings_label":"Current","last_build_label":"Last build",)"
                   R"("last_flash_label":"Last flash","last_build_empty":"","last_flash_empty":"Never flashed",)"
                   R"("relation_summary":"same","last_build":null,"last_flash":null,"latest_build_log":null})");

    // An entry without memory begins with its (empty) context and ends with a null build.
    ProtocolPanelSettingsBuildHistoryEntry entry{{}, {}, {"ok", "OK", {}, {}}, {}};
    // The three kinds of absence meet in one record: the missing memory leaves no key, the empty
    // context is written as [], and the missing build is null. The status marker also drops its
    // unset emphasis and its empty detail values.
    expect_compact(entry, R"({"context":[],"status":{"marker_id":"ok","display_label":"OK"},"build":null})");

    // The capacity is the largest unsigned 64-bit value. A double can't hold it and would round it
    // up to 18446744073709551616, so the exact digits prove that the number is written as an
    // integer. The used count of 0 must be written too.
    entry.memory = ProtocolPanelSettingsMemorySummary{"Memory", "All", {{"flash", 0, 18446744073709551615ULL}}};
    // With the emphasis present, the context item starts with that key; the item without one,
    // tested further down, starts with its display label.
    entry.context = {{ProtocolPanelSettingsCompositionEmphasis::strong, "Profile", "release"}};
    // The entry is assigned once its memory and context are in place, so the nested text starts
    // with memory. Its build is still unset and gives a null inside last_flash, while the
    // history's own last_build stays null beside it.
    history.last_flash = entry;
    // The section is given no location, which is written as null just as a missing part of the
    // history is.
    history.latest_build_log = ProtocolPanelSettingsBuildLog{"Log", "logs/b.txt", "a1", {{"Compile", {}}}, "n/a"};
    expect_compact(history,
                   R"({"current_settings_label":"Current","last_build_label":"Last build",)"
                   R"("last_flash_label":"Last flash","last_build_empty":"","last_flash_empty":"Never flashed",)"
                   R"("relation_summary":"same","last_build":null,"last_flash":{"memory":{"display_label":"Memory",)"
                   R"("all_regions_label":"All","regions":[{"resource_id":"flash","used_bytes":0,)"
                   R"("capacity_bytes":18446744073709551615}]},"context":[{"emphasis":"strong",)"
                   R"("display_label":"Profile","display_value":"release"}],"status":{"marker_id":"ok",)"
                   R"("display_label":"OK"},"build":null},"latest_build_log":{"display_label":"Log",)"
                   R"("location":"logs/b.txt","attempt_id":"a1","sections":[{"display_label":"Compile",)"
                   R"("location":null}],"unavailable_label":"n/a"}})");
}

TEST(PanelSettingsMarkerAndComposition, OptionalEmphasisAndLists) {
    // Neither the unset emphasis nor the empty detail_values list may leave a key here, so the
    // marker shrinks to its id and label.
    expect_compact(ProtocolPanelSettingsMarker{"m", "Dirty", {}, {}}, R"({"marker_id":"m","display_label":"Dirty"})");
    // An empty string inside the list is an element like the others: {"a", ""} must give two
    // entries, not one.
    expect_compact(ProtocolPanelSettingsMarker{"m", "Dirty", ProtocolPanelSettingsMarkerEmphasis::warning, {"a", ""}},
                   R"({"marker_id":"m","display_label":"Dirty","emphasis":"warning","detail_values":["a",""]})");
    expect_compact(ProtocolPanelSettingsBuildIntentCompositionItem{{}, "Backend", "ninja"},
                   R"({"display_label":"Backend","display_value":"ninja"})");
    // In contrast to a marker's detail values, an empty display_values list keeps its key and is
    // written as [].
    expect_compact(list("Defines"), R"({"display_label":"Defines","display_values":[]})");
}

TEST(PanelSettingsBuildIntents, BareSelectionThenCompositionRightAfterIntents) {
    ProtocolPanelSettingsBuildIntents intents;
    intents.display_label = "Build";
    intents.empty_state = "No way to build";
    intents.composition_disclosure_label = "Made of";
    intents.selection_field_id = "build.intent";
    // The selection has no intents yet, but the list keeps its key as []. The edit handle,
    // selected id, overflow rows and composition are unset and leave nothing behind.
    expect_compact(intents, R"({"display_label":"Build","empty_state":"No way to build",)"
                            R"("composition_disclosure_label":"Made of","selection_field_id":"build.intent",)"
                            R"("intents":[]})");

    // The initialisers go by position: toolchain, backend, profile, then six lists from defines to
    // post_hooks. The first and third are {}, so toolchain and profile get no key and the text
    // starts with backend. Only post_hooks has a value, which would show up under the wrong label
    // if two lists were swapped.
    ProtocolPanelSettingsBuildIntentComposition composition{
        {},          {{}, "Backend", "ninja"}, {}, list("Defines"), list("Configure"), list("Build"), list("Env"),
        list("Pre"), {"Post", {"strip"}}};
    // The two flags are written as given, even when an intent is selected but not available. The
    // empty description, reason, markers and last build leave no keys.
    intents.intents = {{"debug", "Debug", {}, "debug", true, false, {}, {}, {}}};
    // No overflow rows are set, so their key is missing and the composition follows the intents
    // list directly.
    intents.selected_composition = composition;
    expect_compact(intents,
                   R"({"display_label":"Build","empty_state":"No way to build",)"
                   R"("composition_disclosure_label":"Made of","selection_field_id":"build.intent",)"
                   R"("intents":[{"intent_id":"debug","display_label":"Debug","selection_value":"debug",)"
                   R"("selected":true,"available":false}],"selected_composition":{"backend":{"display_label":)"
                   R"("Backend","display_value":"ninja"},"defines":{"display_label":"Defines","display_values":[]},)"
                   R"("configure_args":{"display_label":"Configure","display_values":[]},"build_args":{)"
                   R"("display_label":"Build","display_values":[]},"environment_keys":{"display_label":"Env",)"
                   R"("display_values":[]},"pre_hooks":{"display_label":"Pre","display_values":[]},)"
                   R"("post_hooks":{"display_label":"Post","display_values":["strip"]}}})");
}

TEST(PanelSettingsBuildIntents, FullSelectionInDeclarationOrder) {
    // Each optional part of an intent is filled in here, so this case fixes where description,
    // unavailable_reason, markers and last_build stand between the required members.
    ProtocolPanelSettingsBuildIntent intent{
        "rel",
        "Release",
        "optimised",
        "release",
        false,
        false,
        "toolchain missing",
        {{"m", "New", {}, {}}},
        ProtocolPanelSettingsBuild{ProtocolPanelSettingsLastBuildState::built, "Last", "fw.bin", {}, {}, {}}};
    // Positions matter here as well: four texts, the edit handle, the selected id, the intents,
    // the overflow rows and a {} for the composition. The selected id names "rel" although that
    // intent has selected set to false; the writer prints both as they are and doesn't reconcile
    // them.
    ProtocolPanelSettingsBuildIntents intents{
        "Build",
        "",
        "Made of",
        "f",
        ProtocolPanelSettingsEditHandle{*Identifier::make("h"), *Identifier::make("s"), "f", "cfg.toml", "abc",
                                        ProtocolPanelSettingsControlKind::dropdown},
        "rel",
        {intent},
        {{"more", "More", {}}},
        {}};
    // The overflow row's third member is {} and leaves no key, and the unset composition leaves
    // none at the end. The empty empty_state text stays as "".
    expect_compact(intents,
                   R"({"display_label":"Build","empty_state":"","composition_disclosure_label":"Made of",)"
                   R"("selection_field_id":"f","edit_handle":{"handle_id":"h","surface_id":"s","field_id":"f",)"
                   R"("config_path":"cfg.toml","config_state_fingerprint":"abc","control_kind":"dropdown"},)"
                   R"("selected_intent_id":"rel","intents":[{"intent_id":"rel","display_label":"Release",)"
                   R"("description":"optimised","selection_value":"release","selected":false,"available":false,)"
                   R"("unavailable_reason":"toolchain missing","markers":[{"marker_id":"m","display_label":"New"}],)"
                   R"("last_build":{"state":"built","display_label":"Last","artifact_display_value":"fw.bin"}}],)"
                   R"("overflow_rows":[{"row_id":"more","display_label":"More"}]})");

    // Only the two optional items are set. The backend is a plain member, so it is written even
    // untouched, with two empty texts, and it must stand between toolchain and profile.
    ProtocolPanelSettingsBuildIntentComposition composition;
    composition.toolchain = ProtocolPanelSettingsBuildIntentCompositionItem{{}, "Toolchain", "gcc"};
    composition.profile = ProtocolPanelSettingsBuildIntentCompositionItem{{}, "Profile", "p"};
    // The six untouched lists all write this same text, so it is spliced in after each key below.
    const std::string empty_list = R"({"display_label":"","display_values":[]})";
    expect_compact(composition, R"({"toolchain":{"display_label":"Toolchain","display_value":"gcc"},)"
                                R"("backend":{"display_label":"","display_value":""},)"
                                R"("profile":{"display_label":"Profile","display_value":"p"},"defines":)" +
                                    empty_list + R"(,"configure_args":)" + empty_list + R"(,"build_args":)" +
                                    empty_list + R"(,"environment_keys":)" + empty_list + R"(,"pre_hooks":)" +
                                    empty_list + R"(,"post_hooks":)" + empty_list + "}");
}

}  // namespace
