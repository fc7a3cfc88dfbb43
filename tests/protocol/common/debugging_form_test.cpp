/*
 * Pins the exact text that debugging_form and debugging::append_value give for errors,
 * identifiers, strings, paths and optional counts. The two differ in how they deliver it:
 * debugging_form returns a string, while append_value adds to a buffer the caller owns. The last
 * test takes an error on to startup_failure_report and to report_startup_failure, which ends the
 * process and is therefore run as a death test.
 */
#include "protocol/sample_stream/sample_stream_error.h"
#include "protocol/event_stream/event_stream_error.h"

#include <gtest/gtest.h>

namespace {

// Dereferences the result unchecked, so the text must hold at least one character that is not
// white space.
Identifier id(std::string_view text) { return *Identifier::make(text); }

TEST(DebuggingForm, ExamplesOfTheDeclaredForms) {
    using S = SampleStreamError;
    using E = EventStreamError;
    struct Case {
        const char* name;
        // Computed while the table is built, so the loop below only compares strings.
        std::string form;
        std::string expected;
    };
    // Eight-bit fields must print as numbers, not characters: 0xA5 gives 165. Nested errors keep
    // their own form inside the outer braces.
    const Case cases[] = {
        {"unit variant", debugging_form(S{S::EmptyChannels{}}), "EmptyChannels"},
        {"unit variants of other types",
         debugging_form(E{E::TruncatedVarint{}}) + " " + debugging_form(S{S::OffsetOverflow{}}) + " " +
             debugging_form(HexDecodeError{HexDecodeError::OddLength{3}}),
         "TruncatedVarint OffsetOverflow OddLength { len: 3 }"},
        {"named fields", debugging_form(S{S::PartialFrame{10, 12}}),
         "PartialFrame { frame_bytes: 10, frame_size: 12 }"},
        {"unnamed text", debugging_form(S{S::DescriptorCodec{"bad \"json\""}}), R"(DescriptorCodec("bad \"json\""))"},
        {"eight-bit fields", debugging_form(S{S::InvalidServiceInverse{4, 0xA5, 7}}),
         "InvalidServiceInverse { frame_index: 4, service: 165, inverse: 7 }"},
        {"three fields with identifier",
         debugging_form(S{S::InvalidChannelDisplayMetadata{id("temp"), "unit", "empty"}}),
         R"(InvalidChannelDisplayMetadata { channel_id: Identifier("temp"), field: "unit", reason: "empty" })"},
        {"nested",
         debugging_form(E{E::ProtocolAdmissionInvalidHex{HexDecodeError{HexDecodeError::NonHexCharacter{5}}}}),
         "ProtocolAdmissionInvalidHex { reason: NonHexCharacter { position: 5 } }"},
        {"fixed text field", debugging_form(E{E::DescriptorIndexOutOfRange{"sources", 9, 4}}),
         R"(DescriptorIndexOutOfRange { table: "sources", index: 9, max_exclusive: 4 })"},
        {"sixteen-bit field", debugging_form(E{E::InvalidFormat{"ev", 2}}),
         R"(InvalidFormat { format_id: "ev", format_version: 2 })"},
        {"validation error", debugging_form(Identifier::error()),
         R"(ValidationError { field: "identifier", message: "must not be empty" })"},
        {"empty identifier", debugging_form(Identifier{}), R"(Identifier(""))"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.form, c.expected) << c.name;
}

TEST(DebuggingForm, TextEscapes) {
    struct Case {
        const char* name;
        std::string text;
        std::string printed;
    };
    const Case cases[] = {
        {"empty", "", R"("")"},
        {"quotes", "it's \"x\"", R"("it's \"x\"")"},
        {"backslash", "a\\b", R"("a\\b")"},
        {"controls", std::string("l\n\t\r", 4) + std::string(1, '\0') + "\x01\x7f", R"("l\n\t\r\0\u{1}\u{7f}")"},
        {"combining mark after a letter", "e\xCC\x81", R"("e\u{301}")"},
        {"no-break and ideographic space", "\xC2\xA0|\xE3\x80\x80", R"("\u{a0}|\u{3000}")"},
        {"line separator and format", "\xE2\x80\xA8\xE2\x80\x8B", R"("\u{2028}\u{200b}")"},
        {"private use", "\xEE\x80\x80", R"("\u{e000}")"},
        {"printable non-ASCII", "\xC3\xA9\xE6\x97\xA5\xF0\x9F\x98\x80", "\"\xC3\xA9\xE6\x97\xA5\xF0\x9F\x98\x80\""},
        {"bytes that are not UTF-8",
         "a\xFF"
         "b",
         R"("a\xffb")"},
    };
    for (const auto& c : cases) {
        // Fresh for each case, since append_value does not clear what is already there.
        std::string out;
        debugging::append_value(out, c.text);
        EXPECT_EQ(out, c.printed) << c.name;
    }
    // An identifier's text gets the same escapes inside its wrapper; the newline is allowed
    // because other characters are visible.
    EXPECT_EQ(debugging_form(id("say \"hi\"\n")), R"(Identifier("say \"hi\"\n"))");
    std::string path;
    debugging::append_value(path, std::filesystem::path("C:\\data\\records.json"));
    EXPECT_EQ(path, R"("C:\\data\\records.json")");
}

TEST(DebuggingForm, OptionalCountsAndWithoutBraces) {
    std::string out;
    debugging::append_value(out, std::optional<std::uint64_t>{});
    out += ' ';
    // Goes into the same buffer after the space, so the result also shows that earlier text is
    // kept.
    debugging::append_value(out, std::optional<std::uint64_t>{7});
    EXPECT_EQ(out, "None Some(7)");
}

TEST(StartupFailure, ReportsTheDebuggingFormAndExitStatus) {
    const std::expected<void, SampleStreamError> failed =
        std::unexpected(SampleStreamError{SampleStreamError::EmptyChannels{}});
    EXPECT_EQ(startup_failure_report(failed.error()), "Error: EmptyChannels\n");
    EXPECT_EXIT(report_startup_failure(failed), testing::ExitedWithCode(1), "^Error: EmptyChannels\n$");
    // Success must end the process too, with status 0 and nothing on stderr: EXPECT_EXIT fails if
    // the statement returns.
    EXPECT_EXIT(report_startup_failure(std::expected<void, SampleStreamError>{}), testing::ExitedWithCode(0), "^$");
}

}  // namespace
