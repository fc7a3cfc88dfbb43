#include "protocol/observation/adapter_action.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

using Payload = ProtocolObservationAdapterActionPayload;

enum class Form { text, value, content };

// The payload read from `text` in the given form, written back compactly, or
// the error.  The value and content forms parse the text first, so their
// errors carry no position.
template <class T> std::string read_as(Form form, const std::string& text) {
    codec::Result<T> r;
    if (form == Form::text) {
        r = codec::read_json_text<T>(text);
    } else {
        auto parsed = codec::parse_json(text);
        if (!parsed) return "unparsable fixture: " + parsed.error().to_string();
        if (form == Form::value)
            r = codec::read_json_value<T>(std::move(*parsed));
        else
            r = codec::read_json_content<T>(codec::Content::from_value(std::move(*parsed)));
    }
    if (!r) return r.error().to_string();
    return codec::write_json_text(*r);
}

struct Case {
    const char* name;
    const char* input;
    const char* text;               // from JSON text
    const char* value = nullptr;    // from a parsed value (nullptr: same as `text` without position)
    const char* content = nullptr;  // from buffered content (nullptr: same as `value`)
};

std::string strip_position(std::string s) {
    const auto at = s.rfind(" at line ");
    if (at != std::string::npos) s.erase(at);
    return s;
}

void run(const std::vector<Case>& cases) {
    for (const auto& c : cases) {
        const std::string value = c.value ? c.value : strip_position(c.text);
        const std::string content = c.content ? c.content : value;
        EXPECT_EQ(read_as<Payload>(Form::text, c.input), c.text) << c.name;
        EXPECT_EQ(read_as<Payload>(Form::value, c.input), value) << c.name;
        EXPECT_EQ(read_as<Payload>(Form::content, c.input), content) << c.name;
    }
}

TEST(AdapterActionPayload, ReadsEachVariantInBothForms) {
    run({
        {"text object", R"({"payload_kind":"text","value":"go"})", R"({"payload_kind":"text","value":"go"})"},
        {"tag after the member", R"({"value":"go","payload_kind":"text"})", R"({"payload_kind":"text","value":"go"})"},
        {"empty text", R"({"payload_kind":"text","value":""})", R"({"payload_kind":"text","value":""})"},
        {"text array", R"(["text","go"])", R"({"payload_kind":"text","value":"go"})"},
        {"command", R"({"payload_kind":"command"})", R"({"payload_kind":"command"})"},
        {"command ignores members", R"({"payload_kind":"command","value":{"a":[1]}})", R"({"payload_kind":"command"})"},
        {"command array", R"(["command"])", R"({"payload_kind":"command"})"},
        {"toggle", R"({"payload_kind":"toggle","value":true})", R"({"payload_kind":"toggle","value":true})"},
        {"select", R"({"payload_kind":"select","option_id":"fast"})",
         R"({"payload_kind":"select","option_id":"fast"})"},
        {"numeric integer", R"({"payload_kind":"numeric","value":-3})", R"({"payload_kind":"numeric","value":-3.0})"},
        {"numeric array", R"(["numeric",2.5])", R"({"payload_kind":"numeric","value":2.5})"},
        {"other members ignored", R"({"payload_kind":"toggle","value":false,"option_id":[{"x":1}]})",
         R"({"payload_kind":"toggle","value":false})"},
    });
}

TEST(AdapterActionPayload, Refusals) {
    run({
        {"not an object or array", R"("text")",
         "invalid type: string \"text\", expected internally tagged enum "
         "ProtocolObservationAdapterActionPayload at line 1 column 6",
         nullptr, nullptr},
        {"null", "null",
         "invalid type: null, expected internally tagged enum ProtocolObservationAdapterActionPayload"
         " at line 1 column 4",
         nullptr, nullptr},
        {"no tag", R"({"value":"go"})", "missing field `payload_kind` at line 1 column 14", nullptr, nullptr},
        {"empty array", "[]", "missing field `payload_kind` at line 1 column 2", nullptr, nullptr},
        {"capital tag", R"({"payload_kind":"Text","value":"go"})",
         "unknown variant `Text`, expected one of `text`, `command`, `toggle`, `select`, `numeric` "
         "at line 1 column 22",
         nullptr, nullptr},
        {"number tag", R"({"payload_kind":4,"value":1})",
         "invalid type: integer `4`, expected variant identifier at line 1 column 17", nullptr,
         R"({"payload_kind":"numeric","value":1.0})"},
        {"number tag out of range", R"({"payload_kind":5,"value":1})",
         "invalid type: integer `5`, expected variant identifier at line 1 column 17", nullptr,
         "invalid value: integer `5`, expected variant index 0 <= i < 5"},
        {"member missing", R"({"payload_kind":"select"})", "missing field `option_id`", nullptr, nullptr},
        {"blank option", R"({"payload_kind":"select","option_id":"  "})", "identifier: must not be empty", nullptr,
         nullptr},
        {"numeric as text", R"({"payload_kind":"numeric","value":"1"})", "invalid type: string \"1\", expected f64",
         nullptr, nullptr},
        {"toggle as number", R"({"payload_kind":"toggle","value":1})", "invalid type: integer `1`, expected a boolean",
         nullptr, nullptr},
        {"numeric array without value", R"(["numeric"])",
         "invalid length 0, expected struct variant ProtocolObservationAdapterActionPayload::Numeric with 1 element",
         nullptr, nullptr},
        {"toggle array too long", R"(["toggle",true,false])", "invalid length 2, expected 1 element in sequence",
         nullptr, nullptr},
        {"command array with elements", R"(["command",1,2])", "invalid length 2, expected 0 elements in sequence",
         nullptr, nullptr},
    });
}

TEST(AdapterActionPayload, RefusesTwiceTheTagOrTheMemberFromText) {
    // A parsed value holds each key once, so only the text form sees repeats.
    EXPECT_EQ(read_as<Payload>(Form::text, R"({"payload_kind":"text","payload_kind":"text","value":""})"),
              "duplicate field `payload_kind` at line 1 column 37");
    EXPECT_EQ(read_as<Payload>(Form::text, R"({"payload_kind":"text","value":"a","value":"b"})"),
              "duplicate field `value`");
}

TEST(AdapterActionPayload, NumericValueMustBeFinite) {
    // JSON text cannot spell a non-finite number; one too large for a double is refused as such.
    EXPECT_EQ(read_as<Payload>(Form::text, R"({"payload_kind":"numeric","value":1e400})"),
              "number out of range at line 1 column 39");
    codec::JsonValue infinite(codec::JsonObject{{"payload_kind", codec::JsonValue("numeric")},
                                                {"value", codec::JsonValue(std::numeric_limits<double>::infinity())}});
    auto r = codec::read_json_value<Payload>(infinite);
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().to_string(), "numeric control values must be finite");

    // Made in memory, it is written as null and cannot come back.
    Payload nan{Payload::Numeric{std::nan("")}};
    EXPECT_EQ(codec::write_json_text(nan), R"({"payload_kind":"numeric","value":null})");
}

TEST(AdapterActionActorPolicy, ReadForms) {
    using P = ProtocolObservationAdapterActionActorPolicy;
    EXPECT_EQ(read_as<P>(Form::text, R"("assistant")"), R"("assistant")");
    EXPECT_EQ(read_as<P>(Form::text, R"({"assistant":null})"), R"("assistant")");
    EXPECT_EQ(read_as<P>(Form::value, R"({"assistant":null})"), R"("assistant")");
    EXPECT_EQ(read_as<P>(Form::text, R"({"assistant":1})"),
              "invalid type: integer `1`, expected unit at line 1 column 14");
    EXPECT_EQ(read_as<P>(Form::value, R"({"assistant":1})"), "invalid type: integer `1`, expected unit");
    EXPECT_EQ(read_as<P>(Form::text, "{}"), "expected value at line 1 column 2");
    EXPECT_EQ(read_as<P>(Form::value, "{}"), "invalid value: map, expected map with a single key");
    EXPECT_EQ(read_as<P>(Form::text, R"("robot")"),
              "unknown variant `robot`, expected `user_mediated` or `assistant` at line 1 column 7");
}

// Written records: members in declaration order, left out when the record
// says so, never null for an absent value.
TEST(AdapterActionRecords, WrittenMembers) {
    using Schema = ProtocolObservationAdapterControlPayloadSchema;
    struct WriteCase {
        const char* name;
        std::string written;
        const char* expected;
    };
    ProtocolObservationAdapterActionDescriptor descriptor;
    descriptor.action_id = "rate";
    descriptor.label_presentation_id = "rate.label";
    descriptor.action_class = ProtocolObservationAdapterActionClass::hardware;
    descriptor.control_kind = ProtocolObservationAdapterControlKind::numeric;
    descriptor.payload_schema = Schema{Schema::Numeric{-std::numeric_limits<double>::infinity(), 10, 0.5, {}}};
    descriptor.value_semantics = ProtocolObservationAdapterValueSemantics::command_argument;

    ProtocolObservationAdapterActionSnapshot snapshot;
    snapshot.capture_attempt_id = "attempt-1";

    ProtocolObservationAdapterActionDenial denial;
    denial.code = "untrusted";
    denial.message = "The adapter is not trusted.";

    ProtocolObservationAdapterActionInvocation invocation;
    invocation.invocation_id = "inv-1";
    invocation.action_id = "go";
    invocation.control_kind = ProtocolObservationAdapterControlKind::command;
    invocation.payload = Payload{Payload::Command{}};

    auto full_denial = denial;
    full_denial.required_trust = ProtocolObservationAdapterHardwareTrust::trusted;
    full_denial.expected_confirmation =
        ProtocolObservationAdapterHardwareConfirmationAcknowledgment{"typed", "ack-1", "fp"};
    auto refused = invocation;
    refused.diagnostic = full_denial;
    refused.marker_event_kind_id = "marker.kind";

    const std::vector<WriteCase> cases = {
        {"command schema", codec::write_json_text(Schema{Schema::Command{}}), R"({"schema_kind":"command"})"},
        {"bare toggle schema", codec::write_json_text(Schema{Schema::Toggle{}}), R"({"schema_kind":"toggle"})"},
        {"toggle schema", codec::write_json_text(Schema{Schema::Toggle{true, "on", {}}}),
         R"({"schema_kind":"toggle","default_value":true,"on_label_presentation_id":"on"})"},
        {"empty select schema", codec::write_json_text(Schema{Schema::Select{}}),
         R"({"schema_kind":"select","options":[]})"},
        {"text schema", codec::write_json_text(Schema{Schema::Text{4096}}),
         R"({"schema_kind":"text","max_bytes":4096})"},
        {"descriptor", codec::write_json_text(descriptor),
         R"({"action_id":"rate","label_presentation_id":"rate.label","action_class":"hardware",)"
         R"("control_kind":"numeric","payload_schema":{"schema_kind":"numeric","min":null,"max":10.0,)"
         R"("step":0.5},"value_semantics":"command_argument"})"},
        {"empty snapshot", codec::write_json_text(snapshot),
         R"({"capture_attempt_id":"attempt-1","actions":[],"presentation_objects":[]})"},
        {"short denial", codec::write_json_text(denial),
         R"({"code":"untrusted","message":"The adapter is not trusted."})"},
        {"invocation without diagnostic", codec::write_json_text(invocation),
         R"({"invocation_id":"inv-1","action_id":"go","action_class":"benign","actor_policy":"user_mediated",)"
         R"("control_kind":"command","payload":{"payload_kind":"command"},"accepted":false,"marker_appended":false})"},
        {"refused invocation", codec::write_json_text(refused),
         R"({"invocation_id":"inv-1","action_id":"go","action_class":"benign","actor_policy":"user_mediated",)"
         R"("control_kind":"command","payload":{"payload_kind":"command"},"accepted":false,)"
         R"("diagnostic":{"code":"untrusted","message":"The adapter is not trusted.","required_trust":"trusted",)"
         R"("expected_confirmation":{"confirmation_kind":"typed","expected_acknowledgment_id":"ack-1",)"
         R"("policy_fingerprint":"fp"}},"marker_appended":false,"marker_event_kind_id":"marker.kind"})"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.written, c.expected) << c.name;

    // The value form holds the same members, ordered by key.
    EXPECT_EQ(codec::to_json_text(codec::write_json_value(refused.diagnostic->expected_confirmation)),
              R"({"confirmation_kind":"typed","expected_acknowledgment_id":"ack-1","policy_fingerprint":"fp"})");
    EXPECT_EQ(codec::to_json_text(codec::write_json_value(invocation)),
              R"({"accepted":false,"action_class":"benign","action_id":"go","actor_policy":"user_mediated",)"
              R"("control_kind":"command","invocation_id":"inv-1","marker_appended":false,)"
              R"("payload":{"payload_kind":"command"}})");
}

TEST(AdapterActionPayload, PrettyWriteReadsBack) {
    const std::vector<Payload> payloads = {Payload{Payload::Text{"line\n\"quoted\""}}, Payload{Payload::Command{}},
                                           Payload{Payload::Toggle{true}}, Payload{Payload::Select{Identifier("opt")}},
                                           Payload{Payload::Numeric{-0.125}}};
    for (const auto& p : payloads) {
        auto back = codec::read_json_text<Payload>(codec::write_json_pretty(p));
        ASSERT_TRUE(back) << back.error().to_string();
        EXPECT_EQ(*back, p);
        EXPECT_EQ(control_kind_of(*back), static_cast<ProtocolObservationAdapterControlKind>(p.value.index()));
    }
}

}  // namespace
