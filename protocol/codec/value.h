#pragma once
// JSON value tree and buffered content.
//
// JsonValue is the parsed tree that value readers consume and value writers
// build: objects keep their keys in ascending byte order, and inserting a key
// that is already present replaces it.  Content is the capture of one JSON
// value before its type is known (internally tagged unions): maps keep their
// members in input order, repeats included, so that a repeated key can still
// be refused when the variant's fields are read from it.

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace codec {

struct JsonValue;
using JsonArray = std::vector<JsonValue>;
// std::less<std::string> compares through char_traits<char>, which orders
// bytes as unsigned char: the byte order the protocol fixes for keys.
using JsonObject = std::map<std::string, JsonValue, std::less<>>;

struct JsonValue {
    using Storage =
        std::variant<std::nullptr_t, bool, std::uint64_t, std::int64_t, double, std::string, JsonArray, JsonObject>;
    Storage data;

    JsonValue() : data(nullptr) {}
    JsonValue(std::nullptr_t) : data(nullptr) {}
    JsonValue(bool b) : data(b) {}
    JsonValue(std::uint64_t u) : data(u) {}
    JsonValue(std::int64_t i) : data(i) {}
    JsonValue(double d) : data(d) {}
    JsonValue(std::string s) : data(std::move(s)) {}
    JsonValue(const char* s) : data(std::string(s)) {}
    JsonValue(JsonArray a) : data(std::move(a)) {}
    JsonValue(JsonObject o) : data(std::move(o)) {}

    bool is_null() const { return std::holds_alternative<std::nullptr_t>(data); }
    bool is_string() const { return std::holds_alternative<std::string>(data); }
    bool is_array() const { return std::holds_alternative<JsonArray>(data); }
    bool is_object() const { return std::holds_alternative<JsonObject>(data); }
    bool is_number() const {
        return std::holds_alternative<std::uint64_t>(data) || std::holds_alternative<std::int64_t>(data) ||
               std::holds_alternative<double>(data);
    }
    const std::string* as_string() const { return std::get_if<std::string>(&data); }
    const JsonArray* as_array() const { return std::get_if<JsonArray>(&data); }
    JsonArray* as_array() { return std::get_if<JsonArray>(&data); }
    const JsonObject* as_object() const { return std::get_if<JsonObject>(&data); }
    JsonObject* as_object() { return std::get_if<JsonObject>(&data); }
    // Member lookup on an object; nullptr when this is no object or the key is absent.
    const JsonValue* find(std::string_view key) const;

    friend bool operator==(const JsonValue&, const JsonValue&) = default;
};

struct Content {
    enum class Kind : std::uint8_t { unit, boolean, u64, i64, f64, string, seq, map };
    Kind kind = Kind::unit;
    bool b = false;
    std::uint64_t u = 0;
    std::int64_t i = 0;
    double f = 0;
    std::string s;
    std::vector<Content> seq;
    std::vector<std::pair<std::string, Content>> map;

    // Declared here and defaulted where Content is complete: a member list
    // of pairs holding Content cannot be copied or destroyed by code the
    // compiler writes inside this very definition.
    Content();
    Content(const Content&);
    Content(Content&&) noexcept;
    Content& operator=(const Content&);
    Content& operator=(Content&&) noexcept;
    ~Content();

    static Content from_value(JsonValue&& value);
    JsonValue into_value() &&;
};

}  // namespace codec
