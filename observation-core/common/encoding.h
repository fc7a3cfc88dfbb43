#pragma once
// Byte encodings the stream families share: lower-case hexadecimal, base64
// and SHA-256 digests.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

// Lower-case hexadecimal, two digits per byte.
std::string hex_encode_bytes(std::span<const std::uint8_t> bytes);

// Standard base64 with padding.
std::string encode_base64(std::span<const std::uint8_t> bytes);

// SHA-256 as 64 lower-case hexadecimal digits.
std::string sha256_hex(std::span<const std::uint8_t> bytes);
std::string sha256_hex(std::string_view text);
