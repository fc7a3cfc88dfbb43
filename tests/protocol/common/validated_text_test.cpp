/*
 * Tests the text types that refuse blank input, from the white space check up to whole records.
 * has_non_whitespace decides what is blank, make applies it and names the kind of text in its
 * error, and the JSON readers report the same refusal whether they start from a value, buffered
 * content, a stream or text. The last test shows where an enclosing record places that refusal.
 */
#include "protocol/common/validated_text.h"

#include <cstdio>
#include <sstream>

#include <gtest/gtest.h>

#include "protocol/envelope/command_envelope.h"

namespace {

// The UTF-8 form of one code point, by way of the JSON reader's escapes.
std::string utf8(char32_t cp) {
    // The longest form is a surrogate pair: two quotes, two escapes of six characters and the
    // terminating NUL, 15 in all.
    char escape[16];
    if (cp < 0x10000) {
        std::snprintf(escape, sizeof escape, "\"\\u%04x\"", static_cast<unsigned>(cp));
    } else {
        // Code points above 0xFFFF need two escapes. For 0x1F600, v is 0xF600; its upper bits give
        // 0xD800 + 0x3D = 0xD83D and its low ten bits 0xDC00 + 0x200 = 0xDE00.
        const char32_t v = cp - 0x10000;
        std::snprintf(escape, sizeof escape, "\"\\u%04x\\u%04x\"", static_cast<unsigned>(0xD800 + (v >> 10)),
                      static_cast<unsigned>(0xDC00 + (v & 0x3FF)));
    }
    return *codec::parse_json(escape)->as_string();
}

TEST(ValidatedText, EveryWhiteSpaceCodePointAloneIsBlank) {
    const char32_t white[] = {0x09,   0x0A,   0x0B,   0x0C,   0x0D,   0x20,   0x85,   0xA0,   0x1680,
                              0x2000, 0x2001, 0x2002, 0x2003, 0x2004, 0x2005, 0x2006, 0x2007, 0x2008,
                              0x2009, 0x200A, 0x2028, 0x2029, 0x202F, 0x205F, 0x3000};
    // Catches an entry dropped from or added to the table by accident.
    static_assert(std::size(white) == 25);
    // Collects the whole table into one string, so that a run of mixed white space is tested as
    // well as each code point alone.
    std::string all;
    for (char32_t cp : white) {
        EXPECT_FALSE(has_non_whitespace(utf8(cp))) << std::hex << static_cast<unsigned>(cp);
        all += utf8(cp);
    }
    EXPECT_FALSE(has_non_whitespace(all));
    EXPECT_FALSE(has_non_whitespace(""));
}

TEST(ValidatedText, NeighboursOfWhiteSpaceCountAsVisible) {
    // Several of these sit right beside a white space range, where a bound that is off by one
    // would show: 0x08 before 0x09, 0x0E after 0x0D, 0x200B after 0x200A, 0x2030 after 0x202F.
    // Looking invisible is not enough to count as white space.
    for (char32_t cp : {char32_t(0x08), char32_t(0x0E), char32_t(0x200B), char32_t(0x180E), char32_t(0xFEFF),
                        char32_t(0x1F600), char32_t(0x2030)}) {
        EXPECT_TRUE(has_non_whitespace(utf8(cp))) << std::hex << static_cast<unsigned>(cp);
    }
    EXPECT_TRUE(has_non_whitespace("\xff"));  // not UTF-8, still not white space
}

TEST(ValidatedText, MakeKeepsTextByteForByteAndReportsItsKind) {
    auto id = Identifier::make(" a ");
    ASSERT_TRUE(id);
    // The outer spaces stay: make judges the text but does not trim it.
    EXPECT_EQ(id->text(), " a ");
    EXPECT_EQ(codec::write_json_text(*id), "\" a \"");

    struct Case {
        std::expected<std::string, ValidationError> made;
        std::string printed;
    };
    // Each kind's make returns a different type; this turns them all into one result type so that
    // a single table can hold them.
    auto text_of = [](auto r) -> std::expected<std::string, ValidationError> {
        if (!r) return std::unexpected(r.error());
        return r->text();
    };
    const Case cases[] = {
        {text_of(Identifier::make("")), "identifier: must not be empty"},
        {text_of(Identifier::make("   ")), "identifier: must not be empty"},
        {text_of(OrderingToken::make("\t")), "ordering_token: must not be empty"},
        {text_of(SourceId::make("\n")), "source_id: must not be empty"},
        {text_of(Timestamp::make(" ")), "timestamp: must not be empty"},
        {text_of(OpaqueExtensionData::make("")), "opaque_extension_data: must not be empty"},
    };
    for (const auto& c : cases) {
        ASSERT_FALSE(c.made);
        EXPECT_EQ(c.made.error().to_string(), c.printed);
        EXPECT_EQ(c.made.error().message, "must not be empty");
        std::ostringstream shown;
        shown << c.made.error();
        EXPECT_EQ(shown.str(), c.printed);
    }
    // A timestamp only has to be non-blank; its format is not checked.
    EXPECT_TRUE(Timestamp::make("yesterday"));
    std::ostringstream displayed;
    displayed << *Identifier::make("legend \"a\"");
    // Streaming gives the bare text, with no added quotes or escapes, unlike the JSON and
    // debugging forms.
    EXPECT_EQ(displayed.str(), "legend \"a\"");
    EXPECT_TRUE(Identifier::make(std::string(20000, 'x')));
}

TEST(ValidatedText, ReadsFromEveryForm) {
    struct Case {
        const char* name;
        std::string json;
        std::string error;  // empty: accepted
    };
    const Case cases[] = {
        {"plain", R"("abc")", ""},
        {"zero width space", R"("\u200b")", ""},
        {"byte order mark", R"("\ufeff")", ""},
        {"empty", R"("")", "identifier: must not be empty"},
        {"spaces", R"("   ")", "identifier: must not be empty"},
        {"escaped controls", R"("\t\r\n")", "identifier: must not be empty"},
        {"escaped unicode spaces", R"("\u00a0\u2003\u3000\u0085")", "identifier: must not be empty"},
        {"number", "5", "invalid type: integer `5`, expected a string"},
        {"boolean", "true", "invalid type: boolean `true`, expected a string"},
        {"null", "null", "invalid type: null, expected a string"},
        {"array", "[]", "invalid type: sequence, expected a string"},
        {"object", "{}", "invalid type: map, expected a string"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto value = codec::parse_json(c.json);
        ASSERT_TRUE(value);
        auto from_value = read_identifier_from_json_value(*value);
        // Passes a copy of the parsed value, leaving the original as it was.
        auto from_content = read_identifier_from_buffered_content(codec::Content::from_value(codec::JsonValue(*value)));
        std::istringstream stream(c.json);
        auto from_stream = read_identifier_from_json_stream(stream);
        auto from_text = read_identifier_from_json_text(c.json);
        if (c.error.empty()) {
            ASSERT_TRUE(from_value);
            ASSERT_TRUE(from_content);
            ASSERT_TRUE(from_stream);
            ASSERT_TRUE(from_text);
            EXPECT_EQ(*from_text, *from_value);
            EXPECT_EQ(*from_text, *from_content);
            EXPECT_EQ(*from_text, *from_stream);
        } else {
            ASSERT_FALSE(from_value);
            EXPECT_EQ(from_value.error().to_string(), c.error);
            ASSERT_FALSE(from_content);
            EXPECT_EQ(from_content.error().to_string(), c.error);
            ASSERT_FALSE(from_text);
            // The text and stream readers are compared by message alone, since an error read from
            // text can also carry a line and column, as the next test shows.
            EXPECT_EQ(from_text.error().message, c.error);
            ASSERT_FALSE(from_stream);
            EXPECT_EQ(from_stream.error().message, c.error);
        }
    }
    // Blank JSON text is not a blank string: there is no value at all, so the parser's own error
    // comes back and not the timestamp's.
    auto eof = read_timestamp_from_json_text("  ");
    ASSERT_FALSE(eof);
    EXPECT_EQ(eof.error().message, "EOF while parsing a value");
}

TEST(ValidatedText, TheEnclosingRecordPlacesTheRefusal) {
    auto text = read_trace_context(R"({"trace_id":" "})");
    ASSERT_FALSE(text);
    // Column 16 is the closing brace, one past the blank string, because that string is the last
    // member.
    EXPECT_EQ(text.error().to_string(), "identifier: must not be empty at line 1 column 16");

    auto value = codec::parse_json(R"({"trace_id":" "})");
    ASSERT_TRUE(value);
    auto from_value = codec::read_json_value<TraceContext>(*value);
    ASSERT_FALSE(from_value);
    // A parsed value has no text positions, so the same refusal comes without line and column.
    EXPECT_EQ(from_value.error().to_string(), "identifier: must not be empty");

    auto envelope = read_command_envelope(
        R"({"command_id":"  ","command_kind":{"category":"inspection","intent":""},"trace_context":{"trace_id":"t"}})");
    ASSERT_FALSE(envelope);
    // Here a comma follows the blank string, and the position is its closing quote, column 18.
    EXPECT_EQ(envelope.error().to_string(), "identifier: must not be empty at line 1 column 18");
}

}  // namespace
