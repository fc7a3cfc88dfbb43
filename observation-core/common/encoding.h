#pragma once
// Byte encodings the stream families share: lower-case hexadecimal, base64,
// SHA-256 digests, and the gzip members that indexes are packed in.

#include <cstdint>
#include <expected>
#include <optional>
#include <span>
#include <string>
#include <string_view>

// Lower-case hexadecimal, two digits per byte.
std::string hex_encode_bytes(std::span<const std::uint8_t> bytes);

// Standard base64 with padding.
std::string encode_base64(std::span<const std::uint8_t> bytes);
std::string encode_base64(std::string_view bytes);

// SHA-256 as 64 lower-case hexadecimal digits.
std::string sha256_hex(std::span<const std::uint8_t> bytes);
std::string sha256_hex(std::string_view text);

// Why a gzip member could not be inflated. Each reader words these for its
// own callers, so the helper carries no texts of its own.
enum class GzipFailure {
    decoder_did_not_start,
    exceeds_limit,   // more than the limit would be inflated
    ends_early,      // the bytes end before the member's trailer
    invalid,         // zlib refused the bytes
    trailing_bytes,  // bytes follow the member, and they were to be refused
};

struct GzipError {
    GzipFailure failure = GzipFailure::invalid;
    // zlib's own text of an invalid member, when it gave one.
    std::optional<std::string> zlib_message;
};

// What bytes after the member mean: a failure, or nothing.
enum class GzipTrailingBytes { refused, ignored };

// Exactly one gzip member from the start of `bytes` (header, deflate data and
// a trailer whose CRC-32 and length are checked), inflated to at most `limit`
// bytes.
std::expected<std::string, GzipError> inflate_gzip_member(std::string_view bytes, std::uint64_t limit,
                                                          GzipTrailingBytes trailing);
