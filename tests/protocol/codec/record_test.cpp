// Records through the three sources: key matching and the two policies,
// repeated and missing keys, the sequence form, defaults, lists, checks and
// where the text reader places each error.

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "protocol/codec/codec.h"
#include "tests/protocol/codec/fixtures.h"

namespace {

using namespace codec_fixture;

// Each row holds a name, the JSON text and three outcomes: from the text reader, from a value tree
// and from content, in that order. The text reader adds a line and column to its errors here; the
// other two report the bare message. A dash marks the sources that cannot be tried because the
// text is not valid JSON and no tree or content can be built from it.
TEST(RecordKeys, RefusingRecordWithTwoKeys) {
    // The refusal comes as soon as the key has been read, so its column is that of the key's
    // closing quote. In {"min":1,"max":2,"unit":"V"} the key "unit" fills columns 18 to 23, hence
    // column 23. That is also why the malformed literal after "unit" is never reached in the row
    // that ends in nul.
    const std::string unit = "unknown field `unit`, expected `min` or `max`";
    expect_sources<DisplayRange>({
        {"both keys", "{\"min\":1,\"max\":2}", "ok", "ok", "ok"},
        {"both keys, white space", " { \"max\" : 2 ,\n \"min\" : 1 } ", "ok", "ok", "ok"},
        {"escaped key", "{\"m\\u0069n\":1,\"max\":2}", "ok", "ok", "ok"},
        {"undeclared key beside both", "{\"min\":1,\"max\":2,\"unit\":\"V\"}", unit + " at line 1 column 23", unit,
         unit},
        {"undeclared key fails before its value", "{\"unit\":nul", unit + " at line 1 column 7", "-", "-"},
        {"case counts", "{\"Min\":1,\"max\":2}", "unknown field `Min`, expected `min` or `max` at line 1 column 6",
         "unknown field `Min`, expected `min` or `max`", "unknown field `Min`, expected `min` or `max`"},
        {"trailing space in key", "{\"min \":1}", "unknown field `min `, expected `min` or `max` at line 1 column 7",
         "unknown field `min `, expected `min` or `max`", "unknown field `min `, expected `min` or `max`"},
        {"prefix of a key", "{\"mi\":1}", "unknown field `mi`, expected `min` or `max` at line 1 column 5",
         "unknown field `mi`, expected `min` or `max`", "unknown field `mi`, expected `min` or `max`"},
        {"empty key", "{\"\":1}", "unknown field ``, expected `min` or `max` at line 1 column 3",
         "unknown field ``, expected `min` or `max`", "unknown field ``, expected `min` or `max`"},
        // Text and content meet keys in document order, a value tree in byte order.
        {"first undeclared key", "{\"zeta\":1,\"alpha\":2}",
         "unknown field `zeta`, expected `min` or `max` at line 1 column 7",
         "unknown field `alpha`, expected `min` or `max`", "unknown field `zeta`, expected `min` or `max`"},
        {"repeated key", "{\"min\":1,\"min\":1,\"max\":2}", "duplicate field `min` at line 1 column 14", "ok",
         "duplicate field `min`"},
        {"missing key", "{\"max\":2}", "missing field `min` at line 1 column 9", "missing field `min`",
         "missing field `min`"},
        {"missing key, closing brace on the next line", "{\"max\":2\n}", "missing field `min` at line 2 column 1",
         "missing field `min`", "missing field `min`"},
        // A value tree reports a fault in key order before any missing key.
        {"fault beats missing key", "{\"min\":\"a\"}", "invalid type: string \"a\", expected f64 at line 1 column 10",
         "invalid type: string \"a\", expected f64", "invalid type: string \"a\", expected f64"},
        {"found text is quoted with escapes", "{\"min\":\"a\\\"b\\\\c\\td\\ne\"}",
         "invalid type: string \"a\\\"b\\\\c\\td\\ne\", expected f64 at line 1 column 22",
         "invalid type: string \"a\\\"b\\\\c\\td\\ne\", expected f64",
         "invalid type: string \"a\\\"b\\\\c\\td\\ne\", expected f64"},
        {"null", "null", "invalid type: null, expected struct ProtocolSampleStreamDisplayRange at line 1 column 4",
         "invalid type: null, expected struct ProtocolSampleStreamDisplayRange",
         "invalid type: null, expected struct ProtocolSampleStreamDisplayRange"},
        {"string", "\"x\"",
         "invalid type: string \"x\", expected struct ProtocolSampleStreamDisplayRange at line 1 column 3",
         "invalid type: string \"x\", expected struct ProtocolSampleStreamDisplayRange",
         "invalid type: string \"x\", expected struct ProtocolSampleStreamDisplayRange"},
        {"number", "1.5",
         "invalid type: floating point `1.5`, expected struct ProtocolSampleStreamDisplayRange at line 1 column 3",
         "invalid type: floating point `1.5`, expected struct ProtocolSampleStreamDisplayRange",
         "invalid type: floating point `1.5`, expected struct ProtocolSampleStreamDisplayRange"},
    });
}

// A record with no members still accepts both of its forms, {} and []. The refusal has wording of
// its own, since there is no key to list as expected.
TEST(RecordKeys, RecordsWithoutKeys) {
    // With one element too many, the three sources word the error differently. The text reader
    // sees an element where the closing bracket should be and does not count further, while the
    // other two know the full length and report it.
    expect_sources<NoFieldsRejecting>({
        {"empty object", "{}", "ok", "ok", "ok"},
        {"empty array", "[]", "ok", "ok", "ok"},
        {"any key", "{\"x\":1}", "unknown field `x`, there are no fields at line 1 column 4",
         "unknown field `x`, there are no fields", "unknown field `x`, there are no fields"},
        {"one element", "[1]", "trailing characters at line 1 column ?",
         "invalid length 1, expected fewer elements in array", "invalid length 1, expected 0 elements in sequence"},
    });
    // This record ignores keys instead of refusing them. The key x comes twice on purpose: repeats
    // are refused for declared keys, so a repeated key that is merely skipped must pass, whatever
    // its value nests.
    expect_sources<NoFieldsSkipping>({
        {"any keys", "{\"x\":1,\"y\":{\"z\":[null,{\"w\":true}]},\"x\":2}", "ok", "ok", "ok"},
    });
}

// The wording depends on how many keys are declared: two are joined by "or", while three follow
// "expected one of", in declaration order.
TEST(RecordKeys, RefusalListsTheDeclaredKeys) {
    const std::string mode = "unknown field `mode`, expected one of `runtime_session_id`, `project_id`, `update`";
    // When several keys are missing, the first in declaration order is named, so {} reports
    // runtime_session_id alone. The last row shows that giving the later keys does not change
    // that, even with a nested record among them.
    expect_sources<ReportPreparation>({
        {"undeclared key", "{\"mode\":1}", mode + " at line 1 column 7", mode, mode},
        {"empty object", "{}", "missing field `runtime_session_id` at line 1 column 2",
         "missing field `runtime_session_id`", "missing field `runtime_session_id`"},
        {"only the last two keys",
         "{\"project_id\":\"p\",\"update\":{\"kind\":\"begin\",\"reporter\":\"r\",\"message\":\"m\"}}",
         "missing field `runtime_session_id` at line 1 column ?", "missing field `runtime_session_id`",
         "missing field `runtime_session_id`"},
    });
    // A record with a single declared key is the smallest one that still has to match a key, and
    // it must read the same from all three sources.
    expect_sources<ReplayIdentity>({
        {"one key", "{\"replay_id\":\"r\"}", "ok", "ok", "ok"},
    });
}

// ObjectRef skips keys it does not declare. A skipped value is not stored, but the text reader
// must still walk through it to find where it ends, so malformed JSON inside it fails the whole
// read. The repeated key "a" passes, first as null and then as a string, because undeclared keys
// are not tracked for repeats.
TEST(RecordKeys, SkippedValuesAreOnlyReadThrough) {
    expect_sources<ObjectRef>({
        {"undeclared keys of every kind",
         "{\"a\":null,\"object_type\":\"t\",\"b\":5,\"c\":{\"d\":[1,{\"e\":[]}]},\"object_id\":\"i\",\"a\":\"again\"}",
         "ok", "ok", "ok"},
        {"malformed skipped value", "{\"x\":[1,],\"object_type\":\"t\",\"object_id\":\"i\"}",
         "trailing comma at line 1 column ?", "-", "-"},
        {"misspelt literal in skipped value", "{\"x\":nul,\"object_type\":\"t\",\"object_id\":\"i\"}",
         "expected ident at line 1 column ?", "-", "-"},
    });
    // The skipped object has an object_id of its own. It must neither fill the outer member nor
    // make the later object_id count as a repeat, so the result has to hold "i" and not "no".
    auto r =
        codec::read_json_text<ObjectRef>("{\"x\":{\"object_id\":\"no\"},\"object_type\":\"t\",\"object_id\":\"i\"}");
    // The fatal form stops the test here on a failed read, because the next check dereferences the
    // result.
    ASSERT_TRUE(r);
    EXPECT_EQ(*r, (ObjectRef{"t", "i"}));
}

// The lengths run from 0 to 40 so that keys shorter than a word, keys that fill whole words and
// keys with bytes left over are all compared. Length 0 matters too: two empty keys are equal, and
// an empty key differs from "x".
TEST(RecordKeys, ByteComparisonOfEveryLength) {
    // Keys are compared a word at a time; a difference in any byte of any
    // length must still tell them apart.
    for (std::size_t n = 0; n <= 40; ++n) {
        // The fill letter is only a placeholder, since the loop below overwrites every byte.
        std::string a(n, 'k');
        // The letters cycle through the alphabet, so neighbouring bytes differ and a comparison
        // that looked at the wrong offset would show up. Index 26 starts again at 'a'.
        for (std::size_t i = 0; i < n; ++i) a[i] = static_cast<char>('a' + i % 26);
        // The copy has a buffer of its own, so equality has to come from the bytes and not from a
        // shared address.
        EXPECT_TRUE(codec::RecordDesc::same_key(a, std::string(a))) << n;
        // Here the first key is a proper prefix of the second, so every shared byte matches and
        // only the length can tell them apart.
        EXPECT_FALSE(codec::RecordDesc::same_key(a, a + "x")) << n;
        // One byte is changed at a time, so each position has to be decisive by itself; for length
        // 0 the loop does not run.
        for (std::size_t i = 0; i < n; ++i) {
            std::string b = a;
            // Flipping bit 0x20 turns 'a' (0x61) into 'A' (0x41). The keys then differ by a single
            // bit, and by case alone, which must still count as different.
            b[i] = static_cast<char>(b[i] ^ 0x20);
            EXPECT_FALSE(codec::RecordDesc::same_key(a, b)) << n << " at " << i;
        }
    }
}

// A record can also be given as an array whose elements follow the declaration order. A short
// array is found at its closing bracket, so ["t"] reports length 1 at column 5. A wrong element is
// placed where that element ends: in ["t",1] the number stands at column 6.
TEST(RecordSequenceForm, ElementsInDeclarationOrder) {
    // An array that is too long is worded by each source in its own way. Text stops at the first
    // surplus element and reports trailing characters; a value tree and content report the length
    // 3. A comma before the closing bracket is a syntax error, so it has an outcome for text
    // alone.
    expect_sources<ObjectRef>({
        {"two elements", "[\"t\",\"i\"]", "ok", "ok", "ok"},
        {"one element", "[\"t\"]",
         "invalid length 1, expected struct ObjectReference with 2 elements at line 1 column 5",
         "invalid length 1, expected struct ObjectReference with 2 elements",
         "invalid length 1, expected struct ObjectReference with 2 elements"},
        {"empty", "[]", "invalid length 0, expected struct ObjectReference with 2 elements at line 1 column 2",
         "invalid length 0, expected struct ObjectReference with 2 elements",
         "invalid length 0, expected struct ObjectReference with 2 elements"},
        {"three elements", "[\"t\",\"i\",\"x\"]", "trailing characters at line 1 column ?",
         "invalid length 3, expected fewer elements in array", "invalid length 3, expected 2 elements in sequence"},
        {"comma before the end", "[\"t\",\"i\",]", "trailing comma at line 1 column ?", "-", "-"},
        {"text ends", "[\"t\",\"i\"", "EOF while parsing a list at line 1 column ?", "-", "-"},
        {"wrong element kind", "[\"t\",1]", "invalid type: integer `1`, expected a string at line 1 column 6",
         "invalid type: integer `1`, expected a string", "invalid type: integer `1`, expected a string"},
    });
    // With one declared member the message must use the singular "1 element".
    expect_sources<ReplayIdentity>({
        {"empty", "[]",
         "invalid length 0, expected struct ProtocolObservationReplayIdentity with 1 element at line 1 column 2",
         "invalid length 0, expected struct ProtocolObservationReplayIdentity with 1 element",
         "invalid length 0, expected struct ProtocolObservationReplayIdentity with 1 element"},
    });
    // An optional member still needs its element.
    expect_sources<SeverityHolder>({
        {"optional element present as null", "[\"info\",null]", "ok", "ok", "ok"},
        {"optional element left out", "[\"info\"]",
         "invalid length 1, expected struct ProtocolObservationPresentationHint with 2 elements at line 1 column 8",
         "invalid length 1, expected struct ProtocolObservationPresentationHint with 2 elements",
         "invalid length 1, expected struct ProtocolObservationPresentationHint with 2 elements"},
    });
}

// ViewLike declares view_id, width, tags and count in that order; width and tags have defaults,
// while view_id and count are required. When the array ends early, width and tags are filled from
// their defaults and the read fails at count.
TEST(RecordSequenceForm, DefaultedMembersMayEndTheArray) {
    // The count is the position of the first member without a default.
    const std::string short_at_3 = "invalid length 3, expected struct ProtocolSampleStreamView with 4 elements";
    // For ["v"] the reader takes view_id, uses the defaults at positions 1 and 2, and stops at
    // position 3, so it reports length 3 although the text holds one element. ["v",3] gives the
    // same count, because position 3 is again the first gap without a default. An empty array
    // fails at position 0.
    expect_sources<ViewLike>({
        {"all elements", "[\"v\",1,[\"a\"],2]", "ok", "ok", "ok"},
        {"ends before defaulted members", "[\"v\"]", short_at_3 + " at line 1 column 5", short_at_3, short_at_3},
        {"ends after a defaulted member", "[\"v\",3]", short_at_3 + " at line 1 column 7", short_at_3, short_at_3},
        {"empty", "[]", "invalid length 0, expected struct ProtocolSampleStreamView with 4 elements at line 1 column 2",
         "invalid length 0, expected struct ProtocolSampleStreamView with 4 elements",
         "invalid length 0, expected struct ProtocolSampleStreamView with 4 elements"},
        {"object without defaulted keys", "{\"view_id\":\"v\",\"count\":1}", "ok", "ok", "ok"},
        {"object without a required key", "{\"view_id\":\"v\"}", "missing field `count` at line 1 column 15",
         "missing field `count`", "missing field `count`"},
    });
    // In object form the defaulted members may simply be left out.
    auto view = codec::read_json_text<ViewLike>("{\"view_id\":\"v\",\"count\":1}");
    ASSERT_TRUE(view);
    // The value 7 is the default width, not a number from the text, and the default for tags is an
    // empty list. A reader that zeroed absent members would fail here.
    EXPECT_EQ(view->width, 7u);
    EXPECT_TRUE(view->tags.empty());
}

// An optional member may be null or absent in object form, and both give an empty optional.
TEST(RecordMembers, OptionalMembers) {
    // Whether a key has been seen is kept apart from whether it gave a value. A null therefore
    // counts as the first use, and a second "fallback" is refused at its closing quote, column 45.
    // The value tree holds one entry for the key and passes. A value that begins with n must go on
    // to spell null: a wrong byte gives "expected ident", and running out of text gives an EOF
    // error.
    expect_sources<SeverityHolder>({
        {"null is none", "{\"severity\":\"info\",\"fallback\":null}", "ok", "ok", "ok"},
        {"misspelt null", "{\"severity\":\"info\",\"fallback\":nul}", "expected ident at line 1 column ?", "-", "-"},
        {"text ends in null", "{\"severity\":\"info\",\"fallback\":nu", "EOF while parsing a value at line 1 column ?",
         "-", "-"},
        {"present", "{\"severity\":\"info\",\"fallback\":\"error\"}", "ok", "ok", "ok"},
        {"repeated after null", "{\"severity\":\"info\",\"fallback\":null,\"fallback\":\"error\"}",
         "duplicate field `fallback` at line 1 column 45", "ok", "duplicate field `fallback`"},
    });
    // Reading the outcome alone cannot show what was stored, so the absent and present cases are
    // read once more and their members checked.
    auto absent = codec::read_json_text<SeverityHolder>("{\"severity\":\"warning\"}");
    ASSERT_TRUE(absent);
    EXPECT_EQ(absent->severity, Severity::warning);
    EXPECT_FALSE(absent->fallback.has_value());
    auto present = codec::read_json_text<SeverityHolder>("{\"severity\":\"info\",\"fallback\":\"error\"}");
    ASSERT_TRUE(present);
    // Comparing the optional with a plain value also requires that it holds one, so no separate
    // has_value check is needed.
    EXPECT_EQ(present->fallback, Severity::error);
}

// Each list may be left out, which lets a row test one list by itself. An element's error passes
// through the list unchanged, with the position at which the element failed.
TEST(RecordMembers, Lists) {
    // Scalars are read before they are refused, so the column is that of their last byte: -1 ends
    // at column 14 and 1.5 at column 15. An object where a list belongs is recognised by its brace
    // before the brace is taken, so the column is 8, that of the colon before it. For the bounds,
    // 18446744073709551615 is the largest u64, and 4294967296 is one more than the largest u32.
    expect_sources<Lists>({
        {"empty lists", "{\"indexes\":[],\"tags\":[],\"refs\":[],\"severities\":[]}", "ok", "ok", "ok"},
        {"u64 bounds", "{\"indexes\":[0,18446744073709551615]}", "ok", "ok", "ok"},
        {"comma before the end", "{\"indexes\":[1,]}", "trailing comma at line 1 column ?", "-", "-"},
        {"missing comma", "{\"indexes\":[1 2]}", "expected `,` or `]` at line 1 column ?", "-", "-"},
        {"text ends after comma", "{\"indexes\":[1,", "EOF while parsing a value at line 1 column ?", "-", "-"},
        {"negative element", "{\"indexes\":[-1]}", "invalid value: integer `-1`, expected u64 at line 1 column 14",
         "invalid value: integer `-1`, expected u64", "invalid value: integer `-1`, expected u64"},
        {"float element", "{\"indexes\":[1.5]}", "invalid type: floating point `1.5`, expected u64 at line 1 column 15",
         "invalid type: floating point `1.5`, expected u64", "invalid type: floating point `1.5`, expected u64"},
        {"null list", "{\"tags\":null}", "invalid type: null, expected a sequence at line 1 column 12",
         "invalid type: null, expected a sequence", "invalid type: null, expected a sequence"},
        {"object for a list", "{\"tags\":{}}", "invalid type: map, expected a sequence at line 1 column 8",
         "invalid type: map, expected a sequence", "invalid type: map, expected a sequence"},
        {"records in both forms", "{\"refs\":[{\"object_type\":\"t\",\"object_id\":\"i\"},[\"t\",\"i\"]]}", "ok", "ok",
         "ok"},
        {"third element fails", "{\"refs\":[[\"t\",\"i\"],[\"t\",\"i\"],[\"t\"]]}",
         "invalid length 1, expected struct ObjectReference with 2 elements at line 1 column 34",
         "invalid length 1, expected struct ObjectReference with 2 elements",
         "invalid length 1, expected struct ObjectReference with 2 elements"},
        {"undeclared enumeration name", "{\"severities\":[\"info\",\"bogus\"]}",
         "unknown variant `bogus`, expected one of `info`, `attention`, `warning`, `error` at line 1 column 29",
         "unknown variant `bogus`, expected one of `info`, `attention`, `warning`, `error`",
         "unknown variant `bogus`, expected one of `info`, `attention`, `warning`, `error`"},
        {"optional list as null", "{\"numbers\":null}", "ok", "ok", "ok"},
        {"u32 element out of range", "{\"numbers\":[4294967296]}",
         "invalid value: integer `4294967296`, expected u32 at line 1 column 22",
         "invalid value: integer `4294967296`, expected u32", "invalid value: integer `4294967296`, expected u32"},
    });
    // A list keeps repeated and empty strings in the order given. The largest u64 must come back
    // exactly; passing through a double would round it up to 18446744073709551616.
    auto lists = codec::read_json_text<Lists>("{\"tags\":[\"a\",\"a\",\"\"],\"indexes\":[0,18446744073709551615]}");
    ASSERT_TRUE(lists);
    EXPECT_EQ(lists->tags, (std::vector<std::string>{"a", "a", ""}));
    EXPECT_EQ(lists->indexes, (std::vector<std::uint64_t>{0, 18446744073709551615ull}));
}

// Booleans are not converted from other kinds: neither the number 1 nor the string "true" is
// accepted. Each source is tried with a different fault, and only the text outcomes have a
// position. The text "tru" matches as far as it goes, so it is reported as ended text and not as a
// misspelt literal.
TEST(RecordMembers, BooleansFromEverySource) {
    EXPECT_EQ(through_value<bool>("1"), "invalid type: integer `1`, expected a boolean");
    EXPECT_EQ(through_content<bool>("\"true\""), "invalid type: string \"true\", expected a boolean");
    EXPECT_EQ(through_text<bool>("null"), "invalid type: null, expected a boolean at line 1 column 4");
    EXPECT_EQ(through_text<bool>("tru"), "EOF while parsing a value at line 1 column 3");
    // The other lines compare outcomes as text; this one checks the value that was read.
    EXPECT_EQ(codec::read_json_value<bool>(codec::JsonValue(true)).value(), true);
}

// A fixed array must have exactly its declared length, and the unit check runs only on an array
// that was read whole. The member itself may be null.
TEST(RecordMembers, FixedArraysAndMemberChecks) {
    // The check's message carries no position of its own, so the expected column depends on what
    // follows the array in the record.
    const std::string quaternion = "body_from_model must be a finite unit quaternion in xyzw order";
    // The first three elements are 0, so the quaternion's length is simply the fourth: 1.00004 is
    // within the tolerance and 1.0001 is beyond it. When a comma follows, the error is placed at
    // the array's bracket, column 33. As the last member, the array ends at column 39 and the
    // error lands on the record's closing brace, column 40.
    expect_sources<Quaternion>({
        {"unit quaternion", "{\"body_from_model\":[0,0,0,1],\"name\":\"a\"}", "ok", "ok", "ok"},
        {"within the tolerance", "{\"body_from_model\":[0,0,0,1.00004],\"name\":\"a\"}", "ok", "ok", "ok"},
        {"beyond the tolerance", "{\"body_from_model\":[0,0,0,1.0001],\"name\":\"a\"}",
         quaternion + " at line 1 column 33", quaternion, quaternion},
        {"not unit, last member", "{\"name\":\"a\",\"body_from_model\":[0,0,0,2]}", quaternion + " at line 1 column 40",
         quaternion, quaternion},
        {"absent", "{\"name\":\"a\",\"body_from_model\":null}", "ok", "ok", "ok"},
        {"three elements", "{\"body_from_model\":[0,0,0],\"name\":\"a\"}",
         "invalid length 3, expected an array of length 4 at line 1 column 26",
         "invalid length 3, expected an array of length 4", "invalid length 3, expected an array of length 4"},
        {"five elements", "{\"body_from_model\":[0,0,0,1,5],\"name\":\"a\"}", "trailing characters at line 1 column ?",
         "invalid length 5, expected fewer elements in array", "invalid length 5, expected 4 elements in sequence"},
        {"not an array", "{\"body_from_model\":{},\"name\":\"a\"}",
         "invalid type: map, expected an array of length 4 at line 1 column 19",
         "invalid type: map, expected an array of length 4", "invalid type: map, expected an array of length 4"},
    });
}

// An array of fixed length can also be the whole document, with elements that have a check of
// their own.
TEST(RecordMembers, TripleOfIdentifiers) {
    using Triple = std::array<Ident, 3>;
    const std::string blank = "identifier: must not be empty";
    // An object in place of the array is refused before any byte is taken, hence column 0. With
    // two elements the shortage shows at the closing bracket, column 10. With four, the text
    // reader stops at the surplus element and the other sources report the length.
    expect_sources<Triple>({
        {"three", "[\"x\", \"y\", \"z\"]", "ok", "ok", "ok"},
        {"two", "[\"x\", \"y\"]", "invalid length 2, expected an array of length 3 at line 1 column 10",
         "invalid length 2, expected an array of length 3", "invalid length 2, expected an array of length 3"},
        {"four", "[\"x\", \"y\", \"z\", \"w\"]", "trailing characters at line 1 column ?",
         "invalid length 4, expected fewer elements in array", "invalid length 4, expected 3 elements in sequence"},
        {"three then a comma", "[\"x\", \"y\", \"z\",]", "trailing comma at line 1 column ?", "-", "-"},
        {"text ends", "[\"x\", \"y\", \"z\"", "EOF while parsing a list at line 1 column ?", "-", "-"},
        // The list stands past the comma and the white space after it.
        {"blank element", "[\"x\", \" \", \"z\"]", blank + " at line 1 column 11", blank, blank},
        {"not an array", "{}", "invalid type: map, expected an array of length 3 at line 1 column 0",
         "invalid type: map, expected an array of length 3", "invalid type: map, expected an array of length 3"},
    });
}

// A blank identifier is refused by a check that does not know where it is in the text, so the
// reader around it adds the position after it has moved on to the next delimiter. Records and
// lists move on differently, and these rows fix both ways.
TEST(RecordPositions, ErrorsWithoutPositionArePlacedByTheEnclosingReader) {
    const std::string blank = "identifier: must not be empty";
    // Before a comma, a record passes the white space but does not take the comma: the blank
    // string ends at column 16, the space is 17 and the comma is 18, so the error is at 17. A list
    // takes the comma and the space after it as well, which gives column 19 in the third row. At
    // the end, both take their closing brace or bracket, columns 16 and 12.
    expect_sources<Traced>({
        // The record stands past the string, the white space and its closing brace.
        {"blank member, then the end", "{\"trace_id\":\" \"}", blank + " at line 1 column 16", blank, blank},
        {"blank member, then a comma", "{\"trace_id\":\"  \" , \"ids\":[]}", blank + " at line 1 column 17", blank,
         blank},
        // A list stands past the comma and the white space after it, or past its bracket.
        {"blank element, then a comma", "{\"ids\":[\"a\", \" \" , \"b\"]}", blank + " at line 1 column 19", blank,
         blank},
        {"blank element, then the end", "{\"ids\":[\" \"]}", blank + " at line 1 column 12", blank, blank},
        {"line counting", "{\n  \"ids\": [\n    \" \"\n  ]\n}", blank + " at line 4 column 3", blank, blank},
    });
}

// Two kinds of check are told apart here: one that runs inside the record's reader, and one that
// runs on the finished record during a conversion.
TEST(RecordPositions, RecordChecks) {
    const std::string order = "window start must not be after its end";
    // A check inside the record's reader is placed where the record closed.
    expect_sources<Window>({
        {"in order", "{\"start\":1,\"end\":5}", "ok", "ok", "ok"},
        {"out of order", "{\"start\":5,\"end\":1}", order + " at line 1 column 19", order, order},
        {"missing key before the check", "{\"start\":5}", "missing field `end` at line 1 column 11",
         "missing field `end`", "missing field `end`"},
        {"array form", "[5,1]", order + " at line 1 column 5", order, order},
    });
    // The inner record closes at column 29 and the outer one at column 31. The error must stay at
    // 29, because it already has a position and the enclosing reader must not replace it.
    expect_sources<WindowHolder>({
        {"nested record", "{\"window\":{\"start\":5,\"end\":1} }", order + " at line 1 column 29", order, order},
    });
    // A conversion after the record was read is placed by what encloses it.
    const std::string rate = "legacy sample-stream dt_us must be greater than zero";
    // Nothing encloses this document, so even the text outcome has no position.
    expect_sources<Converted>({
        {"whole document", "{\"dt_us\":0}", rate, rate, rate},
        {"whole document, sound", "{\"dt_us\":10}", "ok", "ok", "ok"},
    });
    // The same failure gets a position once something encloses it. In the record, the converted
    // object ends at column 19 and the error is placed after the space, at 20. In the list it ends
    // at column 21, and the reader goes past the space, the comma and the next space to column 24.
    expect_sources<WindowHolder>({
        {"inside a record", "{\"rate\":{\"dt_us\":0} ,\"window\":{\"start\":1,\"end\":1}}",
         rate + " at line 1 column 20", rate, rate},
        {"inside a list", "{\"rates\":[{\"dt_us\":0} , {\"dt_us\":1}]}", rate + " at line 1 column 24", rate, rate},
    });
}

// The text is read in a single pass that stops at the first error, with no earlier pass over the
// syntax. If the syntax were checked first, both inputs would report their trailing comma instead.
TEST(RecordPositions, TheFirstErrorInDocumentOrderWins) {
    // A type error is reported before a later syntax error.
    EXPECT_EQ(through_text<Lists>("{\"indexes\":[-1],\"tags\":[1,]}"),
              "invalid value: integer `-1`, expected u64 at line 1 column 14");
    // A repeated key is refused before its malformed value.
    EXPECT_EQ(through_text<DisplayRange>("{\"min\":1,\"min\":[1,]}"), "duplicate field `min` at line 1 column 14");
}

}  // namespace
