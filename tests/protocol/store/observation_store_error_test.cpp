// Debugging forms of the observation store errors, pinned as the library
// routes and the import print them.
#include "protocol/store/observation_store_error.h"

#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "protocol/common/debug_text.h"

namespace {

using E = ObservationRecordError;

// Wraps a record error in the store error, which adds the outer Observation(...) to the printed
// form.
ObservationStoreError observation(ObservationRecordError e) { return {std::move(e)}; }
// Does the same for persistence errors, giving the outer Persistence(...).
ObservationStoreError persistence(PersistenceError e) { return {std::move(e)}; }

// Compares complete printed forms, so field names, their order, spacing and nesting all matter to
// whoever changes the printer.
TEST(ObservationStoreErrorForm, EveryFormAsPrinted) {
    struct Case {
        std::string_view name;
        ObservationStoreError error;
        std::string_view form;
    };
    // Expected forms are raw strings, so a backslash in them is a real character of the output.
    // Identifiers and ordering tokens print inside their type name, plain text prints quoted, and
    // enumeration values print bare. Where two fields have the same type, the rows use different
    // values, such as previous "b" and next "a", so swapped fields would show. A codec failure
    // nests one level per wrapper: DecodeFailed inside CodecFailed inside Persistence. The path
    // C:\data\records.json gains a second backslash at each separator because text fields are
    // escaped.
    const Case cases[] = {
        {"non-read-only safety", observation({E::NonReadOnlySafetyDeclaration{"start", "SafeWrite"}}),
         R"(Observation(NonReadOnlySafetyDeclaration { field: "start", value: "SafeWrite" }))"},
        {"kinds print bare",
         observation(
             {E::RecordKindPayloadMismatch{"rec-1", ObservationRecordKind::marker, ObservationRecordKind::quality}}),
         R"(Observation(RecordKindPayloadMismatch { record_id: Identifier("rec-1"), record_kind: Marker, payload_kind: Quality }))"},
        {"session mismatch", observation({E::RecordSessionMismatch{"rec-2", "session-a", "session-b"}}),
         R"(Observation(RecordSessionMismatch { record_id: Identifier("rec-2"), record_session_id: Identifier("session-a"), payload_session_id: Identifier("session-b") }))"},
        {"previous token first", observation({E::NonIncreasingOrderingToken{"b", "a"}}),
         R"(Observation(NonIncreasingOrderingToken { previous: OrderingToken("b"), next: OrderingToken("a") }))"},
        {"token fragment", observation({E::InvalidObservationOrderingTokenFragment{"x-"}}),
         R"(Observation(InvalidObservationOrderingTokenFragment { fragment: "x-" }))"},
        {"session not found", observation({E::ObservationSessionNotFound{"observation-session-runtime-7"}}),
         R"(Observation(ObservationSessionNotFound { session_id: Identifier("observation-session-runtime-7") }))"},
        {"session not running", observation({E::ObservationSessionNotRunning{"s", ObservationSessionState::stopping}}),
         R"(Observation(ObservationSessionNotRunning { session_id: Identifier("s"), state: Stopping }))"},
        {"duplicate channel", observation({E::DuplicateObservationChannel{"s", "temp"}}),
         R"(Observation(DuplicateObservationChannel { session_id: Identifier("s"), channel_id: Identifier("temp") }))"},
        {"undeclared channel", observation({E::UndeclaredObservationChannel{"s", "temp", "r"}}),
         R"(Observation(UndeclaredObservationChannel { session_id: Identifier("s"), channel_id: Identifier("temp"), record_id: Identifier("r") }))"},
        {"managed lifecycle append", observation({E::ManagedLifecycleRecordAppendRejected{"s", "r"}}),
         R"(Observation(ManagedLifecycleRecordAppendRejected { session_id: Identifier("s"), record_id: Identifier("r") }))"},
        {"managed channel declaration append", observation({E::ManagedChannelDeclarationAppendRejected{"s", "r"}}),
         R"(Observation(ManagedChannelDeclarationAppendRejected { session_id: Identifier("s"), record_id: Identifier("r") }))"},
        {"failed read, backslashes doubled",
         persistence(
             {PersistenceError::IoFailed{PersistenceOperation::Read, R"(C:\data\records.json)", "No such file"}}),
         R"(Persistence(IoFailed { operation: Read, path: "C:\\data\\records.json", message: "No such file" }))"},
        {"failed write",
         persistence({PersistenceError::IoFailed{PersistenceOperation::Write,
                                                 "/lib/observation-publications/records.json", "Permission denied"}}),
         R"(Persistence(IoFailed { operation: Write, path: "/lib/observation-publications/records.json", message: "Permission denied" }))"},
        {"codec failure in decoding", persistence({PersistenceCodecError{PersistenceCodecError::DecodeFailed{"bad"}}}),
         R"(Persistence(CodecFailed(DecodeFailed("bad"))))"},
        {"codec failure in encoding", persistence({PersistenceCodecError{PersistenceCodecError::EncodeFailed{"full"}}}),
         R"(Persistence(CodecFailed(EncodeFailed("full"))))"},
        {"store codec text",
         {ObservationStoreError::Codec{"unsupported observation store schema version: runtime-observation-store-v2"}},
         R"(Codec("unsupported observation store schema version: runtime-observation-store-v2"))"},
        {"reader text with its quotes",
         {ObservationStoreError::Codec{"missing field `records` at line 3 column 1"}},
         R"(Codec("missing field `records` at line 3 column 1"))"},
        {"empty identifier", observation({E::ObservationSessionNotFound{""}}),
         R"(Observation(ObservationSessionNotFound { session_id: Identifier("") }))"},
    };
    for (const auto& c : cases) {
        // Adds the row's name to a failure message; the check below does not stop the loop, so one
        // run can report several wrong rows.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(store::debugging_form(c.error), c.form);
    }
}

// The same function accepts the inner error types directly, and then the form starts at the inner
// variant name. The equal tokens are given to the error by hand; printing does not compare them.
TEST(ObservationStoreErrorForm, InnerErrorsPrintWithoutTheWrapper) {
    // The import shows a refused record as the record error alone.
    EXPECT_EQ(
        store::debugging_form(
            ObservationRecordError{E::NonIncreasingOrderingToken{"00000000000000000002", "00000000000000000002"}}),
        R"(NonIncreasingOrderingToken { previous: OrderingToken("00000000000000000002"), next: OrderingToken("00000000000000000002") })");
    // Without the store error around it, the form begins at CodecFailed and has no
    // Persistence(...) layer.
    EXPECT_EQ(store::debugging_form(PersistenceError{PersistenceCodecError{PersistenceCodecError::DecodeFailed{"x"}}}),
              R"(CodecFailed(DecodeFailed("x")))");
}

TEST(ObservationStoreErrorForm, VocabularyNamesInDeclarationOrder) {
    // Position is what links a name to its enumerator: the loop casts the index to the
    // enumeration, so index 2 must be Marker. Inserting or reordering enumerators means changing
    // this list in the same way.
    const std::string_view kinds[] = {"Lifecycle",      "ChannelDeclared", "Marker",
                                      "ProviderRecord", "Quality",         "ArtifactReference"};
    for (std::size_t i = 0; i < std::size(kinds); ++i)
        EXPECT_EQ(store::debugging_form(static_cast<ObservationRecordKind>(i)), kinds[i]);

    // The same positional rule holds for the session states; index 3, for example, has to print
    // Stopping.
    const std::string_view states[] = {"Configured", "Starting", "Running", "Stopping",
                                       "Completed",  "Failed",   "Canceled"};
    for (std::size_t i = 0; i < std::size(states); ++i)
        EXPECT_EQ(store::debugging_form(static_cast<ObservationSessionState>(i)), states[i]);

    EXPECT_EQ(store::debugging_form(PersistenceOperation::Read), "Read");
    EXPECT_EQ(store::debugging_form(PersistenceOperation::Write), "Write");
}

// Exercises the quoting on its own, where control characters, Unicode text and malformed bytes can
// be tried without building an error around them.
TEST(QuotedText, EscapesAsTheFormsPrintThem) {
    struct Case {
        std::string_view name;
        std::string_view text;
        std::string_view quoted;
    };
    const Case cases[] = {
        {"plain", "temp", R"("temp")"},
        {"double quote", "say \"hi\"", R"("say \"hi\"")"},
        {"single quote kept", "it's", R"("it's")"},
        {"backslash", R"(a\b)", R"("a\\b")"},
        {"named controls", std::string_view("\0\t\r\n", 4), R"("\0\t\r\n")"},
        {"other control", "\x1b[0m", R"("\u{1b}[0m")"},
        {"delete", "\x7f", R"("\u{7f}")"},
        {"combining mark after a letter", "e\xcc\x81", R"("e\u{301}")"},
        {"no-break space",
         "a\xc2\xa0"
         "b",
         R"("a\u{a0}b")"},
        {"ascii space kept", "a b", R"("a b")"},
        {"zero-width space (format)", "\xe2\x80\x8b", R"("\u{200b}")"},
        {"line separator", "\xe2\x80\xa8", R"("\u{2028}")"},
        {"private use", "\xee\x80\x80", R"("\u{e000}")"},
        {"unassigned", "\xf4\x8f\xbf\xbf", R"("\u{10ffff}")"},
        {"printable letters and symbols kept", "Grad °C ü 温度 \xf0\x9f\x98\x80",
         "\"Grad °C ü 温度 \xf0\x9f\x98\x80\""},
        {"invalid byte kept as \\x",
         "a\xff"
         "b",
         R"("a\xffb")"},
        {"truncated sequence", "\xe2\x82", R"("\xe2\x82")"},
        {"overlong form", "\xc0\xaf", R"("\xc0\xaf")"},
        {"encoded surrogate", "\xed\xa0\x80", R"("\xed\xa0\x80")"},
        {"empty", "", R"("")"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh string per row keeps earlier output out of the comparison, as the function
        // writes into the string it is handed.
        std::string out;
        store::write_quoted_text(out, c.text);
        EXPECT_EQ(out, c.quoted);
    }
}

// A message may contain line breaks, but its printed form must not, so that one error stays one
// line of output.
TEST(QuotedText, FormStaysOnOneLine) {
    const auto form =
        store::debugging_form(ObservationStoreError{ObservationStoreError::Codec{"line one\nline two\r\n"}});
    // Looks for a real newline character; the expected form below contains a backslash followed by
    // the letter n instead.
    EXPECT_EQ(form.find('\n'), std::string::npos);
    EXPECT_EQ(form, R"(Codec("line one\nline two\r\n"))");
}

}  // namespace
