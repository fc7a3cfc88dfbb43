// The member readers that every observation and sample-stream record shares:
// lists, fixed-length arrays, numbers, texts, the two small records and the
// null-or-value rule.  They are the engine's generic readers; these cases pin
// what the observation records rely on.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "protocol/observation/observation_record.h"
#include "protocol/sample_stream/channel.h"
#include "protocol/sample_stream/timeline_mapping.h"

namespace {

// Turns both outcomes into one string: a read that fails gives the error text with its line and
// column, and a read that succeeds gives the value written back as JSON. An expected success is
// therefore the written form, not the input, so `5` read as a double is expected as `5.0`.
template <class T> std::string read(const std::string& text) {
    auto r = codec::read_json_text<T>(text);
    if (!r) return r.error().to_string();
    return codec::write_json_text(*r);
}

// `got` is filled while the table is being built, so every read in a table has already run before
// `check` compares its first row.
struct Case {
    std::string got;
    const char* expected;
};

// EXPECT_EQ lets the remaining rows run after a mismatch. The printed case number counts from
// zero, so inserting a row renumbers those after it.
void check(const std::vector<Case>& cases) {
    for (std::size_t i = 0; i < cases.size(); ++i) EXPECT_EQ(cases[i].got, cases[i].expected) << "case " << i;
}

TEST(SharedListReaders, ListsAndFixedLengthArrays) {
    using Ids = std::vector<Identifier>;
    using Triple = std::array<Identifier, 3>;
    using Quad = std::array<double, 4>;
    // A fixed-length array tells two surplus forms apart once its last slot is filled: a comma
    // before `]` is a trailing comma, while a comma before another value is trailing characters,
    // reported at that value (column 10 for the fifth number). White space alone counts as an
    // empty identifier, and that error points one past the string: in `["a", "  "]` the text ends
    // at column 10 and the report says 11.
    check({
        {read<Ids>("[]"), "[]"},
        {read<Triple>("[]"), "invalid length 0, expected an array of length 3 at line 1 column 2"},
        {read<Ids>(R"(["a", "  "])"), "identifier: must not be empty at line 1 column 11"},
        {read<Ids>(R"(["a",])"), "trailing comma at line 1 column 6"},
        {read<Triple>(R"(["a","b","c",])"), "trailing comma at line 1 column 14"},
        {read<Quad>("[0,0,0,1,0]"), "trailing characters at line 1 column 10"},
        {read<Quad>("[0,0,1]"), "invalid length 3, expected an array of length 4 at line 1 column 7"},
        {read<Quad>("[0,0,0,5]"), "[0.0,0.0,0.0,5.0]"},
    });
}

TEST(SharedValueReaders, NumberWidths) {
    // An integer outside the range is an invalid value, but a number written with a fraction is an
    // invalid type, even `1.0`. The refused 2147483648 and 4294967296 are each one above the
    // largest value of their width. A cut-off literal such as `tru` is an early end of input,
    // whereas `fals3` fails at the first wrong character, column 5.
    check({
        {read<std::int32_t>("-2147483648"), "-2147483648"},
        {read<std::int32_t>("2147483648"), "invalid value: integer `2147483648`, expected i32 at line 1 column 10"},
        {read<std::int32_t>("1.0"), "invalid type: floating point `1.0`, expected i32 at line 1 column 3"},
        {read<std::uint32_t>("-1"), "invalid value: integer `-1`, expected u32 at line 1 column 2"},
        {read<std::uint32_t>("4294967296"), "invalid value: integer `4294967296`, expected u32 at line 1 column 10"},
        {read<std::uint64_t>("18446744073709551615"), "18446744073709551615"},
        {read<std::uint64_t>("-1"), "invalid value: integer `-1`, expected u64 at line 1 column 2"},
        {read<double>("5"), "5.0"},
        {read<bool>("tru"), "EOF while parsing a value at line 1 column 3"},
        {read<bool>("fals3"), "expected ident at line 1 column 5"},
    });
}

TEST(SharedRecordReaders, StateValueAndLaneDetail) {
    using State = ProtocolSampleStreamStateValueDescriptor;
    using Detail = ProtocolBehaviorTimelineLaneDetail;
    // Both records read from an object, and the state value also reads from an array, yet they are
    // always written here as objects. A repeated key is refused at the closing quote of its second
    // name (column 16), before its value is looked at, so an equal value does not help. A missing
    // field is only known at the closing brace, column 23. The undeclared `extra` is skipped and
    // does not come back in the output.
    check({
        {read<State>("[3]"),
         "invalid length 1, expected struct ProtocolSampleStreamStateValueDescriptor with 2 elements at line 1 column "
         "3"},
        {read<State>(R"("3")"),
         "invalid type: string \"3\", expected struct ProtocolSampleStreamStateValueDescriptor at line 1 column 3"},
        {read<State>(R"({"value":9223372036854775808,"label":"x"})"),
         "invalid value: integer `9223372036854775808`, expected i64 at line 1 column 28"},
        {read<State>(R"({"value":1.5,"label":"x"})"),
         "invalid type: floating point `1.5`, expected i64 at line 1 column 12"},
        {read<State>(R"([-9223372036854775808,"low"])"), R"({"value":-9223372036854775808,"label":"low"})"},
        {read<Detail>(R"({"key":"k","label":"l","value":"v","extra":[1]})"), R"({"key":"k","label":"l","value":"v"})"},
        {read<Detail>(R"({"key":"k","label":"l"})"), "missing field `value` at line 1 column 23"},
        {read<Detail>(R"({"key":"k","key":"k"})"), "duplicate field `key` at line 1 column 16"},
    });
}

// Null or a value: null (with white space before it) is absent for every
// member kind, validated texts included; anything else is the member's own.
TEST(OptionalObservationValues, NullOrValue) {
    using Anchor = ProtocolObservationTimeAnchor;
    using Zone = ProtocolSampleStreamZone;
    // Members left out and members given as null end up the same, and both are written as null.
    // `clock_quality` accepts an empty text where the validated members refuse one. A leading `n`
    // commits the reader to null: `nil` fails at its second letter, column 19, and is not tried as
    // a value of the member.
    check({
        {read<Anchor>(R"({"runtime_wall_time": null, "runtime_ordering_token":
            null,"clock_domain_id":null})"),
         R"({"runtime_wall_time":null,"runtime_ordering_token":null,"provider_timestamp":null,)"
         R"("clock_domain_id":null,"clock_quality":null})"},
        {read<Anchor>(R"({"runtime_wall_time":""})"), "timestamp: must not be empty at line 1 column 24"},
        {read<Anchor>(R"({"runtime_ordering_token":" "})"), "ordering_token: must not be empty at line 1 column 30"},
        {read<Anchor>(R"({"clock_domain_id":""})"), "identifier: must not be empty at line 1 column 22"},
        {read<Anchor>(R"({"clock_quality":""})"),
         R"({"runtime_wall_time":null,"runtime_ordering_token":null,"provider_timestamp":null,)"
         R"("clock_domain_id":null,"clock_quality":""})"},
        {read<Anchor>(R"({"clock_quality":nil})"), "expected ident at line 1 column 19"},
        {read<Anchor>(R"({"clock_quality":nu)"), "EOF while parsing a value at line 1 column 19"},
        {read<Zone>(R"({"class":"danger","min":3,"max":null})"), R"({"class":"danger","min":3.0,"max":null})"},
        {read<ProtocolObservationLifecycleRecord>(R"({"session_id":"s","state":"failed","terminal_reason":"nope"})"),
         "unknown variant `nope`, expected one of `manual_stop`, `duration_reached`, `sample_budget_reached`, "
         "`byte_budget_reached`, `trigger_condition_met`, `provider_declared_condition_met`, `buffer_full`, "
         "`channel_ended`, `provider_error`, `runtime_canceled`, `policy_rejected` at line 1 column 59"},
    });
}

}  // namespace
