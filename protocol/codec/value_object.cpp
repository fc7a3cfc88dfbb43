/*
 * Fills a ValueObject from plain text or JSON texts and closes it into a value. Each member writer
 * here tests the object's form first: the raw-value form goes through fill_raw_value with the raw
 * twin of the conversion, the normal form stores under the key. Conversions finish before the
 * object is changed, so an error returns with it untouched.
 */
#include "protocol/codec/value_object.h"

namespace codec {

Error no_raw_value_error() { return Error{"expected value"}; }

ValueObject ValueObject::raw_value_form() {
    ValueObject object;
    object.raw_ = true;
    return object;
}

// Consumes the object. A normal form without members closes to an empty object, while a raw-value
// form without a value is an error.
Result<JsonValue> ValueObject::close() && {
    if (!raw_) return JsonValue(std::move(members_));
    if (!raw_value_) return no_raw_value();
    return std::move(*raw_value_);
}

void ValueObject::insert(std::string key, JsonValue value) {
    members_.insert_or_assign(std::move(key), std::move(value));
}

void ValueObject::hold_raw_value(JsonValue value) { raw_value_ = std::move(value); }

namespace {

// Same length and same bytes: nothing but the marker itself opens the form.
bool is_marker_key(std::string_view key) { return key == kRawValueMarkerKey; }

// Where a special writer meets the raw-value form: under the marker key its
// raw twin decides; under any other key it is refused before anything is read.
template <class Twin> Result<void> fill_raw_value(ValueObject& object, std::string_view key, Twin&& twin) {
    if (!is_marker_key(key)) return no_raw_value<void>();
    auto value = std::forward<Twin>(twin)();
    // Returning before hold_raw_value keeps a value held earlier in place when the twin fails.
    if (!value) return std::unexpected(std::move(value.error()));
    object.hold_raw_value(std::move(*value));
    return {};
}

}  // namespace

Result<void> insert_string_value_field(ValueObject& object, std::string_view key, std::string_view text) {
    // The same text gives different results by form: [1] is stored as a three-character string in
    // the normal form, but is held as an array with one number in the raw-value form.
    if (object.in_raw_value_form()) return fill_raw_value(object, key, [&] { return parse_json(text); });
    object.insert(std::string(key), JsonValue(std::string(text)));
    return {};
}

Result<JsonValue> serialize_json_text_to_value(std::string_view text) { return parse_json(text); }

// Reads twice. The text "[1,2]" with its quotes reads to a string, whose content then reads to an
// array; [1,2] without quotes is an array at the first read and is refused.
Result<JsonValue> serialize_json_text_to_raw_value(std::string_view text) {
    auto value = parse_json(text);
    if (!value) return value;
    // A raw value carried as text arrives as a JSON string; anything else
    // is no raw value at all.
    const std::string* inner = value->as_string();
    if (!inner) return no_raw_value();
    return parse_json(*inner);
}

// An absent text and a present text of null both give a null value, so the result does not tell
// them apart.
Result<JsonValue> serialize_optional_json_text_to_value(const std::optional<std::string>& text) {
    if (!text) return JsonValue(nullptr);
    return parse_json(*text);
}

// Never succeeds: the parsed value is dropped, and the read only decides which error is returned.
Result<JsonValue> serialize_optional_json_text_to_raw_value(const std::optional<std::string>& text) {
    if (!text) return no_raw_value();
    if (auto value = parse_json(*text); !value) return value;
    return no_raw_value();
}

// An empty list gives an empty array; on a failed read the values gathered so far are discarded.
Result<JsonValue> serialize_json_text_list_to_value(std::span<const std::string> texts) {
    JsonArray values;
    values.reserve(texts.size());
    for (const auto& text : texts) {
        auto value = parse_json(text);
        if (!value) return value;
        values.push_back(std::move(*value));
    }
    return JsonValue(std::move(values));
}

// An empty list has nothing to read and goes straight to "expected value".
Result<JsonValue> serialize_json_text_list_to_raw_value(std::span<const std::string> texts) {
    for (const auto& text : texts) {
        if (auto value = parse_json(text); !value) return value;
    }
    return no_raw_value();
}

Result<void> insert_json_value_field(ValueObject& object, std::string_view key, std::string_view text) {
    // This branch must come first, since insert_converted_member refuses a raw-value form even
    // under the marker key.
    if (object.in_raw_value_form())
        return fill_raw_value(object, key, [&] { return serialize_json_text_to_raw_value(text); });
    return insert_converted_member(object, key, [&] { return serialize_json_text_to_value(text); });
}

Result<void> write_debug_session_tooling_field_value(ValueObject& object, std::string_view key,
                                                     const std::optional<std::string>& text) {
    if (object.in_raw_value_form())
        return fill_raw_value(object, key, [&] { return serialize_optional_json_text_to_raw_value(text); });
    return insert_converted_member(object, key, [&] { return serialize_optional_json_text_to_value(text); });
}

Result<void> write_json_text_list_field_value(ValueObject& object, std::string_view key,
                                              std::span<const std::string> texts) {
    if (object.in_raw_value_form())
        return fill_raw_value(object, key, [&] { return serialize_json_text_list_to_raw_value(texts); });
    return insert_converted_member(object, key, [&] { return serialize_json_text_list_to_value(texts); });
}

// The text is read once, unlike in serialize_json_text_to_raw_value: a quoted "[1]" stays a string
// here.
Result<JsonValue> raw_json_text_to_value(std::string_view text) {
    ValueObject object = ValueObject::raw_value_form();
    // A failed read has to return before close(), which would otherwise find no held value and
    // report "expected value" in place of the reader's error.
    if (auto r = insert_string_value_field(object, kRawValueMarkerKey, text); !r)
        return std::unexpected(std::move(r.error()));
    return std::move(object).close();
}

}  // namespace codec
