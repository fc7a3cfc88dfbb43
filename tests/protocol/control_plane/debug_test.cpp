// Debug requests: the eleven requests under "op" and the four unions under
// "kind" they carry, which, read from the request's capture, also take a
// variant's position as their tag; options and arguments held as canonical
// text.
#include "protocol/control_plane/debug.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/protocol/codec/fixtures.h"

namespace {

using codec_fixture::expect_sources;

// Pins which debug requests are accepted, the wording of each refusal and what an accepted request
// holds. Small builders splice raw JSON for a nested query, action or trap into a full request,
// because the nested unions are tested here through the request that carries them. Tables of cases
// then go through the codec fixtures, which read each input from several sources. Outcomes that
// are the same from each source go through expect_body_outcomes, while those that depend on the
// source are listed per source or checked with through_text and through_value. Further tests read
// a request and inspect the stored variant directly.
std::string saved(const std::string& query) {
    return R"({"op":"saved","session_id":"s","operation_id":"o","queries":[)" + query + "]}";
}
// The argument is pasted between the list brackets, so it may hold several queries separated by
// commas, or none.
std::string inspect(const std::string& query) {
    return R"({"op":"inspect","session_id":"s","queries":[)" + query + "]}";
}
// Unlike the query builders, this puts the argument in as the whole value, so a case can pass
// something that is not an object, such as a bare string.
std::string control(const std::string& action) {
    return R"({"op":"control","session_id":"s","action":)" + action + "}";
}
std::string trap(const std::string& action) { return R"({"op":"trap","session_id":"s","action":)" + action + "}"; }

// A failure met in the request's second pass reads the same from every source.
struct Case {
    const char* name;
    // The complete request text, not just the nested part under test.
    std::string input;
    std::string expected;  // "ok" or the error, without position
};
// Runs each case against the three sources with one shared expectation. A case whose outcome
// depends on the source does not fit here; a repeated key, for example, is an error in text but
// has already collapsed in a parsed value.
void expect_body_outcomes(const std::vector<Case>& cases) {
    std::vector<codec_fixture::SourceCase> all;
    // The expectation is repeated for the three outcome columns, in the order text, parsed value,
    // capture.
    for (const auto& c : cases) all.push_back({c.name, c.input, c.expected, c.expected, c.expected});
    expect_sources<ProtocolDebugRequest>(all);
}

TEST(DebugRequest, TagAndVariants) {
    // The names stand in declaration order, which also gives their positions from zero:
    // capabilities is 0 and status is 8. The wording is shared by the columns with and without a
    // position.
    const std::string ops =
        "expected one of `capabilities`, `saved`, `attach`, `open_artifact`, `inspect`, `control`, `trap`, "
        "`run_until_stop`, `status`, `cancel`, `detach`";
    const std::string label = "expected internally tagged enum ProtocolDebugRequest";
    // The three outcomes are listed separately because failures on the tag differ by source. Text
    // errors carry a line and column, the others do not. For a repeated op, text stops at the end
    // of the second key, column 19, while the parsed value has kept a single op and passes. The
    // number 8 is accepted from the capture, where it selects status. Text that does not parse has
    // no parsed form to read, so its other two columns hold a dash.
    expect_sources<ProtocolDebugRequest>({
        {"capabilities object", R"({"op":"capabilities"})", "ok", "ok", "ok"},
        {"capabilities array", R"(["capabilities"])", "ok", "ok", "ok"},
        {"no op", R"({"session_id":"s"})", "missing field `op` at line 1 column 18", "missing field `op`",
         "missing field `op`"},
        {"empty array", "[]", "missing field `op` at line 1 column 2", "missing field `op`", "missing field `op`"},
        {"op twice", R"({"op":"status","op":"status","session_id":"s"})", "duplicate field `op` at line 1 column 19",
         "ok", "duplicate field `op`"},
        {"op in other case", R"({"op":"Status","session_id":"s"})",
         "unknown variant `Status`, " + ops + " at line 1 column 14", "unknown variant `Status`, " + ops,
         "unknown variant `Status`, " + ops},
        // The top-level tag is read straight from the request: only a name.
        {"op as a number", R"({"op":8,"session_id":"s"})",
         "invalid type: integer `8`, expected variant identifier at line 1 column 7",
         "invalid type: integer `8`, expected variant identifier", "ok"},
        {"not an object", "null", "invalid type: null, " + label + " at line 1 column 4",
         "invalid type: null, " + label, "invalid type: null, " + label},
        {"malformed inside the body", R"({"op":"status","session_id":"s",})", "trailing comma at line 1 column 33", "-",
         "-"},
    });
    // In the array form the tag comes first and the fields follow in declared order. Lengths in
    // the errors leave out the tag: ["saved","s","o"] counts as 2 where 3 are needed, and
    // ["status","s","t"] as 2 where 1 is allowed. The timeout must fit 32 unsigned bits, so
    // 4294967295 passes and 4294967296 is refused. Options must be present and be an object,
    // though an empty one will do; null, an array and a string holding "{}" get the same refusal.
    expect_body_outcomes({
        {"capabilities with a key", R"({"op":"capabilities","session_id":"s"})",
         "unknown field `session_id`, there are no fields"},
        {"capabilities array with an element", R"(["capabilities","s"])",
         "invalid length 1, expected 0 elements in sequence"},
        {"status blank session", R"({"op":"status","session_id":"   "})", "identifier: must not be empty"},
        {"status session as a number", R"({"op":"status","session_id":1})",
         "invalid type: integer `1`, expected a string"},
        {"status undeclared key", R"({"op":"status","Session_id":"s"})",
         "unknown field `Session_id`, expected `session_id`"},
        {"saved with only op", R"({"op":"saved"})", "missing field `session_id`"},
        {"saved array", R"(["saved","s","o",[]])", "ok"},
        {"op last", R"({"session_id":"s","adapter_id":"a","options":{},"op":"open_artifact"})", "ok"},
        {"saved array short", R"(["saved","s","o"])",
         "invalid length 2, expected struct variant ProtocolDebugRequest::Saved with 3 elements"},
        {"status array long", R"(["status","s","t"])", "invalid length 2, expected 1 element in sequence"},
        {"attach with empty options", R"({"op":"attach","session_id":"s","adapter_id":"a","options":{}})", "ok"},
        {"attach options null", R"({"op":"attach","session_id":"s","adapter_id":"a","options":null})",
         "options must be an object"},
        {"attach options array", R"({"op":"open_artifact","session_id":"s","adapter_id":"a","options":[]})",
         "options must be an object"},
        {"attach options string", R"(["attach","s","a","{}"])", "options must be an object"},
        {"attach without options", R"({"op":"attach","session_id":"s","adapter_id":"a"})", "missing field `options`"},
        {"run until stop limits", R"({"op":"run_until_stop","session_id":"s","timeout_ms":4294967295,"capture":[]})",
         "ok"},
        {"timeout too large", R"({"op":"run_until_stop","session_id":"s","timeout_ms":4294967296,"capture":[]})",
         "invalid value: integer `4294967296`, expected u32"},
        {"timeout negative", R"({"op":"run_until_stop","session_id":"s","timeout_ms":-1,"capture":[]})",
         "invalid value: integer `-1`, expected u32"},
        {"timeout fractional", R"({"op":"run_until_stop","session_id":"s","timeout_ms":1.5,"capture":[]})",
         "invalid type: floating point `1.5`, expected u32"},
        {"timeout null", R"({"op":"run_until_stop","session_id":"s","timeout_ms":null,"capture":[]})",
         "invalid type: null, expected u32"},
        {"timeout missing", R"({"op":"run_until_stop","session_id":"s","capture":[]})", "missing field `timeout_ms`"},
        {"inspect with no queries", R"({"op":"inspect","session_id":"s","queries":[]})", "ok"},
        {"inspect queries null", R"({"op":"inspect","session_id":"s","queries":null})",
         "invalid type: null, expected a sequence"},
    });
}

TEST(DebugRequest, OrderOfFailuresFollowsTheSource) {
    // Text meets keys as written; a parsed value meets them sorted.
    const std::string input = R"({"op":"status","x":1,"session_id":" "})";
    // In text, x comes before session_id, so the unknown key is reported before the blank
    // identifier is looked at.
    EXPECT_EQ(codec_fixture::through_text<ProtocolDebugRequest>(input), "unknown field `x`, expected `session_id`");
    // Sorted, the keys run op, session_id, x, so the blank identifier now fails first.
    EXPECT_EQ(codec_fixture::through_value<ProtocolDebugRequest>(input), "identifier: must not be empty");
    // The repeated key is refused as soon as it is met, so its blank value never gets to produce
    // the identifier error.
    EXPECT_EQ(codec_fixture::through_text<ProtocolDebugRequest>(R"({"op":"status","session_id":"s","session_id":" "})"),
              "duplicate field `session_id`");
}

TEST(DebugRequest, HoldsWhatItRead) {
    // Here op comes after the field it governs, so the body has to be kept until the tag is known.
    auto status = codec::read_json_text<ProtocolDebugRequest>(R"({"session_id":" s ","op":"status"})");
    ASSERT_TRUE(status) << status.error().to_string();
    // An identifier made of spaces alone is refused, but one with spaces around it is held as
    // sent, without trimming.
    EXPECT_EQ(std::get<ProtocolDebugRequest::Status>(status->value).session_id, " s ");

    // Three ways of writing a query in one list: an object, an object with its tag last and fields
    // out of order, and an array tagged by position. In [2,7] the 2 selects capture and the 7 is
    // its index.
    auto saved_read = codec::read_json_text<ProtocolDebugRequest>(saved(
        R"({"kind":"summary"},{"limit":4294967295,"after_sequence":18446744073709551615,"kind":"events"},[2,7])"));
    ASSERT_TRUE(saved_read) << saved_read.error().to_string();
    const auto& queries = std::get<ProtocolDebugRequest::Saved>(saved_read->value).queries;
    const std::vector<ProtocolDebugSavedQuery> expected = {
        {ProtocolDebugSavedQuery::Summary{}},
        {ProtocolDebugSavedQuery::Events{18446744073709551615ull, 4294967295u}},
        {ProtocolDebugSavedQuery::Capture{7}},
    };
    EXPECT_EQ(queries, expected);
}

// Reads the same attach request straight from text and from an already parsed value, and expects
// equal options text by either route.
TEST(DebugRequest, OptionsAreHeldAsCanonicalText) {
    struct OptionsCase {
        const char* name;
        // Raw JSON for the options member, pasted into the request below.
        std::string options;
        std::string text_held;   // read from the request text
        std::string value_held;  // read from the same text parsed first
    };
    const std::vector<OptionsCase> cases = {
        {"empty", "{}", "{}", "{}"},
        {"keys sorted at every level", R"({ "b" : 1, "a" : {"d": [ {"z":null,"y":true} ], "c": "x"} })",
         R"({"a":{"c":"x","d":[{"y":true,"z":null}]},"b":1})", R"({"a":{"c":"x","d":[{"y":true,"z":null}]},"b":1})"},
        // Keeping the first of a repeated key would silently drop what the
        // sender gave last.
        {"last repeat wins", R"({"a":1,"b":{"k":1,"k":2},"a":3})", R"({"a":3,"b":{"k":2}})", R"({"a":3,"b":{"k":2}})"},
        {"byte order, not letter order", R"({"b":0,"B":0,"\u00e9":0,"a":0})",
         "{\"B\":0,\"a\":0,\"b\":0,\"\xC3\xA9\":0}", "{\"B\":0,\"a\":0,\"b\":0,\"\xC3\xA9\":0}"},
    };
    for (const auto& c : cases) {
        const std::string input = R"({"op":"attach","session_id":"s","adapter_id":"a","options":)" + c.options + "}";
        auto from_text = codec::read_json_text<ProtocolDebugRequest>(input);
        ASSERT_TRUE(from_text) << c.name << ": " << from_text.error().to_string();
        EXPECT_EQ(std::get<ProtocolDebugRequest::Attach>(from_text->value).options.text, c.text_held) << c.name;
        // This route parses the whole request first, so repeated keys are already resolved and
        // keys already sorted when the options are read.
        auto from_value = codec::read_json_value<ProtocolDebugRequest>(*codec::parse_json(input));
        ASSERT_TRUE(from_value) << c.name;
        EXPECT_EQ(std::get<ProtocolDebugRequest::Attach>(from_value->value).options.text, c.value_held) << c.name;
    }
    // The held object counts against the nesting budget like any other value.
    const std::string deep = std::string(125, '[') + std::string(125, ']');
    EXPECT_TRUE(codec::read_json_text<ProtocolDebugRequest>(
        R"({"op":"attach","session_id":"s","adapter_id":"a","options":{"x":)" + deep + "}}"));
    // One more array makes 128 levels. The error carries a position, unlike body failures, because
    // it is raised while the text is being scanned; column 190 is the innermost opening bracket,
    // after 65 characters of prefix and 125 brackets.
    EXPECT_EQ(codec_fixture::through_text<ProtocolDebugRequest>(
                  R"({"op":"attach","session_id":"s","adapter_id":"a","options":{"x":[)" + deep + "]}}"),
              "recursion limit exceeded at line 1 column 190");
}

TEST(DebugSavedQuery, ReadInsideASavedRequest) {
    // With three kinds, positions 0 to 2 are valid, so [2,0] is a capture with index 0 and [3,0]
    // is refused. When both fields of events are absent, the first one declared, after_sequence,
    // is the one reported. A bare "summary" is not enough even though that kind has no fields: the
    // tag must sit inside an object or an array.
    expect_body_outcomes({
        {"summary", saved(R"({"kind":"summary"})"), "ok"},
        {"summary with a key", saved(R"({"kind":"summary","after_sequence":1})"),
         "unknown field `after_sequence`, there are no fields"},
        {"events, tag last", saved(R"({"after_sequence":0,"limit":0,"kind":"events"})"), "ok"},
        {"limit too large", saved(R"({"kind":"events","after_sequence":0,"limit":4294967296})"),
         "invalid value: integer `4294967296`, expected u32"},
        {"limit negative", saved(R"({"kind":"events","after_sequence":0,"limit":-1})"),
         "invalid value: integer `-1`, expected u32"},
        {"limit fractional", saved(R"({"kind":"events","after_sequence":0,"limit":1.5})"),
         "invalid type: floating point `1.5`, expected u32"},
        {"events without limit", saved(R"({"kind":"events","after_sequence":0})"), "missing field `limit`"},
        {"events without either", saved(R"({"kind":"events"})"), "missing field `after_sequence`"},
        {"capture by position", saved("[2,0]"), "ok"},
        {"position past the end", saved("[3,0]"), "invalid value: integer `3`, expected variant index 0 <= i < 3"},
        {"capture in other case", saved(R"({"kind":"Capture","index":0})"),
         "unknown variant `Capture`, expected one of `summary`, `events`, `capture`"},
        {"bare name", saved(R"("summary")"),
         "invalid type: string \"summary\", expected internally tagged enum ProtocolDebugSavedQuery"},
        {"empty object", saved("{}"), "missing field `kind`"},
        {"empty array", saved("[]"), "missing field `kind`"},
        {"events array short", saved(R"(["events",1])"),
         "invalid length 1, expected struct variant ProtocolDebugSavedQuery::Events with 2 elements"},
    });
    // Repeated keys are checked from text alone, since a parsed value no longer has the repeat to
    // report.
    EXPECT_EQ(codec_fixture::through_text<ProtocolDebugRequest>(saved(R"({"kind":"capture","index":0,"index":1})")),
              "duplicate field `index`");
    EXPECT_EQ(codec_fixture::through_text<ProtocolDebugRequest>(saved(R"({"kind":"summary","kind":"summary"})")),
              "duplicate field `kind`");
}

TEST(DebugQuery, ReadInsideAnInspectRequest) {
    // Empty strings, an empty register list and a byte count of zero pass, so reading checks type
    // and range here, not whether the query makes sense. The arguments of a diagnostic follow the
    // same object rule as options and share its message. The last case shows that the capture list
    // of run_until_stop takes the same query union, with positions 0 to 4.
    expect_body_outcomes({
        {"stack", inspect(R"({"kind":"stack","max_frames":4294967295})"), "ok"},
        {"value", inspect(R"({"kind":"value","expression":""})"), "ok"},
        {"query kind unknown", inspect(R"({"kind":"frames"})"),
         "unknown variant `frames`, expected one of `stack`, `value`, `registers`, `memory`, `diagnostic`"},
        {"registers empty", inspect(R"({"kind":"registers","numbers":[]})"), "ok"},
        {"registers null", inspect(R"({"kind":"registers","numbers":null})"),
         "invalid type: null, expected a sequence"},
        {"register negative", inspect(R"({"kind":"registers","numbers":[1,-2]})"),
         "invalid value: integer `-2`, expected u32"},
        {"memory empty", inspect(R"({"kind":"memory","address":"","bytes":0})"), "ok"},
        {"memory address a number", inspect(R"({"kind":"memory","address":4096,"bytes":1})"),
         "invalid type: integer `4096`, expected a string"},
        {"diagnostic by position", inspect(R"([4,"n",{}])"), "ok"},
        {"position past the end", inspect(R"({"kind":5})"),
         "invalid value: integer `5`, expected variant index 0 <= i < 5"},
        {"arguments an array", inspect(R"({"kind":"diagnostic","name":"n","arguments":[]})"),
         "options must be an object"},
        {"arguments a string", inspect(R"({"kind":"diagnostic","name":"n","arguments":"{}"})"),
         "options must be an object"},
        {"arguments null", inspect(R"({"kind":"diagnostic","name":"n","arguments":null})"),
         "options must be an object"},
        {"memory array short", inspect(R"(["memory",""])"),
         "invalid length 1, expected struct variant ProtocolDebugQuery::Memory with 2 elements"},
        {"stack array long", inspect(R"(["stack",1,2])"), "invalid length 2, expected 1 element in sequence"},
        {"capture of a run until stop",
         R"({"op":"run_until_stop","session_id":"s","timeout_ms":0,"capture":[{"kind":9}]})",
         "invalid value: integer `9`, expected variant index 0 <= i < 5"},
    });
    // The second query is in array form: the inner list is the single numbers field, not two
    // separate fields.
    auto read = codec::read_json_text<ProtocolDebugRequest>(
        inspect(R"({"kind":"diagnostic","name":"n","arguments":{"b":1,"a":2}},["registers",[0,4294967295]])"));
    ASSERT_TRUE(read) << read.error().to_string();
    const auto& queries = std::get<ProtocolDebugRequest::Inspect>(read->value).queries;
    // Stops the test before the indexing below if a query was lost.
    ASSERT_EQ(queries.size(), 2u);
    // Arguments are held as canonical text too, so a now precedes b.
    EXPECT_EQ(std::get<ProtocolDebugQuery::Diagnostic>(queries[0].value).arguments.text, R"({"a":2,"b":1})");
    EXPECT_EQ(std::get<ProtocolDebugQuery::Registers>(queries[1].value).numbers,
              (std::vector<std::uint32_t>{0, 4294967295u}));
}

TEST(DebugControl, ReadInsideAControlRequest) {
    // Kinds without fields refuse extra keys in an object and extra elements in an array alike.
    // Positions run from 0 for halt to 6 for set_value. A position of 7 is reported as out of
    // range, whereas -1 is not taken as a position at all and gives a type error. The value to set
    // must be a string, so "1" is accepted and the number 1 is refused.
    expect_body_outcomes({
        {"halt array", control(R"(["halt"])"), "ok"},
        {"halt with a session inside", control(R"({"kind":"halt","session_id":"s"})"),
         "unknown field `session_id`, there are no fields"},
        {"control kind in other case", control(R"({"kind":"Halt"})"),
         "unknown variant `Halt`, expected one of `halt`, `continue`, `step`, `next`, `step_instruction`, "
         "`reset_halt`, "
         "`set_value`"},
        {"halt array with an element", control(R"(["halt",1])"), "invalid length 1, expected 0 elements in sequence"},
        {"set value by position", control(R"([6,"x","1"])"), "ok"},
        {"position past the end", control(R"({"kind":7})"),
         "invalid value: integer `7`, expected variant index 0 <= i < 7"},
        {"negative position", control(R"({"kind":-1})"), "invalid type: integer `-1`, expected variant identifier"},
        {"step with a key", control(R"({"kind":"step","count":2})"), "unknown field `count`, there are no fields"},
        {"set value a number", control(R"({"kind":"set_value","expression":"x","value":1})"),
         "invalid type: integer `1`, expected a string"},
        {"set value array short", control(R"(["set_value","x"])"),
         "invalid length 1, expected struct variant ProtocolDebugControl::SetValue with 2 elements"},
        {"action missing", R"({"op":"control","session_id":"s"})", "missing field `action`"},
        {"action a string", control(R"("halt")"),
         "invalid type: string \"halt\", expected internally tagged enum ProtocolDebugControl"},
    });
    // Counting from zero, position 5 is reset_halt; inserting a kind before it would change what
    // this number means to a sender.
    auto read = codec::read_json_text<ProtocolDebugRequest>(control(R"({"kind":5})"));
    ASSERT_TRUE(read);
    // ResetHalt is checked by which alternative is held, as the kind alone is what this request
    // conveys.
    EXPECT_TRUE(std::holds_alternative<ProtocolDebugControl::ResetHalt>(
        std::get<ProtocolDebugRequest::Control>(read->value).action.value));
}

TEST(DebugTrap, ReadInsideATrapRequest) {
    // In an object the condition may be left out or null, but the array form needs its place
    // filled: ["breakpoint","m",true] is refused as length 2 of 3, while a trailing null makes it
    // pass. The hardware flag takes a JSON boolean and nothing is converted, so both "true" and 1
    // are refused.
    expect_body_outcomes({
        {"breakpoint without condition", trap(R"({"kind":"breakpoint","location":"main","hardware":false})"), "ok"},
        {"breakpoint condition null", trap(R"({"kind":"breakpoint","location":"","hardware":true,"condition":null})"),
         "ok"},
        {"hardware as a string", trap(R"({"kind":"breakpoint","location":"m","hardware":"true"})"),
         "invalid type: string \"true\", expected a boolean"},
        {"hardware as a number", trap(R"({"kind":"breakpoint","location":"m","hardware":1})"),
         "invalid type: integer `1`, expected a boolean"},
        {"hardware missing", trap(R"({"kind":"breakpoint","location":"m"})"), "missing field `hardware`"},
        {"breakpoint array short", trap(R"(["breakpoint","m",true])"),
         "invalid length 2, expected struct variant ProtocolDebugTrap::Breakpoint with 3 elements"},
        {"breakpoint array with null condition", trap(R"(["breakpoint","m",true,null])"), "ok"},
        {"watchpoint condition a number", trap(R"({"kind":"watchpoint","expression":"x","condition":0})"),
         "invalid type: integer `0`, expected a string"},
        {"remove by position", trap(R"([2,"t1"])"), "ok"},
        {"position past the end", trap(R"([3,"t1"])"), "invalid value: integer `3`, expected variant index 0 <= i < 3"},
        {"undeclared key", trap(R"({"kind":"remove","trap_id":"t","id":1})"), "unknown field `id`, expected `trap_id`"},
    });
    // The elements after the tag fill location, hardware and condition in that order.
    auto read = codec::read_json_text<ProtocolDebugRequest>(trap(R"(["breakpoint","m",true,"i > 2"])"));
    ASSERT_TRUE(read);
    // Comparing the whole union checks the chosen kind and its three fields at once.
    EXPECT_EQ(std::get<ProtocolDebugRequest::Trap>(read->value).action,
              (ProtocolDebugTrap{ProtocolDebugTrap::Breakpoint{"m", true, "i > 2"}}));
}

}  // namespace
