#pragma once
// Helpers of the replay record tests: read a body from JSON text or from a
// parsed value and give back "ok" or the failure as the reader reports it.

#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "protocol/codec/codec.h"
#include "protocol/common/validated_text.h"

namespace replay_test {

// An identifier for a fixture; `text` must hold a visible character.
inline Identifier id(const char* text) { return *Identifier::make(text); }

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

template <class T> T read_ok(std::string_view text) {
    auto r = codec::read_json_text<T>(text);
    EXPECT_TRUE(r.has_value()) << text << "\n -> " << (r ? "" : r.error().to_string());
    return r ? std::move(*r) : T{};
}

// One body and what each form of reading gives for it.  `value` empty means
// the parsed-value read gives the text read's message without its position.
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

// Both writers: compact text in declaration order, and the value form, whose
// keys come out sorted.
template <class T> void expect_written(const T& value, std::string_view text, std::string_view sorted) {
    EXPECT_EQ(codec::write_json_text(value), text);
    EXPECT_EQ(codec::to_json_text(codec::write_json_value(value)), sorted);
}

}  // namespace replay_test
