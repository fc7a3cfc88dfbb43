// The hardware policy answer: its lists left out when empty, the assistant's
// scopes always written and its until-disconnect access null when absent.
#include "protocol/observation/hardware_policy.h"

#include <gtest/gtest.h>

#include "tests/support/write_only_cases.h"

using test_support::expect_compact;

namespace {

// Pins the defaults as well as the layout: enforcement starts as off and the operator grant as
// required. Neither trust_overrides nor diagnostics appears, since both lists are empty.
TEST(AdapterHardwarePolicyAnswer, BarePolicyWritesScopesAndNullAccess) {
    ProtocolObservationAdapterHardwarePolicy bare;
    expect_compact(bare, R"({"enforcement":"off","assistant_permission":{"hardware_requires_operator_grant":true,)"
                         R"("approval_scopes":[],"until_disconnect_access":null}})");
}

TEST(AdapterHardwarePolicyAnswer, FullPolicyKeepsTableOrder) {
    ProtocolObservationAdapterHardwarePolicy full;
    full.enforcement = ProtocolObservationAdapterHardwareControlEnforcement::on;
    // Set against the default of true, so the expected text shows the held value and not a
    // constant.
    full.assistant_permission.hardware_requires_operator_grant = false;
    full.assistant_permission.approval_scopes = {ProtocolObservationApprovalScope::once,
                                                 ProtocolObservationApprovalScope::until_disconnect};
    // The generation is 2 to the 64th minus 1, the largest unsigned 64-bit value; a detour through
    // a double would round it and change the digits.
    full.assistant_permission.until_disconnect_access = ProtocolObservationAdapterUntilDisconnectAccess{
        Identifier("s1"), 18446744073709551615u, true, "Granted", "until unplug", "Revoke"};
    // With no override value the override_trust key is left out, unlike until_disconnect_access,
    // which is written as null. The second entry shares backend b, and the expected text keeps
    // both in the order they were added.
    full.trust_overrides.push_back({{Identifier("b"), Identifier("a"), "p"}, std::nullopt});
    full.trust_overrides.push_back(
        {{Identifier("b"), Identifier("c"), "q"}, ProtocolObservationAdapterHardwareTrustOverride::trusted});
    full.diagnostics.push_back({"code", "msg"});
    expect_compact(
        full,
        R"({"enforcement":"on","assistant_permission":{"hardware_requires_operator_grant":false,)"
        R"("approval_scopes":["once","until_disconnect"],"until_disconnect_access":{"adapter_session_id":"s1",)"
        R"("interaction_generation":18446744073709551615,"until_disconnect":true,"label":"Granted",)"
        R"("hint":"until unplug","revoke_label":"Revoke"}},)"
        R"("trust_overrides":[{"subject":{"backend_id":"b","adapter_id":"a","provenance_identity":"p"}},)"
        R"({"subject":{"backend_id":"b","adapter_id":"c","provenance_identity":"q"},"override_trust":"trusted"}],)"
        R"("diagnostics":[{"code":"code","message":"msg"}]})");
}

}  // namespace
