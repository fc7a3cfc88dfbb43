#pragma once
// Reading errors and the message texts every reader shares.

#include <cstdint>
#include <expected>
#include <span>
#include <string>
#include <string_view>

namespace codec {

struct JsonValue;
struct Content;

struct Error {
    std::string message;
    std::uint32_t line = 0;
    std::uint32_t column = 0;
    bool has_position = false;

    // The message, with " at line L column C" when the text reader placed it.
    std::string to_string() const;
    friend bool operator==(const Error&, const Error&) = default;
};

template <class T> using Result = std::expected<T, Error>;

inline std::unexpected<Error> fail(std::string message) { return std::unexpected(Error{std::move(message)}); }

// Descriptions of what was found, as the messages spell them.
namespace found {
std::string null();
std::string boolean(bool b);
std::string unsigned_integer(std::uint64_t u);
std::string signed_integer(std::int64_t i);
std::string floating(double f);
std::string string(std::string_view s);
inline std::string sequence() { return "sequence"; }
inline std::string map() { return "map"; }
inline std::string unit_variant() { return "unit variant"; }
std::string of(const JsonValue& v);
std::string of(const Content& c);
}  // namespace found

namespace message {
std::string invalid_type(std::string_view found, std::string_view expected);
std::string invalid_value(std::string_view found, std::string_view expected);
std::string invalid_length(std::size_t length, std::string_view expected);
std::string missing_field(std::string_view key);
std::string duplicate_field(std::string_view key);
// "`a`", "`a` or `b`", "one of `a`, `b`, `c`".
std::string name_list(std::span<const std::string_view> names);
std::string unknown_field(std::string_view key, std::span<const std::string_view> keys);
std::string unknown_variant(std::string_view name, std::span<const std::string_view> names);
// "struct X with N elements" / "… with 1 element"
std::string with_elements(std::string_view what, std::size_t n);
// "N elements in sequence" / "1 element in sequence"
std::string elements_in_sequence(std::size_t n);
}  // namespace message

// Text of a finite or non-finite double as the writers spell it: the shortest
// decimal that reads back to the same value, fixed notation with at least one
// fractional digit for magnitudes in [1e-5, 1e16), an exponent otherwise;
// "null" for NaN and infinities.
void append_f64(std::string& out, double value);
// The same text written at `out`, which has room for kMaxF64TextBytes;
// returns where it ends.
inline constexpr std::size_t kMaxF64TextBytes = 32;
char* write_f64(char* out, double value);
std::string format_f64(double value);

}  // namespace codec
