/*
 * Decodes one item of a small CBOR subset into a CborItem tree by recursive descent.
 * parse_cbor_item() reads the initial byte and its argument, and the major type decides whether
 * that argument is a value, a length or an element count. Arrays call it again with the same
 * position and counter, so the item limit spans the whole document while depth follows the
 * nesting.
 */
#include "observation-core/scene/scene_cbor.h"

#include <bit>
#include <cmath>
#include <cstring>

namespace {

std::unexpected<EventStreamError> fail(std::string_view detail) {
    return invalid_view_projection("timed_scene: " + std::string(detail));
}

// Collects the code point c of each sequence and compares it with the lowest one its length may
// encode. E0 80 80 gives 0, below 0x800, and is refused as overlong; ED A0 80 gives the surrogate
// 0xD800 and is refused too.
bool valid_utf8(std::span<const std::uint8_t> s) {
    std::size_t i = 0;
    while (i < s.size()) {
        const std::uint8_t b = s[i];
        std::size_t len = 0;
        std::uint32_t c = 0, lowest = 0;
        if (b < 0x80) { ++i; continue; }
        if (b >= 0xC2 && b <= 0xDF) { len = 2; c = b & 0x1F; lowest = 0x80; }
        else if (b >= 0xE0 && b <= 0xEF) { len = 3; c = b & 0x0F; lowest = 0x800; }
        else if (b >= 0xF0 && b <= 0xF4) { len = 4; c = b & 0x07; lowest = 0x10000; }
        else return false;
        if (s.size() - i < len) return false;
        for (std::size_t k = 1; k < len; ++k) {
            if ((s[i + k] & 0xC0) != 0x80) return false;
            c = c << 6 | (s[i + k] & 0x3F);
        }
        if (c < lowest || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return false;
        i += len;
    }
    return true;
}

}  // namespace

EventStreamResult<CborItem> parse_cbor_item(std::span<const std::uint8_t> doc, std::size_t& pos,
                                            std::size_t& item_count, unsigned depth) {
    // Counted on entry, so arrays count as well as their elements. Bytes after the item are left
    // to the caller, who finds the position in pos.
    ++item_count;
    if (depth > 16 || item_count > 65536) return fail("CBOR nesting/item limit");
    if (pos >= doc.size()) return fail("truncated CBOR");
    const std::uint8_t initial = doc[pos++];
    const unsigned major = initial >> 5;
    const unsigned info = initial & 31u;
    if (info >= 28) return fail("indefinite/reserved CBOR");
    if (major == 5 || major == 6) return fail("unsupported CBOR type");

    std::uint64_t arg = info;
    unsigned arg_len = 0;
    if (info == 24) arg_len = 1;
    else if (info == 25) arg_len = 2;
    else if (info == 26) arg_len = 4;
    else if (info == 27) arg_len = 8;
    // Big-endian argument: 38 63 has major type 1 and one argument byte, 99, which reads as -100.
    if (arg_len > 0) {
        if (doc.size() - pos < arg_len) return fail("truncated CBOR");
        arg = 0;
        for (unsigned i = 0; i < arg_len; ++i) arg = arg << 8 | doc[pos + i];
        pos += arg_len;
    }

    CborItem item;
    switch (major) {
        case 0:
        case 1:
            // Below 2^53 a double holds the integer exactly, and so it does for the lowest
            // negative result, -2^53.
            if (arg >= (std::uint64_t{1} << 53)) return fail("unsupported CBOR type");
            item.kind = CborItem::Kind::number;
            item.number = major == 0 ? static_cast<double>(arg) : -1.0 - static_cast<double>(arg);
            return item;
        case 2:
        case 3: {
            std::uint64_t end = 0;
            // A 64-bit length could wrap past the end and look short, so the sum is checked before
            // it is compared.
            if (__builtin_add_overflow(static_cast<std::uint64_t>(pos), arg, &end)) return fail("CBOR length overflow");
            if (end > doc.size()) return fail("truncated CBOR");
            auto bytes = doc.subspan(pos, arg);
            pos = end;
            if (major == 2) {
                item.kind = CborItem::Kind::bytes;
                item.bytes.assign(bytes.begin(), bytes.end());
            } else {
                if (!valid_utf8(bytes)) return fail("CBOR UTF-8");
                item.kind = CborItem::Kind::text;
                item.text.assign(bytes.begin(), bytes.end());
            }
            return item;
        }
        case 4: {
            if (arg > 65536) return fail("CBOR array limit");
            item.kind = CborItem::Kind::array;
            // Each element takes at least one byte.
            item.array.reserve(std::min<std::uint64_t>(arg, doc.size() - pos));
            for (std::uint64_t i = 0; i < arg; ++i) {
                auto element = parse_cbor_item(doc, pos, item_count, depth + 1);
                if (!element) return std::unexpected(element.error());
                item.array.push_back(std::move(*element));
            }
            return item;
        }
        default: {  // major 7
            double v = 0;
            // Only 32-bit and 64-bit floats pass; booleans, null and half floats end in the error
            // below.
            if (info == 26) {
                v = std::bit_cast<float>(static_cast<std::uint32_t>(arg));
            } else if (info == 27) {
                v = std::bit_cast<double>(arg);
            } else {
                return fail("unsupported CBOR type");
            }
            if (!std::isfinite(v)) return fail("nonfinite number");
            item.kind = CborItem::Kind::number;
            item.number = v;
            return item;
        }
    }
}
