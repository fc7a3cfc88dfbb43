// Debug snapshots: documents held as text travel as documents, and one that
// does not parse fails the whole answer before anything is written.
#include "protocol/control_plane/debug_snapshot.h"

#include <gtest/gtest.h>

#include "protocol/envelope/response_payload.h"
#include "tests/support/write_only_cases.h"

using test_support::expect_compact;

namespace {

// Checks the exact JSON a debug snapshot becomes, first on its own and then wrapped as the debug
// answer. The tests start from a small idle snapshot or fill one by hand, then compare the written
// text or the returned error with a literal. Field order, omitted optional fields and what a
// failed write leaves in the output string are pinned here, so a change to the writer has to be
// matched in these literals.
ProtocolDebugSnapshot bare_snapshot() {
    ProtocolDebugSnapshot snapshot;
    snapshot.status = "idle";
    return snapshot;
}

// The enumerator's numeric value picks the alternative, so ProtocolResponseKind must stay in step
// with the order of the payload's alternatives.
ProtocolResponsePayload debug_answer(ProtocolDebugSnapshot snapshot) {
    return ProtocolResponsePayload(std::in_place_index<static_cast<std::size_t>(ProtocolResponseKind::debug)>,
                                   std::move(snapshot));
}

TEST(DebugSnapshot, BareSnapshotEndsWithEvidencePath) {
    expect_compact(
        bare_snapshot(),
        R"({"session_id":null,"operation_id":null,"status":"idle","session_active":false,"target_state":"unknown",)"
        R"("adapters":[],"results":[],"last_stop":null,"error":null,"evidence_path":null})");
    expect_compact(
        ProtocolDebugAdapterCapabilities{"gdb", {}, {}, {}, {}, {}, {}},
        R"({"adapter_id":"gdb","controls":[],"inspections":[],"traps":[],"experiments":[],"limitations":[]})");
    auto only_saved = bare_snapshot();
    // With saved_support set and history unset, cutting the text at evidence_path shows that the
    // unset history leaves no key behind, while the unset evidence_path is still written as null.
    only_saved.saved_support = ProtocolDebugDocumentText{"true"};
    const std::string text = codec::write_json_text(only_saved);
    EXPECT_EQ(text.substr(text.find("\"evidence_path\"")), R"("evidence_path":null,"saved_support":true})");
}

TEST(DebugSnapshot, DocumentsAreWrittenAsTheirParsedForm) {
    ProtocolDebugSnapshot snapshot;
    snapshot.session_id = "s";
    snapshot.operation_id = "o";
    snapshot.status = "stopped";
    snapshot.session_active = true;
    snapshot.target_state = ProtocolDebugTargetState::stopped;
    snapshot.adapters = {
        {"gdb", {"halt"}, {"regs"}, {"bp"}, {"x"}, {"none"}, ProtocolDebugDocumentText{R"({"v": 1})"}}};
    snapshot.results = {{" 1 "}, {R"(["a", {"k": null}])"}};
    // Writing from the parsed form drops the outer spaces, sorts the keys and keeps the later of
    // the two b values, so false replaces [true].
    snapshot.last_stop = ProtocolDebugDocumentText{R"(  {"pc": 4096, "b": [true], "a": "x", "b": false}  )"};
    snapshot.error = "e";
    snapshot.evidence_path = "/tmp/e";
    snapshot.history = ProtocolDebugDocumentText{"[]"};
    snapshot.saved_support = ProtocolDebugDocumentText{R"({"z":-2.5})"};
    const std::string expected =
        R"({"session_id":"s","operation_id":"o","status":"stopped","session_active":true,"target_state":"stopped",)"
        R"("adapters":[{"adapter_id":"gdb","controls":["halt"],"inspections":["regs"],"traps":["bp"],"experiments":["x"],)"
        R"("limitations":["none"],"tooling":{"v":1}}],"results":[1,["a",{"k":null}]],"last_stop":{"a":"x","b":false,"pc":4096},)"
        R"("error":"e","evidence_path":"/tmp/e","history":[],"saved_support":{"z":-2.5}})";
    expect_compact(snapshot, expected);
    std::string out;
    ASSERT_TRUE(write_protocol_response_payload(debug_answer(snapshot), out));
    EXPECT_EQ(out, R"({"debug":)" + expected + "}");
}

TEST(DebugSnapshot, AnUnparsableDocumentFailsTheWholeAnswer) {
    struct Case {
        const char* name;
        void (*spoil)(ProtocolDebugSnapshot&);
        const char* error;
    };
    // Positions in these errors count within the single held document: in "{} x" the stray x is
    // the fourth character, hence column 4.
    const Case cases[] = {
        {"plain words in results",
         [](ProtocolDebugSnapshot& s) {
             // A document that parses comes first, so the failure arises partway through the list.
             s.results = {{"1"}, {"plain words"}};
         },
         "expected value at line 1 column 1"},
        {"text after the document", [](ProtocolDebugSnapshot& s) { s.results = {{"{} x"}}; },
         "trailing characters at line 1 column 4"},
        {"bad last stop", [](ProtocolDebugSnapshot& s) { s.last_stop = ProtocolDebugDocumentText{""}; },
         "EOF while parsing a value at line 1 column 0"},
        {"bad tooling",
         [](ProtocolDebugSnapshot& s) {
             s.adapters = {{"a", {}, {}, {}, {}, {}, ProtocolDebugDocumentText{"{"}}};
         },
         "EOF while parsing an object at line 1 column 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto snapshot = bare_snapshot();
        c.spoil(snapshot);
        const auto answer = debug_answer(std::move(snapshot));
        // The string is filled beforehand so that a failed write which cleared or extended it
        // would show.
        std::string out = "kept";
        auto written = write_protocol_response_payload(answer, out);
        ASSERT_FALSE(written);
        EXPECT_EQ(written.error().to_string(), c.error);
        EXPECT_EQ(out, "kept");
        EXPECT_FALSE(serialize_protocol_response_payload_to_value(answer));
    }
}

TEST(DebugSnapshot, NestingBeyondTheDocumentLimitFails) {
    auto snapshot = bare_snapshot();
    // 127 nested arrays pass even though the answer wraps them in further levels, so depth is
    // counted per document; the 128 below are one too many.
    snapshot.results = {{std::string(127, '[') + std::string(127, ']')}};
    std::string out;
    EXPECT_TRUE(write_protocol_response_payload(debug_answer(snapshot), out));
    snapshot.results = {{std::string(128, '[') + std::string(128, ']')}};
    // The first write filled the string, so it is emptied to let the last check show that the
    // failed write added nothing.
    out.clear();
    EXPECT_FALSE(write_protocol_response_payload(debug_answer(snapshot), out));
    EXPECT_EQ(out, "");
}

}  // namespace
