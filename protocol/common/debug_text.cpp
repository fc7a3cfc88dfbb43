/*
 * Builds one-line debugging text by appending to a string the caller owns. write_quoted_text walks
 * its input with decode_utf8, whose result decides between copying a character, a short escape and
 * a hexadecimal one. FieldsForm and open_unnamed add only the layout around values, so the caller
 * must write each value between their calls.
 */
#include "protocol/common/debug_text.h"

#include <cstdint>

namespace store {
namespace {

constexpr char hex_digits[] = "0123456789abcdef";

// Length of the well-formed UTF-8 sequence at text[i] and its code point, or
// 0 when the bytes there are not one (overlong forms, surrogates and values
// above U+10FFFF included).
std::size_t decode_utf8(std::string_view text, std::size_t i, char32_t& c) {
    const auto b0 = static_cast<unsigned char>(text[i]);
    if (b0 < 0x80) {
        c = b0;
        return 1;
    }
    std::size_t len = 0;
    char32_t lowest = 0;
    // Bytes 0x80 to 0xC1 fall through to 0: they are continuation bytes, or leads that could only
    // start overlong forms. Leads above 0xF4 would pass U+10FFFF.
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        len = 2;
        c = b0 & 0x1Fu;
        lowest = 0x80;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        len = 3;
        c = b0 & 0x0Fu;
        lowest = 0x800;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        len = 4;
        c = b0 & 0x07u;
        lowest = 0x10000;
    } else
        return 0;
    // Needs i below text.size(); a sequence cut off by the end of the text is refused before its
    // missing bytes are read.
    if (text.size() - i < len) return 0;
    for (std::size_t k = 1; k < len; ++k) {
        const auto b = static_cast<unsigned char>(text[i + k]);
        if ((b & 0xC0u) != 0x80u) return 0;
        c = (c << 6) | (b & 0x3Fu);
    }
    // E0 80 80 has the right bit pattern but yields 0, below 0x800, so it is refused here.
    if (c < lowest || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return 0;
    return len;
}

void write_code_point_escape(std::string& out, char32_t c) {
    out += "\\u{";
    char digits[8];
    int n = 0;
    do {
        digits[n++] = hex_digits[c & 0xFu];
        c >>= 4;
    } while (c != 0);
    while (n > 0) out += digits[--n];
    out += '}';
}

}  // namespace

void write_quoted_text(std::string& out, std::string_view text) {
    out += '"';
    std::size_t i = 0;
    while (i < text.size()) {
        char32_t c = 0;
        const std::size_t len = decode_utf8(text, i, c);
        if (len == 0) {
            const auto b = static_cast<unsigned char>(text[i]);
            out += "\\x";
            out += hex_digits[b >> 4];
            out += hex_digits[b & 0xFu];
            // Only the offending byte is consumed, so a valid character right after it is still
            // recognised.
            ++i;
            continue;
        }
        switch (c) {
            case U'\0': out += "\\0"; break;
            case U'\t': out += "\\t"; break;
            case U'\r': out += "\\r"; break;
            case U'\n': out += "\\n"; break;
            case U'\\': out += "\\\\"; break;
            case U'"': out += "\\\""; break;
            default:
                if (is_printable(c))
                    out.append(text.substr(i, len));
                else
                    write_code_point_escape(out, c);
        }
        i += len;
    }
    out += '"';
}

void write_identifier_form(std::string& out, std::string_view text) {
    out += "Identifier(";
    write_quoted_text(out, text);
    out += ')';
}

void write_ordering_token_form(std::string& out, std::string_view text) {
    out += "OrderingToken(";
    write_quoted_text(out, text);
    out += ')';
}

FieldsForm::FieldsForm(std::string& out, std::string_view name) : out_(out) {
    out_ += name;
    out_ += " { ";
}

std::string& FieldsForm::field(std::string_view name) {
    if (!first_) out_ += ", ";
    first_ = false;
    out_ += name;
    out_ += ": ";
    return out_;
}

void FieldsForm::close() { out_ += " }"; }

void open_unnamed(std::string& out, std::string_view name) {
    out += name;
    out += '(';
}

}  // namespace store
