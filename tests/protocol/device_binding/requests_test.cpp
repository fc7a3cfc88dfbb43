// The state-changing device-binding requests: which keys and array lengths
// read, the guard pair carried as given, and the clear request written back.
#include "protocol/device_binding/requests.h"

#include <gtest/gtest.h>

#include "tests/support/codec_cases.h"

using test_support::expect_written;
using test_support::read_ok;
using test_support::run_read_cases;

namespace {

const std::string kState = R"({"state":{"state_version":1,"bindings":[]}})";

TEST(CreateDeviceBinding, PresenceAndArrayLengths) {
    const auto bare = read_ok<ProtocolCreateDeviceBinding>(R"({"role_id":"probe"})");
    EXPECT_EQ(bare.role_id, "probe");
    EXPECT_FALSE(bare.selected_identity);
    EXPECT_FALSE(bare.expected_revision);
    EXPECT_FALSE(bare.replace_current);
    EXPECT_EQ(read_ok<ProtocolCreateDeviceBinding>(R"(["probe",null,null])"), bare);

    const auto full = read_ok<ProtocolCreateDeviceBinding>(
        R"(["probe",["usb_serial",[["serial","A1"]]],{"sha256":"","byte_len":18446744073709551615},true])");
    ASSERT_TRUE(full.selected_identity && full.expected_revision);
    EXPECT_EQ(full.selected_identity->parts.at(0).value, "A1");
    EXPECT_EQ(full.expected_revision->byte_len, 18446744073709551615u);
    EXPECT_TRUE(full.replace_current);

    run_read_cases<ProtocolCreateDeviceBinding>({
        // The identity has a default, the revision behind it none.
        {"identifier alone", R"(["probe"])",
         "invalid length 2, expected struct ProtocolCreateDeviceBinding with 4 elements at line 1 column 9"},
        {"identifier and identity", R"(["probe",null])",
         "invalid length 2, expected struct ProtocolCreateDeviceBinding with 4 elements at line 1 column 14"},
        {"five elements", R"(["probe",null,null,false,1])", "trailing characters at line 1 column 26",
         "invalid length 5, expected fewer elements in array"},
        {"no role", "{}", "missing field `role_id` at line 1 column 2"},
        {"blank role", R"({"role_id":"  "})", "identifier: must not be empty at line 1 column 16"},
        {"undeclared key", R"({"role_id":"probe","note":1})",
         "unknown field `note`, expected one of `role_id`, `selected_identity`, `expected_revision`, "
         "`replace_current` at line 1 column 25"},
        {"negative byte_len", R"({"role_id":"probe","expected_revision":{"sha256":"x","byte_len":-1}})",
         "invalid value: integer `-1`, expected u64 at line 1 column 66"},
        {"flag null", R"({"role_id":"probe","replace_current":null})",
         "invalid type: null, expected a boolean at line 1 column 41"},
    });
}

TEST(ClearDeviceBindingState, EveryKeyMayBeLeftOutAndItRoundTrips) {
    EXPECT_EQ(read_ok<ProtocolClearDeviceBindingState>("{}"), ProtocolClearDeviceBindingState{});
    const auto flagged = read_ok<ProtocolClearDeviceBindingState>("[null,null,null,true]");
    EXPECT_FALSE(flagged.binding_id || flagged.role_id || flagged.expected_revision);
    EXPECT_TRUE(flagged.replace_current);
    EXPECT_EQ(read_ok<ProtocolClearDeviceBindingState>("[null,null,null]"), ProtocolClearDeviceBindingState{});

    expect_written(flagged, R"({"binding_id":null,"role_id":null,"expected_revision":null,"replace_current":true})",
                   R"({"binding_id":null,"expected_revision":null,"replace_current":true,"role_id":null})");
    const std::string full =
        R"({"binding_id":"b1","role_id":"probe","expected_revision":{"sha256":"ab","byte_len":0},"replace_current":false})";
    const auto read = read_ok<ProtocolClearDeviceBindingState>(full);
    EXPECT_EQ(codec::write_json_text(read), full);
    EXPECT_EQ(read_ok<ProtocolClearDeviceBindingState>(codec::to_json_text(codec::write_json_value(read))), read);
    EXPECT_EQ(read_ok<ProtocolClearDeviceBindingState>(codec::write_json_text(flagged)), flagged);

    run_read_cases<ProtocolClearDeviceBindingState>({
        {"two elements", "[null,null]",
         "invalid length 2, expected struct ProtocolClearDeviceBindingState with 4 elements at line 1 column 11"},
        {"blank binding", R"({"binding_id":""})", "identifier: must not be empty at line 1 column 17"},
        {"null", "null", "invalid type: null, expected struct ProtocolClearDeviceBindingState at line 1 column 4"},
    });
}

TEST(UpdateDeviceBindingState, KeysAndNestedFailures) {
    const auto two = read_ok<ProtocolUpdateDeviceBindingState>("[" + kState + ",null]");
    EXPECT_EQ(two.project_state.state.state_version, 1u);
    EXPECT_FALSE(two.replace_current);
    EXPECT_EQ(read_ok<ProtocolUpdateDeviceBindingState>(R"({"project_state":)" + kState + "}"), two);

    run_read_cases<ProtocolUpdateDeviceBindingState>({
        {"state alone", "[" + kState + "]",
         "invalid length 1, expected struct ProtocolUpdateDeviceBindingState with 3 elements at line 1 column 45"},
        {"flag in camel case", R"({"project_state":)" + kState + R"(,"replaceCurrent":true})",
         "unknown field `replaceCurrent`, expected one of `project_state`, `expected_revision`, `replace_current` "
         "at line 1 column 77"},
        {"no state", R"({"replace_current":true})", "missing field `project_state` at line 1 column 24"},
        {"version past 32 bits", R"({"project_state":{"state":{"state_version":4294967296,"bindings":[]}}})",
         "invalid value: integer `4294967296`, expected u32 at line 1 column 53"},
        {"revision without length", R"({"project_state":)" + kState + R"(,"expected_revision":{"sha256":""}})",
         "missing field `byte_len` at line 1 column 94"},
    });
}

}  // namespace
