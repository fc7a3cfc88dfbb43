// The two terminal request bodies: every member takes its array element,
// numbers are unsigned 64-bit, and undeclared keys are skipped.
#include "protocol/observation/terminal_requests.h"

#include <gtest/gtest.h>

#include "tests/support/codec_cases.h"

namespace {

using test_support::run_text_and_value;

TEST(ObservationTerminalRequests, ReadFromTextAndValue) {
    // The object form may leave out both members, but the array form needs both positions, so
    // `[null]` fails although null itself is accepted for the session. An empty session text is
    // not treated as null; it fails the identifier check.
    run_text_and_value<ProtocolReadObservationTerminal>({
        {"empty object", "{}", "ok"},
        {"sequence 0 alone", R"({"after_sequence":0})", "ok"},
        {"null session", R"({"adapter_session_id":null,"x":{"nested":[{}]}})", "ok"},
        {"empty session", R"({"adapter_session_id":""})", "identifier: must not be empty"},
        {"empty array", "[]", "invalid length 0, expected struct ProtocolReadObservationTerminal with 2 elements"},
        {"array of one", "[null]", "invalid length 1, expected struct ProtocolReadObservationTerminal with 2 elements"},
        {"array of two", R"(["s",3])", "ok"},
    });
    // Holds four members without the opening brace and stops after the `input_sequence` colon, so
    // each row supplies that number and whatever follows it.
    const std::string five =
        R"("adapter_session_id":"s","terminal_id":"t","interaction_generation":1,"input_sequence":)";
    // The joined strings are temporaries that live until the end of this statement, so their
    // `c_str()` pointers hold during the call and must not be kept beyond it. The sixth member may
    // be missing from an object, but an array has to hold its place with null. `text` may be empty
    // but not missing.
    run_text_and_value<ProtocolSubmitObservationTerminalInput>({
        {"without acknowledgment", ("{" + five + R"(2,"text":"","x":{"y":1}})").c_str(), "ok"},
        {"without text", ("{" + five + "2}").c_str(), "missing field `text`"},
        {"sequence minus one", ("{" + five + R"(-1,"text":""})").c_str(), "invalid value: integer `-1`, expected u64"},
        {"sequence 1.5", ("{" + five + R"(1.5,"text":""})").c_str(),
         "invalid type: floating point `1.5`, expected u64"},
        {"largest sequence", ("{" + five + R"(18446744073709551615,"text":""})").c_str(), "ok"},
        {"array of five", R"(["s","t",1,2,""])",
         "invalid length 5, expected struct ProtocolSubmitObservationTerminalInput with 6 elements"},
        {"array of six", R"(["s","t",1,2,"",null])", "ok"},
        {"a string", R"("s")", "invalid type: string \"s\", expected struct ProtocolSubmitObservationTerminalInput"},
    });
}

}  // namespace
