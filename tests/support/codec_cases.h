#pragma once
// The codec case runners the record tests share: read a body from JSON text
// or from a parsed value and compare "ok" or the failure as the reader
// reports it, and check that what the writers produce reads back.

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "protocol/codec/codec.h"

namespace test_support {

// "ok", or the message with its " at line L column C" suffix.
template <class T> std::string text_outcome(std::string_view text) {
    auto r = codec::read_json_text<T>(text);
    return r ? std::string("ok") : r.error().to_string();
}

// "ok", or the message of a read from the parsed value (which has no position).
template <class T> std::string value_outcome(std::string_view text) {
    auto v = codec::parse_json(text);
    if (!v) return "parse: " + v.error().to_string();
    auto r = codec::read_json_value<T>(std::move(*v));
    return r ? std::string("ok") : r.error().message;
}

// "ok", or the message of a text read with its position dropped.
template <class T> std::string message(std::string_view text) {
    auto r = codec::read_json_text<T>(text);
    return r ? std::string("ok") : r.error().message;
}

template <class T> T read_ok(std::string_view text) {
    auto r = codec::read_json_text<T>(text);
    EXPECT_TRUE(r.has_value()) << text << "\n -> " << (r ? "" : r.error().to_string());
    return r ? std::move(*r) : T{};
}

// Compact and pretty write, then read back, and the value form: the value
// must survive each unchanged.
template <class T> void expect_round_trip(const T& value) {
    const std::string text = codec::write_json_text(value);
    auto back = codec::read_json_text<T>(text);
    ASSERT_TRUE(back.has_value()) << text << "\n -> " << back.error().to_string();
    EXPECT_TRUE(*back == value) << text;
    const std::string pretty = codec::write_json_pretty(value);
    auto back_pretty = codec::read_json_text<T>(pretty);
    ASSERT_TRUE(back_pretty.has_value()) << pretty;
    EXPECT_TRUE(*back_pretty == value) << pretty;
    auto back_value = codec::read_json_value<T>(codec::write_json_value(value));
    ASSERT_TRUE(back_value.has_value()) << back_value.error().message;
    EXPECT_TRUE(*back_value == value);
}

// Both writers: compact text in declaration order, and the value form, whose
// keys come out sorted.
template <class T> void expect_written(const T& value, std::string_view text, std::string_view sorted) {
    EXPECT_EQ(codec::write_json_text(value), text);
    EXPECT_EQ(codec::to_json_text(codec::write_json_value(value)), sorted);
}

// A text read only.
struct Case {
    const char* name;
    const char* text;
    const char* expected;  // "ok" or the exact message (position dropped)
};

template <class T> void run_cases(std::initializer_list<Case> cases) {
    for (const Case& c : cases) EXPECT_EQ(message<T>(c.text), c.expected) << c.name << ": " << c.text;
}

// A case read from text and from a value tree.  `from_value` is nullptr when
// the tree gives the same message as text, and "" when no tree can hold the
// input (a repeated key, text that is not JSON, an array longer than its
// record, which only a text reader calls trailing).
struct FlavourCase {
    const char* name;
    const char* text;
    const char* expected;  // from text: "ok" or the message without position
    const char* from_value = nullptr;
};

template <class T> void run_text_and_value(std::initializer_list<FlavourCase> cases) {
    for (const FlavourCase& c : cases) {
        EXPECT_EQ(message<T>(c.text), c.expected) << c.name << " (text): " << c.text;
        const char* from_value = c.from_value ? c.from_value : c.expected;
        if (*from_value) {
            EXPECT_EQ(value_outcome<T>(c.text), from_value) << c.name << " (value): " << c.text;
        }
    }
}

// One body and what each form of reading gives for it, the text read's
// failure in full.  `value` empty means the parsed-value read gives the text
// read's message without its position.
struct ReadCase {
    const char* name;
    std::string text;
    std::string expected;  // "ok" or the full text-form failure
    std::string value = {};
};

inline std::string without_position(const std::string& message) {
    const auto at = message.rfind(" at line ");
    return at == std::string::npos ? message : message.substr(0, at);
}

template <class T> void run_read_cases(const std::vector<ReadCase>& cases) {
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(text_outcome<T>(c.text), c.expected) << c.text;
        const std::string value = c.value.empty() ? without_position(c.expected) : c.value;
        EXPECT_EQ(value_outcome<T>(c.text), value) << c.text;
    }
}

// A case whose texts are built at run time: read from text (position
// dropped) and from the parsed value.  `from_value` nullptr: the value read
// gives the same message; "": no parsed value can hold the input.
struct BuiltCase {
    const char* name;
    std::string text;
    std::string expected;
    const char* from_value = nullptr;
};

template <class T> void run_built_cases(const std::vector<BuiltCase>& cases) {
    for (const BuiltCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(message<T>(c.text), c.expected) << c.text;
        const std::string from_value = c.from_value ? c.from_value : c.expected;
        if (!from_value.empty()) {
            EXPECT_EQ(value_outcome<T>(c.text), from_value) << c.text;
        }
    }
}

// A case read from the parsed value only, its text built at run time.
struct ValueCase {
    const char* name;
    std::string json;
    std::string expected;  // "ok" or the exact message
};

template <class T> void run_value_cases(const std::vector<ValueCase>& cases) {
    for (const auto& c : cases) EXPECT_EQ(value_outcome<T>(c.json), c.expected) << c.name << ": " << c.json;
}

}  // namespace test_support
