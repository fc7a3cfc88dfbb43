// Writers: the float form, string escapes, the compact and pretty layouts,
// presence rules, union forms, and key order of value trees.

#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "protocol/codec/codec.h"
#include "protocol/codec/sink.h"
#include "tests/protocol/codec/fixtures.h"

namespace {

using namespace codec_fixture;

// Exact text is pinned first, then read back. The table brackets both switches between the fixed
// and exponent forms: 1e15 is still spelled out in full while 1e16 is not, and 0.00001 stays fixed
// while 0.000001 becomes 1e-6.
TEST(FloatForm, ShortestRoundTripWithFixedRange) {
    const double inf = std::numeric_limits<double>::infinity();
    const std::pair<double, const char*> cases[] = {
        {1.0, "1.0"},
        {0.25, "0.25"},
        {-3.5, "-3.5"},
        {1.5, "1.5"},
        {0.1, "0.1"},
        {100.0, "100.0"},
        {0.00001, "0.00001"},
        {0.000012345, "0.000012345"},
        {1e15, "1000000000000000.0"},
        {9999999999999998.0, "9999999999999998.0"},
        {1e16, "1e16"},
        {1.5e-7, "1.5e-7"},
        {0.000001, "1e-6"},
        {-0.000001, "-1e-6"},
        {123456.789, "123456.789"},
        {1e300, "1e300"},
        {1.7976931348623157e308, "1.7976931348623157e308"},
        {5e-324, "5e-324"},
        {18446744073709551616.0, "1.8446744073709552e19"},
        {0.0, "0.0"},
        {-0.0, "-0.0"},
        {std::nan(""), "null"},
        {inf, "null"},
        {-inf, "null"},
    };
    for (const auto& [value, text] : cases) {
        EXPECT_EQ(codec::format_f64(value), text);
        EXPECT_EQ(codec::write_json_text(value), text);
        // NaN and the infinities are written as null, which carries no number to read back, so the
        // round trip covers finite values only. The comparison treats 0.0 and -0.0 as equal; only
        // the text checks above tell them apart.
        if (std::isfinite(value)) {
            auto back = codec::read_json_text<double>(text);
            ASSERT_TRUE(back) << text;
            EXPECT_EQ(*back, value) << text;
        }
    }
}

// The float form by its definition: place the decimal point in the shortest
// scientific digits.  The writer takes a shorter road for most values; this
// pins that the road never changes a byte.
std::string float_form_by_definition(double value) {
    if (!std::isfinite(value)) return "null";
    // Zero is settled before any digits are placed, and signbit is needed because -0.0 compares
    // equal to 0.
    if (value == 0) return std::signbit(value) ? "-0.0" : "0.0";
    char buf[64];
    // Without a precision argument, to_chars gives the fewest digits that still read back to the
    // same double. The longest such text, like -1.7976931348623157e+308, has 24 characters, so the
    // buffer cannot run out.
    auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific);
    std::string sci(buf, res.ptr);
    std::string out;
    // The sign is moved to the output first so that the digit positions below count from the first
    // digit.
    if (sci.front() == '-') {
        out += '-';
        sci.erase(0, 1);
    }
    const auto e = sci.find('e');
    std::string digits = sci.substr(0, e);
    digits.erase(std::remove(digits.begin(), digits.end(), '.'), digits.end());
    // The point is the number of digits that stand before the decimal point, one more than the
    // exponent. For 123456.789 the text is 1.23456789e+05, so the digits are 123456789 and the
    // point is 6. stoi accepts both the plus sign and the leading zero.
    const int point = std::stoi(sci.substr(e + 1)) + 1;
    const int n = static_cast<int>(digits.size());
    // Large side of the fixed range. With 100.0 there is one digit and the point is 3, so two
    // zeros and ".0" are appended; with 123456.789 the nine digits are split after the sixth. 1e15
    // has point 16 and still lands here, 1e16 has point 17 and does not.
    if (point > 0 && point <= 16) {
        if (n <= point)
            out += digits + std::string(point - n, '0') + ".0";
        else
            out += digits.substr(0, point) + "." + digits.substr(point);
    } else if (point <= 0 && point > -5) {
        // Small values get one zero for each place the point lies left of the digits. 0.000012345
        // has digits 12345 and point -4, giving "0." then "0000" then "12345". For 1e-6 the point
        // is -5, which falls through to the exponent form.
        out += "0." + std::string(-point, '0') + digits;
    } else {
        out += digits.substr(0, 1);
        if (n > 1) out += "." + digits.substr(1);
        // Printing the exponent as a plain integer drops the plus sign and the padding zero that
        // to_chars writes: 1.5e-07 becomes 1.5e-7 and 1e+16 becomes 1e16.
        out += "e" + std::to_string(point - 1);
    }
    return out;
}

// Compares format_f64 with float_form_by_definition over range edges, powers and pseudo-random
// values. The generator starts from a fixed state, so a failing value turns up again on the next
// run.
TEST(FloatForm, EveryRangeMatchesItsDefinition) {
    std::vector<double> values;
    // Both edges of the fixed range, ulp by ulp.
    for (double edge : {1e-5, 1e-4, 1e16, 1e15, 1.0, 9007199254740992.0}) {
        double up = edge, down = edge;
        for (int i = 0; i < 64; ++i) {
            values.push_back(up);
            // The downward walk is stored negated, so one loop covers both sides of an edge and
            // also both signs.
            values.push_back(-down);
            up = std::nextafter(up, INFINITY);
            down = std::nextafter(down, 0.0);
        }
    }
    // The ends lie outside what a double can hold: 10^-330 underflows to zero and 10^310 overflows
    // to infinity, so the zero and null forms are met here too.
    for (int p = -330; p <= 310; ++p) values.push_back(std::pow(10.0, p));
    // From the smallest subnormal, 2^-1074, to the largest power of two a double can hold. The gap
    // to the next lower double is narrower at a power of two, which makes these hard cases for
    // shortest digits.
    for (int p = -1074; p <= 1023; ++p) values.push_back(std::ldexp(1.0, p));
    std::uint64_t state = 0x9E3779B97F4A7C15ull;
    auto next = [&] {
        // A xorshift step. The state must not be zero, since zero would only produce zero again.
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        return state;
    };
    for (int i = 0; i < 100000; ++i) {
        double bits_value;
        const std::uint64_t bits = next();
        // Copying the bits reaches the whole range of doubles, including subnormals, NaN and
        // infinities, which a numeric conversion of the integer would not.
        std::memcpy(&bits_value, &bits, sizeof bits_value);
        values.push_back(bits_value);
        // Values like the ones samples and bucket bounds take.
        values.push_back(static_cast<double>(static_cast<std::int64_t>(next() % 2000001) - 1000000) /
                         std::pow(10.0, static_cast<int>(next() % 12)));
        values.push_back(static_cast<double>(static_cast<float>(bits_value)));
        // Whole numbers of every size up to 2^54 and their halves.
        const double whole = static_cast<double>(static_cast<std::int64_t>(next() >> (10 + next() % 54)));
        values.push_back(whole);
        // Halving an odd whole number leaves a .5 that a double still holds exactly at these
        // sizes, and a whole of zero contributes -0.0.
        values.push_back(-whole / 2);
    }
    // ASSERT stops at the first mismatch instead of reporting thousands, and hexfloat prints the
    // exact value without relying on the decimal form under test.
    for (double v : values) ASSERT_EQ(codec::format_f64(v), float_form_by_definition(v)) << std::hexfloat << v;
}

// The string form by its definition, one byte at a time.
std::string string_form_by_definition(std::string_view s) {
    std::string out = "\"";
    // The bytes must be taken as unsigned: where char is signed, 0xC3 would be negative, pass the
    // test for being below 0x20 and be escaped as a control character.
    for (unsigned char c : s) {
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\b': out += "\\b"; break;
            case '\t': out += "\\t"; break;
            case '\n': out += "\\n"; break;
            case '\f': out += "\\f"; break;
            case '\r': out += "\\r"; break;
            default:
                if (c < 0x20) {
                    char u[8];
                    std::snprintf(u, sizeof u, "\\u%04x", c);
                    out += u;
                } else {
                    out += static_cast<char>(c);
                }
        }
    }
    return out + "\"";
}

// Each byte value is tried alone, between plain letters and three times in a row, so escapes are
// met at the start, middle and end of a run and next to each other. The bytes from 0x80 up are not
// valid UTF-8 here; they are still expected to come out unchanged.
TEST(Strings, EscapedRunsMatchTheByteByByteForm) {
    std::vector<std::string> texts;
    for (int c = 0; c < 256; ++c) {
        const char b = static_cast<char>(c);
        texts.push_back(std::string(1, b));
        texts.push_back("ab" + std::string(1, b) + "cd");
        texts.push_back(std::string(3, b));
    }
    std::uint32_t state = 12345;
    for (int i = 0; i < 2000; ++i) {
        std::string t;
        const int len = static_cast<int>(state % 40);
        for (int k = 0; k < len; ++k) {
            state = state * 1664525u + 1013904223u;
            // Mostly plain text with a control byte, quote or backslash now and then.
            const unsigned r = state >> 24;
            // Of 256 values, 16 give a control byte from 0x00 to 0x0f, four a quote and four a
            // backslash. The rest map to the 95 printable characters from space to tilde, which
            // can themselves be a quote or backslash.
            t += r < 16 ? static_cast<char>(r) : r < 20 ? '"' : r < 24 ? '\\' : static_cast<char>(' ' + r % 95);
        }
        // This extra step keeps the generator moving when the length is zero. Without it the state
        // would stay as it was, and each later text would be empty as well.
        state = state * 1664525u + 1013904223u;
        texts.push_back(std::move(t));
    }
    for (const auto& t : texts) {
        // The text already in the string checks that the writer appends, and that it neither
        // escapes nor overwrites what was there.
        std::string written = "prefix";
        codec::append_json_string(written, t);
        ASSERT_EQ(written, "prefix" + string_form_by_definition(t));
    }
}

// The member names that get written happen to be in alphabetical order, so the direct text and the
// text of the sorted value tree can be compared with the same string.
TEST(FloatForm, NonFiniteIsNullInTheValueFormToo) {
    EXPECT_TRUE(codec::write_json_value(std::nan("")).is_null());
    EXPECT_TRUE(codec::write_json_value(std::numeric_limits<double>::infinity()).is_null());
    PresenceRules r;
    r.ratio = -std::numeric_limits<double>::infinity();
    EXPECT_EQ(codec::write_json_text(r), "{\"as_null\":null,\"empty_written\":[],\"ratio\":null}");
    EXPECT_EQ(codec::to_json_text(codec::write_json_value(r)),
              "{\"as_null\":null,\"empty_written\":[],\"ratio\":null}");
}

// The extremes matter: the largest unsigned value does not fit a signed 64-bit integer, and
// INT64_MIN has no positive counterpart to negate. A uint8_t is usually a character type, so zero
// must come out as the digit and not as a NUL byte.
TEST(Integers, DecimalWithoutLeadingZeros) {
    EXPECT_EQ(codec::write_json_text(std::uint64_t{18446744073709551615ull}), "18446744073709551615");
    EXPECT_EQ(codec::write_json_text(std::int64_t{INT64_MIN}), "-9223372036854775808");
    EXPECT_EQ(codec::write_json_text(std::int32_t{-5}), "-5");
    EXPECT_EQ(codec::write_json_text(std::uint8_t{0}), "0");
}

// The value form of a signed number equals the parse of its text, with or
// without a sign.
// A text of megabytes grows into buffers of its own kind (advised as large
// pages): every byte written before a growth is still there after it, also
// behind text that was in the string before the writer began.
TEST(CompactWriter, TextsOfMegabytesKeepEveryByteAcrossGrowth) {
    std::vector<std::uint64_t> numbers(700000);
    std::string expected = "prefix[";
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        // The multiplier scatters the values, which are all distinct because 1000003 is prime and
        // there are fewer entries than that. The text starts prefix[0,427799,855598,283394, so a
        // block lost or copied to the wrong place shows up as a difference.
        numbers[i] = (i * 2654435761u) % 1000003;
        if (i) expected += ',';
        expected += std::to_string(numbers[i]);
    }
    expected += ']';
    // Guards the test itself: if the numbers were cut down so far that the text fell to 4 MiB or
    // less, the growth being tested might no longer happen.
    ASSERT_GT(expected.size(), std::size_t{4} << 20);
    std::string out = "prefix";
    codec::write_json_text(numbers, out);
    // Compared as a bool because EXPECT_EQ would print both strings, several megabytes each, on
    // failure.
    EXPECT_TRUE(out == expected);
}

TEST(Integers, SignedValuesMatchTheParsedText) {
    for (const std::int64_t v :
         {std::int64_t{0}, std::int64_t{7}, std::int64_t{-1}, std::int64_t{INT64_MIN}, std::int64_t{INT64_MAX}}) {
        SCOPED_TRACE(v);
        auto parsed = codec::parse_json(codec::write_json_text(v));
        ASSERT_TRUE(parsed.has_value());
        EXPECT_TRUE(codec::write_json_value(v) == *parsed);
        // The remainder keeps the sign of v and fits 32 bits, so the narrower type sees both signs
        // too: INT64_MIN gives -808 and INT64_MAX gives 807.
        EXPECT_TRUE(codec::write_json_value(static_cast<std::int32_t>(v % 1000)) ==
                    *codec::parse_json(codec::write_json_text(static_cast<std::int32_t>(v % 1000))));
    }
}

// Pins the expected strings by hand, independently of string_form_by_definition. The slash, the
// byte 0x7f and multi-byte UTF-8 stay as they are, and the entry that starts with a NUL needs its
// explicit length because a plain literal would end there.
TEST(Strings, EscapedByTheProtocolRules) {
    const std::pair<std::string, std::string> cases[] = {
        {"\"\\", "\"\\\"\\\\\""},
        {"\b\t\n\f\r", "\"\\b\\t\\n\\f\\r\""},
        {std::string("\x00\x01\x1f", 3), "\"\\u0000\\u0001\\u001f\""},
        {"a/b", "\"a/b\""},
        {"\x7f", "\"\x7f\""},
        {"\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", "\"\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80\""},
        {"", "\"\""},
    };
    for (const auto& [text, json] : cases) {
        EXPECT_EQ(codec::write_json_text(text), json);
        auto back = codec::read_json_text<std::string>(json);
        ASSERT_TRUE(back) << json;
        EXPECT_EQ(*back, text);
    }
}

// Declared keys are written from literals made when the program is built;
// they must be the bytes the writer makes of the same key at run time.
TEST(DeclaredKeys, LiteralsMatchTheRunTimeEscaping) {
    const std::string compact =
        "{\"say \\\"hi\\\"\":1,\"a\\\\b\":2,\"\\u0000\\b\\t\\n\\f\\r\\u001f\":3,"
        "\"caf\xC3\xA9\":4,\"\":5}";
    EXPECT_EQ(codec::write_json_text(OddKeys{}), compact);
    // The same members are written by hand through a TextSink, where each key must come right
    // before its value. The members must follow the declaration order of OddKeys, as the whole
    // text is compared.
    for (const bool pretty : {false, true}) {
        std::string by_key;
        codec::TextSink sink(by_key, pretty);
        sink.begin_object();
        const std::pair<std::string_view, std::uint64_t> members[] = {{"say \"hi\"", 1},
                                                                      {"a\\b", 2},
                                                                      {std::string_view("\x00\b\t\n\f\r\x1f", 7), 3},
                                                                      {"caf\xC3\xA9", 4},
                                                                      {"", 5}};
        for (const auto& [key, value] : members) {
            sink.key(key);
            sink.u64(value);
        }
        sink.end_object();
        EXPECT_EQ(pretty ? codec::write_json_pretty(OddKeys{}) : codec::write_json_text(OddKeys{}), by_key);
    }
    // Reading must undo the escapes before it matches a key, so the key made of control characters
    // and the empty key both have to find their members again.
    auto back = codec::read_json_text<OddKeys>(compact);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->controls, 3u);
    EXPECT_EQ(back->empty, 5u);
}

TEST(CompactWriter, DeclarationOrderAndNoWhiteSpace) {
    Manifest m{1, {{5}, {7}}, {"a", "b"}};
    EXPECT_EQ(codec::write_json_text(m),
              "{\"version\":1,\"files\":[{\"size\":5},{\"size\":7}],\"tags\":[\"a\",\"b\"]}");
    // Empty arrays are still written here; leaving them out is a rule a member has to declare, as
    // PresenceRules shows.
    EXPECT_EQ(codec::write_json_text(Manifest{}), "{\"version\":0,\"files\":[],\"tags\":[]}");
    auto back = codec::read_json_text<Manifest>(codec::write_json_text(m));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->files.size(), 2u);
    EXPECT_EQ(back->tags[1], "b");
}

// Containers with content put each element on its own line, two spaces deeper per level, while an
// empty array or object stays closed on one line. The second half nests structs and both tagged
// union forms to show that they indent the same way.
TEST(PrettyWriter, TwoSpaceLayout) {
    Manifest m{1, {{5}}, {}};
    EXPECT_EQ(codec::write_json_pretty(m),
              "{\n"
              "  \"version\": 1,\n"
              "  \"files\": [\n"
              "    {\n"
              "      \"size\": 5\n"
              "    }\n"
              "  ],\n"
              "  \"tags\": []\n"
              "}");
    EXPECT_EQ(codec::write_json_pretty(AllLeftOut{}), "{}");
    Nested n;
    n.reference = {"t", "i"};
    n.source.value.emplace<2>(ModelLive{"s"});
    n.payload.value.emplace<0>(PayloadText{"x"});
    EXPECT_EQ(codec::write_json_pretty(n),
              "{\n"
              "  \"reference\": {\n"
              "    \"object_type\": \"t\",\n"
              "    \"object_id\": \"i\"\n"
              "  },\n"
              "  \"boxed\": null,\n"
              "  \"source\": {\n"
              "    \"live\": {\n"
              "      \"session_id\": \"s\"\n"
              "    }\n"
              "  },\n"
              "  \"payload\": {\n"
              "    \"payload_kind\": \"text\",\n"
              "    \"value\": \"x\"\n"
              "  },\n"
              "  \"severity\": \"info\"\n"
              "}");
}

// With nothing set, as_null appears as null, empty_written as [] and ratio as 0.0, while left_out
// and empty_left_out vanish. With everything set, read_only is the one member still absent.
TEST(PresenceRules, EachRule) {
    PresenceRules empty;
    EXPECT_EQ(codec::write_json_text(empty), "{\"as_null\":null,\"empty_written\":[],\"ratio\":0.0}");
    PresenceRules full;
    full.as_null = "a";
    full.left_out = "b";
    full.empty_left_out = {1};
    full.empty_written = {2};
    full.read_only = "never written";
    full.ratio = 1.5;
    EXPECT_EQ(codec::write_json_text(full),
              "{\"as_null\":\"a\",\"left_out\":\"b\",\"empty_left_out\":[1],\"empty_written\":[2],\"ratio\":1.5}");
    EXPECT_EQ(codec::write_json_text(AllLeftOut{}), "{}");
    EXPECT_EQ(codec::to_json_text(codec::write_json_value(AllLeftOut{})), "{}");
    // The value form keeps an absent member that is written as null.
    const auto tree = codec::write_json_value(empty);
    ASSERT_NE(tree.find("as_null"), nullptr);
    EXPECT_TRUE(tree.find("as_null")->is_null());
    EXPECT_EQ(tree.find("left_out"), nullptr);
}

// A level or width that still holds its default is dropped, and reading fills the gap: width comes
// back as 7. That makes the default part of the format, since changing it would change what a text
// without the member means.
TEST(PresenceRules, MembersEqualToTheirDefaultMayBeLeftOut) {
    DefaultsLeftOut d;
    d.name = "n";
    EXPECT_EQ(codec::write_json_text(d), "{\"name\":\"n\"}");
    d.level = Severity::error;
    d.width = 8;
    EXPECT_EQ(codec::write_json_text(d), "{\"level\":\"error\",\"width\":8,\"name\":\"n\"}");
    EXPECT_EQ(codec::to_json_text(codec::write_json_value(d)), "{\"level\":\"error\",\"name\":\"n\",\"width\":8}");
    auto back = codec::read_json_text<DefaultsLeftOut>("{\"name\":\"n\"}");
    ASSERT_TRUE(back);
    EXPECT_EQ(back->width, 7u);
}

TEST(PresenceRules, OwningPointers) {
    BoxedParts parts;
    parts.required_part = std::make_unique<FileEntry>(FileEntry{1});
    EXPECT_EQ(codec::write_json_text(parts), "{\"required_part\":{\"size\":1},\"optional_part\":null}");
    parts.left_out_part = std::make_unique<FileEntry>(FileEntry{3});
    EXPECT_EQ(codec::write_json_text(parts),
              "{\"required_part\":{\"size\":1},\"optional_part\":null,\"left_out_part\":{\"size\":3}}");
    // Declared optional, null reads as no pointer; declared required, null is refused.
    auto back = codec::read_json_text<BoxedParts>("{\"required_part\":{\"size\":1},\"optional_part\":null}");
    ASSERT_TRUE(back) << back.error().to_string();
    ASSERT_NE(back->required_part, nullptr);
    EXPECT_EQ(back->required_part->size, 1u);
    EXPECT_EQ(back->optional_part, nullptr);
    EXPECT_EQ(back->left_out_part, nullptr);
    // Column 21 is the last character of null, counted from 1. The message names the type
    // PackageFile although the C++ type is FileEntry, so that name is part of the pinned text.
    EXPECT_EQ(through_text<BoxedParts>("{\"required_part\":null}"),
              "invalid type: null, expected struct PackageFile at line 1 column 21");
    EXPECT_EQ(through_value<BoxedParts>("{\"required_part\":{\"size\":1},\"optional_part\":{\"size\":2}}"), "ok");
}

TEST(PresenceRules, SharedPointers) {
    const auto manifest = std::make_shared<const Manifest>(Manifest{1, {{5}}, {"a"}});
    SharedParts parts;
    parts.required_part = manifest;
    const std::string own = codec::write_json_text(*manifest);
    // Written through the pointer with the value's own bytes, as text and as a value.
    EXPECT_EQ(codec::write_json_text(parts), "{\"required_part\":" + own + ",\"optional_part\":null}");
    EXPECT_EQ(
        codec::to_json_text(codec::write_json_value(parts)),
        "{\"optional_part\":null,\"required_part\":" + codec::to_json_text(codec::write_json_value(*manifest)) + "}");
    // Two members now point at one object. Sharing leaves no trace in the output: the value is
    // written out in full at both places.
    parts.left_out_part = manifest;
    const SharedParts copy = parts;
    EXPECT_EQ(copy.required_part.get(), manifest.get());  // a copy shares, it does not copy the value
    EXPECT_EQ(codec::write_json_text(copy),
              "{\"required_part\":" + own + ",\"optional_part\":null,\"left_out_part\":" + own + "}");

    // Read back: a fresh object of the same value; null or missing reads as
    // no pointer where declared optional, and is refused where required.
    auto back = codec::read_json_text<SharedParts>(codec::write_json_text(copy));
    ASSERT_TRUE(back) << back.error().to_string();
    ASSERT_NE(back->required_part, nullptr);
    EXPECT_NE(back->required_part.get(), manifest.get());
    EXPECT_EQ(codec::write_json_text(*back->required_part), own);
    EXPECT_EQ(codec::write_json_text(*back->left_out_part), own);
    EXPECT_EQ(back->optional_part, nullptr);
    auto bare = codec::read_json_text<SharedParts>("{\"required_part\":{\"version\":2,\"files\":[],\"tags\":[]}}");
    ASSERT_TRUE(bare) << bare.error().to_string();
    EXPECT_EQ(bare->required_part->version, 2u);
    EXPECT_EQ(bare->left_out_part, nullptr);
    EXPECT_EQ(through_text<SharedParts>("{\"required_part\":null}"),
              "invalid type: null, expected struct Package at line 1 column 21");
    const std::string both = R"({"required_part":{"version":1,"files":[],"tags":[]},)"
                             R"("optional_part":{"version":2,"files":[],"tags":[]}})";
    EXPECT_EQ(through_value<SharedParts>(both), "ok");
}

// A case without data is a bare string in ModelSource, but in the forms with an inner tag it is an
// object holding only that tag. A default-constructed union writes its first case.
TEST(UnionWriters, EveryForm) {
    ModelSource none;
    EXPECT_EQ(codec::write_json_text(none), "\"none\"");
    ModelSource replay;
    replay.value.emplace<1>(ReplayIdentity{"r"});
    EXPECT_EQ(codec::write_json_text(replay), "{\"replay\":{\"replay_id\":\"r\"}}");
    ModelSource live;
    live.value.emplace<2>(ModelLive{"s"});
    EXPECT_EQ(codec::write_json_text(live), "{\"live\":{\"session_id\":\"s\"}}");
    SettingsValue number;
    number.value.emplace<2>(3.0);
    // A whole double keeps its ".0", so the text still shows a float rather than an integer.
    EXPECT_EQ(codec::write_json_text(number), "{\"number\":3.0}");

    ActionPayload command;
    command.value.emplace<1>();
    EXPECT_EQ(codec::write_json_text(command), "{\"payload_kind\":\"command\"}");
    DebugRequest capabilities;
    EXPECT_EQ(codec::write_json_text(capabilities), "{\"op\":\"capabilities\"}");
    PreparationUpdate begin;
    begin.value.emplace<0>(PrepBegin{"r", "m", std::nullopt});
    EXPECT_EQ(codec::write_json_text(begin),
              "{\"kind\":\"begin\",\"reporter\":\"r\",\"message\":\"m\",\"detail\":null}");
    // In the value form the tag is sorted with the other members.
    EXPECT_EQ(codec::to_json_text(codec::write_json_value(begin)),
              "{\"detail\":null,\"kind\":\"begin\",\"message\":\"m\",\"reporter\":\"r\"}");
    EXPECT_EQ(codec::write_json_text(Severity::warning), "\"warning\"");

    // Everything written reads back to the same value.
    for (const auto* text : {"\"none\"", "{\"replay\":{\"replay_id\":\"r\"}}", "{\"live\":{\"session_id\":\"s\"}}"}) {
        auto r = codec::read_json_text<ModelSource>(text);
        ASSERT_TRUE(r) << text;
        EXPECT_EQ(codec::write_json_text(*r), text);
    }
    // The tags come last or in the middle here, so the reader has to cope with members that arrive
    // before it knows the case. Writing again puts the tag first and the rest in declaration
    // order.
    auto debug = codec::read_json_text<DebugRequest>(
        "{\"control\":{\"value\":\"v\",\"kind\":\"set_value\",\"name\":\"n\"},\"session_id\":\"s\",\"op\":"
        "\"control\"}");
    ASSERT_TRUE(debug) << debug.error().to_string();
    EXPECT_EQ(codec::write_json_text(*debug),
              "{\"op\":\"control\",\"session_id\":\"s\",\"control\":{\"kind\":\"set_value\",\"name\":\"n\",\"value\":"
              "\"v\"}}");
}

TEST(KeyOrder, DeclarationOrderInTextSortedInValueTrees) {
    ZetaAlpha z{"z", "a"};
    EXPECT_EQ(codec::write_json_text(z), "{\"zeta\":\"z\",\"alpha\":\"a\"}");
    EXPECT_EQ(codec::to_json_text(codec::write_json_value(z)), "{\"alpha\":\"a\",\"zeta\":\"z\"}");

    codec::ValueSink sink;
    sink.begin_object();
    // Keys sharing a prefix test the sort order: an underscore (0x5F) comes before s (0x73), so
    // detail_keys sorts ahead of details.
    for (const char* key : {"details", "detail_values", "detail_keys", "detail_presentations", "status", "checksum"}) {
        sink.key(key);
        sink.u64(1);
    }
    // This key sorts after all the ASCII ones only if bytes compare as unsigned; as signed chars,
    // 0xC3 would be negative and come first.
    sink.key("\xC3\xA9");
    sink.u64(2);
    sink.key("status");  // written twice: the later value replaces the earlier one
    sink.u64(3);
    sink.end_object();
    EXPECT_EQ(codec::to_json_text(sink.take()),
              "{\"checksum\":1,\"detail_keys\":1,\"detail_presentations\":1,\"detail_values\":1,\"details\":1,"
              "\"status\":3,\"\xC3\xA9\":2}");
}

// The payload is kept as a value tree and not as its source text, so 1.50 comes back as 1.5 and
// the keys come back sorted. The missing extra member is accepted and written as null.
TEST(GenericMembers, HeldAsTheirValueAndWrittenAgain) {
    auto host = codec::read_json_text<HostRecord>("{\"payload\": {\"b\": 1.50, \"a\": [true]}}");
    ASSERT_TRUE(host);
    EXPECT_EQ(codec::to_json_text(host->payload), "{\"a\":[true],\"b\":1.5}");
    EXPECT_EQ(codec::write_json_text(*host), "{\"payload\":{\"a\":[true],\"b\":1.5},\"extra\":null}");
    EXPECT_EQ(codec::write_json_pretty(*host),
              "{\n  \"payload\": {\n    \"a\": [\n      true\n    ],\n    \"b\": 1.5\n  },\n"
              "  \"extra\": null\n}");

    // Integers and floats stay distinct inside the tree: 2 is written as 2 while 2.50 becomes 2.5.
    // A null inside the array is kept as an element.
    auto nested = codec::read_json_text<HostRecord>("{\"payload\":{\"b\":2,\"a\":[1,2.50,null]},\"extra\":\"x\"}");
    ASSERT_TRUE(nested);
    EXPECT_EQ(codec::to_json_text(nested->payload), "{\"a\":[1,2.5,null],\"b\":2}");
    ASSERT_TRUE(nested->extra.has_value());
    EXPECT_EQ(*nested->extra->as_string(), "x");

    // The value tree flavour takes the member over unchanged.
    auto from_value = codec::read_json_value<HostRecord>(*codec::parse_json("{\"payload\":{\"n\":-5,\"u\":7}}"));
    ASSERT_TRUE(from_value);
    EXPECT_EQ(codec::to_json_text(from_value->payload), "{\"n\":-5,\"u\":7}");
    // Content keeps repeats until the member becomes a value tree: the last one wins.
    EXPECT_EQ(through_content<HostRecord>("{\"payload\":{\"a\":1,\"a\":2}}"), "ok");
    auto repeated = codec::read_json_content<HostRecord>([] {
        codec::TextSource s("{\"payload\":{\"a\":1,\"a\":2}}");
        return *s.read_content();
    }());
    ASSERT_TRUE(repeated);
    EXPECT_EQ(codec::to_json_text(repeated->payload), "{\"a\":2}");

    // The expected text has a question mark for the column, so the comparison goes through
    // same_outcome instead of plain equality.
    EXPECT_PRED2(same_outcome, through_text<HostRecord>("{\"payload\":nul}"), "expected ident at line 1 column ?");
    // Only payload is reported, since extra may be absent. Column 2 is the closing brace, where
    // the reader can first know that the member is not coming.
    EXPECT_EQ(through_text<HostRecord>("{}"), "missing field `payload` at line 1 column 2");
}

}  // namespace
