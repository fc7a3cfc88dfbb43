#pragma once
// The check the answer tests share: an answer is written under its kind's key
// with exactly the expected body, and its value form is the document that
// text parses to.

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>

#include <gtest/gtest.h>

#include "protocol/envelope/response_payload.h"

namespace test_support {

template <ProtocolResponseKind K, class Body> ProtocolResponsePayload answer_of(Body body) {
    return ProtocolResponsePayload(std::in_place_index<static_cast<std::size_t>(K)>, std::move(body));
}

inline void expect_answer(const ProtocolResponsePayload& answer, ProtocolResponseKind kind, std::string_view body) {
    const std::string name(kProtocolResponseKindNames[static_cast<std::size_t>(kind)]);
    EXPECT_EQ(protocol_response_payload_kind_name(answer), name);
    std::string text;
    ASSERT_TRUE(write_protocol_response_payload(answer, text));
    EXPECT_EQ(text, "{\"" + name + "\":" + std::string(body) + "}");
    const auto tree = serialize_protocol_response_payload_to_value(answer);
    ASSERT_TRUE(tree);
    const auto parsed = codec::parse_json(text);
    ASSERT_TRUE(parsed);
    EXPECT_TRUE(*tree == *parsed) << codec::to_json_text(*tree);
}

}  // namespace test_support
