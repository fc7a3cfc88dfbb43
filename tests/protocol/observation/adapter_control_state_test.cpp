// Adapter control states: which keys a control state, its latest outcome and
// its invocation in flight leave out, and the order the rest come in.
#include "protocol/observation/adapter_control_state.h"

#include <gtest/gtest.h>

#include "tests/support/write_only_cases.h"

using test_support::expect_compact;

namespace {

using Payload = ProtocolObservationAdapterActionPayload;

// Fills the six members that have to be chosen and leaves the rest alone. The seventh key of the
// written form, latest_outcome, needs no assignment because its default outcome is "none". The
// full-state test starts from this value, so changes here reach both tests.
ProtocolObservationAdapterControlState bare_state() {
    ProtocolObservationAdapterControlState s;
    s.action_id = Identifier("led");
    s.control_kind = ProtocolObservationAdapterControlKind::toggle;
    s.declared_action_class = ProtocolObservationAdapterActionClass::hardware;
    s.effective_action_class = ProtocolObservationAdapterActionClass::hardware;
    s.hardware_control_enforcement = ProtocolObservationAdapterHardwareControlEnforcement::on;
    s.invokability = ProtocolObservationAdapterControlInvokability::disabled;
    return s;
}

// latest_outcome is an object even when nothing has happened: it shrinks to {"outcome":"none"} and
// does not disappear. A reader of this JSON can therefore look up the outcome without first
// testing for the key.
TEST(AdapterControlState, BareStateWritesItsSevenKeys) {
    expect_compact(bare_state(), R"({"action_id":"led","control_kind":"toggle","declared_action_class":"hardware",)"
                                 R"("effective_action_class":"hardware","hardware_control_enforcement":"on",)"
                                 R"("invokability":"disabled","latest_outcome":{"outcome":"none"}})");
}

// The members are assigned in roughly the order they are written, but the expected text is what
// fixes the order: hardware_trust follows the enforcement, and not_invokable_reason comes before
// invokability.
TEST(AdapterControlState, FullStateKeepsTableOrderWithInFlightLast) {
    auto s = bare_state();
    // Positional values: the subject, then default, override and effective trust, then source and
    // reason. The default is untrusted while the override is trusted, so the expected text tells
    // those two apart.
    s.hardware_trust = ProtocolObservationAdapterHardwareTrustState{{Identifier("b"), Identifier("a"), "pkg@1"},
                                                                    ProtocolObservationAdapterHardwareTrust::untrusted,
                                                                    ProtocolObservationAdapterHardwareTrust::trusted,
                                                                    ProtocolObservationAdapterHardwareTrust::trusted,
                                                                    "user",
                                                                    "override"};
    s.confirmation_requirement = {Identifier("k"), Identifier("ack-1"), "fp"};
    s.not_invokable_reason = ProtocolObservationAdapterControlNotInvokableReason::missing_hardware_confirmation;
    // Overwrites the "disabled" from bare_state(), so this state is written as busy together with
    // a reason; the writer puts out both as given.
    s.invokability = ProtocolObservationAdapterControlInvokability::busy;
    s.latest_outcome.outcome = ProtocolObservationAdapterControlOutcomeKind::rejected;
    s.latest_outcome.invocation_id = "inv-0";
    // The diagnostic is optional and has to be given a value before its members can be reached
    // through the arrow below. Only the code and message set here appear in the expected text.
    s.latest_outcome.diagnostic = ProtocolObservationAdapterActionDenial{};
    s.latest_outcome.diagnostic->code = "denied";
    s.latest_outcome.diagnostic->message = "no";
    // The current value is true and the payload in flight is false, so the text shows that each
    // toggle is written from its own member.
    s.current_value = Payload{Payload::Toggle{true}};
    // The order is invocation id, action id, actor policy, payload, start and deadline. The two
    // times are plain texts here and are written exactly as given, without being checked as times.
    s.in_flight = ProtocolObservationAdapterControlInFlight{Identifier("inv-1"),
                                                            Identifier("led"),
                                                            ProtocolObservationAdapterActionActorPolicy::assistant,
                                                            Payload{Payload::Toggle{false}},
                                                            "t0",
                                                            "t1"};
    expect_compact(
        s, R"({"action_id":"led","control_kind":"toggle","declared_action_class":"hardware",)"
           R"("effective_action_class":"hardware","hardware_control_enforcement":"on",)"
           R"("hardware_trust":{"subject":{"backend_id":"b","adapter_id":"a","provenance_identity":"pkg@1"},)"
           R"("default_trust":"untrusted","override_trust":"trusted","effective_trust":"trusted",)"
           R"("trust_source":"user","trust_reason":"override"},)"
           R"("confirmation_requirement":{"confirmation_kind":"k","expected_acknowledgment_id":"ack-1",)"
           R"("policy_fingerprint":"fp"},"not_invokable_reason":"missing_hardware_confirmation",)"
           R"("invokability":"busy","latest_outcome":{"outcome":"rejected","invocation_id":"inv-0",)"
           R"("diagnostic":{"code":"denied","message":"no"}},"current_value":{"payload_kind":"toggle","value":true},)"
           R"("in_flight":{"invocation_id":"inv-1","action_id":"led","actor_policy":"assistant",)"
           R"("payload":{"payload_kind":"toggle","value":false},"started_at":"t0","deadline_at":"t1"}})");
}

// Only the override is optional. The empty provenance identity and the empty trust reason are
// still written as "", so an empty text is not treated as absent, whereas the missing override
// drops its key and does not become null.
TEST(AdapterHardwareTrustState, OverrideIsLeftOutWhenAbsent) {
    expect_compact(
        ProtocolObservationAdapterHardwareTrustState{{Identifier("b"), Identifier("a"), ""},
                                                     ProtocolObservationAdapterHardwareTrust::untrusted,
                                                     std::nullopt,
                                                     ProtocolObservationAdapterHardwareTrust::untrusted,
                                                     "default",
                                                     ""},
        R"({"subject":{"backend_id":"b","adapter_id":"a","provenance_identity":""},"default_trust":"untrusted",)"
        R"("effective_trust":"untrusted","trust_source":"default","trust_reason":""})");
}

}  // namespace
