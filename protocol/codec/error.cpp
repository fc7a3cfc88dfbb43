/*
 * Turns values, keys and counts into the wording of reading errors, and doubles into their decimal
 * text. The functions in `found` describe a value in a few words, those in `message` set such a
 * description, a key or a count into a sentence, and Error::to_string adds the position last.
 * Doubles all pass through write_f64, which the text sink calls too, so a number in an error is
 * spelled as it is in written JSON. No state is kept between calls.
 */
#include "protocol/codec/error.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "protocol/codec/value.h"

namespace codec {

std::string Error::to_string() const {
    // Without has_position, line and column still hold their zero defaults, which would print as a
    // place that does not exist.
    if (!has_position) return message;
    return message + " at line " + std::to_string(line) + " column " + std::to_string(column);
}

char* write_f64(char* out, double value) {
    if (!std::isfinite(value)) return std::copy_n("null", 4, out);
    // Both zeros compare equal to 0, so the sign bit tells them apart. The whole-number branch
    // below would convert -0.0 to the integer 0 and lose its sign.
    if (value == 0) return std::signbit(value) ? std::copy_n("-0.0", 4, out) : std::copy_n("0.0", 3, out);
    // Shortest round-trip digits.  Between 1e-5 and 1e16 the fixed form is
    // the answer itself (plus ".0" for a whole number); no double below 1e16
    // has 1e16 as its shortest text, so the bounds are exact.  Outside them
    // the scientific form is written as d[.ddd]e[-]X.
    const double magnitude = std::fabs(value);
    char* const end_of_room = out + kMaxF64TextBytes;
    if (magnitude < 9007199254740992.0 && value == std::trunc(value)) {
        // A whole number below 2^53 sits at most one unit from its
        // neighbours, so its shortest digits are all of its integer digits:
        // the integer's own text, with no search for a decimal point.
        char* end = std::to_chars(out, end_of_room, static_cast<std::int64_t>(value)).ptr;
        *end++ = '.';
        *end++ = '0';
        return end;
    }
    if (magnitude >= 1e-5 && magnitude < 1e16) {
        char* end = std::to_chars(out, end_of_room, value, std::chars_format::fixed).ptr;
        // Only whole numbers from 2^53 up arrive here without a point: 9007199254740992 becomes
        // "9007199254740992.0".
        if (std::find(out, end, '.') == end) {
            *end++ = '.';
            *end++ = '0';
        }
        return end;
    }
    char* const end = std::to_chars(out, end_of_room, value, std::chars_format::scientific).ptr;
    // "e+X" loses its sign and "e-0X" its leading zero.
    char* e = std::find(out, end, 'e');
    // The exponent is rewritten in place: "1e+16" becomes "1e16" and "1.5e-07" becomes "1.5e-7".
    // The write position w never passes the read position digits, so no character is overwritten
    // before it is read. The zero-skipping loop stops before the last digit, so the exponent
    // cannot end up empty.
    char* digits = e + 1;
    char* w = digits;
    if (*digits == '+')
        ++digits;
    else if (*digits == '-')
        *w++ = *digits++;
    while (digits + 1 < end && *digits == '0') ++digits;
    while (digits < end) *w++ = *digits++;
    return w;
}

void append_f64(std::string& out, double value) {
    // The room is found from the length before the call: growing, the
    // library passes the new capacity rather than the asked size.
    const std::size_t at = out.size();
    // The returned length counts from p, the start of the whole string, so the old text stays and
    // the unused part of the 32 bytes is cut off.
    out.resize_and_overwrite(at + kMaxF64TextBytes, [value, at](char* p, std::size_t) {
        return static_cast<std::size_t>(write_f64(p + at, value) - p);
    });
}

std::string format_f64(double value) {
    std::string s;
    append_f64(s, value);
    return s;
}

namespace found {

std::string null() { return "null"; }
std::string boolean(bool b) { return b ? "boolean `true`" : "boolean `false`"; }
std::string unsigned_integer(std::uint64_t u) { return "integer `" + std::to_string(u) + "`"; }
std::string signed_integer(std::int64_t i) { return "integer `" + std::to_string(i) + "`"; }
std::string floating(double f) { return "floating point `" + format_f64(f) + "`"; }

std::string string(std::string_view s) {
    std::string out = "string \"";
    // Taken as unsigned, bytes from 0x80 up fail the c < 0x20 test and pass through unchanged, so
    // UTF-8 text stays whole. As a signed char they would be negative and be escaped.
    for (unsigned char c : s) {
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            case '\0': out += "\\0"; break;
            default:
                if (c < 0x20 || c == 0x7f) {
                    char buf[12];
                    std::snprintf(buf, sizeof buf, "\\u{%x}", c);
                    out += buf;
                } else {
                    out += static_cast<char>(c);
                }
        }
    }
    out += '"';
    return out;
}

// Scalars are described with their value, arrays and objects by kind alone, so the text does not
// grow with a container's contents.
std::string of(const JsonValue& v) {
    struct V {
        std::string operator()(std::nullptr_t) const { return null(); }
        std::string operator()(bool b) const { return boolean(b); }
        std::string operator()(std::uint64_t u) const { return unsigned_integer(u); }
        std::string operator()(std::int64_t i) const { return signed_integer(i); }
        std::string operator()(double f) const { return floating(f); }
        std::string operator()(const std::string& s) const { return string(s); }
        std::string operator()(const JsonArray&) const { return sequence(); }
        std::string operator()(const JsonObject&) const { return map(); }
    };
    return std::visit(V{}, v.data);
}

std::string of(const Content& c) {
    switch (c.kind) {
        case Content::Kind::unit: return null();
        case Content::Kind::boolean: return boolean(c.b);
        case Content::Kind::u64: return unsigned_integer(c.u);
        case Content::Kind::i64: return signed_integer(c.i);
        case Content::Kind::f64: return floating(c.f);
        case Content::Kind::string: return string(c.s);
        case Content::Kind::seq: return sequence();
        case Content::Kind::map: return map();
    }
    // Reached only if kind holds none of the listed values.
    return null();
}

}  // namespace found

namespace message {

std::string invalid_type(std::string_view found, std::string_view expected) {
    std::string s = "invalid type: ";
    s += found;
    s += ", expected ";
    s += expected;
    return s;
}

std::string invalid_value(std::string_view found, std::string_view expected) {
    std::string s = "invalid value: ";
    s += found;
    s += ", expected ";
    s += expected;
    return s;
}

std::string invalid_length(std::size_t length, std::string_view expected) {
    std::string s = "invalid length " + std::to_string(length) + ", expected ";
    s += expected;
    return s;
}

std::string missing_field(std::string_view key) {
    std::string s = "missing field `";
    s += key;
    s += '`';
    return s;
}

std::string duplicate_field(std::string_view key) {
    std::string s = "duplicate field `";
    s += key;
    s += '`';
    return s;
}

std::string name_list(std::span<const std::string_view> names) {
    std::string s;
    if (names.size() == 1) {
        s += '`';
        s += names[0];
        s += '`';
    } else if (names.size() == 2) {
        s += '`';
        s += names[0];
        s += "` or `";
        s += names[1];
        s += '`';
    } else {
        // An empty list also lands here and gives a bare "one of ", so unknown_field and
        // unknown_variant handle that case before calling.
        s += "one of ";
        for (std::size_t i = 0; i < names.size(); ++i) {
            if (i) s += ", ";
            s += '`';
            s += names[i];
            s += '`';
        }
    }
    return s;
}

std::string unknown_field(std::string_view key, std::span<const std::string_view> keys) {
    std::string s = "unknown field `";
    s += key;
    // Both endings begin with the backtick that closes the quoted key.
    if (keys.empty()) return s + "`, there are no fields";
    return s + "`, expected " + name_list(keys);
}

std::string unknown_variant(std::string_view name, std::span<const std::string_view> names) {
    std::string s = "unknown variant `";
    s += name;
    if (names.empty()) return s + "`, there are no variants";
    return s + "`, expected " + name_list(names);
}

std::string with_elements(std::string_view what, std::size_t n) {
    std::string s(what);
    // Only 1 takes the singular; 0 gives "with 0 elements".
    s += " with " + std::to_string(n) + (n == 1 ? " element" : " elements");
    return s;
}

std::string elements_in_sequence(std::size_t n) {
    return std::to_string(n) + (n == 1 ? " element in sequence" : " elements in sequence");
}

}  // namespace message
}  // namespace codec
