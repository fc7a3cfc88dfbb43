#pragma once
// An object of the JSON value builder under construction, and the member
// writers that fill it one member at a time.
//
// The object has two forms.  The normal form is a map from key to value,
// kept in ascending byte order of the keys, where writing a key again
// replaces its value.  The raw-value form is the builder's own, for turning
// a pass-through JSON text into a value: it holds at most one value and takes
// members only under kRawValueMarkerKey.  No record's value writer makes a
// raw-value form; every member writer but the text ones refuses it with
// "expected value", and a writer that fails leaves the object as it was.
//
// Include this only where objects are built member by member; the records'
// own value writers go through ValueSink and need none of it.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "protocol/codec/codec.h"
#include "protocol/codec/error.h"
#include "protocol/codec/value.h"

namespace codec {

// The only key a raw-value form accepts.  No wire name of the protocol
// begins with "$", so no record's member can stand under it by accident.
inline constexpr std::string_view kRawValueMarkerKey = "$plorimeth::raw_value";

// The refusal of the raw-value form, and of the raw-value conversion of every
// type that cannot stand where raw JSON is expected: "expected value", with
// no position.
Error no_raw_value_error();
template <class T = JsonValue> Result<T> no_raw_value() { return std::unexpected(no_raw_value_error()); }

class ValueObject {
public:
    // An empty object in the normal form, as a record's value writer starts it.
    ValueObject() = default;
    // An empty raw-value form, holding no value yet.
    static ValueObject raw_value_form();

    bool in_raw_value_form() const { return raw_; }
    // The members written so far (always empty in the raw-value form).
    const JsonObject& members() const { return members_; }
    // The value a raw-value form holds, if any.
    const std::optional<JsonValue>& raw_value() const { return raw_value_; }

    // The finished value: the object of the normal form, or the value that
    // the raw-value form holds ("expected value" when it holds none).
    Result<JsonValue> close() &&;

    // Insertion at the key's place in the order; a value already under the
    // key is replaced.  Normal form only: member writers check the form first.
    void insert(std::string key, JsonValue value);
    // The raw-value form's one value, replacing one held before.
    void hold_raw_value(JsonValue value);

    friend bool operator==(const ValueObject&, const ValueObject&) = default;

private:
    bool raw_ = false;
    JsonObject members_;
    std::optional<JsonValue> raw_value_;
};

namespace detail {
template <class R> struct is_value_result : std::false_type {};
template <> struct is_value_result<Result<JsonValue>> : std::true_type {};
}  // namespace detail

// The mechanism every member writer shares: the raw-value form refuses; the
// key is copied; `convert()` (a JsonValue, or a Result<JsonValue> when the
// member's value writer can fail) gives the value; a failure is returned
// unchanged with the object untouched; else the value is inserted.
template <class Convert>
Result<void> insert_converted_member(ValueObject& object, std::string_view key, Convert&& convert) {
    if (object.in_raw_value_form()) return std::unexpected(no_raw_value_error());
    std::string copied(key);
    auto converted = std::forward<Convert>(convert)();
    if constexpr (detail::is_value_result<decltype(converted)>::value) {
        if (!converted) return std::unexpected(std::move(converted.error()));
        object.insert(std::move(copied), std::move(*converted));
    } else {
        object.insert(std::move(copied), JsonValue(std::move(converted)));
    }
    return {};
}

// The member writer of any type the codec writes (record, union, unit
// enumeration, raw sample value, lists of them): its value is the tree that
// the type's writer makes of it.
template <class T> Result<void> insert_member_value(ValueObject& object, std::string_view key, const T& value) {
    return insert_converted_member(object, key, [&] { return write_json_value(value); });
}

// Plain text.  Normal form: a string holding the bytes unchanged.  Raw-value
// form: under the marker key the text is read as one JSON document, which
// becomes the held value; under any other key, "expected value".
Result<void> insert_string_value_field(ValueObject& object, std::string_view key, std::string_view text);

// A member that holds the text of one JSON document: the value it reads to.
// Raw-value form, under the marker key: a document that is a JSON string has
// its content read once more, and that value is held; any other document
// fails with "expected value".
Result<void> insert_json_value_field(ValueObject& object, std::string_view key, std::string_view text);
// An optional JSON text: null when absent.  The raw-value form never takes
// one: a present text is still read (its read failure comes first), then the
// writer fails with "expected value".
Result<void> write_debug_session_tooling_field_value(ValueObject& object, std::string_view key,
                                                     const std::optional<std::string>& text);
// A list of JSON texts: an array of the values they read to, in list order;
// the first text that fails to read ends the writer.  The raw-value form
// reads them as well, then fails with "expected value".
Result<void> write_json_text_list_field_value(ValueObject& object, std::string_view key,
                                              std::span<const std::string> texts);

// The value writers behind those three members, and their raw-value twins.
// A text must be one JSON document, nested at most 127 deep, with only white
// space after it; the reader's error (with its position) is returned.
Result<JsonValue> serialize_json_text_to_value(std::string_view text);
Result<JsonValue> serialize_json_text_to_raw_value(std::string_view text);
Result<JsonValue> serialize_optional_json_text_to_value(const std::optional<std::string>& text);
Result<JsonValue> serialize_optional_json_text_to_raw_value(const std::optional<std::string>& text);
Result<JsonValue> serialize_json_text_list_to_value(std::span<const std::string> texts);
Result<JsonValue> serialize_json_text_list_to_raw_value(std::span<const std::string> texts);

// The builder's conversion of a pass-through JSON text: a raw-value form,
// filled under its marker key and closed.
Result<JsonValue> raw_json_text_to_value(std::string_view text);

}  // namespace codec
