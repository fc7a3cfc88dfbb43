// The live projection: which of its 44 keys a bare projection writes, which
// optional values keep their key (a false flag, a ratio that is not finite),
// the order of a full one, its controls and limit options, and the delta
// batch that carries it.
#include "protocol/replay/live_projection.h"

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/write_only_cases.h"

using test_support::expect_compact;

namespace {

// Compares the live projection, its controls, its connection wait and the delta batch with the
// texts they should write. The tests go from a bare record, through single changes to it, to one
// with its optional parts filled, so a failure narrows down quickly. J supplies the text of nested
// records, which leaves the key names, presence and order around them to be judged. The bare
// member list is shared, so a new key that is always written has to be added there and in the
// cases that spell the members out.
template <class T> std::string J(const T& v) { return codec::write_json_text(v); }

// The opening brace is left off so that a case can put members in front, such as
// "sample_displays_applicable":false and a comma, while the closing brace is included. The values
// are the record's defaults, so a changed default shows up in several tests at once.
constexpr const char* kBareTail =
    R"("connection_state":"disconnected","recording_state":"not_recording","lifecycle_state":"unavailable",)"
    R"("sample_available":false,"event_available":false,"revision":0,"recording_limit_policy":"stop_at_limit",)"
    R"("rolling_window_overwriting":false,"requires_adapter_selection":false,"diagnostics":[]})";

// A payload with little more than a reference, enough to serve as a control's reason. It is built
// anew at each call, so the record under test and the expected text use equal but separate
// objects.
ProtocolPresentationPayload blocker() {
    ProtocolPresentationPayload p;
    p.reference = ProtocolPresentationRef{Identifier("live.not_connected"), ProtocolPresentationOwner::runtime_system,
                                          std::nullopt, std::nullopt, std::nullopt};
    return p;
}

// The ten keys here are written even where their value is false, zero or an empty list. Being bare
// is therefore not the same as being empty.
TEST(LiveProjection, BareProjectionWritesOnlyItsAlwaysKeys) {
    expect_compact(ProtocolObservationLiveProjection{}, std::string("{") + kBareTail);
}

// Presence decides whether an optional's key is written, not the value inside. An optional that
// holds false is therefore written, and a ratio that holds NaN keeps its key with null.
TEST(LiveProjection, OptionalValuesThatKeepTheirKey) {
    using P = ProtocolObservationLiveProjection;
    struct Case {
        const char* name;
        // A std::function lets one table hold lambdas that change different members.
        std::function<void(P&)> set;
        std::string head;  // members written before the bare ones
        std::string tail;  // the bare members with this case's changes
    };
    // Cases whose new member comes first reuse this text. Where a member lands in the middle, as
    // the fill ratio does between the policy and the overwriting flag, the case has to spell out
    // the whole tail.
    const std::string bare_tail = kBareTail;
    const std::vector<Case> cases = {
        {"declared displays false is written", [](P& p) { p.declared_sample_displays_applicable = false; },
         R"("declared_sample_displays_applicable":false,)", bare_tail},
        {"displays flag false is written", [](P& p) { p.sample_displays_applicable = false; },
         R"("sample_displays_applicable":false,)", bare_tail},
        {"non-finite fill ratio is null", [](P& p) { p.recording_buffer_fill_ratio = std::nan(""); }, "",
         R"("connection_state":"disconnected","recording_state":"not_recording","lifecycle_state":"unavailable",)"
         R"("sample_available":false,"event_available":false,"revision":0,"recording_limit_policy":"stop_at_limit",)"
         R"("recording_buffer_fill_ratio":null,"rolling_window_overwriting":false,)"
         R"("requires_adapter_selection":false,"diagnostics":[]})"},
        {"rolling window lists its options after the policy",
         [](P& p) {
             // The policy is changed together with its options, because the case checks that the
             // options follow directly after it and before the overwriting flag.
             p.recording_limit_policy = ProtocolSampleStreamRecordingLimitPolicy::rolling_window;
             // The options are written in the order given here, so stop_at_limit comes first
             // although rolling_window is the chosen policy.
             p.recording_limit_policy_options = {
                 {ProtocolSampleStreamRecordingLimitPolicy::stop_at_limit, Identifier("l.stop"), Identifier("t.stop")},
                 {ProtocolSampleStreamRecordingLimitPolicy::rolling_window, Identifier("l.roll"),
                  Identifier("t.roll")}};
         },
         "",
         R"("connection_state":"disconnected","recording_state":"not_recording","lifecycle_state":"unavailable",)"
         R"("sample_available":false,"event_available":false,"revision":0,"recording_limit_policy":"rolling_window",)"
         R"("recording_limit_policy_options":[{"policy":"stop_at_limit","label_presentation_id":"l.stop",)"
         R"("tooltip_presentation_id":"t.stop"},{"policy":"rolling_window","label_presentation_id":"l.roll",)"
         R"("tooltip_presentation_id":"t.roll"}],"rolling_window_overwriting":false,)"
         R"("requires_adapter_selection":false,"diagnostics":[]})"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new record for each case keeps one case's settings out of the next.
        P p;
        c.set(p);
        // A head brings its own trailing comma, so an empty head can be joined to the brace
        // without a special case.
        expect_compact(p, "{" + c.head + c.tail);
    }
}

TEST(LiveProjection, ControlsWriteTheirReasonLastAndOnlyWhenGiven) {
    // Without a reason the control ends after the enabled flag; the key is left out, not written
    // as null.
    ProtocolObservationLiveControl start{Identifier("start"), ProtocolObservationLiveControlKind::start_capture, true,
                                         std::nullopt};
    expect_compact(start, R"({"control_id":"start","kind":"start_capture","enabled":true})");
    ProtocolObservationLiveControl save{Identifier("save"), ProtocolObservationLiveControlKind::save_capture, false,
                                        blocker()};
    // This fixes the place of the payload: directly after enabled, with the control's closing
    // brace right behind it.
    expect_compact(save, R"({"control_id":"save","kind":"save_capture","enabled":false,"reason_or_blocker":)" +
                             J(blocker()) + "}");
}

TEST(LiveProjection, ConnectionWaitWritesEveryKeyAndEmptyIssues) {
    // The interaction flag, the readiness and the issue list stay at their defaults and are still
    // written, as false, as the text of a default readiness and as [].
    ProtocolObservationLiveConnectionWait wait;
    wait.code = "waiting";
    wait.message = "plug in the probe";
    wait.consumer_id = Identifier("viewer");
    wait.requirement_id = Identifier("probe");
    wait.recording_requested = true;
    expect_compact(wait, R"({"code":"waiting","message":"plug in the probe","consumer_id":"viewer",)"
                         R"("requirement_id":"probe","recording_requested":true,"interaction_requested":false,)"
                         R"("readiness":)" +
                             J(wait.readiness) + R"(,"discovery_issues":[]})");
}

// Fills the record and compares the whole text. The assignments run in the same order as the
// expected keys, so keep a new member in its place in both; a missing or misplaced key is then
// easy to find side by side.
TEST(LiveProjection, FullProjectionKeepsTableOrder) {
    ProtocolObservationLiveProjection p;
    // The optional has to hold a record before its members can be reached through the arrow. The
    // problem, the capture result and the attempt outcome below need the same order of steps.
    p.connection_wait = ProtocolObservationLiveConnectionWait{};
    p.connection_wait->consumer_id = Identifier("c");
    p.connection_wait->requirement_id = Identifier("r");
    ProtocolEventStreamView raster;
    raster.view_id = Identifier("raster");
    ProtocolSceneView scene;
    scene.view_id = Identifier("scene");
    p.declared_raster_views = {raster};
    p.declared_scene_views = {scene};
    p.declared_sample_displays_applicable = true;
    p.sample_displays_applicable = true;
    // The same view as in the declared list, now wrapped with an ingestion session. The expected
    // text shows the difference in shape: a bare view there, an object with ingestion_session_id
    // and view here.
    p.raster_views = {{Identifier("ing-r"), raster}};
    p.scene_views = {{Identifier("ing-s"), scene}};
    p.sample_descriptor = ProtocolSampleStreamDescriptor{};
    p.live_session_id = "live-1";
    p.connection_state = ProtocolObservationLiveConnectionState::connected;
    p.recording_state = ProtocolObservationLiveRecordingState::recording;
    // The word recording is a name in both the recording state and the lifecycle state, which are
    // separate enums, so the text holds it under two keys.
    p.lifecycle_state = ProtocolObservationLiveLifecycleState::recording;
    p.observation_problem = ProtocolObservationProblem{};
    p.observation_problem->attempt_id = Identifier("att");
    p.sample_available = true;
    p.event_available = true;
    // The upper end of the 64-bit range, to show that the revision is written without losing
    // digits.
    p.revision = 18446744073709551615u;
    p.sample_time_extent = ProtocolPlorimethTimeExtent{1, 2};
    p.retained_sample_time_extent = ProtocolPlorimethTimeExtent{3, 4};
    // The policy itself is not assigned, so stop_at_limit in the expected text is the default. The
    // options are written all the same, so they don't depend on the rolling window being chosen.
    p.recording_limit_policy_options = {
        {ProtocolSampleStreamRecordingLimitPolicy::stop_at_limit, Identifier("l"), Identifier("t")}};
    // The three numbers agree: 250 of 1000 bytes is 0.25. A double holds 0.25 exactly, so the text
    // has no rounding tail.
    p.effective_recording_limit_bytes = 1000;
    p.recording_buffer_filled_bytes = 250;
    p.recording_buffer_fill_ratio = 0.25;
    p.retained_sample_first_frame_index = 5;
    p.retained_sample_frame_count = 6;
    p.rolling_window_overwriting = true;
    p.rolling_window_overwrite_notice_presentation_id = "notice";
    p.selected_adapter = ProtocolObservationReplayAdapter{Identifier("b"), Identifier("a"), std::nullopt};
    p.requires_adapter_selection = true;
    p.adapter_selection_prompt_presentation_id = "prompt";
    p.current_temporary_replay = ProtocolObservationReplayIdentity{Identifier("tmp")};
    p.capture_result = ProtocolObservationCaptureResult{};
    p.capture_result->result_kind_id = Identifier("saved");
    p.capture_attempt_outcome = ProtocolObservationCaptureAttemptOutcome{};
    p.capture_attempt_outcome->result_kind_id = Identifier("ok");
    p.capture_attempt_outcome->reason_id = Identifier("why");
    p.adapter_stop_failure = ProtocolObservationAdapterStopFailure{Identifier("timeout"), std::nullopt};
    p.replay_time_extent = ProtocolPlorimethTimeExtent{7, 8};
    p.display_time_origin_us = 9;
    p.sample_view = ProtocolPlorimethViewProjection{};
    p.event_overlay = ProtocolPlorimethEventOverlayProjection{};
    p.behavior_timeline = ProtocolBehaviorTimelineProjection{};
    p.event_marker_index = ProtocolPlorimethEventMarkerIndex{};
    p.controls = {{Identifier("stop"), ProtocolObservationLiveControlKind::stop_capture, true, std::nullopt}};
    p.adapter_action_snapshot = ProtocolObservationAdapterActionSnapshot{};
    // Kept as a named object because the expected text needs it once more through J.
    ProtocolObservationAdapterControlState state;
    state.action_id = Identifier("led");
    p.adapter_control_states = {state};
    p.diagnostics = {{"late", "frames arrive late"}};

    // Nested optionals are dereferenced for J, so each one used here must have been set above;
    // reading an empty one is undefined. The literals between them carry the key names and commas,
    // which is what fixes the order.
    const std::string expected =
        R"({"connection_wait":)" + J(*p.connection_wait) + R"(,"declared_raster_views":[)" + J(raster) +
        R"(],"declared_scene_views":[)" + J(scene) +
        R"(],"declared_sample_displays_applicable":true,"sample_displays_applicable":true,)"
        R"("raster_views":[{"ingestion_session_id":"ing-r","view":)" +
        J(raster) + R"(}],"scene_views":[{"ingestion_session_id":"ing-s","view":)" + J(scene) +
        R"(}],"sample_descriptor":)" + J(*p.sample_descriptor) +
        R"(,"live_session_id":"live-1","connection_state":"connected","recording_state":"recording",)"
        R"("lifecycle_state":"recording","observation_problem":)" +
        J(*p.observation_problem) +
        R"(,"sample_available":true,"event_available":true,"revision":18446744073709551615,)"
        R"("sample_time_extent":{"start_us":1,"end_us_exclusive":2},)"
        R"("retained_sample_time_extent":{"start_us":3,"end_us_exclusive":4},"recording_limit_policy":"stop_at_limit",)"
        R"("recording_limit_policy_options":[{"policy":"stop_at_limit","label_presentation_id":"l",)"
        R"("tooltip_presentation_id":"t"}],"effective_recording_limit_bytes":1000,"recording_buffer_filled_bytes":250,)"
        R"("recording_buffer_fill_ratio":0.25,"retained_sample_first_frame_index":5,"retained_sample_frame_count":6,)"
        R"("rolling_window_overwriting":true,"rolling_window_overwrite_notice_presentation_id":"notice",)"
        R"("selected_adapter":)" +
        J(*p.selected_adapter) +
        R"(,"requires_adapter_selection":true,"adapter_selection_prompt_presentation_id":"prompt",)"
        R"("current_temporary_replay":{"replay_id":"tmp"},"capture_result":)" +
        J(*p.capture_result) + R"(,"capture_attempt_outcome":)" + J(*p.capture_attempt_outcome) +
        R"(,"adapter_stop_failure":)" + J(*p.adapter_stop_failure) +
        R"(,"replay_time_extent":{"start_us":7,"end_us_exclusive":8},"display_time_origin_us":9,"sample_view":)" +
        J(*p.sample_view) + R"(,"event_overlay":)" + J(*p.event_overlay) + R"(,"behavior_timeline":)" +
        J(*p.behavior_timeline) + R"(,"event_marker_index":)" + J(*p.event_marker_index) +
        R"(,"controls":[{"control_id":"stop","kind":"stop_capture","enabled":true}],"adapter_action_snapshot":)" +
        J(*p.adapter_action_snapshot) + R"(,"adapter_control_states":[)" + J(state) +
        R"(],"diagnostics":[{"code":"late","message":"frames arrive late"}]})";
    expect_compact(p, expected);

    // The value form sorts: printed from the tree, the capture outcome comes
    // before the connection state although it is written after it.
    const std::string printed = codec::to_json_text(codec::write_json_value(p));
    // Sorted by name, "capture" comes before "connection", because the second letter a precedes o.
    // In the text form compared above, the connection state comes first.
    EXPECT_LT(printed.find(R"("capture_attempt_outcome")"), printed.find(R"("connection_state")"));
}

// The projection is a plain member of the batch, not an optional one, so it is written even when
// nothing in it was set.
TEST(LiveDeltaBatch, WritesEmptyListsAndItsWholeProjection) {
    ProtocolObservationLivePlorimethDeltaBatch b;
    // The batch has a lifecycle state of its own. The projection inside keeps its default, so one
    // answer says paused outside and unavailable inside.
    b.lifecycle_state = ProtocolObservationLiveLifecycleState::paused;
    b.latest_sequence = 5;
    b.max_queue_depth = 64;
    // The unset live session leaves no key, whereas the two empty lists are written as [].
    expect_compact(b, R"({"lifecycle_state":"paused","latest_sequence":5,"retained_sequence_start":0,)"
                      R"("dropped_oldest_count":0,"drop_oldest_allowed":false,"max_queue_depth":64,"projection":)" +
                          J(b.projection) + R"(,"deltas":[],"diagnostics":[]})");
    // J stands on both sides of the comparison above, so this looks at the literal start of the
    // projection: the connection state is its first key, with no optional key before it.
    EXPECT_NE(J(b).find(R"("projection":{"connection_state":"disconnected")"), std::string::npos);

    b.live_session_id = "live";
    b.dropped_oldest_count = 2;
    // Two default deltas that get only a sequence, so both write revision 0 and nothing optional.
    // The last sequence, 5, agrees with the batch's latest sequence.
    b.deltas = {{}, {}};
    b.deltas[0].sequence = 4;
    b.deltas[1].sequence = 5;
    b.diagnostics = {{"drop", "two dropped"}};
    expect_compact(b, R"({"live_session_id":"live","lifecycle_state":"paused","latest_sequence":5,)"
                      R"("retained_sequence_start":0,"dropped_oldest_count":2,"drop_oldest_allowed":false,)"
                      R"("max_queue_depth":64,"projection":)" +
                          J(b.projection) +
                          R"(,"deltas":[{"sequence":4,"revision":0},{"sequence":5,"revision":0}],)"
                          R"("diagnostics":[{"code":"drop","message":"two dropped"}]})");
}

}  // namespace
