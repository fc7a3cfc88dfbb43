#pragma once
// Small helpers shared by the stored-record tests: read a text and give back
// either the value or the error text with its position.

#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "protocol/codec/codec.h"

namespace stored_test {

// "ok" when the text reads, else the error as a reader reports it.
template <class T> std::string outcome(std::string_view text) {
    auto r = codec::read_json_text<T>(text);
    return r ? std::string("ok") : r.error().to_string();
}

// The error message without position (for value-tree reads and loose checks).
template <class T> std::string value_outcome(std::string_view text) {
    auto v = codec::parse_json(text);
    if (!v) return "parse: " + v.error().to_string();
    auto r = codec::read_json_value<T>(std::move(*v));
    return r ? std::string("ok") : r.error().message;
}

// The message alone, position dropped.
template <class T> std::string message(std::string_view text) {
    auto r = codec::read_json_text<T>(text);
    return r ? std::string("ok") : r.error().message;
}

template <class T> T read_ok(std::string_view text) {
    auto r = codec::read_json_text<T>(text);
    EXPECT_TRUE(r.has_value()) << text << "\n -> " << (r ? "" : r.error().to_string());
    return r ? std::move(*r) : T{};
}

// Compact write, then read back: the value must survive unchanged.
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

}  // namespace stored_test
