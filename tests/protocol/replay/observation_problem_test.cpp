// Observation problems, diagnostic log references and capture records: which
// keys each leaves out, and the order the rest come in.
#include "protocol/replay/observation_problem.h"

#include <gtest/gtest.h>

#include "tests/support/write_only_cases.h"

using test_support::expect_compact;

namespace {

// Fills in just the presentation id and the owner. The reference's other members stay unset, which
// is why text_json can spell the whole payload with two keys and no embedded object.
ProtocolPresentationPayload text(std::string id) {
    ProtocolPresentationPayload p;
    p.reference = ProtocolPresentationRef{};
    p.reference->presentation_id = Identifier(std::move(id));
    p.reference->owner = ProtocolPresentationOwner::backend;
    return p;
}

// Has to mirror text() key for key. The id is pasted in without JSON escaping, so pass ids free of
// quotes, backslashes and control characters.
std::string text_json(std::string_view id) {
    return R"({"reference":{"presentation_id":")" + std::string(id) + R"(","owner":"backend"}})";
}

// The braces fill the record by position, so reordering the struct's members means reordering
// these values and kLogJson with them. The two numbers are edge cases: the largest 64-bit count
// must come out with all its digits, and a limit of 0 must still be written.
ProtocolObservationDiagnosticLogReference log_reference() {
    return {Identifier("log-1"),   Identifier("att-1"),
            "logs/att-1.txt",      ProtocolObservationDiagnosticLogContentState::truncated,
            18446744073709551615u, 0,
            text("log.state")};
}

const std::string kLogJson = R"({"log_id":"log-1","attempt_id":"att-1","location":"logs/att-1.txt",)"
                             R"("content_state":"truncated","retained_bytes":18446744073709551615,)"
                             R"("capture_limit_bytes":0,"state_presentation":)" +
                             text_json("log.state") + "}";

// Sets what the five keys of the shortest form need. Adapter, actions, technical detail and log
// stay untouched, so a test that adds one of them sees exactly that key appear.
ProtocolObservationProblem bare_problem() {
    ProtocolObservationProblem p;
    p.code = "adapter_exited";
    p.phase = ProtocolObservationProblemPhase::recording;
    p.attempt_id = Identifier("att-1");
    p.presentation = {text("h"), text("e"), text("c"), text("r")};
    p.recording_retained = true;
    return p;
}

const std::string kPresentationJson = R"({"headline":)" + text_json("h") + R"(,"explanation":)" + text_json("e") +
                                      R"(,"consequence":)" + text_json("c") + R"(,"recovery":)" + text_json("r") + "}";

TEST(ObservationProblem, BareProblemWritesItsFiveKeys) {
    expect_compact(bare_problem(), R"({"code":"adapter_exited","phase":"recording","attempt_id":"att-1",)"
                                   R"("presentation":)" +
                                       kPresentationJson + R"(,"recording_retained":true})");
}

// With adapter, actions, detail and log all set, the expected text fixes the full order: adapter
// between attempt and presentation, then actions, detail and log, with retention last.
TEST(ObservationProblem, FullProblemPutsTheLogAfterTheDetailAndBeforeRetention) {
    auto p = bare_problem();
    p.phase = ProtocolObservationProblemPhase::stop;
    // The empty third member must vanish from the nested adapter object rather than appear as
    // null.
    p.adapter = ProtocolObservationReplayAdapter{Identifier("be"), Identifier("ad"), std::nullopt};
    p.actions = {{ProtocolObservationProblemActionId::choose_data_source, text("a1")},
                 {ProtocolObservationProblemActionId::open_adapter_log, text("a2")}};
    p.technical_detail = "exit code 3";
    p.adapter_diagnostic_log = log_reference();
    p.recording_retained = false;
    expect_compact(p, R"({"code":"adapter_exited","phase":"stop","attempt_id":"att-1",)"
                      R"("adapter":{"backend_id":"be","adapter_id":"ad"},"presentation":)" +
                          kPresentationJson + R"(,"actions":[{"action_id":"choose_data_source","label":)" +
                          text_json("a1") + R"(},{"action_id":"open_adapter_log","label":)" + text_json("a2") +
                          R"(}],"technical_detail":"exit code 3","adapter_diagnostic_log":)" + kLogJson +
                          R"(,"recording_retained":false})");
}

// The log's place must not hang on the actions or detail written before it, so it is set alone.
TEST(ObservationProblem, LogWithoutDetailStillPrecedesRetention) {
    auto p = bare_problem();
    p.adapter_diagnostic_log = log_reference();
    expect_compact(p, R"({"code":"adapter_exited","phase":"recording","attempt_id":"att-1","presentation":)" +
                          kPresentationJson + R"(,"adapter_diagnostic_log":)" + kLogJson +
                          R"(,"recording_retained":true})");
}

TEST(CaptureResult, OnlyTheResultKindWritesOneKey) {
    ProtocolObservationCaptureResult r;
    r.result_kind_id = Identifier("empty");
    expect_compact(r, R"({"result_kind_id":"empty"})");
}

TEST(CaptureResult, FullResultKeepsTableOrderAndWritesZeroCounts) {
    ProtocolObservationCaptureResult r;
    r.capture_id = "cap-9";
    r.result_kind_id = Identifier("saved");
    r.capture_started_at = "t0";
    r.capture_ended_at = "t1";
    r.replay = ProtocolObservationReplayIdentity{Identifier("rep-9")};
    // A count of 0 that was set differs from one never set: this one is written, while the test
    // above leaves the key out.
    r.recorded_window_count = 0;
    r.recorded_segment_count = 2;
    r.sample_frame_count = 18446744073709551615u;
    r.capture_policy_id = "policy";
    // An empty string that was set is kept as well, because presence, not content, decides.
    r.empty_reason_id = "";
    r.presentation_id = "capture.saved";
    r.adapter_diagnostic_log = log_reference();
    expect_compact(r, R"({"capture_id":"cap-9","result_kind_id":"saved","capture_started_at":"t0",)"
                      R"("capture_ended_at":"t1","replay":{"replay_id":"rep-9"},"recorded_window_count":0,)"
                      R"("recorded_segment_count":2,"sample_frame_count":18446744073709551615,)"
                      R"("capture_policy_id":"policy","empty_reason_id":"","presentation_id":"capture.saved",)"
                      R"("adapter_diagnostic_log":)" +
                          kLogJson + "}");
}

TEST(CaptureAttemptOutcome, LogIsTheOnlyKeyLeftOut) {
    // Filled by position. The sample count of 0 must still be written; only the trailing nullopt,
    // the log, leaves no key.
    ProtocolObservationCaptureAttemptOutcome o{Identifier("failed"), Identifier("no_data"), 0, text("o"), std::nullopt};
    // Left without its closing brace so that both expectations can finish it, once bare and once
    // with the log appended.
    const std::string head = R"({"result_kind_id":"failed","reason_id":"no_data","accepted_sample_count":0,)"
                             R"("presentation":)" +
                             text_json("o");
    expect_compact(o, head + "}");
    o.adapter_diagnostic_log = log_reference();
    expect_compact(o, head + R"(,"adapter_diagnostic_log":)" + kLogJson + "}");
}

TEST(AdapterStopFailure, CommandIdOnlyWhenPresent) {
    ProtocolObservationAdapterStopFailure f{Identifier("timeout"), std::nullopt};
    expect_compact(f, R"({"failure_class_id":"timeout"})");
    f.command_id = "stop-1";
    expect_compact(f, R"({"failure_class_id":"timeout","command_id":"stop-1"})");
}

}  // namespace
