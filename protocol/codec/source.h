#pragma once
// The three sources every reader runs over (JSON text, a value tree, buffered
// content) behind one interface, and the run-time descriptions of records and
// unions that the sources walk.  Record and union descriptions are built once
// per type from its declaration (declare.h); the sources themselves are
// compiled once, so a record costs its declaration and nothing else.

#include <bitset>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "protocol/codec/error.h"
#include "protocol/codec/sink.h"
#include "protocol/codec/value.h"

namespace codec {

enum class Undeclared : std::uint8_t { skip, reject };

// How a field may be left out while reading.
enum class Presence : std::uint8_t {
    required,   // missing key: "missing field"; short array: "invalid length"
    optional,   // missing key or null: none; short array: "invalid length"
    defaulted,  // missing key or short array: the member keeps its default
};

// How a field is written.
enum class WriteRule : std::uint8_t {
    always,        // always written; an absent optional is written as null
    omit_absent,   // left out when the optional is absent
    omit_empty,    // left out when the list is empty
    never,         // read only
    omit_default,  // left out when equal to the member of a default-made record
};

class Source;
class Sink;

struct FieldDesc {
    std::string_view key;
    Presence presence = Presence::required;
    WriteRule write_rule = WriteRule::always;
    Result<void> (*read)(void* object, Source& source) = nullptr;
    void (*write)(const void* object, Sink& sink) = nullptr;
    bool (*omitted)(const void* object) = nullptr;  // per the write rule
    // `,"key":` escaped, for Sink::declared_key; a static literal.
    std::string_view key_literal;
    // The member's own compact writer, where its declaration names one.
    OwnMemberWriter write_own = nullptr;
};

// One bit per field of a record, for the fields met while it is read.
inline constexpr std::size_t kMaxFields = 256;
using FieldSet = std::bitset<kMaxFields>;

struct RecordDesc {
    std::string_view type_name;
    std::string expected;        // "struct X" or "struct variant U::V"
    std::string expected_short;  // "... with N elements"
    Undeclared undeclared = Undeclared::skip;
    std::vector<FieldDesc> fields;
    std::vector<std::string_view> keys;
    FieldSet required;                              // fields whose absence is "missing field"
    Result<void> (*check)(void* object) = nullptr;  // runs after the fields, inside the record

    // Index of the declared key, or -1.
    int match(std::string_view key) const;
    // The same, trying `hint` first: documents mostly list keys in
    // declaration order, so the key after the last one matched is the likely one.
    int match(std::string_view key, std::size_t hint) const {
        if (hint < keys.size() && same_key(keys[hint], key)) return static_cast<int>(hint);
        return match(key);
    }
    // Byte equality of two keys without a library call: keys are short.
    static bool same_key(std::string_view a, std::string_view b) {
        const std::size_t n = a.size();
        if (n != b.size()) return false;
        if (n >= 8) {
            // Two overlapping words cover 8 to 16 bytes; longer keys compare the rest first.
            for (std::size_t i = 0; i + 16 < n; i += 8)
                if (word(a.data() + i) != word(b.data() + i)) return false;
            return word(a.data() + n - 8) == word(b.data() + n - 8) &&
                   word(a.data() + (n > 16 ? n - 16 : 0)) == word(b.data() + (n > 16 ? n - 16 : 0));
        }
        for (std::size_t i = 0; i < n; ++i)
            if (a[i] != b[i]) return false;
        return true;
    }
    static std::uint64_t word(const char* p) {
        std::uint64_t w;
        std::memcpy(&w, p, 8);
        return w;
    }
};

enum class Shape : std::uint8_t { bare, newtype, fields };

struct VariantDesc {
    std::string_view wire;
    std::string_view camel;
    Shape shape = Shape::bare;
    const RecordDesc* record = nullptr;                                    // fields
    Result<void> (*read_newtype)(void* object, Source& source) = nullptr;  // newtype
    void* (*emplace)(void* object, std::size_t index) = nullptr;           // bare and fields
};

struct UnionDesc {
    std::string_view type_name;
    std::string_view tag;         // empty: externally tagged
    std::string expected_tagged;  // "internally tagged enum U"
    std::vector<VariantDesc> variants;
    std::vector<std::string_view> names;

    // Variant number of a wire name, or -1.
    int match(std::string_view name) const;
};

// A number as the source holds it: JSON integers without sign, fraction or
// exponent are unsigned, with a sign signed, everything else a double.
struct Number {
    enum class Kind : std::uint8_t { u64, i64, f64 };
    Kind kind = Kind::u64;
    std::uint64_t u = 0;
    std::int64_t i = 0;
    double f = 0;
    std::string describe() const;
};

struct SeqVisitor {
    virtual ~SeqVisitor() = default;
    // Whether another element is wanted (fixed-length arrays stop at their length).
    virtual bool wants_more(std::size_t count) const {
        (void)count;
        return true;
    }
    virtual Result<void> element(Source& source) = 0;
    // Called when the elements ran out or were all taken; may refuse a short array.
    virtual Result<void> finish(std::size_t count) {
        (void)count;
        return {};
    }
};

struct TaggedSplit {
    std::size_t variant = 0;
    Content rest;  // a map (object form) or a sequence (array form)
};

class Source {
public:
    virtual ~Source() = default;

    virtual Result<std::string> read_string(std::string_view expected) = 0;
    // The same into an existing string (the text reader copies straight from the input).
    virtual Result<void> read_string_into(std::string& out, std::string_view expected) {
        auto r = read_string(expected);
        if (!r) return std::unexpected(std::move(r.error()));
        out = std::move(*r);
        return {};
    }
    virtual Result<bool> read_bool() = 0;
    virtual Result<Number> read_number(std::string_view expected) = 0;
    // Option step: consumes a null and answers true, or answers false and consumes nothing.
    virtual Result<bool> read_null() = 0;
    // The option step and the number in one call, as an optional number member takes
    // them: nothing for a null, else the number.
    virtual Result<std::optional<Number>> read_optional_number(std::string_view expected) {
        auto null = read_null();
        if (!null) return std::unexpected(std::move(null.error()));
        if (*null) return std::optional<Number>{};
        auto n = read_number(expected);
        if (!n) return std::unexpected(std::move(n.error()));
        return std::optional<Number>{*n};
    }
    // Content of a bare variant: null (buffered content also takes an empty map).
    virtual Result<void> read_unit() = 0;
    virtual Result<void> read_record(const RecordDesc& desc, void* object) = 0;
    virtual Result<void> read_seq(std::string_view expected, SeqVisitor& visitor) = 0;
    // Externally tagged unions and unit enumerations.
    virtual Result<void> read_external(const UnionDesc& desc, void* object) = 0;
    // First half of an internally tagged union.
    virtual Result<TaggedSplit> read_tagged(const UnionDesc& desc) = 0;
    virtual Result<JsonValue> read_any() = 0;
    virtual Result<Content> read_content() = 0;
    virtual Result<void> skip() = 0;

    // Places an error raised by a caller just after what was read, when this
    // source has positions and the error has none yet.
    virtual Error place(Error error) { return error; }
    virtual bool has_positions() const { return false; }
};

// JSON text in memory: one typed pass, no tree built first.
class TextSource final : public Source {
public:
    explicit TextSource(std::string_view text) : text_(text) {}

    Result<std::string> read_string(std::string_view expected) override;
    Result<void> read_string_into(std::string& out, std::string_view expected) override;
    Result<bool> read_bool() override;
    Result<Number> read_number(std::string_view expected) override;
    Result<bool> read_null() override;
    Result<std::optional<Number>> read_optional_number(std::string_view expected) override;
    Result<void> read_unit() override;
    Result<void> read_record(const RecordDesc& desc, void* object) override;
    Result<void> read_seq(std::string_view expected, SeqVisitor& visitor) override;
    Result<void> read_external(const UnionDesc& desc, void* object) override;
    Result<TaggedSplit> read_tagged(const UnionDesc& desc) override;
    Result<JsonValue> read_any() override;
    Result<Content> read_content() override;
    Result<void> skip() override;
    Error place(Error error) override;
    bool has_positions() const override { return true; }

    // After the top-level value: only white space may follow.
    Result<void> finish();
    std::size_t offset() const { return pos_; }

private:
    enum class Code : std::uint8_t;
    friend struct TextSourceAccess;

    Error error_at(std::size_t index, std::string message) const;
    Error error(std::string message) const;       // at the read position
    Error peek_error(std::string message) const;  // at the byte after it
    // Skips white space; the next byte or -1.  Compact text has none, so the
    // first byte usually answers.
    int peek_ws() {
        if (pos_ < text_.size()) {
            const auto c = static_cast<unsigned char>(text_[pos_]);
            if (c > ' ') return c;
        }
        return skip_ws();
    }
    int skip_ws();
    Result<void> parse_ident(std::string_view rest);
    Result<std::string_view> parse_str();  // after the opening quote
    Result<std::string_view> string_value(std::string_view expected);
    Result<Number> parse_number();
    Error peek_invalid_type(std::string_view expected);
    Result<void> end_map();
    Result<void> end_seq();
    Result<bool> has_next_element(bool& first);
    Result<bool> has_next_key(bool& first);
    Result<void> parse_colon();
    Result<void> record_map(const RecordDesc& desc, void* object);
    Result<void> record_seq(const RecordDesc& desc, void* object);
    Result<std::size_t> variant_identifier(const UnionDesc& desc);
    Result<TaggedSplit> tagged_map(const UnionDesc& desc);
    Result<TaggedSplit> tagged_seq(const UnionDesc& desc);
    // A whole value read into a JSON value or a content tree (text_source.cpp).
    template <class Tree> Result<typename Tree::Node> any_tree();
    bool enter();  // takes one nesting level; false when none is left
    void leave() { ++depth_; }

    std::string_view text_;
    std::size_t pos_ = 0;
    int depth_ = 128;
    std::string scratch_;
};

// A parsed value tree, consumed while it is read.  No positions.
class ValueSource final : public Source {
public:
    explicit ValueSource(JsonValue& value) : value_(value) {}

    Result<std::string> read_string(std::string_view expected) override;
    Result<bool> read_bool() override;
    Result<Number> read_number(std::string_view expected) override;
    Result<bool> read_null() override;
    Result<void> read_unit() override;
    Result<void> read_record(const RecordDesc& desc, void* object) override;
    Result<void> read_seq(std::string_view expected, SeqVisitor& visitor) override;
    Result<void> read_external(const UnionDesc& desc, void* object) override;
    Result<TaggedSplit> read_tagged(const UnionDesc& desc) override;
    Result<JsonValue> read_any() override;
    Result<Content> read_content() override;
    Result<void> skip() override { return {}; }

private:
    JsonValue& value_;
};

// Buffered content, consumed while it is read.  No positions.
class ContentSource final : public Source {
public:
    explicit ContentSource(Content& content) : content_(content) {}

    Result<std::string> read_string(std::string_view expected) override;
    Result<bool> read_bool() override;
    Result<Number> read_number(std::string_view expected) override;
    Result<bool> read_null() override;
    Result<void> read_unit() override;
    Result<void> read_record(const RecordDesc& desc, void* object) override;
    Result<void> read_seq(std::string_view expected, SeqVisitor& visitor) override;
    Result<void> read_external(const UnionDesc& desc, void* object) override;
    Result<TaggedSplit> read_tagged(const UnionDesc& desc) override;
    Result<JsonValue> read_any() override;
    Result<Content> read_content() override;
    Result<void> skip() override { return {}; }

private:
    Content& content_;
};

// Second half of an internally tagged union: the variant's fields from the rest.
Result<void> read_tagged_variant(const UnionDesc& desc, TaggedSplit split, void* object);

}  // namespace codec
