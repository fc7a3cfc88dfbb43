/*
 * Checks how sample-stream descriptors are read, including the older form that gives a sample
 * interval in `dt_us` instead of a `timebase`. JSON is first read into a WireDescriptor that keeps
 * both rate members, and convert_wire_descriptor then turns that into a
 * ProtocolSampleStreamDescriptor holding only a rate. The tests follow this path through whole
 * documents, streams, value trees and enclosing lists, and compare the resulting rate or error.
 * Failures surface in a fixed order: the reader's own, then the conversion's, then content after
 * the value.
 */
#include "protocol/sample_stream/descriptor.h"

#include <gtest/gtest.h>

#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Written in the writer's own member order, so the text can be embedded unchanged in the expected
// output further down.
const std::string kChannel = R"({"id":"a","name":"A","unit":"V","sample_type":"i16","scale":{"num":1,"den":1}})";

// `rate_members` is spliced between two members, so it must be empty or end with a comma. The text
// before it is 73 characters long, and the error columns expected further down depend on that
// length.
std::string descriptor_text(const std::string& rate_members) {
    return R"({"format_id":"sample-stream","format_version":2,"series_start_time":"t0",)" + rate_members +
           R"("frame_size_bytes":4,"channels":[)" + kChannel + "]}";
}

std::string message_of(const codec::Result<ProtocolSampleStreamDescriptor>& r) {
    return r ? std::string() : r.error().message;
}

TEST(SampleStreamDescriptor, LegacyRateRule) {
    struct Case {
        const char* name;
        std::string rate_members;
        std::string error;
        ProtocolSampleStreamRateRational rate;
    };
    // The rate from an interval is 1000000 / dt_us samples per second, reduced: for 300 the common
    // factor is 100, giving 10000/3. A timebase that is present wins, and then even a zero
    // interval is ignored. Keys are case-sensitive, so `Timebase` is skipped as undeclared and the
    // rate counts as missing.
    const Case cases[] = {
        {"timebase wins over dt_us",
         R"("timebase":{"samples_per_second":{"numerator":50,"denominator":1}},"dt_us":0,)",
         "",
         {50, 1}},
        {"null timebase uses dt_us", R"("timebase":null,"dt_us":3,)", "", {1000000, 3}},
        // 1000000/1000 would never pass validation unreduced.
        {"dt_us reduced to lowest terms", R"("dt_us":1000,)", "", {1000, 1}},
        {"dt_us sharing a factor", R"("dt_us":300,)", "", {10000, 3}},
        {"zero dt_us", R"("dt_us":0,)", "legacy sample-stream dt_us must be greater than zero", {}},
        {"neither key", "", "missing field `timebase`", {}},
        {"other case is undeclared",
         R"("Timebase":{"samples_per_second":{"numerator":1,"denominator":1}},)",
         "missing field `timebase`",
         {}},
    };
    for (const auto& c : cases) {
        auto r = read_wire_descriptor_document(descriptor_text(c.rate_members));
        EXPECT_EQ(message_of(r), c.error) << c.name;
        // The rate is compared only for rows that should read; refused rows leave it empty.
        if (r && c.error.empty()) {
            EXPECT_EQ(r->timebase.samples_per_second, c.rate) << c.name;
        }
    }
}

TEST(SampleStreamDescriptor, WritesCurrentFormInBothKeyOrders) {
    // Starts from the legacy interval on purpose: the output must show the converted rate
    // 1000000/3 and no `dt_us`.
    auto r = read_wire_descriptor_document(descriptor_text(R"("dt_us":3,)"));
    ASSERT_TRUE(r) << r.error().to_string();
    EXPECT_TRUE(r->views.empty());
    EXPECT_FALSE(r->expected_duration_ms);
    std::string text;
    write_protocol_sample_stream_descriptor(*r, text);
    EXPECT_EQ(text, R"({"format_id":"sample-stream","format_version":2,"series_id":null,"series_start_time":"t0",)"
                    R"("timebase":{"samples_per_second":{"numerator":1000000,"denominator":3}},)"
                    R"("expected_duration_ms":null,"frame_size_bytes":4,"channels":[)" +
                        kChannel + "]}");
    const std::string sorted = codec::to_json_text(serialize_protocol_sample_stream_descriptor_to_value(*r));
    // A result of 0 from rfind with start position 0 means the text begins with this prefix.
    // `channels` comes first because the tree sorts its keys.
    EXPECT_EQ(sorted.rfind(R"({"channels":)", 0), 0u) << sorted;
    EXPECT_NE(sorted.find(R"("expected_duration_ms":null,"format_id")"), std::string::npos) << sorted;
    // Reading the written text back must give an equal descriptor, although the first input used
    // the legacy member and the second uses `timebase`.
    auto again = read_wire_descriptor_document(text);
    ASSERT_TRUE(again);
    EXPECT_EQ(*again, *r);
}

TEST(SampleStreamDescriptor, DocumentAndFieldRefusals) {
    const std::string base = descriptor_text(R"("dt_us":3,)");
    struct Case {
        const char* name;
        std::string text;
        std::string error;
    };
    // Rows that prepend a member drop the opening brace of `base` with substr(1). In the array
    // form `views` is the first position and has a default, so an empty array fails at the next
    // one, `format_id`, and reports length 1. Undeclared keys are skipped at the top level but
    // refused inside a view. After the document only whitespace may follow.
    const Case cases[] = {
        {"views null", R"({"views":null,)" + base.substr(1), "invalid type: null, expected a sequence"},
        {"blank start time",
         R"({"format_id":"x","format_version":1,"series_start_time":"  ","dt_us":1,"frame_size_bytes":4,"channels":[]})",
         "timestamp: must not be empty"},
        {"empty series id accepted", R"({"series_id":"",)" + base.substr(1), ""},
        {"version above u16",
         R"({"format_id":"x","format_version":65536,"series_start_time":"t","dt_us":1,"frame_size_bytes":4,"channels":[]})",
         "invalid value: integer `65536`, expected u16"},
        {"version 65535",
         R"({"format_id":"x","format_version":65535,"series_start_time":"t","dt_us":1,"frame_size_bytes":4,"channels":[]})",
         ""},
        {"array form", R"([[],"sample-stream",2,null,"t",[[1,1]],null,null,8,[]])", ""},
        {"array form one short", R"([[],"sample-stream",2,null,"t",[[1,1]],null,null,8])",
         "invalid length 9, expected struct WireDescriptor with 10 elements"},
        {"empty array", "[]", "invalid length 1, expected struct WireDescriptor with 10 elements"},
        {"second value after it", base + " {}", "trailing characters"},
        {"blank lines after it", base + "\n\n  \n", ""},
        {"undeclared key skipped", R"({"zoom":[1,{"a":null}],)" + base.substr(1), ""},
        {"undeclared key inside a view is refused",
         R"({"views":[{"view_id":"v","kind":"k","zoom":1}],)" + base.substr(1),
         "unknown field `zoom`, expected one of `view_id`, `kind`, `pose`, `reference_pose`, `position`, "
         "`joints`, `variants`, `readout_channel_ids`, `model`"},
    };
    for (const auto& c : cases) {
        auto r = read_wire_descriptor_document(c.text);
        EXPECT_EQ(message_of(r), c.error) << c.name;
    }
}

TEST(SampleStreamDescriptor, NestingBudgetOf128) {
    // 127 nested levels pass, the 128th fails; the descriptor itself is level 1.
    auto nested = [](int depth) {
        std::string open(static_cast<std::size_t>(depth - 1), '[');
        std::string close(static_cast<std::size_t>(depth - 1), ']');
        // The object adds one level to the depth - 1 arrays, so nested(127) holds 126 brackets.
        // The arrays sit under an undeclared key, which shows that skipped content counts towards
        // the limit as well.
        return R"({"skipped":)" + open + close + "," + descriptor_text(R"("dt_us":3,)").substr(1);
    };
    EXPECT_TRUE(read_wire_descriptor_document(nested(127)));
    EXPECT_EQ(message_of(read_wire_descriptor_document(nested(128))), "recursion limit exceeded");
}

TEST(SampleStreamDescriptor, StreamReaderReadsWholeDocument) {
    std::istringstream in(descriptor_text(R"("dt_us":3,)") + "\n");
    EXPECT_TRUE(read_protocol_sample_stream_descriptor_from_stream(in));
    // A single extra character after the document must fail, which shows that the stream is read
    // past the closing brace.
    std::istringstream bad(descriptor_text(R"("dt_us":3,)") + "x");
    EXPECT_EQ(message_of(read_protocol_sample_stream_descriptor_from_stream(bad)), "trailing characters");
}

// Unlike message_of, this keeps the position when the error has one, so a row also tells whether
// the reader or the conversion refused it.
std::string outcome(const codec::Result<ProtocolSampleStreamDescriptor>& r) { return r ? "ok" : r.error().to_string(); }

struct RateCase {
    const char* name;
    std::string rate_members;
    std::string expected;  // "ok", or the error as reported for the whole document
    ProtocolSampleStreamRateRational rate;
};

// The text and the value-tree flavour agree on every conversion outcome; the
// conversion's own failures carry no position in either.
TEST(WireDescriptorConversion, TimebaseWinsElseLegacyIntervalElseMissingTimebase) {
    // Null counts as absent for both members. An interval above a million gives a rate below one:
    // 4000000 reduces to 1/4. Reader errors carry a column: after the 73-character prefix,
    // "dt_us": ends at 81, so -5 ends at column 83 and 2.5 at 84. For the repeated key, the first
    // member with its comma ends at 86 and the second key at 93.
    const RateCase cases[] = {
        {"timebase with a zero dt_us",
         R"("timebase":{"samples_per_second":{"numerator":48000,"denominator":1}},"dt_us":0,)",
         "ok",
         {48000, 1}},
        {"timebase as arrays", R"("timebase":[[44100,1]],)", "ok", {44100, 1}},
        {"zero terms are not judged here",
         R"("timebase":{"samples_per_second":{"numerator":0,"denominator":0}},)",
         "ok",
         {0, 0}},
        {"null timebase, dt_us 20", R"("timebase":null,"dt_us":20,)", "ok", {50000, 1}},
        {"dt_us 1000 is 1 kHz", R"("dt_us":1000,)", "ok", {1000, 1}},
        {"dt_us 3 has no common factor", R"("dt_us":3,)", "ok", {1000000, 3}},
        {"dt_us 1", R"("dt_us":1,)", "ok", {1000000, 1}},
        {"dt_us above a million", R"("dt_us":4000000,)", "ok", {1, 4}},
        {"neither key", "", "missing field `timebase`", {}},
        {"both null", R"("timebase":null,"dt_us":null,)", "missing field `timebase`", {}},
        {"only a zero dt_us", R"("dt_us":0,)", "legacy sample-stream dt_us must be greater than zero", {}},
        {"negative dt_us fails in the reader",
         R"("dt_us":-5,)",
         "invalid value: integer `-5`, expected u64 at line 1 column 83",
         {}},
        {"fractional dt_us fails in the reader",
         R"("dt_us":2.5,)",
         "invalid type: floating point `2.5`, expected u64 at line 1 column 84",
         {}},
        {"repeated dt_us after null", R"("dt_us":null,"dt_us":1,)", "duplicate field `dt_us` at line 1 column 93", {}},
    };
    for (const auto& c : cases) {
        const std::string text = descriptor_text(c.rate_members);
        auto r = read_wire_descriptor_document(text);
        EXPECT_EQ(outcome(r), c.expected) << c.name;
        if (r) {
            EXPECT_EQ(r->timebase.samples_per_second, c.rate) << c.name;
        }

        // The same text is read again by way of a value tree, to hold both routes to the same
        // result.
        auto tree = codec::parse_json(text);
        ASSERT_TRUE(tree) << c.name;
        // The tree is moved in and must not be used after this call.
        auto v = codec::read_json_value<ProtocolSampleStreamDescriptor>(std::move(*tree));
        if (c.expected == "ok") {
            ASSERT_TRUE(v) << c.name << ": " << v.error().message;
            // The branch is chosen by the row's name, so a row for a repeated key needs the word
            // "repeated" in it to be left out of the tree comparison.
            EXPECT_EQ(*v, *r) << c.name;
        } else if (std::string(c.name).find("repeated") == std::string::npos) {
            // A value tree keeps the last of a repeated key, so only the
            // text flavour can see that case.
            ASSERT_FALSE(v) << c.name;
            EXPECT_EQ(v.error().message, r.error().message) << c.name;
            // A tree no longer knows line and column, so even failures that have a position in the
            // text flavour have none here.
            EXPECT_FALSE(v.error().has_position) << c.name;
        }
    }
}

// With several faults in one document, only the earliest stage is reported. Moving the conversion
// after the trailing check would change the message of the second case.
TEST(WireDescriptorConversion, ReaderFailuresComeFirstAndConversionBeforeTrailingContent) {
    // Without format_id, timebase and dt_us, the reader's missing field is reported.
    auto no_format = read_wire_descriptor_document(
        R"({"format_version":2,"series_start_time":"t0","frame_size_bytes":4,"channels":[]})");
    ASSERT_FALSE(no_format);
    EXPECT_EQ(no_format.error().message, "missing field `format_id`");
    EXPECT_TRUE(no_format.error().has_position);

    // The conversion runs before the test for what follows the value.
    auto trailing = read_wire_descriptor_document(descriptor_text(R"("dt_us":0,)") + " x");
    ASSERT_FALSE(trailing);
    // Comparing to_string() instead of the message also shows that no position is attached.
    EXPECT_EQ(trailing.error().to_string(), "legacy sample-stream dt_us must be greater than zero");
}

TEST(WireDescriptorConversion, WireFormKeepsBothRateMembersAsRead) {
    // Reading the wire form succeeds without any rate member; only the conversion insists on one.
    // The two steps are run apart here to show which of them refuses.
    auto neither = codec::read_json_text<WireDescriptor>(descriptor_text(""));
    ASSERT_TRUE(neither) << neither.error().to_string();
    EXPECT_FALSE(neither->timebase);
    EXPECT_FALSE(neither->dt_us);
    auto converted = convert_wire_descriptor(*neither);
    ASSERT_FALSE(converted);
    EXPECT_EQ(converted.error().to_string(), "missing field `timebase`");

    auto both = codec::read_json_text<WireDescriptor>(descriptor_text(R"("timebase":[[8,1]],"dt_us":0,)"));
    ASSERT_TRUE(both);
    // The zero interval survives reading as a set value, distinct from an absent one, and the
    // conversion still succeeds because the timebase is used.
    EXPECT_EQ(both->dt_us, std::optional<std::uint64_t>(0));
    ASSERT_TRUE(both->timebase);
    auto d = convert_wire_descriptor(*both);
    ASSERT_TRUE(d);
    // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
    EXPECT_EQ(d->timebase.samples_per_second, (ProtocolSampleStreamRateRational{8, 1}));
    // The written form never carries dt_us.
    EXPECT_EQ(codec::write_json_text(*d).find("dt_us"), std::string::npos);
}

// Covers a descriptor read as a list element or as an optional, where
// read_wire_descriptor_document is not involved. The conversion must still take place: an interval
// of 20 gives 50000/1.
TEST(WireDescriptorConversion, DescriptorsInsideOtherValuesTakeTheSameRoad) {
    // A list element is read in place; it must still accept the legacy interval.
    const std::string list =
        "[" + descriptor_text(R"("dt_us":20,)") + "," + descriptor_text(R"("timebase":[[5,1]],)") + "]";
    auto read = codec::read_json_text<std::vector<ProtocolSampleStreamDescriptor>>(list);
    ASSERT_TRUE(read) << read.error().to_string();
    ASSERT_EQ(read->size(), 2u);
    EXPECT_EQ((*read)[0].timebase.samples_per_second, (ProtocolSampleStreamRateRational{50000, 1}));
    EXPECT_EQ((*read)[1].timebase.samples_per_second, (ProtocolSampleStreamRateRational{5, 1}));

    // Nested in text, the conversion's failure is placed by the enclosing reader.
    auto nested = codec::read_json_text<std::vector<ProtocolSampleStreamDescriptor>>("[" + descriptor_text("") + "]");
    ASSERT_FALSE(nested);
    EXPECT_EQ(nested.error().message, "missing field `timebase`");
    // The same failure has no position when the descriptor is the whole document, so this checks
    // the enclosing reader's part.
    EXPECT_TRUE(nested.error().has_position);

    auto optional =
        codec::read_json_text<std::optional<ProtocolSampleStreamDescriptor>>(descriptor_text(R"("dt_us":1000,)"));
    // Two layers are tested: the Result for a successful read, then the optional inside it for a
    // value.
    ASSERT_TRUE(optional && *optional);
    EXPECT_EQ((*optional)->timebase.samples_per_second, (ProtocolSampleStreamRateRational{1000, 1}));
}

}  // namespace
