/*
 * Decodes one CBOR item at the reader's position into a value tree, recursing for array elements.
 * The whole recursion shares one reader: take() moves its position past each span it hands out and
 * item_count adds up across nested items, while depth is passed down by value. The first refusal
 * is returned through the levels above it, leaving the position where reading stopped. Bytes after
 * the item are not examined.
 */
#include "observation-core/sample_stream/scene_cbor.h"

#include "protocol/codec/utf8.h"

#include <bit>
#include <cmath>
#include <cstring>
#include <limits>

namespace sample_stream {
namespace {

std::unexpected<SceneCborError> refuse(const char* what) {
    return std::unexpected(SceneCborError{std::string("timed_scene: ") + what});
}

std::expected<std::span<const std::uint8_t>, SceneCborError> take(SceneCborReader& r, std::uint64_t n) {
    // Tests for wrap-around before the sum is formed: a declared length near 2^64 would otherwise
    // wrap to a small value and pass the size check below.
    if (r.position > std::numeric_limits<std::uint64_t>::max() - n) return refuse("CBOR length overflow");
    if (r.position + n > r.input.size()) return refuse("truncated CBOR");
    auto bytes = r.input.subspan(r.position, n);
    r.position += n;
    return bytes;
}

constexpr std::uint64_t kTwoTo53 = std::uint64_t{1} << 53;

}  // namespace

std::expected<SceneCborValue, SceneCborError> decode_scene_cbor_item(SceneCborReader& r, std::uint32_t depth) {
    ++r.item_count;
    if (depth > kSceneCborMaxDepth || r.item_count > kSceneCborMaxItems) return refuse("CBOR nesting/item limit");
    auto initial = take(r, 1);
    if (!initial) return std::unexpected(initial.error());
    const std::uint8_t major = (*initial)[0] >> 5;
    const std::uint8_t info = (*initial)[0] & 0x1F;
    std::uint64_t argument = info;
    if (info >= 28) return refuse("indefinite/reserved CBOR");
    if (info >= 24) {
        // Info 24 to 27 announces 1, 2, 4 or 8 argument bytes, most significant first: 0x19 0x01
        // 0x00 has info 25, so width 2 and argument 256.
        const std::uint64_t width = std::uint64_t{1} << (info - 24);
        auto bytes = take(r, width);
        if (!bytes) return std::unexpected(bytes.error());
        argument = 0;
        for (std::uint8_t b : *bytes) argument = (argument << 8) | b;
    }
    SceneCborValue out;
    switch (major) {
        case 0:
        case 1:
            // Keeps integers exact in a double. Only the eight-byte form can reach 2^53, so
            // shorter forms need no test. Major type 1 stores -1 - n, so argument 0 means -1.
            if (info == 27 && argument >= kTwoTo53) return refuse("unsupported CBOR type");
            out.value = major == 0 ? static_cast<double>(argument) : -1.0 - static_cast<double>(argument);
            return out;
        case 2: {
            auto bytes = take(r, argument);
            if (!bytes) return std::unexpected(bytes.error());
            out.value = std::vector<std::uint8_t>(bytes->begin(), bytes->end());
            return out;
        }
        case 3: {
            auto bytes = take(r, argument);
            if (!bytes) return std::unexpected(bytes.error());
            if (!codec::is_valid_utf8(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size())))
                return refuse("CBOR UTF-8");
            out.value = std::string(bytes->begin(), bytes->end());
            return out;
        }
        case 4: {
            if (argument > kSceneCborMaxArray) return refuse("CBOR array limit");
            std::vector<SceneCborValue> elements;
            // Every element takes at least one byte, so the input bounds what
            // a declared count may reserve.
            elements.reserve(std::min<std::uint64_t>(argument, r.input.size() - r.position));
            for (std::uint64_t i = 0; i < argument; ++i) {
                auto element = decode_scene_cbor_item(r, depth + 1);
                if (!element) return std::unexpected(element.error());
                elements.push_back(std::move(*element));
            }
            out.value = std::move(elements);
            return out;
        }
        case 7: {
            double number;
            // Here the argument holds the raw bits of a float or double, not a count. Half floats
            // (info 25) and simple values such as true and null fall through to the refusal.
            if (info == 26)
                number = static_cast<double>(std::bit_cast<float>(static_cast<std::uint32_t>(argument)));
            else if (info == 27)
                number = std::bit_cast<double>(argument);
            else
                return refuse("unsupported CBOR type");
            if (!std::isfinite(number)) return refuse("nonfinite number");
            out.value = number;
            return out;
        }
        default:  // maps and tags
            return refuse("unsupported CBOR type");
    }
}

}  // namespace sample_stream
