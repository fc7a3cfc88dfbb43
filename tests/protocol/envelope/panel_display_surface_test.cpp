// Display tiles and the display surface as written: the tile's origin label
// and footer lead its text, absent members leave no key, the tiles keep the
// order they were given in, and `order` holds the full u32 range.
#include "protocol/envelope/panel_display_surface.h"

#include <gtest/gtest.h>

#include "tests/support/wire_name_order.h"
#include "tests/support/write_only_cases.h"

using test_support::expect_compact;
using test_support::expect_wire_names;

namespace {

// Checks the JSON text of a display tile and of the surface that holds tiles, channel cards,
// configuration and settings, then the wire names of the tile's three vocabularies. Tiles start
// from a shared helper that sets the plain required members, and tests add optional ones step by
// step, so each text shows where new keys fall among the old. The ids come from this helper, which
// dereferences the result of `make` unchecked and so needs text that `make` accepts.
Identifier id(const char* text) { return *Identifier::make(text); }

// Sets five members and leaves status, currentness and dominance source at their defaults. The
// surface test spells out those defaults and the label and summary in its expected text, so a
// change here must be made there too.
ProtocolPanelDisplayTile tile(const char* tile_id, std::uint32_t order) {
    ProtocolPanelDisplayTile t;
    t.tile_id = id(tile_id);
    t.order = order;
    t.label = "Build";
    t.summary = "ok";
    return t;
}

// Seven keys are written for a tile without optional members. The second half fills twelve more
// and expects nineteen, with the new keys spread before, between and after the first seven.
TEST(PanelDisplayTile, RequiredOnlyThenEveryOptionalInOrder) {
    // 4294967295 is 2^32 - 1, the largest value of the member's type; a signed 32-bit step on the
    // way out would turn it into -1.
    ProtocolPanelDisplayTile t = tile("t1", 4294967295U);
    t.status = ProtocolPanelDisplayTileStatus::awaiting_interaction;
    t.dominance_source = ProtocolPanelDisplayTileDominanceSource::last_run_historical_result;
    expect_compact(t, R"({"tile_id":"t1","order":4294967295,"label":"Build","status":"awaiting_interaction",)"
                      R"("summary":"ok","currentness":"current","dominance_source":"last_run_historical_result"})");

    t.origin_label = "From run 3";
    // An empty footer is present, so its key is written with ""; absence and emptiness differ for
    // optional texts.
    t.footer = "";
    t.stage_id = "s1";
    t.stage_kind = "build";
    // The four trailing empty members leave no key, so the block comes out with three.
    t.selected_workflow_block =
        ProtocolPanelWorkflowBlock{id("wb"), "Make", ProtocolPanelWorkflowBlockSelectionKind::fixed, {}, {}, {}, {}};
    // Here the empty braces do produce a key: the suspended block writes its presentation as `{}`,
    // followed by the severity.
    t.suspended_workflow_block = ProtocolPanelSuspendedWorkflowBlock{
        id("wb2"), "Old", ProtocolPanelWorkflowBlockSelectionKind::fixed, {}, ProtocolPresentationSeverity::error};
    t.connection_facts = ProtocolPanelConnectionFacts{
        ProtocolPanelConnectionResolutionState::blocked, "Probe", "none", "Plug it in", {}};
    // One of the two trailing empties is the list of entries, which is written as `[]`; the other
    // leaves no key. The empty config path and fingerprint in the handle are kept as "".
    t.adapter_catalog = ProtocolPanelStageAdapterCatalog{
        {id("h"), id("s"), *OrderingToken::make("1"), id("s1"), "", ""}, id("s1"), id("build"), {}, {}};
    t.currentness = ProtocolPanelDisplayTileCurrentness::placeholder;
    t.related_interaction_id = "i1";
    // Held as text, so the leading zeros of "0007" reach the wire unchanged.
    t.related_stage_result_ordering_token = "0007";
    t.related_run_id = "run-3";
    t.stale_reason = "settings changed";
    expect_compact(t, R"({"origin_label":"From run 3","footer":"","tile_id":"t1","order":4294967295,)"
                      R"("label":"Build","stage_id":"s1","stage_kind":"build","selected_workflow_block":{)"
                      R"("workflow_block_id":"wb","display_name":"Make","selection_kind":"fixed"},)"
                      R"("suspended_workflow_block":{"workflow_block_id":"wb2","display_name":"Old",)"
                      R"("selection_kind":"fixed","presentation":{},"severity":"error"},"connection_facts":{)"
                      R"("resolution_state":"blocked","resolution_display_label":"Probe",)"
                      R"("resolution_display_value":"none","guidance":"Plug it in"},"adapter_catalog":{)"
                      R"("handle":{"handle_id":"h","surface_id":"s","surface_revision":"1","stage_id":"s1",)"
                      R"("config_path":"","config_state_fingerprint":""},"stage_id":"s1","stage_kind":"build",)"
                      R"("entries":[]},"status":"awaiting_interaction","summary":"ok","currentness":"placeholder",)"
                      R"("dominance_source":"last_run_historical_result","related_interaction_id":"i1",)"
                      R"("related_stage_result_ordering_token":"0007","related_run_id":"run-3",)"
                      R"("stale_reason":"settings changed"})");
}

// Of the surface's members `tiles` alone is written when empty. Cards, effective config and
// settings have no key until they are set.
TEST(PanelDisplaySurface, EmptyIsTilesAloneAndTilesKeepTheirOrder) {
    expect_compact(ProtocolPanelDisplaySurface{}, R"({"tiles":[]})");

    ProtocolPanelDisplaySurface surface;
    // The order values run against the list, 2 before 1, so a writer that sorted by `order` would
    // fail here.
    surface.tiles = {tile("b", 2), tile("a", 1)};
    surface.channel_cards = {
        ProtocolPanelChannelCard{1, id("c"), {}, id("r"), id("ch"), id("ok"), id("none"), {id("p"), {}}, {}, {}, {}}};
    // Only the id is set; the expected text therefore shows version 0, empty labels and an empty
    // section list for the rest.
    ProtocolPanelSettingsSurface settings;
    settings.surface_id = id("set");
    surface.settings_surface = settings;
    // Builds the expected text of a tile made by `tile()` with nothing added. It takes a plain
    // int, so the largest u32 value cannot be passed through it.
    const auto bare = [](const char* tile_id, int order) {
        return std::string(R"({"tile_id":")") + tile_id + R"(","order":)" + std::to_string(order) +
               R"(,"label":"Build","status":"unavailable","summary":"ok","currentness":"current",)"
               R"("dominance_source":"no_runtime_fact"})";
    };
    expect_compact(surface, R"({"tiles":[)" + bare("b", 2) + "," + bare("a", 1) +
                                R"(],"channel_cards":[{"contract_version":1,"card_id":"c","role_id":"r",)"
                                R"("channel_id":"ch","state_code":"ok","cause_code":"none","primary_presentation":{)"
                                R"("presentation_id":"p"}}],"settings_surface":{"contract_version":0,"surface_id":)"
                                R"("set","display_label":"","advanced_fold_label":"","sections":[]}})");

    // Assigned after the settings but written before them, since the place of a key follows the
    // declaration and not the order of assignment.
    surface.effective_config = ProtocolPanelEffectiveConfig{2, {}, {}};
    const std::string text = codec::write_json_text(surface);
    // Searches for the join alone and not the full text: `}]` closes the channel cards, and the
    // config must stand directly between them and the settings.
    EXPECT_NE(text.find(R"(}],"effective_config":{"contract_version":2,"sections":[]},"settings_surface":)"),
              std::string::npos)
        << text;
}

// The names are given as one space-separated string in declaration order, so inserting, renaming
// or moving a value shows up here.
TEST(PanelDisplayTileVocabularies, NamesInDeclarationOrder) {
    expect_wire_names<ProtocolPanelDisplayTileStatus>(
        "Status",
        "unavailable pending running passed failed canceled blocked skipped awaiting_interaction attention stale "
        "excluded");
    expect_wire_names<ProtocolPanelDisplayTileCurrentness>("Currentness",
                                                           "current settled historical stale placeholder");
    // A new tile starts at the last of these names, `no_runtime_fact`, whereas status and
    // currentness start at the first of theirs.
    expect_wire_names<ProtocolPanelDisplayTileDominanceSource>(
        "DominanceSource",
        "active_interaction active_run_stage accepted_pending_action setup_bootstrap_blocker "
        "settled_current_run_result last_run_historical_result no_runtime_fact");
}

}  // namespace
