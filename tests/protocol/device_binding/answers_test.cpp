// The device-binding answers: diagnostics, the projection and the create
// result, written compact in declaration order and as sorted value trees,
// with their null and left-out keys.
#include <gtest/gtest.h>

#include "protocol/device_binding/diagnostic.h"
#include "protocol/device_binding/projection.h"
#include "tests/protocol/replay/replay_test_support.h"

using test_support::expect_written;

namespace {

// Sets the reason alone and relies on the other members starting out absent. The tests below count
// on that when they expect null for the four remaining keys.
DeviceBindingDiagnostic diagnostic(DeviceBindingDiagnosticReason reason) {
    DeviceBindingDiagnostic d;
    d.reason = reason;
    return d;
}

// `expect_written` takes the value, its compact text in declaration order, and the text of its
// value tree with sorted keys. Both texts must be updated when a member is added, usually at
// different places: `reason` comes first in one and third in the other.
TEST(DeviceBindingDiagnostic, AbsentMembersAreWrittenAsNull) {
    expect_written(diagnostic(DeviceBindingDiagnosticReason::inactive_link_role_binding_superseded),
                   R"({"reason":"inactive_link_role_binding_superseded","role_id":null,"binding_id":null,)"
                   R"("transport_kind":null,"detail":null})",
                   R"({"binding_id":null,"detail":null,"reason":"inactive_link_role_binding_superseded",)"
                   R"("role_id":null,"transport_kind":null})");
    // The detail is set to an empty string on purpose: a present but empty text is written as "",
    // and only an absent one as null.
    auto full = diagnostic(DeviceBindingDiagnosticReason::connect_timeout);
    full.role_id = "probe";
    full.binding_id = "b1";
    full.transport_kind = "usb";
    full.detail = "";
    expect_written(
        full, R"({"reason":"connect_timeout","role_id":"probe","binding_id":"b1","transport_kind":"usb","detail":""})",
        R"({"binding_id":"b1","detail":"","reason":"connect_timeout","role_id":"probe","transport_kind":"usb"})");
}

// Typed from the protocol's list, not from the declaration: a slip in the
// enumeration's order or spelling shows here.
TEST(DeviceBindingDiagnostic, ReasonNamesInOrder) {
    // The position in this list is the numeric value of the enumerator, so a new reason has to be
    // added at the same place in both. Position 8, for example, must give `connect_timeout`.
    const char* names[] = {"role_unbound",
                           "device_not_present",
                           "identity_ambiguous",
                           "identity_stale",
                           "transport_unsupported",
                           "resolve_unavailable",
                           "resolve_timeout",
                           "connect_rejected",
                           "connect_timeout",
                           "operation_cancelled",
                           "hook_worker_limit_reached",
                           "wrong_device_or_protocol",
                           "adapter_rejected",
                           "adapter_ran_without_data",
                           "binding_state_unreadable",
                           "binding_state_malformed",
                           "binding_state_write_failed",
                           "binding_state_stale",
                           "inactive_link_role_mutation_blocked",
                           "inactive_link_role_binding_superseded"};
    // The sizes must agree before the loop starts, since each index is cast to the enumeration.
    // With a shorter enumeration the loop would ask for names of values that do not exist, and
    // with a longer one the extra names would go unchecked.
    ASSERT_EQ(codec::EnumSpec<DeviceBindingDiagnosticReason>::names.size(), std::size(names));
    for (std::size_t i = 0; i < std::size(names); ++i) {
        // The index is printed with a mismatch, and the loop carries on after one, so a single run
        // shows each position that has shifted.
        EXPECT_EQ(codec::wire_name(static_cast<DeviceBindingDiagnosticReason>(i)), names[i]) << i;
    }
}

}  // namespace

namespace {

// Must stay in step with `kIdentity` below, which is the text expected for this value.
DeviceIdentity serial_identity() {
    DeviceIdentity identity;
    identity.identity_kind = replay_test::id("usb_serial");
    identity.parts.push_back({replay_test::id("serial"), "A1"});
    return identity;
}

// Fills only what the expected texts spell out. The metadata and the optional members keep their
// defaults, so a test can add the optional ones and see exactly which keys appear.
DeviceBindingCandidate candidate() {
    DeviceBindingCandidate c;
    c.transport_kind = "usb";
    c.identity = serial_identity();
    c.resolved_handle.transport_kind = "usb";
    c.resolved_handle.value = "/dev/ttyACM0";
    return c;
}

// One text serves both orders, because these keys are already alphabetical: `identity_kind` before
// `parts`, and `key` before `value`.
const std::string kIdentity = R"({"identity_kind":"usb_serial","parts":[{"key":"serial","value":"A1"}]})";
const std::string kHandle = R"({"transport_kind":"usb","value":"/dev/ttyACM0","resolved_at":null,"metadata":[]})";
// The handle needs a second text, since its declaration order differs from the sorted one:
// `metadata` moves from last to first.
const std::string kSortedHandle = R"({"metadata":[],"resolved_at":null,"transport_kind":"usb","value":"/dev/ttyACM0"})";
// Declaration order only. It is what a default projection writes, so it changes whenever a member
// is added to the projection or to the project state inside it.
const std::string kEmptyProjection =
    R"({"projected_link_role_requirements":[],"project_state":{"state_version":0,"bindings":[],"updated_at":null},)"
    R"("candidates":[],"resolved_bindings":[],"diagnostics":[],"actions":[]})";

TEST(DeviceBindingCandidate, OptionalKeysAreLeftOutAndTheFlagOnlyWhenTrue) {
    expect_written(candidate(),
                   R"({"transport_kind":"usb","identity":)" + kIdentity + R"(,"resolved_handle":)" + kHandle +
                       R"(,"metadata":[]})",
                   R"({"identity":)" + kIdentity + R"(,"metadata":[],"resolved_handle":)" + kSortedHandle +
                       R"(,"transport_kind":"usb"})");
    // The three keys set here follow `metadata`, after the members that are written in each case.
    // In the candidate above the flag is still false, and its key is missing rather than written
    // as false.
    auto recommended = candidate();
    recommended.identity_class_id = "probe-v2";
    recommended.recommended_for_selected_build = true;
    recommended.recommendation_presentation_id = "rec";
    EXPECT_EQ(codec::write_json_text(recommended),
              R"({"transport_kind":"usb","identity":)" + kIdentity + R"(,"resolved_handle":)" + kHandle +
                  R"(,"metadata":[],"identity_class_id":"probe-v2","recommended_for_selected_build":true,)"
                  R"("recommendation_presentation_id":"rec"})");
}

TEST(DeviceBindingProjectionResponse, EmptyProjectionWritesEveryList) {
    // A const object without an initializer compiles only while its members have defaults. A new
    // plain integer member without one, for instance, would stop the build here.
    const ProtocolDeviceBindingProjectionResponse empty;
    // The two nested `projection` keys are intended: the response holds an object whose one key is
    // again `projection`. The defaults also fix the health as `healthy` and the revision as null.
    expect_written(empty,
                   R"({"projection":{"projection":)" + kEmptyProjection +
                       R"(},"subsystem_health":"healthy","state_revision":null})",
                   R"({"projection":{"projection":{"actions":[],"candidates":[],"diagnostics":[],)"
                   R"("project_state":{"bindings":[],"state_version":0,"updated_at":null},)"
                   R"("projected_link_role_requirements":[],"resolved_bindings":[]}},"state_revision":null,)"
                   R"("subsystem_health":"healthy"})");

    ProtocolDeviceBindingProjectionResponse degraded;
    degraded.subsystem_health = ProtocolDeviceBindingSubsystemHealth::degraded;
    // The length is the largest 64-bit unsigned value, 2^64 - 1. It must come out digit for digit,
    // which a detour through a double would not allow, as doubles hold whole numbers exactly only
    // up to 2^53.
    degraded.state_revision = ProtocolDeviceBindingStateRevision{"ab", 18446744073709551615u};
    // The resolved handle is deliberately left unset, so that its null can be looked for in the
    // text below.
    DeviceBindingResolution resolution;
    resolution.binding.binding_id = replay_test::id("b1");
    resolution.binding.transport_kind = replay_test::id("usb");
    resolution.binding.identity = serial_identity();
    resolution.resolution_state = DeviceBindingResolutionState::failed;
    resolution.diagnostics.push_back(diagnostic(DeviceBindingDiagnosticReason::device_not_present));
    // `push_back` stores a copy, so the resolution has to be complete by now; later changes to the
    // local variable would not reach the response.
    degraded.projection.projection.resolved_bindings.push_back(resolution);
    DeviceBindingAction action;
    action.action_id = "clear-b1";
    action.action_kind = DeviceBindingActionKind::clear_binding;
    action.binding_id = "b1";
    degraded.projection.projection.actions.push_back(action);
    const std::string text = codec::write_json_text(degraded);
    // A resolution without a handle writes it as null; an action's absent texts too.
    EXPECT_NE(text.find(R"("resolution_state":"failed","resolved_handle":null,"diagnostics":[{"reason":)"
                        R"("device_not_present","role_id":null,"binding_id":null,"transport_kind":null,)"
                        R"("detail":null}]}])"),
              std::string::npos)
        << text;
    // The last two brackets close the list of actions and the projection around it, which fixes
    // `actions` as the projection's last key.
    EXPECT_NE(text.find(R"("actions":[{"action_id":"clear-b1","action_kind":"clear_binding","role_id":null,)"
                        R"("binding_id":"b1","label_presentation_id":null}]})"),
              std::string::npos)
        << text;
    // Matching the end of the text fixes `state_revision` as the last key of the response; the two
    // closing braces end the revision and the response.
    EXPECT_TRUE(text.ends_with(
        R"("subsystem_health":"degraded","state_revision":{"sha256":"ab","byte_len":18446744073709551615}})"))
        << text;
}

// The variant's name becomes the single key of the result, and its members go into an object under
// that key. A variant with one member therefore still has two levels, as in
// `{"failed":{"diagnostics":[]}}`.
TEST(DeviceBindingCreated, ResultIsOneKeyNamingItsVariant) {
    ProtocolDeviceBindingCreated created;
    created.result.value = ProtocolDeviceBindingCreateResult::Failed{};
    // This is the whole default response, not just the projection inside it. Placed under the
    // `projection` key of the created answer, it makes three nested keys of that name.
    const std::string projection = R"({"projection":{"projection":)" + kEmptyProjection +
                                   R"(},"subsystem_health":"healthy","state_revision":null})";
    EXPECT_EQ(codec::write_json_text(created),
              R"({"result":{"failed":{"diagnostics":[]}},"projection":)" + projection + "}");

    ProtocolDeviceBindingCreateResult candidates;
    // The outer braces build the variant and the inner ones its list, here with one candidate. In
    // the text the first `candidates` is the variant's name and the second its member.
    candidates.value = ProtocolDeviceBindingCreateResult::Candidates{{candidate()}};
    EXPECT_EQ(codec::write_json_text(candidates),
              R"({"candidates":{"candidates":[{"transport_kind":"usb","identity":)" + kIdentity +
                  R"(,"resolved_handle":)" + kHandle + R"(,"metadata":[]}]}})");

    ProtocolDeviceBindingCreateResult bound;
    DeviceBinding binding;
    binding.binding_id = replay_test::id("b1");
    binding.transport_kind = replay_test::id("usb");
    binding.identity = serial_identity();
    bound.value = ProtocolDeviceBindingCreateResult::Bound{binding};
    // An absent hint or provenance is written as null in a binding, whereas a candidate leaves its
    // absent optional keys out. The sorting reaches inside the variant too: `role_ids` moves from
    // second place to just before `transport_kind`.
    expect_written(bound,
                   R"({"bound":{"binding":{"binding_id":"b1","role_ids":[],"transport_kind":"usb","identity":)" +
                       kIdentity + R"(,"last_resolved_handle_hint":null,"metadata":[],"provenance":null}}})",
                   R"({"bound":{"binding":{"binding_id":"b1","identity":)" + kIdentity +
                       R"(,"last_resolved_handle_hint":null,"metadata":[],"provenance":null,"role_ids":[],)"
                       R"("transport_kind":"usb"}}})");
}

}  // namespace
