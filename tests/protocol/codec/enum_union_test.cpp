// Unit enumerations and externally tagged unions through the three sources:
// name matching, the allowed-name lists, both forms and their refusals.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "protocol/codec/codec.h"
#include "tests/protocol/codec/fixtures.h"

namespace {

using namespace codec_fixture;

// The names stand in this fixed order because the messages are compared with them spelled out in
// full.
const std::string severities = "expected one of `info`, `attention`, `warning`, `error`";

std::string unknown_severity(const std::string& name) { return "unknown variant `" + name + "`, " + severities; }

TEST(EnumerationNames, MatchingIsExact) {
    // Each row holds a label, the JSON, and the expected outcome from text, from a value and from
    // buffered content. The column is that of the string's closing quote: `"Info"` takes six
    // characters and gives column 6. In the "shown unescaped" row the column counts the backslash,
    // giving 8, although the message prints the decoded name.
    expect_sources<Severity>({
        {"first name", "\"info\"", "ok", "ok", "ok"},
        {"last name", "\"error\"", "ok", "ok", "ok"},
        {"escaped letter", "\"\\u0069nfo\"", "ok", "ok", "ok"},
        {"capitalised", "\"Info\"", unknown_severity("Info") + " at line 1 column 6", unknown_severity("Info"),
         unknown_severity("Info")},
        {"upper case", "\"INFO\"", unknown_severity("INFO") + " at line 1 column 6", unknown_severity("INFO"),
         unknown_severity("INFO")},
        {"leading space", " \" info\"", unknown_severity(" info") + " at line 1 column 8", unknown_severity(" info"),
         unknown_severity(" info")},
        {"longer", "\"infos\"", unknown_severity("infos") + " at line 1 column 7", unknown_severity("infos"),
         unknown_severity("infos")},
        {"shorter", "\"inf\"", unknown_severity("inf") + " at line 1 column 5", unknown_severity("inf"),
         unknown_severity("inf")},
        {"empty", "\"\"", unknown_severity("") + " at line 1 column 2", unknown_severity(""), unknown_severity("")},
        {"shown unescaped", "\"in\\\"fo\"", unknown_severity("in\"fo") + " at line 1 column 8",
         unknown_severity("in\"fo"), unknown_severity("in\"fo")},
    });
    // The wording depends on how many names are declared. Two are joined by "or", without the "one
    // of" that introduces the four severities.
    expect_sources<ChannelKind>({
        {"two names", "\"Continuous\"",
         "unknown variant `Continuous`, expected `continuous` or `state` at line 1 column 12",
         "unknown variant `Continuous`, expected `continuous` or `state`",
         "unknown variant `Continuous`, expected `continuous` or `state`"},
    });
    // A single declared name follows "expected" directly, with neither "one of" nor "or".
    expect_sources<GroupStacking>({
        {"one name", "\"lanes\"", "unknown variant `lanes`, expected `lane_rows` at line 1 column 7",
         "unknown variant `lanes`, expected `lane_rows`", "unknown variant `lanes`, expected `lane_rows`"},
        {"the one name", "\"lane_rows\"", "ok", "ok", "ok"},
    });
    // With no declared names every string is refused, and the message says so instead of ending in
    // an empty list.
    expect_sources<NoNames>({
        {"no names", "\"x\"", "unknown variant `x`, there are no variants at line 1 column 3",
         "unknown variant `x`, there are no variants", "unknown variant `x`, there are no variants"},
    });
}

// A unit name may also be written as an object whose one key is the name and whose value is null.
// The rows go through that form, its malformed variants, and JSON kinds that are neither a string
// nor an object.
TEST(EnumerationForms, ObjectFormAndWrongKinds) {
    // Expected from the value and content sources for an object with no members or with two. They
    // give it even when the first key is undeclared, whereas text, read from left to right,
    // reports that key first.
    const std::string single_key = "invalid value: map, expected map with a single key";
    // Text columns show how far reading got. In `{"info":0}` the integer is consumed and the
    // column is 9; in `{"info":{}}` the object is refused before its brace is consumed, so the
    // column is 8, that of the colon. Rows with "-" hold text that is not well-formed JSON, from
    // which no value or content could be built. For a well-formed number, null, boolean or array,
    // text says just "expected value", while the other two sources name the kind they found.
    expect_sources<Severity>({
        {"object form", "{\"info\":null}", "ok", "ok", "ok"},
        {"object form, white space", " { \"info\" : null } ", "ok", "ok", "ok"},
        {"object form, integer value", "{\"info\":0}", "invalid type: integer `0`, expected unit at line 1 column 9",
         "invalid type: integer `0`, expected unit", "invalid type: integer `0`, expected unit"},
        // Only buffered content takes an empty object for null.
        {"object form, empty object value", "{\"info\":{}}", "invalid type: map, expected unit at line 1 column 8",
         "invalid type: map, expected unit", "ok"},
        {"object form, object value", "{\"info\":{\"a\":1}}", "invalid type: map, expected unit at line 1 column 8",
         "invalid type: map, expected unit", "invalid type: map, expected unit"},
        {"object form, misspelt null", "{\"info\":nul}", "expected ident at line 1 column ?", "-", "-"},
        {"object form, nothing after colon", "{\"info\":", "EOF while parsing a value at line 1 column ?", "-", "-"},
        {"object form, brace after colon", "{\"info\":}", "expected value at line 1 column ?", "-", "-"},
        // The name is matched before whatever follows it is read.
        {"undeclared name, malformed value", "{\"bogus\":[1,", unknown_severity("bogus") + " at line 1 column 8", "-",
         "-"},
        {"undeclared name with a value", "{\"bogus\":5}", unknown_severity("bogus") + " at line 1 column 8",
         unknown_severity("bogus"), unknown_severity("bogus")},
        {"second member", "{\"info\":null,\"warning\":null}", "expected value at line 1 column ?", single_key,
         single_key},
        {"second member with an undeclared name", "{\"bogus\":null,\"x\":null}",
         unknown_severity("bogus") + " at line 1 column 8", single_key, single_key},
        {"empty object", "{}", "expected value at line 1 column 2", single_key, single_key},
        {"key not a string", "{1:null}", "key must be a string at line 1 column 2", "-", "-"},
        {"no colon", "{\"info\" null}", "expected `:` at line 1 column ?", "-", "-"},
        {"key then closing brace", "{\"info\"}", "expected `:` at line 1 column ?", "-", "-"},
        {"text ends after brace", "{", "EOF while parsing an object at line 1 column 1", "-", "-"},
        {"text ends after key", "{\"info\"", "EOF while parsing an object at line 1 column ?", "-", "-"},
        {"text ends after value", "{\"info\":null", "EOF while parsing an object at line 1 column ?", "-", "-"},
        {"number", "5", "expected value at line 1 column 1", "invalid type: integer `5`, expected string or map",
         "invalid type: integer `5`, expected string or map"},
        {"null", "null", "expected value at line 1 column 1", "invalid type: null, expected string or map",
         "invalid type: null, expected string or map"},
        {"boolean", "true", "expected value at line 1 column 1", "invalid type: boolean `true`, expected string or map",
         "invalid type: boolean `true`, expected string or map"},
        {"array", "[\"info\"]", "expected value at line 1 column 1", "invalid type: sequence, expected string or map",
         "invalid type: sequence, expected string or map"},
        {"empty text", "", "EOF while parsing a value at line 1 column 0", "-", "-"},
    });
    // Repeats the empty-object case with a second enumeration, so the leniency of buffered content
    // is not tied to Severity. Column 11 is again the colon, after one brace and the nine
    // characters of `"working"`.
    expect_sources<PreparationState>({
        {"content takes an empty object as null", "{\"working\":{}}",
         "invalid type: map, expected unit at line 1 column 11", "invalid type: map, expected unit", "ok"},
    });
}

// The same two forms have to work when the enumeration is a record's field or a list's element,
// not the whole document.
TEST(EnumerationForms, InsideARecordAndAList) {
    // Columns count from the start of the whole text, not of the field: the closing quote of
    // `"bogus"` is character 19.
    expect_sources<SeverityHolder>({
        {"object form inside a record", "{\"severity\":{\"warning\":null}}", "ok", "ok", "ok"},
        {"undeclared name inside a record", "{\"severity\":\"bogus\"}",
         unknown_severity("bogus") + " at line 1 column 19", unknown_severity("bogus"), unknown_severity("bogus")},
    });
    // Mixes both forms in one array, so reading the object form must leave the reader just past
    // its closing brace for the next element to be found.
    auto list = codec::read_json_text<std::vector<Severity>>("[\"info\",{\"error\":null},\"warning\"]");
    // Stops the test here on a failed read, before the result is dereferenced.
    ASSERT_TRUE(list);
    EXPECT_EQ(*list, (std::vector<Severity>{Severity::info, Severity::error, Severity::warning}));
}

// Covers the three shapes a variant can have: `none` carries nothing, `replay` wraps one record,
// and `live` has fields of its own. Each shape is tried as a bare name, with a proper body and
// with a wrong one.
TEST(ExternalUnions, VariantShapes) {
    // Expected when `replay` is given as a bare string: the name is known, so the complaint is
    // about the missing content and not about an unknown variant.
    const std::string newtype = "invalid type: unit variant, expected newtype variant";
    // The counterpart for `live`, whose message asks for a struct variant because its fields
    // belong to the variant itself.
    const std::string fields = "invalid type: unit variant, expected struct variant";
    const std::string single_key = "invalid value: map, expected map with a single key";
    // The sources differ most on `live`. An array body is accepted from text and content but
    // refused from a value, so `{"live":[]}` is a length error in the first two and a type error
    // in the third. For null, text alone adds the variant's full name to the message. The array
    // form of `replay` is accepted by all three, since there the array stands for the wrapped
    // record.
    expect_sources<ModelSource>({
        {"bare as a name", "\"none\"", "ok", "ok", "ok"},
        {"bare with null", "{\"none\":null}", "ok", "ok", "ok"},
        {"bare with a value", "{\"none\":1}", "invalid type: integer `1`, expected unit at line 1 column 9",
         "invalid type: integer `1`, expected unit", "invalid type: integer `1`, expected unit"},
        // The union's own refusal has no position when nothing encloses it.
        {"newtype as a name", "\"replay\"", newtype, newtype, newtype},
        {"fields as a name", "\"live\"", fields, fields, fields},
        {"newtype", "{\"replay\":{\"replay_id\":\"r\"}}", "ok", "ok", "ok"},
        {"newtype record in array form", "{\"replay\":[\"r\"]}", "ok", "ok", "ok"},
        {"newtype content fails", "{\"replay\":{}}", "missing field `replay_id` at line 1 column 12",
         "missing field `replay_id`", "missing field `replay_id`"},
        {"fields", "{\"live\":{\"session_id\":\"s\"}}", "ok", "ok", "ok"},
        {"fields in array form", "{\"live\":[\"s\"]}", "ok", "invalid type: sequence, expected struct variant", "ok"},
        {"fields given null", "{\"live\":null}",
         "invalid type: null, expected struct variant ProtocolObservationModelSource::Live at line 1 column 12",
         "invalid type: null, expected struct variant", "invalid type: null, expected struct variant"},
        {"fields too short", "{\"live\":[]}",
         "invalid length 0, expected struct variant ProtocolObservationModelSource::Live with 1 element at line 1 "
         "column 10",
         "invalid type: sequence, expected struct variant",
         "invalid length 0, expected struct variant ProtocolObservationModelSource::Live with 1 element"},
        {"fields body misses a key", "{\"live\":{}}", "missing field `session_id` at line 1 column 10",
         "missing field `session_id`", "missing field `session_id`"},
        {"undeclared name", "{\"dead\":null}",
         "unknown variant `dead`, expected one of `none`, `replay`, `live` at line 1 column 7",
         "unknown variant `dead`, expected one of `none`, `replay`, `live`",
         "unknown variant `dead`, expected one of `none`, `replay`, `live`"},
        {"empty object", "{}", "expected value at line 1 column 2", single_key, single_key},
        {"second member", "{\"live\":{\"session_id\":\"s\"},\"none\":null}", "expected value at line 1 column ?",
         single_key, single_key},
        {"array", "[]", "expected value at line 1 column 1", "invalid type: sequence, expected string or map",
         "invalid type: sequence, expected string or map"},
        {"number", "3", "expected value at line 1 column 1", "invalid type: integer `3`, expected string or map",
         "invalid type: integer `3`, expected string or map"},
    });
    // A wrapped scalar is checked against its variant's own type: `text` refuses the integer 5 and
    // does not convert it.
    expect_sources<SettingsValue>({
        {"wrapped number", "{\"number\":3}", "ok", "ok", "ok"},
        {"wrapped text of the wrong kind", "{\"text\":5}",
         "invalid type: integer `5`, expected a string at line 1 column 9",
         "invalid type: integer `5`, expected a string", "invalid type: integer `5`, expected a string"},
    });
    // An "ok" row does not show which alternative was chosen, so these reads look at the stored
    // index and value. The integer literal 3 must land in alternative 2 and compare equal to 3.0.
    auto number = codec::read_json_text<SettingsValue>("{\"number\":3}");
    ASSERT_TRUE(number);
    // Has to hold before the std::get<2> below, which throws if another alternative is active.
    ASSERT_EQ(number->value.index(), 2u);
    EXPECT_EQ(std::get<2>(number->value), 3.0);
    auto text = codec::read_json_text<SettingsValue>("{\"text\":\"t\"}");
    ASSERT_TRUE(text);
    EXPECT_EQ(text->value.index(), 1u);
}

// Unlike the top-level rows, where the bare-name refusal carries no position even from text, the
// same refusal gains one once a record encloses the union. In the first case column 19 is the
// record's closing brace.
TEST(ExternalUnions, RefusalsInsideARecordTakeItsPosition) {
    // The bare name's refusal is placed where the enclosing record stopped.
    EXPECT_EQ(through_text<Nested>("{\"source\":\"replay\"}"),
              "invalid type: unit variant, expected newtype variant at line 1 column 19");
    // With another member following, the position is column 17, the space before the comma. The
    // refusal therefore comes before the member `x` is looked at.
    EXPECT_EQ(through_text<Nested>("{\"source\":\"live\" ,\"x\":1}"),
              "invalid type: unit variant, expected struct variant at line 1 column 17");
    // A value carries no text positions, so the enclosing record has none to add and the message
    // stays bare.
    EXPECT_EQ(through_value<Nested>("{\"source\":\"replay\"}"), "invalid type: unit variant, expected newtype variant");
}

}  // namespace
