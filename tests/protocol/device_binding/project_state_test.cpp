// The device-binding project state: read in object and array form with its
// identifier, timestamp and width checks, written back with every key.
#include "protocol/device_binding/project_state.h"

#include <gtest/gtest.h>

#include "tests/protocol/replay/replay_test_support.h"

using test_support::expect_written;
using test_support::read_ok;
using test_support::run_read_cases;

namespace {

// The empty part value is accepted input; only a blank part key is refused further down. This text
// is 68 characters long, and several expected columns below depend on that length.
const std::string identity = R"({"identity_kind":"usb_serial","parts":[{"key":"serial","value":""}]})";

// `members` must be empty or begin with a comma, because it is pasted straight after the metadata.
// It starts at column 157: 74 characters before the identity, 68 for it and 14 for the metadata.
// Lengthening any of these shifts the columns expected in the refusals.
std::string binding(const std::string& members) {
    return R"({"binding_id":"b1","role_ids":["probe"],"transport_kind":"usb","identity":)" + identity +
           R"(,"metadata":[])" + members + "}";
}

TEST(DeviceBinding, RoundTripKeepsEveryKeyInDeclarationOrder) {
    // Keys stand in declaration order with none left out, and even the absent `updated_at` is
    // spelled as null. Only then can the written text be compared with the input character for
    // character.
    const std::string full =
        R"({"binding_id":"b1","role_ids":["probe","probe"],"transport_kind":"usb","identity":)" + identity +
        R"(,"last_resolved_handle_hint":{"transport_kind":"usb","value":"/dev/ttyACM0","observed_at":"2024-05-01T10:00:00Z",)"
        R"("metadata":[{"key":"vendor","value":"Acme","authority":"discovery_hint"}]},)"
        R"("metadata":[{"key":"label","value":"bench","authority":"display_only"}],)"
        R"("provenance":{"source":"imported_project_state","updated_at":null,"actor_id":"ops"}})";
    const auto b = read_ok<DeviceBinding>(full);
    EXPECT_EQ(b.role_ids.size(), 2u);  // repeats are kept
    // Ends the test if the hint is absent, before the next line reaches through it.
    ASSERT_TRUE(b.last_resolved_handle_hint);
    EXPECT_EQ(b.last_resolved_handle_hint->metadata.at(0).authority, DeviceMetadataAuthority::discovery_hint);
    ASSERT_TRUE(b.provenance);
    EXPECT_FALSE(b.provenance->updated_at);
    EXPECT_EQ(codec::write_json_text(b), full);
    // Goes through the value tree, so the binding is read back from text in another key order and
    // must still compare equal.
    EXPECT_EQ(read_ok<DeviceBinding>(codec::to_json_text(codec::write_json_value(b))), b);

    // Absent optionals come back as nulls in their places; unknown keys are dropped.
    const auto bare = read_ok<DeviceBinding>(binding(R"(,"extra":{"deep":[1,{"x":null}]})"));
    // The unknown `extra` key holds a nested list and object, so the reader has to skip a whole
    // value and not just one token. None of it may reach either output.
    expect_written(
        bare,
        R"({"binding_id":"b1","role_ids":["probe"],"transport_kind":"usb","identity":)" + identity +
            R"(,"last_resolved_handle_hint":null,"metadata":[],"provenance":null})",
        R"({"binding_id":"b1","identity":)" + identity +
            R"(,"last_resolved_handle_hint":null,"metadata":[],"provenance":null,"role_ids":["probe"],"transport_kind":"usb"})");

    // The whole state in array form, nested records in either form.
    const auto state = read_ok<DeviceBindingProjectState>(
        R"([4294967295,[["b2",[],"serial",["port",[["n","1"]]],null,[],null]],"2024-05-01T10:00:00Z"])");
    // The largest 32-bit value is still accepted; the refusals below take the next one,
    // 4294967296.
    EXPECT_EQ(state.state_version, 4294967295u);
    ASSERT_EQ(state.bindings.size(), 1u);
    EXPECT_EQ(state.bindings[0].identity.parts.at(0).key, "n");
    // The array form exists for reading only: the same state is written back as objects with named
    // keys, at each level.
    EXPECT_EQ(
        codec::write_json_text(state),
        R"({"state_version":4294967295,"bindings":[{"binding_id":"b2","role_ids":[],"transport_kind":"serial",)"
        R"("identity":{"identity_kind":"port","parts":[{"key":"n","value":"1"}]},"last_resolved_handle_hint":null,)"
        R"("metadata":[],"provenance":null}],"updated_at":"2024-05-01T10:00:00Z"})");
    EXPECT_EQ(codec::write_json_text(DeviceBindingProjectState{}),
              R"({"state_version":0,"bindings":[],"updated_at":null})");
}

TEST(DeviceBinding, Refusals) {
    // Each row gives the outcome of reading the text; a fourth entry, where present, is that of a
    // read without positions, which can differ. With eight elements, the text reader stops at the
    // extra one in column 38, while the other reports the full length. The array form needs its
    // trailing nulls, so six elements are refused although the object form may omit the last
    // member. The first row cuts out the 9 characters of `["probe"]`, so that text must remain in
    // `binding`.
    run_read_cases<DeviceBinding>({
        {"blank role id", binding("").replace(binding("").find(R"(["probe"])"), 9, R"([" "])"),
         "identifier: must not be empty at line 1 column 35"},
        {"no metadata", R"({"binding_id":"b1","role_ids":[],"transport_kind":"usb","identity":)" + identity + "}",
         "missing field `metadata` at line 1 column 136"},
        {"identity null", R"({"binding_id":"b1","role_ids":[],"transport_kind":"usb","identity":null,"metadata":[]})",
         "invalid type: null, expected struct DeviceIdentity at line 1 column 71"},
        {"six elements", R"(["b1",[],"usb",["k",[]],null,[]])",
         "invalid length 6, expected struct DeviceBinding with 7 elements at line 1 column 32"},
        {"eight elements", R"(["b1",[],"usb",["k",[]],null,[],null,1])", "trailing characters at line 1 column 38",
         "invalid length 8, expected fewer elements in array"},
        {"blank observed_at", binding(R"(,"last_resolved_handle_hint":["usb","x"," ",[]])"),
         "timestamp: must not be empty at line 1 column 200"},
        {"empty actor", binding(R"(,"provenance":{"source":"runtime_authored_project_state","actor_id":""})"),
         "identifier: must not be empty at line 1 column 227"},
        {"provenance without source", binding(R"(,"provenance":{"updated_at":null})"),
         "missing field `source` at line 1 column 189"},
        {"unknown source", binding(R"(,"provenance":{"source":"manual"})"),
         "unknown variant `manual`, expected `runtime_authored_project_state` or `imported_project_state` at line 1 "
         "column 188"},
        {"blank part key", R"(["b1",[],"usb",["k",[{"key":"  ","value":"v"}]],null,[],null])",
         "identifier: must not be empty at line 1 column 32"},
    });
    // A missing `updated_at` is accepted in an object, but an array has to carry its place, so
    // `[1,[]]` is refused with length 2. The version is checked at both ends of its range:
    // 4294967296 is one too many, and -1 is refused as a value, not as a type.
    run_read_cases<DeviceBindingProjectState>({
        {"version above 32 bits", R"({"state_version":4294967296,"bindings":[]})",
         "invalid value: integer `4294967296`, expected u32 at line 1 column 27"},
        {"negative version", R"({"state_version":-1,"bindings":[]})",
         "invalid value: integer `-1`, expected u32 at line 1 column 19"},
        {"bindings null", R"({"state_version":1,"bindings":null})",
         "invalid type: null, expected a sequence at line 1 column 34"},
        {"two elements", R"([1,[]])",
         "invalid length 2, expected struct DeviceBindingProjectState with 3 elements at line 1 column 6"},
        {"updated_at missing", R"({"state_version":1,"bindings":[]})", "ok"},
    });
}

TEST(DeviceBindingProjectStateRequest, ReadsTheStateWholeInEitherForm) {
    // The state is built once and wrapped in two ways, so the comparison below can differ only
    // through the wrapping.
    const std::string state = R"({"state_version":7,"bindings":[)" + binding("") + R"(],"updated_at":null})";
    const auto as_object = read_ok<ProtocolDeviceBindingProjectState>(R"({"state":)" + state + "}");
    const auto as_array = read_ok<ProtocolDeviceBindingProjectState>("[" + state + "]");
    EXPECT_EQ(as_object, as_array);
    EXPECT_EQ(as_object.state.state_version, 7u);
    EXPECT_EQ(as_object.state.bindings.at(0).binding_id, "b1");
    // `project_state` is skipped as an unknown key, so the failure comes at the closing brace,
    // column 20, where `state` is found missing. A repeated `state` is refused from text at the
    // end of the second key, column 28, but accepted by the other read.
    run_read_cases<ProtocolDeviceBindingProjectState>({
        {"empty array", "[]",
         "invalid length 0, expected struct ProtocolDeviceBindingProjectState with 1 element at line 1 column 2"},
        {"no state", R"({"project_state":{}})", "missing field `state` at line 1 column 20"},
        {"state twice", R"({"state":[1,[],null],"state":[1,[],null]})", "duplicate field `state` at line 1 column 28",
         "ok"},
        // The inner reader's failure is the outer one, unchanged.
        {"inner failure", R"({"state":{"state_version":1,"bindings":[],"updated_at":""}})",
         "timestamp: must not be empty at line 1 column 58"},
        {"two elements", R"([[1,[],null],1])", "trailing characters at line 1 column 14",
         "invalid length 2, expected fewer elements in array"},
    });
}

}  // namespace
