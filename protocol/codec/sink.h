#pragma once
// The three sinks every writer runs into: compact text, pretty text (two-space
// indent) and a value tree.  Writers emit keys in declaration order; the value
// tree sorts them, so text rendered from it lists keys in byte order.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "protocol/codec/error.h"
#include "protocol/codec/value.h"

namespace codec {

class CompactObjectWriter;

// The writer of a member that puts down its own compact text, comma and key
// included (compact_object.h), given the record that holds the member.
using OwnMemberWriter = Result<void> (*)(const void* record, CompactObjectWriter& object);

class Sink {
public:
    virtual ~Sink() = default;
    virtual void null() = 0;
    virtual void boolean(bool b) = 0;
    virtual void u64(std::uint64_t u) = 0;
    virtual void i64(std::int64_t i) = 0;
    virtual void f64(double f) = 0;  // non-finite values are written as null
    virtual void string(std::string_view s) = 0;
    virtual void begin_array() = 0;
    virtual void end_array() = 0;
    virtual void begin_object() = 0;
    virtual void key(std::string_view k) = 0;
    // A key known when the program was built, with its text form made then:
    // `literal` is `,"key":` escaped as key() would write it.
    virtual void declared_key(std::string_view k, std::string_view literal) {
        static_cast<void>(literal);
        key(k);
    }
    virtual void end_object() = 0;
    // A member whose own writer puts it into compact text.  The compact text
    // sink hands that writer the object open at its top and answers true;
    // every other sink answers false, and the member is written with its key
    // and its value like any other.
    virtual bool own_member(OwnMemberWriter write, const void* record) {
        static_cast<void>(write);
        static_cast<void>(record);
        return false;
    }
    // A whole value tree (objects in their key order).
    virtual void value(const JsonValue& v);
};

// Appends a JSON string literal with the protocol's escaping.
void append_json_string(std::string& out, std::string_view s);

class TextSink final : public Sink {
public:
    explicit TextSink(std::string& out, bool pretty = false) : out_(out), pretty_(pretty) {}
    void null() override;
    void boolean(bool b) override;
    void u64(std::uint64_t u) override;
    void i64(std::int64_t i) override;
    void f64(double f) override;
    void string(std::string_view s) override;
    void begin_array() override;
    void end_array() override;
    void begin_object() override;
    void key(std::string_view k) override;
    void declared_key(std::string_view k, std::string_view literal) override;
    void end_object() override;
    bool own_member(OwnMemberWriter write, const void* record) override;

private:
    std::string_view separator();
    void newline_indent();
    std::string& out_;
    bool pretty_;
    // One entry per open container: whether it holds anything yet, and whether
    // it is an object (whose value follows its key without a separator).
    struct Level {
        bool any = false;
        bool object = false;
    };
    std::vector<Level> levels_;
    bool after_key_ = false;
};

class ValueSink final : public Sink {
public:
    void null() override;
    void boolean(bool b) override;
    void u64(std::uint64_t u) override;
    void i64(std::int64_t i) override;
    void f64(double f) override;
    void string(std::string_view s) override;
    void begin_array() override;
    void end_array() override;
    void begin_object() override;
    void key(std::string_view k) override;
    void end_object() override;
    void value(const JsonValue& v) override;

    JsonValue take() { return std::move(root_); }

private:
    JsonValue* slot();  // where the next value goes
    JsonValue root_;
    std::vector<JsonValue*> stack_;
    std::string pending_key_;
    bool has_root_ = false;
};

}  // namespace codec
