/*
 * Builds CBOR by appending to one string, each call returning the object so that calls can be
 * chained. An array call writes only the element count, so the caller must follow it with exactly
 * that many items.
 */
#pragma once
// The few CBOR shapes a scene document has (arrays, texts and numbers,
// always written as 64-bit floats), for writing scene bases and frames.

#include <bit>
#include <cstdint>
#include <string>
#include <string_view>

namespace recording_fixture {

struct SceneCbor {
    std::string out;
    // Writes the major type and a length in the shortest form, high byte first: an array of 300
    // gives 99 01 2C, while one of 3 fits in the single byte 83.
    void head(std::uint8_t major, std::uint64_t n) {
        const auto m = static_cast<std::uint8_t>(major << 5);
        if (n < 24) {
            out.push_back(static_cast<char>(m | n));
            return;
        }
        const int bytes = n <= 0xFF ? 1 : n <= 0xFFFF ? 2 : n <= 0xFFFFFFFFu ? 4 : 8;
        out.push_back(static_cast<char>(m | (bytes == 1 ? 24 : bytes == 2 ? 25 : bytes == 4 ? 26 : 27)));
        for (int i = bytes - 1; i >= 0; --i) out.push_back(static_cast<char>((n >> (8 * i)) & 0xFF));
    }
    SceneCbor& array(std::uint64_t n) { return head(4, n), *this; }
    SceneCbor& text(std::string_view s) {
        head(3, s.size());
        out += s;
        return *this;
    }
    SceneCbor& bytes(std::string_view s) {
        head(2, s.size());
        out += s;
        return *this;
    }
    SceneCbor& number(double v) {
        const auto bits = std::bit_cast<std::uint64_t>(v);
        out.push_back(static_cast<char>(0xFB));
        for (int i = 7; i >= 0; --i) out.push_back(static_cast<char>((bits >> (8 * i)) & 0xFF));
        return *this;
    }
};

}  // namespace recording_fixture
