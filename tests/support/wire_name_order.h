#pragma once
// An enumeration against its wire names typed out by the test, by index:
// a swapped, dropped or misspelt name fails, and so does a writer that maps
// a variant by its position in another type's list.

#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "protocol/codec/codec.h"

namespace test_support {

// `names`: the wire names in declaration order, separated by spaces.
template <class E> void expect_wire_names(const char* type, const char* names) {
    SCOPED_TRACE(type);
    std::istringstream in(names);
    std::vector<std::string> expected;
    for (std::string word; in >> word;) expected.push_back(word);
    ASSERT_EQ(codec::EnumSpec<E>::names.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const E value = static_cast<E>(i);
        EXPECT_EQ(codec::write_json_text(value), "\"" + expected[i] + "\"");
        EXPECT_EQ(codec::write_json_value(value), codec::JsonValue(expected[i]));
    }
}

}  // namespace test_support
