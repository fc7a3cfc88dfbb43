#pragma once
// The check every write-only record test makes: the compact text is exactly
// the expected bytes, and the value form is the same document (so its printed
// keys come out in byte order, whatever the declaration order).

#include <string_view>

#include <gtest/gtest.h>

#include "protocol/codec/codec.h"

namespace test_support {

template <class T> void expect_compact(const T& value, std::string_view compact) {
    EXPECT_EQ(codec::write_json_text(value), compact);
    auto parsed = codec::parse_json(compact);
    ASSERT_TRUE(parsed.has_value()) << compact;
    const codec::JsonValue tree = codec::write_json_value(value);
    EXPECT_TRUE(tree == *parsed) << codec::to_json_text(tree) << "\n vs " << compact;
    EXPECT_EQ(codec::to_json_text(tree), codec::to_json_text(*parsed));
}

}  // namespace test_support
