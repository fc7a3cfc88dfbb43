// Panel answers through the response writer: each kind is a one-key object
// holding its record, in compact text and in the value form alike.
#include <gtest/gtest.h>

#include <string>

#include "protocol/envelope/response_payload.h"

namespace {

Identifier id(const char* text) { return *Identifier::make(text); }

template <class Body> void expect_answer(Body body, const std::string& compact) {
    ProtocolResponsePayload answer;
    answer.value = std::move(body);
    std::string text;
    ASSERT_TRUE(write_protocol_response_payload(answer, text).has_value());
    EXPECT_EQ(text, compact);
    auto tree = serialize_protocol_response_payload_to_value(answer);
    ASSERT_TRUE(tree.has_value());
    EXPECT_TRUE(*tree == *codec::parse_json(compact)) << codec::to_json_text(*tree);
}

TEST(PanelAnswers, PreparationReportAndTargetActionStatus) {
    expect_answer(ProtocolPreparationReport{id("rs"), id("p"), id("a"), "agent", 18446744073709551615u,
                                            ProtocolPreparationState::finished, "", 0, false},
                  R"({"preparation_report":{"runtime_session_id":"rs","project_id":"p","attempt_id":"a",)"
                  R"("reporter":"agent","sequence":18446744073709551615,"state":"finished","message":"",)"
                  R"("received_at_unix_ms":0,"stale":false}})");
    expect_answer(ProtocolTargetActionStatus{id("i"), "prepared", {}},
                  R"({"target_action_status":{"invocation_id":"i","state":"prepared","reason":null}})");
}

}  // namespace
