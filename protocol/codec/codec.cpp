/*
 * Turns numbers that a Source has already parsed into the width a codec asks for, and supplies the
 * non-template helpers behind the codecs of codec.h. Each read function takes one number from the
 * source and hands it to its from_number partner, which optional members call directly after their
 * own null check. Range and type refusals pass through the source's place before they are
 * returned; errors from reading the number itself go up unchanged.
 */
#include "protocol/codec/codec.h"

namespace codec {

Result<double> Codec<double>::read(Source& s) {
    auto n = s.read_number(expected);
    if (!n) return std::unexpected(std::move(n.error()));
    return from_number(s, *n);
}

Result<float> Codec<float>::read(Source& s) {
    auto n = s.read_number(expected);
    if (!n) return std::unexpected(std::move(n.error()));
    return from_number(s, *n);
}

// Integers beyond 24 significant bits are rounded, so 16777217 becomes 16777216, without an error.
Result<float> Codec<float>::from_number(Source&, const Number& n) {
    switch (n.kind) {
        case Number::Kind::u64: return static_cast<float>(n.u);
        case Number::Kind::i64: return static_cast<float>(n.i);
        case Number::Kind::f64: return static_cast<float>(n.f);
    }
    return 0.0f;
}

Result<std::uint64_t> read_unsigned(Source& s, std::uint64_t max, std::string_view width) {
    auto n = s.read_number(width);
    if (!n) return std::unexpected(std::move(n.error()));
    return unsigned_from_number(s, *n, max, width);
}

// An i64 number is refused whatever its value, so a source has to deliver non-negative integers as
// u64. A fraction kind is a type error even when whole, such as 3.0.
Result<std::uint64_t> unsigned_from_number(Source& s, const Number& n, std::uint64_t max, std::string_view width) {
    switch (n.kind) {
        case Number::Kind::u64:
            if (n.u > max) return std::unexpected(s.place(Error{message::invalid_value(n.describe(), width)}));
            return n.u;
        case Number::Kind::i64: return std::unexpected(s.place(Error{message::invalid_value(n.describe(), width)}));
        case Number::Kind::f64: return std::unexpected(s.place(Error{message::invalid_type(n.describe(), width)}));
    }
    return 0;
}

Result<std::int64_t> read_signed(Source& s, std::int64_t min, std::int64_t max, std::string_view width) {
    auto n = s.read_number(width);
    if (!n) return std::unexpected(std::move(n.error()));
    return signed_from_number(s, *n, min, max, width);
}

Result<std::int64_t> signed_from_number(Source& s, const Number& n, std::int64_t min, std::int64_t max,
                                        std::string_view width) {
    switch (n.kind) {
        case Number::Kind::u64:
            // Compared as unsigned before the cast, so a value past the signed range cannot wrap
            // negative: for i8, 200 exceeds 127 and is refused. This relies on max not being
            // negative.
            if (n.u > static_cast<std::uint64_t>(max))
                return std::unexpected(s.place(Error{message::invalid_value(n.describe(), width)}));
            return static_cast<std::int64_t>(n.u);
        case Number::Kind::i64:
            if (n.i < min || n.i > max)
                return std::unexpected(s.place(Error{message::invalid_value(n.describe(), width)}));
            return n.i;
        case Number::Kind::f64: return std::unexpected(s.place(Error{message::invalid_type(n.describe(), width)}));
    }
    return 0;
}

std::string array_of_length(std::size_t n) { return "an array of length " + std::to_string(n); }

namespace detail {

// The order of names must follow the enumerator values, because emplace casts an index straight to
// the enumeration.
UnionDesc make_enum_desc(std::string_view type_name, const std::string_view* names, std::size_t count,
                         void* (*emplace)(void*, std::size_t)) {
    UnionDesc u;
    u.type_name = type_name;
    for (std::size_t i = 0; i < count; ++i) {
        u.variants.push_back(VariantDesc{names[i], {}, Shape::bare, nullptr, nullptr, emplace});
        u.names.push_back(names[i]);
    }
    return u;
}

}  // namespace detail

// Anything but white space after the value makes the whole parse fail.
Result<JsonValue> parse_json(std::string_view text) { return read_json_text<JsonValue>(text); }

std::string to_json_text(const JsonValue& value) {
    std::string out;
    TextSink sink(out);
    sink.value(value);
    return out;
}

std::string to_json_pretty(const JsonValue& value) {
    std::string out;
    TextSink sink(out, true);
    sink.value(value);
    return out;
}

}  // namespace codec
