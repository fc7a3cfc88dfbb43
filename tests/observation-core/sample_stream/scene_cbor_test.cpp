/*
 * Feeds byte sequences to decode_scene_cbor_item and checks the value or the refusal message that
 * comes back. The outcome helper flattens both kinds of result into one string, so a single table
 * can hold accepted items and errors side by side. A second test covers the item limit with arrays
 * of about 65536 elements, built in code because they are too long for a table row.
 */
#include "observation-core/sample_stream/scene_cbor.h"

#include <gtest/gtest.h>

namespace {

using namespace sample_stream;

std::expected<SceneCborValue, SceneCborError> decode(const std::vector<std::uint8_t>& bytes) {
    SceneCborReader r{bytes};
    return decode_scene_cbor_item(r, 0);
}

// An error gives its message unchanged. A value gives a type word followed by its content, or by
// just the element count for bytes and arrays. The last line assumes an array: std::get throws if
// the variant holds some other alternative.
std::string outcome(const std::vector<std::uint8_t>& bytes) {
    auto v = decode(bytes);
    if (!v) return v.error().message;
    if (const double* d = std::get_if<double>(&v->value)) return "number " + std::to_string(*d);
    if (const auto* s = std::get_if<std::string>(&v->value)) return "text " + *s;
    if (const auto* b = std::get_if<std::vector<std::uint8_t>>(&v->value)) return "bytes " + std::to_string(b->size());
    return "array " + std::to_string(std::get<std::vector<SceneCborValue>>(v->value).size());
}

// 0x81 is the CBOR header of an array with one element, so nested(2) yields 81 81 01, which is
// [[1]].
std::vector<std::uint8_t> nested(int arrays) {
    std::vector<std::uint8_t> b(static_cast<std::size_t>(arrays), 0x81);
    b.push_back(0x01);
    return b;
}

TEST(SceneCbor, AcceptedSubsetAndRefusals) {
    struct Case {
        std::vector<std::uint8_t> bytes;
        std::string result;
    };
    // The integer rows pin the edge at 2^53. The argument 0x001FFFFFFFFFFFFF is 2^53 - 1, and a
    // CBOR negative integer means -1 - n, so the 0x3B row decodes to -2^53. The unsigned 2^53 in
    // the 0x1B row is refused.
    const Case cases[] = {
        {{0x00}, "number 0.000000"},
        {{0x20}, "number -1.000000"},
        {{0x18, 0xFF}, "number 255.000000"},
        {{0x3B, 0x00, 0x1F, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, "number -9007199254740992.000000"},
        {{0x1B, 0x00, 0x20, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}, "timed_scene: unsupported CBOR type"},
        {{0xF4}, "timed_scene: unsupported CBOR type"},
        {{0xF5}, "timed_scene: unsupported CBOR type"},
        {{0xF6}, "timed_scene: unsupported CBOR type"},
        {{0xF9, 0x00, 0x00}, "timed_scene: unsupported CBOR type"},
        {{0xFA, 0x7F, 0x80, 0x00, 0x00}, "timed_scene: nonfinite number"},
        {{0xFB, 0x7F, 0xF8, 0, 0, 0, 0, 0, 0}, "timed_scene: nonfinite number"},
        {{0xFA, 0x3F, 0xC0, 0x00, 0x00}, "number 1.500000"},
        {{0x5F}, "timed_scene: indefinite/reserved CBOR"},
        {{0x9F}, "timed_scene: indefinite/reserved CBOR"},
        {{0x1C}, "timed_scene: indefinite/reserved CBOR"},
        {{0xA0}, "timed_scene: unsupported CBOR type"},
        {{0xC0}, "timed_scene: unsupported CBOR type"},
        {{0x62, 0x41}, "timed_scene: truncated CBOR"},
        {{0x61, 0xFF}, "timed_scene: CBOR UTF-8"},
        {{0x62, 0xC3, 0xA9}, "text \xC3\xA9"},
        {{0x43, 1, 2, 3}, "bytes 3"},
        {{0x19, 0x01}, "timed_scene: truncated CBOR"},
        {{}, "timed_scene: truncated CBOR"},
        {{0x5B, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, "timed_scene: CBOR length overflow"},
        {{0x9A, 0x00, 0x01, 0x00, 0x01}, "timed_scene: CBOR array limit"},
        {{0x9A, 0x00, 0x01, 0x00, 0x00}, "timed_scene: truncated CBOR"},  // a declared count reserves nothing unbacked
        {nested(16), "array 1"},
        {nested(17), "timed_scene: CBOR nesting/item limit"},
    };
    for (const auto& c : cases) EXPECT_EQ(outcome(c.bytes), c.result) << c.result;
}

TEST(SceneCbor, ItemLimitCountsTheArrayItself) {
    // The declared count 0x00010000 is 65536, which the array limit still admits. With the array
    // itself that makes 65537 items, one too many. The second array has 65535 elements, 65536
    // items in all, and passes.
    std::vector<std::uint8_t> bytes{0x9A, 0x00, 0x01, 0x00, 0x00};
    bytes.resize(bytes.size() + 65536, 0x00);
    EXPECT_EQ(outcome(bytes), "timed_scene: CBOR nesting/item limit");
    std::vector<std::uint8_t> fits{0x9A, 0x00, 0x00, 0xFF, 0xFF};
    fits.resize(fits.size() + 65535, 0x01);
    // This reader is built here, not through decode, because its position is checked afterwards: 5
    // header bytes plus 65535 one-byte elements must all be consumed.
    SceneCborReader r{fits};
    auto v = decode_scene_cbor_item(r, 0);
    ASSERT_TRUE(v);
    EXPECT_EQ(r.position, fits.size());
    EXPECT_EQ(std::get<std::vector<SceneCborValue>>(v->value).size(), 65535u);
}

}  // namespace
