/*
 * Turns raw bytes into hexadecimal, base64 and digest text, and unpacks a gzip member under the
 * caller's size limit. The text overloads view their characters as bytes and hand on to the span
 * versions, and a digest is spelled out by the hex encoder. Calls share no state: the zlib stream
 * is opened and ended within one call.
 */
#include "observation-core/common/encoding.h"

#include <openssl/evp.h>
#include <zlib.h>

#include <climits>
#include <utility>

std::string hex_encode_bytes(std::span<const std::uint8_t> bytes) {
    static constexpr char digits[] = "0123456789abcdef";
    std::string out;
    out.reserve(bytes.size() * 2);
    for (auto b : bytes) {
        out += digits[b >> 4];
        out += digits[b & 0xF];
    }
    return out;
}

std::string encode_base64(std::span<const std::uint8_t> bytes) {
    static constexpr char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    std::size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        // Three bytes make one 24-bit number, cut into four 6-bit indexes from the top: "Man" is
        // 0x4D616E, giving 19, 22, 5, 46 and so "TWFu".
        const std::uint32_t v = bytes[i] << 16 | bytes[i + 1] << 8 | bytes[i + 2];
        out += alphabet[v >> 18];
        out += alphabet[(v >> 12) & 63];
        out += alphabet[(v >> 6) & 63];
        out += alphabet[v & 63];
    }
    const std::size_t rest = bytes.size() - i;
    // One or two bytes left over are padded with zero bits to a full group: "M" gives indexes 19
    // and 16, then two pads, "TQ==".
    if (rest > 0) {
        std::uint32_t v = bytes[i] << 16;
        if (rest == 2) v |= bytes[i + 1] << 8;
        out += alphabet[v >> 18];
        out += alphabet[(v >> 12) & 63];
        out += rest == 2 ? alphabet[(v >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

std::string encode_base64(std::string_view bytes) {
    return encode_base64(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
}

std::string sha256_hex(std::span<const std::uint8_t> bytes) {
    unsigned char md[EVP_MAX_MD_SIZE];
    unsigned int len = 0;
    // The buffer fits the largest digest; len comes back as 32 here, so just those bytes are
    // encoded.
    EVP_Digest(bytes.data(), bytes.size(), md, &len, EVP_sha256(), nullptr);
    return hex_encode_bytes(std::span<const std::uint8_t>(md, len));
}

std::string sha256_hex(std::string_view text) {
    return sha256_hex(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

std::expected<std::string, GzipError> inflate_gzip_member(std::string_view bytes, std::uint64_t limit,
                                                          GzipTrailingBytes trailing) {
    const auto fail = [](GzipFailure failure, std::optional<std::string> zlib_message = std::nullopt) {
        return std::unexpected(GzipError{failure, std::move(zlib_message)});
    };
    // Once started, the stream holds zlib memory, so each exit below must call inflateEnd first.
    z_stream stream{};
    // 16 + window bits: a gzip wrapper only, one member, trailer checked.
    if (inflateInit2(&stream, 16 + MAX_WBITS) != Z_OK) return fail(GzipFailure::decoder_did_not_start);
    // zlib counts its input in uInt; longer input is handed over in parts.
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    stream.avail_in = static_cast<uInt>(bytes.size() > UINT_MAX ? UINT_MAX : bytes.size());
    std::size_t remaining_input = bytes.size() - stream.avail_in;
    std::string out;
    char buffer[0x10000];
    for (;;) {
        stream.next_out = reinterpret_cast<Bytef*>(buffer);
        stream.avail_out = sizeof buffer;
        const int rc = inflate(&stream, Z_NO_FLUSH);
        const std::size_t produced = sizeof buffer - stream.avail_out;
        // Checked before the bytes are kept, whatever else the call reported.
        if (out.size() + produced > limit) {
            // Output of exactly the limit passes; one byte more fails, and the partial output is
            // dropped.
            inflateEnd(&stream);
            return fail(GzipFailure::exceeds_limit);
        }
        out.append(buffer, produced);
        // next_in is left alone: zlib has already moved it to the start of the next part, as the
        // input is contiguous.
        if (stream.avail_in == 0 && remaining_input > 0) {
            const std::size_t more = remaining_input > UINT_MAX ? UINT_MAX : remaining_input;
            stream.avail_in = static_cast<uInt>(more);
            remaining_input -= more;
        }
        if (rc == Z_STREAM_END) break;
        // Z_OK with all input used still loops: the next call either drains pending output or
        // reports Z_BUF_ERROR.
        if (rc == Z_OK) continue;
        // With a whole free buffer, no progress means the input ran out.
        GzipError error{rc == Z_BUF_ERROR ? GzipFailure::ends_early : GzipFailure::invalid, std::nullopt};
        if (error.failure == GzipFailure::invalid && stream.msg != nullptr) error.zlib_message = stream.msg;
        inflateEnd(&stream);
        return std::unexpected(std::move(error));
    }
    // Both counts matter, since the rest may not have been handed to zlib yet. A second gzip
    // member also counts as trailing bytes.
    const bool trailing_left = stream.avail_in > 0 || remaining_input > 0;
    inflateEnd(&stream);
    if (trailing_left && trailing == GzipTrailingBytes::refused) return fail(GzipFailure::trailing_bytes);
    return out;
}
