// Channel cards and the effective configuration as written: a card action's
// missing control is null, every other absent member or empty list leaves no
// key, and a present zero count is still written.
#include "protocol/envelope/panel_channel_cards.h"

#include <gtest/gtest.h>

#include "tests/support/wire_name_order.h"
#include "tests/support/write_only_cases.h"

using test_support::expect_compact;
using test_support::expect_wire_names;

namespace {

// Builds channel cards and effective configurations in memory and holds the compact text each one
// writes against a full expected string, so key order, dropped keys and defaults are checked
// together. The card and configuration tests each go on to a fuller record, and the card test
// changes the same card, so its second text rests on what the first setup left in place.
// Identifiers are made by dereferencing the result of `Identifier::make` directly, so each literal
// used here has to be one it accepts.
Identifier id(const char* text) { return *Identifier::make(text); }

TEST(PanelChannelCard, BareCardThenEveryOptionalInOrder) {
    // The members are given by position: the third, empty one is `project_id`, and the last three
    // are the secondary presentations, the detail presentations and the next action. Several
    // neighbours are plain identifiers, so a swap of, say, role and channel would still compile
    // and show only in the text.
    ProtocolPanelChannelCard card{0,          id("c1"),           {}, id("probe"), id("usb0"), id("connected"),
                                  id("none"), {id("p.main"), {}}, {}, {},          {}};
    expect_compact(card, R"({"contract_version":0,"card_id":"c1","role_id":"probe","channel_id":"usb0",)"
                         R"("state_code":"connected","cause_code":"none","primary_presentation":{)"
                         R"("presentation_id":"p.main"}})");

    // Presence decides, not content: an empty text is written as `"project_id":""`, whereas the
    // unset member above left no key.
    card.project_id = "";
    card.secondary_presentations = {{id("p.2"), {{"port", ProtocolPresentationSubstitutionKind::identifier, "usb0"}}}};
    card.detail_presentations = {{id("p.3"), {}}};
    // Here the disabled flag and the missing control are both written, as `"enabled":false` and
    // `"control_id":null`.
    card.next_action = ProtocolPanelChannelCardAction{id("reconnect"), {id("p.act"), {}}, false, {}};
    expect_compact(card, R"({"contract_version":0,"card_id":"c1","project_id":"","role_id":"probe",)"
                         R"("channel_id":"usb0","state_code":"connected","cause_code":"none",)"
                         R"("primary_presentation":{"presentation_id":"p.main"},"secondary_presentations":[{)"
                         R"("presentation_id":"p.2","substitutions":[{"key":"port","kind":"identifier",)"
                         R"("value":"usb0"}]}],"detail_presentations":[{"presentation_id":"p.3"}],)"
                         R"("next_action":{"action_code":"reconnect","presentation":{"presentation_id":"p.act"},)"
                         R"("enabled":false,"control_id":null}})");

    expect_compact(ProtocolPanelChannelCardAction{id("a"), {id("p"), {}}, true, "ctl"},
                   R"({"action_code":"a","presentation":{"presentation_id":"p"},"enabled":true,"control_id":"ctl"})");
}

TEST(PanelEffectiveConfig, EmptyListsStayAndZeroCountIsWritten) {
    // The version is the largest 32-bit unsigned value and has to come out with all its digits;
    // passing through a signed 32-bit type would lose it. The unset path leaves no key.
    expect_compact(ProtocolPanelEffectiveConfig{4294967295U, {}, {}},
                   R"({"contract_version":4294967295,"sections":[]})");

    ProtocolPanelEffectiveConfig config{1, "cfg.toml", {{id("empty"), {}}, {id("build"), {}}}};
    // The fifth member is the count: 0 gives `"item_count":0`, while `{}` in the last field gives
    // no key. The sixth is the list of detail keys, dropped when empty.
    config.sections[1].fields = {{"defines",
                                  ProtocolPanelEffectiveConfigValueKind::list_summary,
                                  "none",
                                  ProtocolPanelEffectiveConfigSource::runtime_derived,
                                  0,
                                  {}},
                                 {"env",
                                  ProtocolPanelEffectiveConfigValueKind::map_summary,
                                  "2 keys",
                                  ProtocolPanelEffectiveConfigSource::project_config,
                                  2,
                                  {"A", "B"}},
                                 {"opt",
                                  ProtocolPanelEffectiveConfigValueKind::scalar,
                                  "2",
                                  ProtocolPanelEffectiveConfigSource::profile,
                                  {},
                                  {}}};
    expect_compact(config, R"({"contract_version":1,"config_path":"cfg.toml","sections":[{"section_id":"empty",)"
                           R"("fields":[]},{"section_id":"build","fields":[{"field_key":"defines",)"
                           R"("value_kind":"list_summary","value_summary":"none","source":"runtime_derived",)"
                           R"("item_count":0},{"field_key":"env","value_kind":"map_summary","value_summary":"2 keys",)"
                           R"("source":"project_config","item_count":2,"detail_keys":["A","B"]},{"field_key":"opt",)"
                           R"("value_kind":"scalar","value_summary":"2","source":"profile"}]}]})");
}

TEST(PanelEffectiveConfigVocabularies, NamesInDeclarationOrder) {
    // `runtime_default` is used by no field above, so its spelling is checked only here.
    expect_wire_names<ProtocolPanelEffectiveConfigSource>("Source",
                                                          "runtime_default runtime_derived profile project_config");
    expect_wire_names<ProtocolPanelEffectiveConfigValueKind>("ValueKind", "scalar list_summary map_summary");
}

}  // namespace
