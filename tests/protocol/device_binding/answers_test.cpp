// The device-binding answers: diagnostics, the projection and the create
// result, written compact in declaration order and as sorted value trees,
// with their null and left-out keys.
#include <gtest/gtest.h>

#include "protocol/device_binding/diagnostic.h"
#include "tests/support/codec_cases.h"

using test_support::expect_written;

namespace {

DeviceBindingDiagnostic diagnostic(DeviceBindingDiagnosticReason reason) {
    DeviceBindingDiagnostic d;
    d.reason = reason;
    return d;
}

TEST(DeviceBindingDiagnostic, AbsentMembersAreWrittenAsNull) {
    expect_written(diagnostic(DeviceBindingDiagnosticReason::inactive_link_role_binding_superseded),
                   R"({"reason":"inactive_link_role_binding_superseded","role_id":null,"binding_id":null,)"
                   R"("transport_kind":null,"detail":null})",
                   R"({"binding_id":null,"detail":null,"reason":"inactive_link_role_binding_superseded",)"
                   R"("role_id":null,"transport_kind":null})");
    auto full = diagnostic(DeviceBindingDiagnosticReason::connect_timeout);
    full.role_id = "probe";
    full.binding_id = "b1";
    full.transport_kind = "usb";
    full.detail = "";
    expect_written(full,
                   R"({"reason":"connect_timeout","role_id":"probe","binding_id":"b1","transport_kind":"usb","detail":""})",
                   R"({"binding_id":"b1","detail":"","reason":"connect_timeout","role_id":"probe","transport_kind":"usb"})");
}

// Typed from the protocol's list, not from the declaration: a slip in the
// enumeration's order or spelling shows here.
TEST(DeviceBindingDiagnostic, ReasonNamesInOrder) {
    const char* names[] = {"role_unbound", "device_not_present", "identity_ambiguous", "identity_stale",
                           "transport_unsupported", "resolve_unavailable", "resolve_timeout", "connect_rejected",
                           "connect_timeout", "operation_cancelled", "hook_worker_limit_reached",
                           "wrong_device_or_protocol", "adapter_rejected", "adapter_ran_without_data",
                           "binding_state_unreadable", "binding_state_malformed", "binding_state_write_failed",
                           "binding_state_stale", "inactive_link_role_mutation_blocked",
                           "inactive_link_role_binding_superseded"};
    ASSERT_EQ(codec::EnumSpec<DeviceBindingDiagnosticReason>::names.size(), std::size(names));
    for (std::size_t i = 0; i < std::size(names); ++i) {
        EXPECT_EQ(codec::wire_name(static_cast<DeviceBindingDiagnosticReason>(i)), names[i]) << i;
    }
}

}  // namespace
