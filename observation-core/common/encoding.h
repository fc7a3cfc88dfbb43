#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

// SHA-256 as 64 lower-case hexadecimal digits.
std::string sha256_hex(std::span<const std::uint8_t> bytes);
std::string sha256_hex(std::string_view text);
