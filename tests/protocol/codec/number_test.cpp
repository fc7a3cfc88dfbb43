// Number readers of every width through the three sources: range limits,
// floats where integers are due, integers beyond 64 bits, and overflow.

#include <gtest/gtest.h>

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <span>
#include <string_view>

#include "protocol/codec/codec.h"
#include "tests/protocol/codec/fixtures.h"

namespace {

using namespace codec_fixture;

struct NumberCase {
    const char* input;
    std::string text;     // through the text reader
    std::string message;  // through the value and content readers (no position)
};

// The input has to be valid JSON, since the value and content routes parse it before T is read and
// would otherwise answer with a text beginning "unparsable".
template <class T> void expect_number_cases(std::initializer_list<NumberCase> cases) {
    for (const auto& c : cases) {
        EXPECT_PRED2(same_outcome, through_text<T>(c.input), c.text) << c.input;
        EXPECT_EQ(through_value<T>(c.input), c.message) << c.input;
        EXPECT_EQ(through_content<T>(c.input), c.message) << c.input;
    }
}

// Two kinds of refusal are told apart: an integer outside the width is an invalid value, anything
// of another class is an invalid type. So 4294967296 fails by value, but 1.0 and 1e3 fail by type
// though they are whole. -0 counts as a float, as an integer could not keep its sign.
TEST(NumberReaders, UnsignedWidths) {
    // The column counts the characters consumed when the refusal comes: 10 for the ten digits of
    // 4294967296, 4 for a space and the quoted 5. A sequence or map is refused before its bracket
    // is consumed, hence 1 for the space in front of [1] and 0 for {}.
    expect_number_cases<std::uint32_t>({
        {"0", "ok", "ok"},
        {"4294967295", "ok", "ok"},
        {"4294967296", "invalid value: integer `4294967296`, expected u32 at line 1 column 10",
         "invalid value: integer `4294967296`, expected u32"},
        {"-1", "invalid value: integer `-1`, expected u32 at line 1 column 2",
         "invalid value: integer `-1`, expected u32"},
        {"1.0", "invalid type: floating point `1.0`, expected u32 at line 1 column 3",
         "invalid type: floating point `1.0`, expected u32"},
        {"1e3", "invalid type: floating point `1000.0`, expected u32 at line 1 column 3",
         "invalid type: floating point `1000.0`, expected u32"},
        {"-0", "invalid type: floating point `-0.0`, expected u32 at line 1 column 2",
         "invalid type: floating point `-0.0`, expected u32"},
        {" \"5\"", "invalid type: string \"5\", expected u32 at line 1 column 4",
         "invalid type: string \"5\", expected u32"},
        {"null", "invalid type: null, expected u32 at line 1 column 4", "invalid type: null, expected u32"},
        {"true", "invalid type: boolean `true`, expected u32 at line 1 column 4",
         "invalid type: boolean `true`, expected u32"},
        {" [1]", "invalid type: sequence, expected u32 at line 1 column 1", "invalid type: sequence, expected u32"},
        {"{}", "invalid type: map, expected u32 at line 1 column 0", "invalid type: map, expected u32"},
    });
    expect_number_cases<std::uint8_t>({
        {"255", "ok", "ok"},
        {"256", "invalid value: integer `256`, expected u8 at line 1 column 3",
         "invalid value: integer `256`, expected u8"},
        {"1.0", "invalid type: floating point `1.0`, expected u8 at line 1 column 3",
         "invalid type: floating point `1.0`, expected u8"},
    });
    expect_number_cases<std::uint16_t>({
        {"65535", "ok", "ok"},
        {"65536", "invalid value: integer `65536`, expected u16 at line 1 column 5",
         "invalid value: integer `65536`, expected u16"},
    });
    // For u64 the only integers that fail by value are negative ones, because a larger integer
    // arrives as a float and fails by type.
    expect_number_cases<std::uint64_t>({
        {"18446744073709551615", "ok", "ok"},
        {"-1", "invalid value: integer `-1`, expected u64 at line 1 column 2",
         "invalid value: integer `-1`, expected u64"},
        // Beyond 64 bits an integer is read as a float.
        {"18446744073709551616",
         "invalid type: floating point `1.8446744073709552e19`, expected u64 at line 1 column 20",
         "invalid type: floating point `1.8446744073709552e19`, expected u64"},
        {"1.5", "invalid type: floating point `1.5`, expected u64 at line 1 column 3",
         "invalid type: floating point `1.5`, expected u64"},
    });
    // usize has to stay a type of its own for the codec, as its name appears in the message in
    // place of u64.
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
    // The two ends differ. 9223372036854775808 still fits an unsigned 64-bit integer, so it stays
    // an integer and fails by value; -9223372036854775809 fits no 64-bit integer, becomes a float
    // and fails by type.
    expect_number_cases<std::int64_t>({
        {"-9223372036854775808", "ok", "ok"},
        {"9223372036854775807", "ok", "ok"},
        {"9223372036854775808", "invalid value: integer `9223372036854775808`, expected i64 at line 1 column 19",
         "invalid value: integer `9223372036854775808`, expected i64"},
        {"-9223372036854775809",
         "invalid type: floating point `-9.223372036854776e18`, expected i64 at line 1 column 20",
         "invalid type: floating point `-9.223372036854776e18`, expected i64"},
    });
}

TEST(NumberReaders, FloatsTakeEveryNumber) {
    struct FloatCase {
        const char* input;
        double expected;
    };
    // 1e-400 is too small for a double and reads as zero without an error, whereas 1e400 below is
    // refused. 18446744073709551615 has no exact double and rounds to 2 to the power 64, so it
    // equals the entry before it.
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
    // Zero and negative zero compare equal, so only signbit shows that the sign survived.
    auto negative_zero = codec::read_json_text<double>("-0");
    ASSERT_TRUE(negative_zero);
    EXPECT_TRUE(std::signbit(*negative_zero));
    EXPECT_PRED2(same_outcome, through_text<double>("1e400"), "number out of range at line 1 column ?");
    EXPECT_EQ(through_text<double>("\"x\""), "invalid type: string \"x\", expected f64 at line 1 column 3");
    EXPECT_EQ(through_value<double>("\"x\""), "invalid type: string \"x\", expected f64");
    EXPECT_EQ(through_value<double>("null"), "invalid type: null, expected f64");
}

// The error must be the number reader's: if infinity were stored first, finite_bounds would answer
// with its own text about finite display bounds.
TEST(NumberReaders, OutOfRangeFloatFailsBeforeAnyCheck) {
    // The bounds check of the record never sees an infinite value.
    EXPECT_PRED2(same_outcome, through_text<DisplayRange>("{\"min\":3,\"max\":1e400}"),
                 "number out of range at line 1 column ?");
    auto range = codec::read_json_text<DisplayRange>("{\"min\":3,\"max\":4}");
    ASSERT_TRUE(range);
    EXPECT_EQ(range->min, 3.0);
}

TEST(NumberReaders, FoundFloatsAreDescribedInTheWriterForm) {
    // u16 refuses every float, which brings its printed form into the message. The entries bracket
    // the switch to exponent form: 1e15 is written out with .0, 1e16 is not, and 0.000001 becomes
    // 1e-6.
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

TEST(NumberReaders, EveryNumberFormReadsAsTheNearestDouble) {
    // Numbers of many shapes (digit counts around the short way's seven and
    // eight and the 16- and 19-digit boundaries, fractions, exponents,
    // leading and trailing zeros in fractions) read exactly as the reference
    // conversion reads them.
    std::uint64_t state = 12345;
    // Steps a linear congruential generator modulo 2 to the power 64, relying on unsigned
    // wraparound. The shift keeps the top 31 bits because the low bits of such a generator repeat
    // quickly; the lowest one merely alternates, which would spoil next() % 2.
    auto next = [&] {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        return static_cast<unsigned>(state >> 33);
    };
    // nonzero_first draws the first digit from 1 to 9, since JSON allows no leading zero in a
    // longer integer part. Fractions and exponents may begin with zero and pass false.
    auto digits = [&](unsigned count, bool nonzero_first) {
        std::string d;
        for (unsigned i = 0; i < count; ++i)
            d += static_cast<char>('0' + (i == 0 && nonzero_first ? 1 + next() % 9 : next() % 10));
        return d;
    };
    // Each draw advances the shared state, so adding, removing or reordering a call to next
    // changes the texts that follow. The fixed seed makes every run test the same 20000.
    for (int i = 0; i < 20000; ++i) {
        std::string text;
        if (next() % 3 == 0) text += '-';
        // Zero stands for the single digit 0. Lengths run up to 23 digits, past the 20 of the
        // largest unsigned 64-bit value, so integers too long for that type can occur too.
        const unsigned int_len = next() % 24;
        text += int_len == 0 ? std::string("0") : digits(int_len, true);
        const bool fraction = next() % 2 == 0;
        const bool exponent = next() % 3 == 0;
        if (fraction) {
            text += '.';
            if (next() % 3 == 0) text += std::string(next() % 12, '0');
            text += digits(1 + next() % 24, false);
            // Trailing zeros, as a whole value is written ("-32682.0").
            if (next() % 4 == 0) text += std::string(1 + next() % 6, '0');
        }
        // One to three digits give exponents from -999 to 999, far enough to overflow and
        // underflow a double.
        if (exponent) {
            text += next() % 2 ? 'e' : 'E';
            const unsigned sign = next() % 3;
            if (sign == 1) text += '-';
            if (sign == 2) text += '+';
            text += digits(1 + next() % 3, false);
        }
        double reference = 0;
        const auto ref = std::from_chars(text.data(), text.data() + text.size(), reference);
        auto read = codec::read_json_text<double>(text);
        // from_chars reports overflow and underflow with the same code and leaves reference
        // unchanged, so there is no value to compare with. A refusal fits overflow and a zero fits
        // underflow; this branch accepts either.
        if (ref.ec == std::errc::result_out_of_range) {
            if (!read) {
                EXPECT_PRED2(same_outcome, read.error().to_string(), "number out of range at line 1 column ?") << text;
            } else {
                EXPECT_EQ(*read, 0.0) << text;
            }
            continue;
        }
        ASSERT_TRUE(read) << text << ": " << read.error().to_string();
        EXPECT_EQ(*read, reference) << text;
        EXPECT_EQ(std::signbit(*read), std::signbit(reference)) << text;
        // With more text after it, a short number takes the reader's short way.
        auto followed = codec::read_json_text<double>(text + std::string(20, ' '));
        ASSERT_TRUE(followed) << text << ": " << followed.error().to_string();
        EXPECT_EQ(*followed, reference) << text;
        EXPECT_EQ(std::signbit(*followed), std::signbit(reference)) << text;
        if (!fraction && !exponent) {
            // Integers keep their class: unsigned, signed, or beyond 64 bits a float.
            std::uint64_t u = 0;
            std::int64_t s = 0;
            // from_chars fails on a value too large for the type, so a 23-digit text leaves this
            // false and falls through to the float case.
            const bool is_unsigned =
                text[0] != '-' && std::from_chars(text.data(), text.data() + text.size(), u).ec == std::errc();
            // The test for zero sends -0 to the float case: from_chars reads it as integer 0,
            // which would lose the sign.
            const bool is_signed = !is_unsigned && text[0] == '-' &&
                                   std::from_chars(text.data(), text.data() + text.size(), s).ec == std::errc() &&
                                   s != 0;
            for (const std::string& document : {text, text + std::string(20, ' ')}) {
                auto value = codec::parse_json(document);
                ASSERT_TRUE(value);
                if (is_unsigned) {
                    // Index 2 holds the unsigned integer, 3 the signed one and 4 the float. The
                    // index is asserted first, as std::get throws when another alternative is
                    // held.
                    ASSERT_EQ(value->data.index(), 2u) << text;
                    EXPECT_EQ(std::get<std::uint64_t>(value->data), u) << text;
                } else if (is_signed) {
                    ASSERT_EQ(value->data.index(), 3u) << text;
                    EXPECT_EQ(std::get<std::int64_t>(value->data), s) << text;
                } else {
                    EXPECT_EQ(value->data.index(), 4u) << text;
                }
            }
        }
    }
}

// An optional number reads its null and its number in one step of the text
// reader; apart from null it must give what the plain number gives, value
// and error alike, including where the error is placed.
template <class T> void expect_optional_reads_as_plain(std::span<const std::string_view> inputs) {
    // null itself must not be among the inputs: the optional accepts it while the plain read
    // fails, and the comparison would break.
    for (const std::string_view input : inputs) {
        const auto plain = codec::read_json_text<T>(input);
        const auto optional = codec::read_json_text<std::optional<T>>(input);
        if (plain) {
            ASSERT_TRUE(optional) << input << ": " << optional.error().to_string();
            ASSERT_TRUE(optional->has_value()) << input;
            EXPECT_EQ(**optional, *plain) << input;
        } else {
            ASSERT_FALSE(optional) << input;
            EXPECT_EQ(optional.error().to_string(), plain.error().to_string()) << input;
        }
    }
    for (const std::string_view null : {"null", " null ", "\tnull"}) {
        const auto optional = codec::read_json_text<std::optional<T>>(null);
        ASSERT_TRUE(optional) << null;
        EXPECT_FALSE(optional->has_value()) << null;
    }
}

TEST(NumberReaders, AnOptionalNumberReadsAsThePlainNumber) {
    // Numbers in and out of every width's range, then other types and broken or missing values.
    const std::string_view numbers[] = {"0",    "7",   " 42 ", "255", "256",   "-1", "-128",
                                        "-129", "1.5", "1e3",  "-0",  "1e400", "1x", "18446744073709551616"};
    // The last four entries start like null and then stop or go wrong at different letters, so the
    // optional reader must not settle on null from the first letter alone.
    const std::string_view others[] = {"\"5\"", "true", "[1]", "{}", "", " ", "n", "nul", "nulx", "nill"};
    // The arrays have 14 and 10 elements and thus different types; spans of dynamic extent bring
    // them under one loop variable.
    for (const auto inputs : {std::span<const std::string_view>(numbers), std::span<const std::string_view>(others)}) {
        expect_optional_reads_as_plain<std::uint8_t>(inputs);
        expect_optional_reads_as_plain<std::uint64_t>(inputs);
        expect_optional_reads_as_plain<std::int8_t>(inputs);
        expect_optional_reads_as_plain<std::int64_t>(inputs);
        expect_optional_reads_as_plain<double>(inputs);
        expect_optional_reads_as_plain<float>(inputs);
    }
}

}  // namespace
