#include "protocol/envelope/command_envelope.h"

#include <gtest/gtest.h>

namespace {

constexpr std::string_view kKind = R"("command_kind":{"category":"inspection","intent":""})";
constexpr std::string_view kTrace = R"("trace_context":{"trace_id":"t"})";

std::string envelope_with(std::string_view members) {
    return "{\"command_id\":\"c\"," + std::string(kKind) + "," + std::string(kTrace) + (members.empty() ? "" : ",") +
           std::string(members) + "}";
}

TEST(CommandEnvelope, MinimalEnvelopeLeavesEveryOptionalMemberEmpty) {
    auto envelope = read_command_envelope(envelope_with(""));
    ASSERT_TRUE(envelope) << envelope.error().to_string();
    EXPECT_EQ(envelope->command_id.text(), "c");
    EXPECT_EQ(envelope->command_kind.intent, "");
    EXPECT_FALSE(envelope->client_session_id || envelope->workspace_id || envelope->project_id ||
                 envelope->target_family_id || envelope->correlation_target || envelope->idempotency_key ||
                 envelope->policy_context || envelope->ordering_token || envelope->extension_data);
    EXPECT_FALSE(envelope->trace_context.span_id);
}

TEST(CommandEnvelope, ReadingRulesAndMessages) {
    const std::string twelve_nulls =
        R"(["c",{"category":"evidence","intent":"i"},null,null,null,null,null,null,null,{"trace_id":"t"},null,null])";
    const std::string eleven =
        R"(["c",{"category":"evidence","intent":"i"},null,null,null,null,null,null,null,{"trace_id":"t"},null])";
    struct Case {
        const char* name;
        std::string json;
        std::string error;  // empty: accepted
    };
    const Case cases[] = {
        {"no trace context", R"({"command_id":"c",)" + std::string(kKind) + "}", "missing field `trace_context`"},
        {"no id and no kind", "{" + std::string(kTrace) + "}", "missing field `command_id`"},
        {"null optional records",
         envelope_with(R"("policy_context":null,"correlation_target":null,"extension_data":null)"), ""},
        {"null trace context", R"({"command_id":"c",)" + std::string(kKind) + R"(,"trace_context":null})",
         "invalid type: null, expected struct TraceContext"},
        {"undeclared keys skipped", envelope_with(R"("x":[{"y":[1]}],"x":2)"), ""},
        {"duplicate id", envelope_with(R"("command_id":"d")"), "duplicate field `command_id`"},
        {"duplicate null policy", envelope_with(R"("policy_context":null,"policy_context":null)"),
         "duplicate field `policy_context`"},
        {"array of twelve", twelve_nulls, ""},
        {"array of eleven", eleven, "invalid length 11, expected struct CommandEnvelope with 12 elements"},
        {"kind without category", R"({"command_id":"c","command_kind":{"intent":""},)" + std::string(kTrace) + "}",
         "missing field `category`"},
        {"blank ordering token", envelope_with(R"("ordering_token":"")"), "ordering_token: must not be empty"},
        {"trust unknown is a value",
         envelope_with(
             R"("policy_context":{"actor_kind":"agent","operation_risk_class":"fault_injection","workspace_trust":"unknown"})"),
         ""},
        {"unknown actor",
         envelope_with(R"("policy_context":{"actor_kind":"robot","operation_risk_class":"fault_injection"})"),
         "unknown variant `robot`, expected one of `human_user`, `agent`, `automation`, `ide_integration`, "
         "`cli_session`, `test_harness`, `administrative_session`, `target_family_module`, `worker`"},
        {"object type one-key form",
         envelope_with(R"("correlation_target":{"object_type":{"workspace":null},"object_id":"w"})"), ""},
        {"object type capitalised",
         envelope_with(R"("correlation_target":{"object_type":"Workspace","object_id":"w"})"),
         "unknown variant `Workspace`, expected one of `runtime_instance`, `workspace`, `project`, `target_family`, "
         "`workflow_request`, `workflow_run`, `stage`, `job`, `resource`, `worker`, `event`, `evidence`, "
         "`evidence_stream`, `interaction`, `notice`, `projection`, `client_session`, `trace`, `policy`, `module`, "
         "`migration_record`"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto envelope = read_command_envelope(c.json);
        if (c.error.empty()) {
            EXPECT_TRUE(envelope) << envelope.error().to_string();
        } else {
            ASSERT_FALSE(envelope);
            EXPECT_EQ(envelope.error().message, c.error);
            EXPECT_TRUE(envelope.error().has_position);
        }
    }
}

TEST(CommandEnvelope, BoundedExtensionData) {
    struct Case {
        const char* name;
        std::string json;
        std::string error;
    };
    const Case cases[] = {
        {"empty lists",
         R"({"surface":"worker_extension","schema_version":"","correlation":[],"source_ids":[],"data":"d"})", ""},
        {"no source ids", R"({"surface":"worker_extension","schema_version":"1","correlation":[],"data":"d"})",
         "missing field `source_ids`"},
        {"blank source id",
         R"({"surface":"worker_extension","schema_version":"1","correlation":[],"source_ids":["a"," "],"data":"d"})",
         "source_id: must not be empty"},
        {"blank data",
         R"({"surface":"worker_extension","schema_version":"1","correlation":[],"source_ids":[],"data":" "})",
         "opaque_extension_data: must not be empty"},
        {"surface in other case",
         R"({"surface":"Worker_extension","schema_version":"1","correlation":[],"source_ids":[],"data":"d"})",
         "unknown variant `Worker_extension`, expected one of `target_family_extension`, `worker_extension`, "
         "`policy_extension`, `evidence_extension`, `migration_extension`, `channel_resolution_foundation_extension`"},
        {"correlation not a list",
         R"({"surface":"worker_extension","schema_version":"1","correlation":{},"source_ids":[],"data":"d"})",
         "invalid type: map, expected a sequence"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto data = read_bounded_extension_data(c.json);
        if (c.error.empty()) {
            EXPECT_TRUE(data) << data.error().to_string();
        } else {
            ASSERT_FALSE(data);
            EXPECT_EQ(data.error().message, c.error);
        }
    }

    auto data = read_bounded_extension_data(
        R"({"data":"d","source_ids":["s1"],"correlation":[{"object_id":"w","object_type":"workspace"}],"schema_version":"2","surface":"evidence_extension"})");
    ASSERT_TRUE(data);
    const std::string expected =
        R"({"surface":"evidence_extension","schema_version":"2","correlation":[{"object_type":"workspace","object_id":"w"}],"source_ids":["s1"],"data":"d"})";
    std::string out;
    ASSERT_TRUE(write_bounded_extension_data(*data, out));
    EXPECT_EQ(out, expected);
    EXPECT_EQ(
        codec::to_json_text(serialize_bounded_extension_data_to_value(*data)),
        R"({"correlation":[{"object_id":"w","object_type":"workspace"}],"data":"d","schema_version":"2","source_ids":["s1"],"surface":"evidence_extension"})");
}

TEST(CommandEnvelope, SurfaceReadersAndWriters) {
    EXPECT_EQ(*read_bounded_extension_surface(R"({"worker_extension":null})"),
              BoundedExtensionSurface::worker_extension);
    auto one = read_bounded_extension_surface(R"({"worker_extension":1})");
    ASSERT_FALSE(one);
    EXPECT_EQ(one.error().message, "invalid type: integer `1`, expected unit");
    EXPECT_EQ(read_bounded_extension_surface("[]").error().message, "expected value");

    auto value = read_bounded_extension_surface_from_value(*codec::parse_json("{}"));
    ASSERT_FALSE(value);
    EXPECT_EQ(value.error().message, "invalid value: map, expected map with a single key");
    EXPECT_EQ(read_bounded_extension_surface_from_value(codec::JsonValue(true)).error().message,
              "invalid type: boolean `true`, expected string or map");
    EXPECT_EQ(*match_bounded_extension_surface_name("migration_extension"),
              BoundedExtensionSurface::migration_extension);
    EXPECT_FALSE(match_bounded_extension_surface_name("migration"));

    std::string out;
    ASSERT_TRUE(write_bounded_extension_surface(BoundedExtensionSurface::policy_extension, out));
    EXPECT_EQ(out, "\"policy_extension\"");
    EXPECT_EQ(serialize_bounded_extension_surface_to_value(BoundedExtensionSurface::policy_extension),
              codec::JsonValue("policy_extension"));
    EXPECT_EQ(
        serialize_bounded_extension_surface_to_raw_value(BoundedExtensionSurface::policy_extension).error().message,
        "expected value");
}

TEST(CommandEnvelope, PolicyContextWritesAbsentMembersAsNull) {
    PolicyContext policy{ActorKind::worker, RiskSafetyClassification::hardware_detection, std::nullopt, std::nullopt};
    EXPECT_EQ(
        codec::write_json_text(policy),
        R"({"actor_kind":"worker","operation_risk_class":"hardware_detection","approval_id":null,"workspace_trust":null})");
}

}  // namespace
