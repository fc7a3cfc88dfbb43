// Settings edits and stage adapter selection: the two handles read and
// written, the edit with its value, the control kind, and the selection
// request that carries a handle back.
#include "protocol/envelope/panel_settings_edit.h"

#include <gtest/gtest.h>

#include "tests/support/codec_cases.h"

namespace {

using test_support::run_text_and_value;

// The smallest handle that can be read: the ids, the revision and the stage have one or two
// characters, while config_path and the fingerprint may be empty.
const char* const kSelectionHandle =
    R"({"handle_id":"h","surface_id":"s","surface_revision":"r","stage_id":"st","config_path":"",)"
    R"("config_state_fingerprint":""})";
// The same idea for the edit handle, where field_id may be empty as well. It is also the handle
// inside every edit that the function below builds.
const char* const kEditHandle =
    R"({"handle_id":"h","surface_id":"s","field_id":"","config_path":"","config_state_fingerprint":"",)"
    R"("control_kind":"number"})";

// The value is pasted in as raw JSON, so callers pass their own quotes and braces: edit("[]")
// gives an array, and a bare name needs its quotes inside the argument. The std::string wrapper is
// needed because two character pointers can't be added.
std::string edit(const std::string& value) {
    return std::string(R"({"handle":)") + kEditHandle + R"(,"value":)" + value + "}";
}

TEST(PanelSettingsHandles, ReadFromTextAndValue) {
    // Each case gives a name, the JSON and the expected outcome. A fourth entry is there where
    // reading from a parsed value ends differently from reading the text, as for seven texts. A
    // handle may be an object or an array of exactly six in declaration order. A revision of one
    // space counts as empty, and the error names the ordering_token type, not the field. With two
    // keys missing, the first declared one is reported. Keys match by exact case, so Surface_id
    // doesn't count as surface_id.
    run_text_and_value<ProtocolPanelStageAdapterSelectionHandle>({
        {"empty plain texts", kSelectionHandle, "ok"},
        {"blank revision",
         R"({"handle_id":"h","surface_id":"s","surface_revision":" ","stage_id":"st","config_path":"",)"
         R"("config_state_fingerprint":""})",
         "ordering_token: must not be empty"},
        {"without fingerprint",
         R"({"handle_id":"h","surface_id":"s","surface_revision":"r","stage_id":"st","config_path":""})",
         "missing field `config_state_fingerprint`"},
        {"without handle and stage",
         R"({"surface_id":"s","surface_revision":"r","config_path":"","config_state_fingerprint":""})",
         "missing field `handle_id`"},
        {"six texts", R"(["h","s","r","st","p","f"])", "ok"},
        {"three texts", R"(["h","s","r"])",
         "invalid length 3, expected struct ProtocolPanelStageAdapterSelectionHandle with 6 elements"},
        {"five texts", R"(["h","s","r","st","p"])",
         "invalid length 5, expected struct ProtocolPanelStageAdapterSelectionHandle with 6 elements"},
        {"seven texts", R"(["h","s","r","st","p","f","x"])", "trailing characters",
         "invalid length 7, expected fewer elements in array"},
        {"key differing in case",
         R"({"handle_id":"h","Surface_id":"s","surface_revision":"r","stage_id":"st","config_path":"",)"
         R"("config_state_fingerprint":""})",
         "missing field `surface_id`"},
    });
    // Here the empty surface is refused by the identifier check, while field_id and config_path
    // are plain text and may be empty. The control kind can be a bare name or an object with that
    // name as its one key, but then the payload must be null: {"dropdown":null} is read,
    // {"dropdown":{}} is not.
    run_text_and_value<ProtocolPanelSettingsEditHandle>({
        {"empty plain texts", kEditHandle, "ok"},
        {"empty surface", R"(["h","","f","p","x","text"])", "identifier: must not be empty"},
        {"kind twice",
         R"({"handle_id":"h","surface_id":"s","field_id":"","config_path":"","config_state_fingerprint":"",)"
         R"("control_kind":"text","control_kind":"text"})",
         "duplicate field `control_kind`", ""},
        {"kind as one-key object", R"(["h","s","f","p","x",{"dropdown":null}])", "ok"},
        {"one-key object holding an object", R"(["h","s","f","p","x",{"dropdown":{}}])",
         "invalid type: map, expected unit"},
        {"unknown kind", R"(["h","s","f","p","x","slider"])",
         "unknown variant `slider`, expected one of `display`, `dropdown`, `text`, `number`"},
    });
}

TEST(PanelSettingsHandles, WrittenInDeclarationAndByteOrder) {
    const ProtocolPanelStageAdapterSelectionHandle selection{"h", "s", "r", "st", "", "f"};
    // The first text has the keys in declaration order, the second has the same members sorted by
    // byte, so config_path moves to the front and stage_id comes before surface_id.
    test_support::expect_written(
        selection,
        R"({"handle_id":"h","surface_id":"s","surface_revision":"r","stage_id":"st","config_path":"",)"
        R"("config_state_fingerprint":"f"})",
        R"({"config_path":"","config_state_fingerprint":"f","handle_id":"h","stage_id":"st","surface_id":"s",)"
        R"("surface_revision":"r"})");
    test_support::expect_round_trip(selection);
    const ProtocolPanelSettingsEditHandle handle{"h", "s", "", "a.b", "f", ProtocolPanelSettingsControlKind::dropdown};
    // Sorting moves control_kind from last place to third, so the two texts can't be confused with
    // each other.
    test_support::expect_written(
        handle,
        R"({"handle_id":"h","surface_id":"s","field_id":"","config_path":"a.b","config_state_fingerprint":"f",)"
        R"("control_kind":"dropdown"})",
        R"({"config_path":"a.b","config_state_fingerprint":"f","control_kind":"dropdown","field_id":"",)"
        R"("handle_id":"h","surface_id":"s"})");
    test_support::expect_round_trip(handle);
}

TEST(PanelSettingsEdit, ValueNeedsItsPayload) {
    // The c_str() pointers belong to temporary strings that live until this whole call ends, so
    // these cases can't be moved into a named table without keeping the strings alive. Numbers
    // must be integers in 64-bit signed range: -9223372036854775808 is read, 9223372036854775808
    // is one too many. 5.0 and 1e3 are refused although they are whole, because the fraction or
    // exponent makes them floating point. Unknown keys such as extra are skipped, and the error is
    // then about the missing value.
    run_text_and_value<ProtocolPanelSettingsEdit>({
        {"number", edit(R"({"number":-5})").c_str(), "ok"},
        {"smallest number", edit(R"({"number":-9223372036854775808})").c_str(), "ok"},
        {"dropdown", edit(R"({"dropdown":"fast"})").c_str(), "ok"},
        {"empty text", edit(R"({"text":""})").c_str(), "ok"},
        {"number with fraction", edit(R"({"number":5.0})").c_str(), "invalid type: floating point `5.0`, expected i64"},
        {"number with exponent", edit(R"({"number":1e3})").c_str(),
         "invalid type: floating point `1000.0`, expected i64"},
        {"number beyond i64", edit(R"({"number":9223372036854775808})").c_str(),
         "invalid value: integer `9223372036854775808`, expected i64"},
        {"text holding a number", edit(R"({"text":1})").c_str(), "invalid type: integer `1`, expected a string"},
        {"two members", edit(R"({"text":"a","number":1})").c_str(), "expected value",
         "invalid value: map, expected map with a single key"},
        {"bare name", edit(R"("text")").c_str(), "invalid type: unit variant, expected newtype variant"},
        {"unknown name", edit(R"({"slider":1})").c_str(),
         "unknown variant `slider`, expected one of `dropdown`, `text`, `number`"},
        {"array value", edit("[]").c_str(), "expected value", "invalid type: sequence, expected string or map"},
        {"without value", (std::string(R"({"handle":)") + kEditHandle + R"(,"extra":{"a":1}})").c_str(),
         "missing field `value`"},
        {"empty array", "[]", "invalid length 0, expected struct ProtocolPanelSettingsEdit with 2 elements"},
    });
    // The cases above only show that reading succeeds or how it fails; from here on the stored
    // result is checked too.
    auto read = codec::read_json_text<ProtocolPanelSettingsEdit>(edit(R"({"number":-5})"));
    // This has to be an ASSERT, since the following lines dereference the result.
    ASSERT_TRUE(read);
    // The index follows the order dropdown, text, number, so a number is 2. It is asserted before
    // std::get<2>, which throws if another alternative is held.
    ASSERT_EQ(read->value.value.index(), 2u);
    EXPECT_EQ(std::get<2>(read->value.value), -5);
    auto text = codec::read_json_text<ProtocolPanelSettingsEdit>(edit(R"({"text":"t"})"));
    ASSERT_TRUE(text);
    // Dropdown and text both take a JSON string, so the index is what tells which of them was
    // read.
    EXPECT_EQ(text->value.value.index(), 1u);
}

TEST(PanelStageAdapterSelection, CarriesAHandleAndAnAdapter) {
    const std::string handle = kSelectionHandle;
    // Errors inside the nested handle come through unchanged: the short handle is reported with
    // the handle's own struct name and its 6 elements, not with the selection's 2. An empty object
    // reports handle, the first declared key, and the unknown key x is ignored. In the array form
    // the handle comes first and the adapter second. The adapter id must not be empty.
    run_text_and_value<ProtocolPanelStageAdapterSelection>({
        {"object", (R"({"handle":)" + handle + R"(,"adapter_id":"a","x":1})").c_str(), "ok"},
        {"array", (R"([)" + handle + R"(,"a"])").c_str(), "ok"},
        {"neither key", R"({})", "missing field `handle`"},
        {"array of one", (R"([)" + handle + "]").c_str(),
         "invalid length 1, expected struct ProtocolPanelStageAdapterSelection with 2 elements"},
        {"short handle", R"({"handle":["h","s","r"],"adapter_id":"a"})",
         "invalid length 3, expected struct ProtocolPanelStageAdapterSelectionHandle with 6 elements"},
        {"blank adapter", (R"({"handle":)" + handle + R"(,"adapter_id":""})").c_str(), "identifier: must not be empty"},
    });
}

}  // namespace
