#pragma once
// Texts that must never be blank: identifiers, ordering tokens, source ids,
// timestamps and opaque extension data.  Each is made through one test (at
// least one character outside Unicode White_Space) and then holds its text
// byte for byte: nothing is trimmed, folded or normalised.

#include <expected>
#include <istream>
#include <iterator>
#include <string>
#include <string_view>
#include <utility>

#include "protocol/codec/codec.h"
#include "protocol/common/stream_text.h"

struct ValidationError {
    std::string_view field;
    std::string_view message;

    // "identifier: must not be empty"
    std::string to_string() const;
    friend bool operator==(const ValidationError&, const ValidationError&) = default;
};

std::ostream& operator<<(std::ostream& out, const ValidationError& error);

// True when some code point of `text` lies outside the 25 White_Space code
// points.  Bytes that are not valid UTF-8 count as visible.
bool has_non_whitespace(std::string_view text);
// `text` without the White_Space code points at either end.
std::string_view trim_white_space(std::string_view text);

template <class Kind> class ValidatedText {
public:
    static std::expected<ValidatedText, ValidationError> make(std::string text) {
        if (!has_non_whitespace(text)) return std::unexpected(error());
        ValidatedText v;
        v.text_ = std::move(text);
        return v;
    }
    static std::expected<ValidatedText, ValidationError> make(std::string_view text) { return make(std::string(text)); }
    static std::expected<ValidatedText, ValidationError> make(const char* text) { return make(std::string(text)); }
    static constexpr ValidationError error() { return {Kind::field, "must not be empty"}; }

    // Records are built empty and then filled by their readers, so a value
    // can be default-constructed; every value that a reader or `make` hands
    // out holds a non-blank text.
    ValidatedText() = default;

    // A text the program itself made (a generated id, a fixed name) is taken
    // as it is; everything that comes from outside goes through `make` or a
    // reader, which refuse blank texts.
    ValidatedText(std::string text) : text_(std::move(text)) {}
    ValidatedText(const char* text) : text_(text) {}

    const std::string& text() const { return text_; }
    operator const std::string&() const { return text_; }
    operator std::string_view() const { return text_; }

    friend bool operator==(const ValidatedText&, const ValidatedText&) = default;
    friend auto operator<=>(const ValidatedText&, const ValidatedText&) = default;
    friend bool operator==(const ValidatedText& a, std::string_view b) { return a.text_ == b; }
    friend bool operator==(const ValidatedText& a, const std::string& b) { return a.text_ == b; }
    friend bool operator==(const ValidatedText& a, const char* b) { return a.text_ == b; }
    friend std::string operator+(const ValidatedText& a, std::string_view b) { return a.text_ + std::string(b); }
    friend std::string operator+(std::string_view a, const ValidatedText& b) { return std::string(a) + b.text_; }
    friend std::string operator+(const ValidatedText& a, const char* b) { return a.text_ + b; }
    friend std::string operator+(const char* a, const ValidatedText& b) { return a + b.text_; }
    friend std::string operator+(const ValidatedText& a, const std::string& b) { return a.text_ + b; }
    friend std::string operator+(const std::string& a, const ValidatedText& b) { return a + b.text_; }

private:
    std::string text_;
};

struct IdentifierKind {
    static constexpr std::string_view field = "identifier";
    static constexpr std::string_view type_name = "Identifier";
};
struct OrderingTokenKind {
    static constexpr std::string_view field = "ordering_token";
    static constexpr std::string_view type_name = "OrderingToken";
};
struct SourceIdKind {
    static constexpr std::string_view field = "source_id";
    static constexpr std::string_view type_name = "SourceId";
};
struct TimestampKind {
    static constexpr std::string_view field = "timestamp";
    static constexpr std::string_view type_name = "Timestamp";
};
struct OpaqueExtensionDataKind {
    static constexpr std::string_view field = "opaque_extension_data";
    static constexpr std::string_view type_name = "OpaqueExtensionData";
};

using Identifier = ValidatedText<IdentifierKind>;
using OrderingToken = ValidatedText<OrderingTokenKind>;
using SourceId = ValidatedText<SourceIdKind>;
using Timestamp = ValidatedText<TimestampKind>;
using OpaqueExtensionData = ValidatedText<OpaqueExtensionDataKind>;

// Display: the held text itself, no quotes and no escapes.
template <class Kind> std::ostream& operator<<(std::ostream& out, const ValidatedText<Kind>& value) {
    return out << value.text();
}

namespace codec {

// A JSON string, then the test; a blank text fails with the printed
// ValidationError, which the enclosing record's reader places.
template <class Kind> struct Codec<ValidatedText<Kind>> {
    static Result<ValidatedText<Kind>> read(Source& source) {
        auto text = source.read_string("a string");
        if (!text) return std::unexpected(std::move(text.error()));
        auto made = ValidatedText<Kind>::make(std::move(*text));
        if (!made) return fail(made.error().to_string());
        return std::move(*made);
    }
    static void write(const ValidatedText<Kind>& value, Sink& sink) { sink.string(value.text()); }
};

}  // namespace codec

// One reader per kind and reading form.  The parsed-value and buffered
// forms consume their input; the stream form reads the stream to its end.
template <class T> codec::Result<T> read_validated_text_from_json_text(std::string_view text) {
    return codec::read_json_text<T>(text);
}
template <class T> codec::Result<T> read_validated_text_from_json_stream(std::istream& in) {
    const std::string text = codec::read_rest_of_stream(in);
    return codec::read_json_text<T>(text);
}
template <class T> codec::Result<T> read_validated_text_from_json_value(codec::JsonValue value) {
    codec::ValueSource source(value);
    return codec::Codec<T>::read(source);
}
template <class T> codec::Result<T> read_validated_text_from_buffered_content(codec::Content content) {
    codec::ContentSource source(content);
    return codec::Codec<T>::read(source);
}

inline constexpr auto read_identifier_from_json_text = read_validated_text_from_json_text<Identifier>;
inline constexpr auto read_identifier_from_json_stream = read_validated_text_from_json_stream<Identifier>;
inline constexpr auto read_identifier_from_json_value = read_validated_text_from_json_value<Identifier>;
inline constexpr auto read_identifier_from_buffered_content = read_validated_text_from_buffered_content<Identifier>;
inline constexpr auto read_ordering_token_from_json_text = read_validated_text_from_json_text<OrderingToken>;
inline constexpr auto read_ordering_token_from_json_value = read_validated_text_from_json_value<OrderingToken>;
inline constexpr auto read_source_id_from_json_text = read_validated_text_from_json_text<SourceId>;
inline constexpr auto read_source_id_from_json_value = read_validated_text_from_json_value<SourceId>;
inline constexpr auto read_timestamp_from_json_text = read_validated_text_from_json_text<Timestamp>;
inline constexpr auto read_timestamp_from_json_stream = read_validated_text_from_json_stream<Timestamp>;
inline constexpr auto read_timestamp_from_json_value = read_validated_text_from_json_value<Timestamp>;
inline constexpr auto read_opaque_extension_data_from_json_text =
    read_validated_text_from_json_text<OpaqueExtensionData>;
inline constexpr auto read_opaque_extension_data_from_json_value =
    read_validated_text_from_json_value<OpaqueExtensionData>;
