#include "protocol/observation/approval.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::string from_text(const std::string& text) {
    auto r = codec::read_json_text<ProtocolObservationApprovalScope>(text);
    if (!r) return r.error().to_string();
    return codec::write_json_text(*r);
}

std::string from_value(codec::JsonValue value) {
    auto r = codec::read_json_value<ProtocolObservationApprovalScope>(std::move(value));
    if (!r) return r.error().to_string();
    return codec::write_json_text(*r);
}

TEST(ObservationApprovalScope, ReadFromText) {
    struct Case { const char* input; const char* expected; };
    const std::vector<Case> cases = {
        {R"("once")", R"("once")"},
        {R"( { "once" : null } )", R"("once")"},
        {R"("until_disconnect")", R"("until_disconnect")"},
        {R"({"once":true})", "invalid type: boolean `true`, expected unit at line 1 column 12"},
        {R"("ONCE")",
         "unknown variant `ONCE`, expected `once` or `until_disconnect` at line 1 column 6"},
        {R"({"ONCE":null})",
         "unknown variant `ONCE`, expected `once` or `until_disconnect` at line 1 column 7"},
        {"1", "expected value at line 1 column 1"},
        {"null", "expected value at line 1 column 1"},
    };
    for (const auto& c : cases) EXPECT_EQ(from_text(c.input), c.expected) << c.input;
}

TEST(ObservationApprovalScope, ReadFromParsedValue) {
    using codec::JsonObject;
    using codec::JsonValue;
    EXPECT_EQ(from_value(JsonValue("until_disconnect")), R"("until_disconnect")");
    EXPECT_EQ(from_value(JsonValue(JsonObject{{"once", JsonValue()}})), R"("once")");
    EXPECT_EQ(from_value(JsonValue(JsonObject{{"once", JsonValue(true)}})),
              "invalid type: boolean `true`, expected unit");
    EXPECT_EQ(from_value(JsonValue(JsonObject{})),
              "invalid value: map, expected map with a single key");
    EXPECT_EQ(from_value(JsonValue(JsonObject{{"once", JsonValue()},
                                              {"until_disconnect", JsonValue()}})),
              "invalid value: map, expected map with a single key");
    EXPECT_EQ(from_value(JsonValue(codec::JsonArray{})),
              "invalid type: sequence, expected string or map");
    EXPECT_EQ(from_value(JsonValue()), "invalid type: null, expected string or map");
    EXPECT_EQ(from_value(JsonValue("Once")),
              "unknown variant `Once`, expected `once` or `until_disconnect`");
}

TEST(ObservationApprovalState, WrittenAsItsName) {
    const std::vector<std::string> names = {"pending",  "issued",      "canceled",
                                            "consumed", "invalidated", "not_found"};
    for (std::size_t i = 0; i < names.size(); ++i) {
        const auto state = static_cast<ProtocolObservationApprovalState>(i);
        EXPECT_EQ(codec::write_json_text(state), "\"" + names[i] + "\"");
        EXPECT_EQ(codec::write_json_value(state), codec::JsonValue(names[i]));
    }
}

}  // namespace
