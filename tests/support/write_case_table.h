#pragma once
// A table of write-only records of different types, each with the exact
// compact text it must give.  Every row is checked like expect_compact: the
// bytes, and a value form that is the same document printed in key order.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "protocol/codec/codec.h"
#include "protocol/codec/value.h"

namespace test_support {

struct WriteCase {
    std::string name;
    std::string compact;
    codec::JsonValue tree;
    std::string expected;
};

template <class T> WriteCase write_case(std::string name, const T& record, std::string expected) {
    return {std::move(name), codec::write_json_text(record), codec::write_json_value(record), std::move(expected)};
}

inline void expect_cases(const std::vector<WriteCase>& cases) {
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.compact, c.expected);
        auto parsed = codec::parse_json(c.expected);
        ASSERT_TRUE(parsed.has_value()) << c.expected;
        EXPECT_TRUE(c.tree == *parsed) << codec::to_json_text(c.tree);
        EXPECT_EQ(codec::to_json_text(c.tree), codec::to_json_text(*parsed));
    }
}

}  // namespace test_support
