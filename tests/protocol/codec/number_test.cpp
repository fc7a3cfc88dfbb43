// Number readers of every width through the three sources: range limits,
// floats where integers are due, integers beyond 64 bits, and overflow.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <string>

#include "protocol/codec/codec.h"
#include "tests/protocol/codec/fixtures.h"

namespace {

using namespace codec_fixture;

struct NumberCase {
    const char* input;
    std::string text;     // through the text reader
    std::string message;  // through the value and content readers (no position)
};

template <class T> void expect_number_cases(std::initializer_list<NumberCase> cases) {
    for (const auto& c : cases) {
        EXPECT_PRED2(same_outcome, through_text<T>(c.input), c.text) << c.input;
        EXPECT_EQ(through_value<T>(c.input), c.message) << c.input;
        EXPECT_EQ(through_content<T>(c.input), c.message) << c.input;
    }
}

TEST(NumberReaders, UnsignedWidths) {
    expect_number_cases<std::uint32_t>({
        {"0", "ok", "ok"},
        {"4294967295", "ok", "ok"},
        {"4294967296", "invalid value: integer `4294967296`, expected u32 at line 1 column 10",
         "invalid value: integer `4294967296`, expected u32"},
        {"-1", "invalid value: integer `-1`, expected u32 at line 1 column 2", "invalid value: integer `-1`, expected u32"},
        {"1.0", "invalid type: floating point `1.0`, expected u32 at line 1 column 3",
         "invalid type: floating point `1.0`, expected u32"},
        {"1e3", "invalid type: floating point `1000.0`, expected u32 at line 1 column 3",
         "invalid type: floating point `1000.0`, expected u32"},
        {"-0", "invalid type: floating point `-0.0`, expected u32 at line 1 column 2",
         "invalid type: floating point `-0.0`, expected u32"},
        {" \"5\"", "invalid type: string \"5\", expected u32 at line 1 column 4", "invalid type: string \"5\", expected u32"},
        {"null", "invalid type: null, expected u32 at line 1 column 4", "invalid type: null, expected u32"},
        {"true", "invalid type: boolean `true`, expected u32 at line 1 column 4",
         "invalid type: boolean `true`, expected u32"},
        {" [1]", "invalid type: sequence, expected u32 at line 1 column 1", "invalid type: sequence, expected u32"},
        {"{}", "invalid type: map, expected u32 at line 1 column 0", "invalid type: map, expected u32"},
    });
    expect_number_cases<std::uint8_t>({
        {"255", "ok", "ok"},
        {"256", "invalid value: integer `256`, expected u8 at line 1 column 3", "invalid value: integer `256`, expected u8"},
        {"1.0", "invalid type: floating point `1.0`, expected u8 at line 1 column 3",
         "invalid type: floating point `1.0`, expected u8"},
    });
    expect_number_cases<std::uint16_t>({
        {"65535", "ok", "ok"},
        {"65536", "invalid value: integer `65536`, expected u16 at line 1 column 5",
         "invalid value: integer `65536`, expected u16"},
    });
    expect_number_cases<std::uint64_t>({
        {"18446744073709551615", "ok", "ok"},
        {"-1", "invalid value: integer `-1`, expected u64 at line 1 column 2", "invalid value: integer `-1`, expected u64"},
        // Beyond 64 bits an integer is read as a float.
        {"18446744073709551616", "invalid type: floating point `1.8446744073709552e19`, expected u64 at line 1 column 20",
         "invalid type: floating point `1.8446744073709552e19`, expected u64"},
        {"1.5", "invalid type: floating point `1.5`, expected u64 at line 1 column 3",
         "invalid type: floating point `1.5`, expected u64"},
    });
    expect_number_cases<codec::usize>({
        {"-1", "invalid value: integer `-1`, expected usize at line 1 column 2",
         "invalid value: integer `-1`, expected usize"},
    });
}

TEST(NumberReaders, SignedWidths) {
    expect_number_cases<std::int32_t>({
        {"2147483647", "ok", "ok"},
        {"-2147483648", "ok", "ok"},
        {"2147483648", "invalid value: integer `2147483648`, expected i32 at line 1 column 10",
         "invalid value: integer `2147483648`, expected i32"},
        {"-2147483649", "invalid value: integer `-2147483649`, expected i32 at line 1 column 11",
         "invalid value: integer `-2147483649`, expected i32"},
        {"-0", "invalid type: floating point `-0.0`, expected i32 at line 1 column 2",
         "invalid type: floating point `-0.0`, expected i32"},
    });
    expect_number_cases<std::int64_t>({
        {"-9223372036854775808", "ok", "ok"},
        {"9223372036854775807", "ok", "ok"},
        {"9223372036854775808", "invalid value: integer `9223372036854775808`, expected i64 at line 1 column 19",
         "invalid value: integer `9223372036854775808`, expected i64"},
        {"-9223372036854775809", "invalid type: floating point `-9.223372036854776e18`, expected i64 at line 1 column 20",
         "invalid type: floating point `-9.223372036854776e18`, expected i64"},
    });
}

TEST(NumberReaders, FloatsTakeEveryNumber) {
    struct FloatCase {
        const char* input;
        double expected;
    };
    const FloatCase cases[] = {
        {"3", 3.0},
        {"-5", -5.0},
        {"2.5", 2.5},
        {"1e3", 1000.0},
        {"1e-400", 0.0},
        {"18446744073709551616", 18446744073709551616.0},
        {"18446744073709551615", 18446744073709551615.0},
        {"1.7976931348623157e308", 1.7976931348623157e308},
    };
    for (const auto& c : cases) {
        auto text = codec::read_json_text<double>(c.input);
        ASSERT_TRUE(text) << c.input << ": " << text.error().to_string();
        EXPECT_EQ(*text, c.expected) << c.input;
        auto value = codec::read_json_value<double>(*codec::parse_json(c.input));
        ASSERT_TRUE(value) << c.input;
        EXPECT_EQ(*value, c.expected) << c.input;
    }
    auto negative_zero = codec::read_json_text<double>("-0");
    ASSERT_TRUE(negative_zero);
    EXPECT_TRUE(std::signbit(*negative_zero));
    EXPECT_PRED2(same_outcome, through_text<double>("1e400"), "number out of range at line 1 column ?");
    EXPECT_EQ(through_text<double>("\"x\""), "invalid type: string \"x\", expected f64 at line 1 column 3");
    EXPECT_EQ(through_value<double>("\"x\""), "invalid type: string \"x\", expected f64");
    EXPECT_EQ(through_value<double>("null"), "invalid type: null, expected f64");
}

TEST(NumberReaders, OutOfRangeFloatFailsBeforeAnyCheck) {
    // The bounds check of the record never sees an infinite value.
    EXPECT_PRED2(same_outcome, through_text<DisplayRange>("{\"min\":3,\"max\":1e400}"),
                 "number out of range at line 1 column ?");
    auto range = codec::read_json_text<DisplayRange>("{\"min\":3,\"max\":4}");
    ASSERT_TRUE(range);
    EXPECT_EQ(range->min, 3.0);
}

TEST(NumberReaders, FoundFloatsAreDescribedInTheWriterForm) {
    const std::pair<const char*, const char*> cases[] = {
        {"0.5", "invalid type: floating point `0.5`, expected u16"},
        {"1e16", "invalid type: floating point `1e16`, expected u16"},
        {"1e15", "invalid type: floating point `1000000000000000.0`, expected u16"},
        {"0.000001", "invalid type: floating point `1e-6`, expected u16"},
        {"-1.5e-7", "invalid type: floating point `-1.5e-7`, expected u16"},
    };
    for (const auto& [input, message] : cases) {
        EXPECT_EQ(through_value<std::uint16_t>(input), message) << input;
    }
}

}  // namespace
