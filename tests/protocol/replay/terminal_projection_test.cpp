// The terminal projection: a bare one writes 36 members with every absent
// value but four as null, the four optional records appear at their places
// when given, and empty lists stay `[]`.
#include "protocol/replay/terminal_projection.h"

#include <string>

#include <gtest/gtest.h>

#include "tests/support/answer_cases.h"
#include "tests/support/write_only_cases.h"

using test_support::expect_compact;

namespace {

// Compares the terminal projection with its exact JSON text, covering key order, nulls and empty
// lists. One helper writes any value through the codec; the other assembles the expected text of a
// bare projection with four slots for the optional records. The tests go from the bare projection
// to one with those four records, then to one with its other members filled, and finally to the
// bare one wrapped as an answer. Where an expected text is itself made by the codec, the
// comparison pins where that record stands, not its inner text.
template <class T> std::string J(const T& v) { return codec::write_json_text(v); }

// Members 7 to 24 and 26 to 40 of a bare projection, around the optional
// ones, so each case below differs from the bare text only where it pins.
std::string bare_with(const std::string& access, const std::string& wait, const std::string& preview,
                      const std::string& blocker) {
    // Each argument is either empty or a complete `"key":value,` with its trailing comma. Every
    // slot is followed by a member that is always written, so the comma is needed, and an empty
    // argument leaves no gap. With all four given, the slots are the 1st, 6th, 17th and 25th
    // members.
    return "{" + access +
           R"("replay_library_revision":null,"backend_id":null,"session_state":"inactive","session_failure":null,)" +
           wait +
           R"("selected_adapter":null,"description_state":"not_selected","description_unavailable_reason":null,)"
           R"("has_observation_streams":false,"has_actions":false,"independent_interaction":false,)"
           R"("interaction_generation":0,"recording_requested":false,"interaction_requested":false,)"
           R"("adapter_action_snapshot":null,)" +
           preview +
           R"("adapter_control_states":[],"adapter_session_id":null,"live_session_id":null,"terminal":null,)"
           R"("connected":false,"connecting":false,"recording":false,)" +
           blocker +
           R"("can_connect":false,"can_disconnect":false,"can_record":false,"input_enabled":false,)"
           R"("input_blocker":null,"confirmation_requirement":null,"next_input_sequence":0,"max_input_bytes":0,)"
           R"("oldest_sequence":0,"through_sequence":0,"latest_sequence":0,"gap":false,"output":[],)"
           R"("input_outcomes":[],"ended_reason":null})";
}

TEST(TerminalProjection, BareProjectionHas36MembersAndNullsForAbsentValues) {
    const ProtocolObservationTerminalProjection bare;
    expect_compact(bare, bare_with("", "", "", ""));
    // The value tree is counted as well as the text, so a key added to or lost from that output is
    // caught on its own.
    const auto tree = codec::write_json_value(bare);
    ASSERT_TRUE(tree.is_object());
    EXPECT_EQ(tree.as_object()->size(), 36u);
    // Searching backwards from position 0 can match only at the start, so this holds when the text
    // begins with the revision, which is the case only if the absent hardware access record leaves
    // nothing before it.
    EXPECT_EQ(J(bare).rfind(R"({"replay_library_revision":null,)", 0), 0u);
}

TEST(TerminalProjection, OptionalRecordsStandAtTheirPlaces) {
    ProtocolObservationTerminalProjection p;
    // The initializer fills the members by position, so reordering that struct's members would
    // change what these values mean.
    p.assistant_hardware_access =
        ProtocolObservationAdapterUntilDisconnectAccess{Identifier("as"), 2, true, "granted", "hint", "revoke"};
    // The record has to exist before its two ids can be assigned through the optional, so an empty
    // one is put in first.
    p.connection_wait = ProtocolObservationLiveConnectionWait{};
    p.connection_wait->consumer_id = Identifier("c");
    p.connection_wait->requirement_id = Identifier("r");
    // The backend is followed by two empty lists, which the expected text below spells out by hand
    // as `actions` and `presentation_objects`, both `[]`.
    p.adapter_action_preview = ProtocolObservationAdapterActionPreview{"backend", {}, {}};
    ProtocolPresentationPayload blocker;
    blocker.reference = ProtocolPresentationRef{Identifier("no.probe"), ProtocolPresentationOwner::runtime_system,
                                                std::nullopt, std::nullopt, std::nullopt};
    p.session_start_blocker = blocker;
    // A preview without a snapshot: the null snapshot is followed directly by
    // the preview object.
    expect_compact(p, bare_with(R"("assistant_hardware_access":)" + J(*p.assistant_hardware_access) + ",",
                                R"("connection_wait":)" + J(*p.connection_wait) + ",",
                                R"("adapter_action_preview":{"backend_id":"backend","actions":[],)"
                                R"("presentation_objects":[]},)",
                                R"("session_start_blocker":)" + J(blocker) + ","));
    // Giving a preview must not remove the key of the absent snapshot: it stays as null directly
    // before the preview.
    EXPECT_NE(J(p).find(R"("adapter_action_snapshot":null,"adapter_action_preview":{)"), std::string::npos);
    // The 36 members of the bare projection plus the four optional records make 40.
    EXPECT_EQ(codec::write_json_value(p).as_object()->size(), 40u);
}

TEST(TerminalProjection, FullValuesAndCounters) {
    ProtocolObservationTerminalProjection p;
    p.replay_library_revision = "rev-9";
    p.backend_id = "backend";
    p.session_state = ProtocolAdapterSessionState::failed;
    p.session_failure = "crashed";
    p.selected_adapter = ProtocolObservationReplayAdapter{Identifier("b"), Identifier("a"), "Probe"};
    p.description_state = ProtocolAdapterDescriptionState::unavailable;
    p.description_unavailable_reason = "offline";
    p.has_observation_streams = true;
    p.has_actions = true;
    p.independent_interaction = true;
    // The largest unsigned 64-bit value. A detour through a double would round it to
    // 18446744073709551616, so the expected text shows that all its digits are kept.
    p.interaction_generation = 18446744073709551615u;
    p.recording_requested = true;
    p.interaction_requested = true;
    // The reverse of the previous test: a snapshot without a preview. In the expected text the
    // snapshot is followed directly by `adapter_control_states`, with no key for the absent
    // preview.
    p.adapter_action_snapshot = ProtocolObservationAdapterActionSnapshot{"att", {}, {}};
    // Only the action id is set. The expected text takes this entry from the codec, so the case
    // pins that the list holds it, not how its other members look.
    ProtocolObservationAdapterControlState state;
    state.action_id = Identifier("led");
    p.adapter_control_states = {state};
    p.adapter_session_id = "as";
    p.live_session_id = "live";
    p.terminal = ProtocolObservationTerminal{"t1", "Console", ProtocolTerminalInputBehavior::stream,
                                             ProtocolTerminalOutputPresentation::terminal,
                                             ProtocolObservationAdapterActionClass::hardware};
    p.connected = p.connecting = p.recording = true;
    p.can_connect = p.can_disconnect = p.can_record = p.input_enabled = true;
    p.input_blocker = "busy";
    // The three values are given in the order in which they are written: `confirmation_kind`,
    // `expected_acknowledgment_id`, `policy_fingerprint`.
    p.confirmation_requirement = {Identifier("k"), Identifier("ack"), "fp"};
    // The counters run from 1 to 5, each with its own value, so two of them written under each
    // other's key would change the text.
    p.next_input_sequence = 1;
    p.max_input_bytes = 2;
    p.oldest_sequence = 3;
    p.through_sequence = 4;
    p.latest_sequence = 5;
    p.gap = true;
    // The text ends in a real newline, which must be written as the two characters `\n`; the raw
    // string in the expected text holds exactly those two.
    p.output = {{4, "ok\n"}};
    // An outcome without a reason keeps its `reason` key with null.
    p.input_outcomes = {{1, ProtocolTerminalInputStatus::written, std::nullopt}};
    p.ended_reason = "closed";
    // Compared as one complete text, so a key out of place fails just as a wrong value does. The
    // four optional records are unset here and leave no keys.
    expect_compact(
        p,
        R"({"replay_library_revision":"rev-9","backend_id":"backend","session_state":"failed",)"
        R"("session_failure":"crashed","selected_adapter":{"backend_id":"b","adapter_id":"a","display_name":"Probe"},)"
        R"("description_state":"unavailable","description_unavailable_reason":"offline",)"
        R"("has_observation_streams":true,"has_actions":true,"independent_interaction":true,)"
        R"("interaction_generation":18446744073709551615,"recording_requested":true,"interaction_requested":true,)"
        R"("adapter_action_snapshot":{"capture_attempt_id":"att","actions":[],"presentation_objects":[]},)"
        R"("adapter_control_states":[)" +
            J(state) +
            R"(],"adapter_session_id":"as","live_session_id":"live",)"
            R"("terminal":{"terminal_id":"t1","label":"Console","input_behavior":"stream",)"
            R"("output_presentation":"terminal","action_class":"hardware"},)"
            R"("connected":true,"connecting":true,"recording":true,"can_connect":true,"can_disconnect":true,)"
            R"("can_record":true,"input_enabled":true,"input_blocker":"busy",)"
            R"("confirmation_requirement":{"confirmation_kind":"k","expected_acknowledgment_id":"ack",)"
            R"("policy_fingerprint":"fp"},"next_input_sequence":1,"max_input_bytes":2,"oldest_sequence":3,)"
            R"("through_sequence":4,"latest_sequence":5,"gap":true,"output":[{"sequence":4,"text":"ok\n"}],)"
            R"("input_outcomes":[{"input_sequence":1,"status":"written","reason":null}],"ended_reason":"closed"})");
}

TEST(TerminalProjection, AnswerIsWrittenUnderItsKind) {
    using K = ProtocolResponseKind;
    // The kind is a template argument, and the payload is handed over as a temporary `unique_ptr`,
    // so the test keeps no pointer to it.
    const auto answer = test_support::answer_of<K::observation_terminal_projection>(
        std::make_unique<ProtocolObservationTerminalProjection>());
    // The body expected under this kind is the same bare text as in the first test, so wrapping
    // the projection in an answer must not change how it is written.
    test_support::expect_answer(answer, K::observation_terminal_projection, bare_with("", "", "", ""));
}

}  // namespace
