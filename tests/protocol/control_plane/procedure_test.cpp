// Procedure requests and effects: strict records and variants, the nested
// run target that takes its position as tag inside a request, the act whose
// input text may be left off the array form, and the writers of the
// artifact and the run target.
#include "protocol/control_plane/procedure.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/protocol/codec/fixtures.h"

namespace {

using codec_fixture::expect_sources;

// A complete artifact with empty label, path and media type, all of which are accepted, as is the
// short `sha256` text. It is 71 characters long, and the effect test's column 168 counts on that.
const std::string kArtifact = R"({"artifact_id":"a","label":"","path":"","sha256":"abc","media_type":""})";

// The request is inserted as raw JSON, so a case can pass an object, an array or a value of the
// wrong type.
std::string act(const std::string& request) { return R"({"op":"act","request":)" + request + "}"; }
// The invocation is fixed and valid, which leaves the target as the part under test.
std::string run(const std::string& target) { return R"({"op":"run","invocation_id":"i","target":)" + target + "}"; }

// Second-pass failures of a request read the same from every source.
void expect_request_outcomes(const std::vector<std::pair<std::string, std::string>>& cases) {
    std::vector<codec_fixture::SourceCase> all;
    // The input doubles as the row's label, passed as a pointer into `cases`. Looping by reference
    // keeps that pointer good until `expect_sources` has run; a copied pair would be gone after
    // each turn. The single expected text fills all three outcomes, so inputs on which the sources
    // differ do not belong here.
    for (const auto& [input, expected] : cases) all.push_back({input.c_str(), input, expected, expected, expected});
    expect_sources<ProtocolProcedureRequest>(all);
}

// These rows settle the choice of variant, where the sources can differ. A doubled `op` passes in
// the second outcome alone, and the number 0 passes as the position of `inspect` in the third
// alone. The tag may come last in an object but must come first in an array.
TEST(ProcedureRequest, TagAndVariants) {
    const std::string ops = "expected one of `inspect`, `run`, `start`, `act`, `stop`";
    expect_sources<ProtocolProcedureRequest>({
        {"inspect", R"({"op":"inspect"})", "ok", "ok", "ok"},
        {"inspect array", R"(["inspect"])", "ok", "ok", "ok"},
        {"start, op last", R"({"invocation_id":"i","operation_id":"o","op":"start"})", "ok", "ok", "ok"},
        {"start array", R"(["start","o","i"])", "ok", "ok", "ok"},
        {"no op", R"({"operation_id":"o"})", "missing field `op` at line 1 column 20", "missing field `op`",
         "missing field `op`"},
        {"op in other case", R"({"op":"Start"})", "unknown variant `Start`, " + ops + " at line 1 column 13",
         "unknown variant `Start`, " + ops, "unknown variant `Start`, " + ops},
        {"op a number", R"({"op":0})", "invalid type: integer `0`, expected variant identifier at line 1 column 7",
         "invalid type: integer `0`, expected variant identifier", "ok"},
        {"a string", R"("inspect")",
         "invalid type: string \"inspect\", expected internally tagged enum ProtocolProcedureRequest at line 1 column "
         "9",
         "invalid type: string \"inspect\", expected internally tagged enum ProtocolProcedureRequest",
         "invalid type: string \"inspect\", expected internally tagged enum ProtocolProcedureRequest"},
        {"op twice", R"({"op":"inspect","op":"inspect"})", "duplicate field `op` at line 1 column 20", "ok",
         "duplicate field `op`"},
    });
    // The text stops after the colon of `expected_revision`, so a case adds a number and the
    // closing brace.
    const std::string stop_head =
        R"({"op":"stop","operation_id":"o","invocation_id":"i","reason":"","expected_revision":)";
    // Once the variant is chosen, its body is read with messages that carry no position. Array
    // lengths leave out the tag, so `["act"]` has length 0. The revision 18446744073709551615
    // fits, but one more no longer fits a u64 and is reported as the floating point number
    // 1.8446744073709552e19. Even `inspect`, which has no members, refuses extra ones.
    expect_request_outcomes({
        {R"({"op":"inspect","operation_id":"o"})", "unknown field `operation_id`, there are no fields"},
        {R"(["inspect","o"])", "invalid length 1, expected 0 elements in sequence"},
        {stop_head + "18446744073709551615}", "ok"},
        {stop_head + "1.0}", "invalid type: floating point `1.0`, expected u64"},
        {stop_head + "-1}", "invalid value: integer `-1`, expected u64"},
        {stop_head + "18446744073709551616}", "invalid type: floating point `1.8446744073709552e19`, expected u64"},
        {R"({"op":"stop","operation_id":"  ","expected_revision":0,"invocation_id":"i","reason":""})",
         "identifier: must not be empty"},
        {R"(["stop","o",0,"i"])",
         "invalid length 3, expected struct variant ProtocolProcedureRequest::Stop with 4 elements"},
        {R"(["start","o"])",
         "invalid length 1, expected struct variant ProtocolProcedureRequest::Start with 2 elements"},
        {R"(["act"])", "invalid length 0, expected struct variant ProtocolProcedureRequest::Act with 1 element"},
        {R"(["run","i"])", "invalid length 1, expected struct variant ProtocolProcedureRequest::Run with 2 elements"},
        {R"({"reason":"","op":"stop","operation_id":"o","expected_revision":0,"invocation_id":"i"})", "ok"},
        {R"({"reason":"","op":"stop","operation_id":"o","expected_revision":0,"invocation_id":"i","by":"me"})",
         "unknown field `by`, expected one of `operation_id`, `expected_revision`, `invocation_id`, `reason`"},
        {R"(["start","o","i","j"])", "invalid length 3, expected 2 elements in sequence"},
        {R"({"op":"start","operation_id":"o","invocation_id":"i","reason":""})",
         "unknown field `reason`, expected `operation_id` or `invocation_id`"},
    });
    // A repeated member is checked through text alone, since the helper above would demand the
    // same outcome from all three sources. The repeated values agree, and that does not excuse the
    // repetition.
    EXPECT_EQ(codec_fixture::through_text<ProtocolProcedureRequest>(
                  R"({"op":"start","operation_id":"o","operation_id":"o","invocation_id":"i"})"),
              "duplicate field `operation_id`");
}

// Inside a request, the target's tag may be a position from every source, unlike the request's own
// `op`: 0 means `new` and 1 means `action`. The number 2 is refused as out of range, while -1 is
// refused as the wrong type. Members are still checked against the chosen variant, so `new` with
// an `action_id` fails.
TEST(ProcedureRunTarget, ReadInsideARunRequest) {
    expect_request_outcomes({
        {run(R"({"kind":"new"})"), "ok"},
        {run(R"(["new"])"), "ok"},
        {run(R"({"kind":1,"operation_id":"o","expected_revision":3,"action_id":"a"})"), "ok"},
        {run(R"({"kind":0})"), "ok"},
        {run(R"({"kind":"action","operation_id":"o","expected_revision":0,"action_id":"a"})"), "ok"},
        {run(R"({"kind":2})"), "invalid value: integer `2`, expected variant index 0 <= i < 2"},
        {run(R"({"kind":-1})"), "invalid type: integer `-1`, expected variant identifier"},
        {run(R"({"kind":true})"), "invalid type: boolean `true`, expected variant identifier"},
        {run(R"({"kind":"new","action_id":"a"})"), "unknown field `action_id`, there are no fields"},
        {run(R"(["action","o",3])"),
         "invalid length 2, expected struct variant ProtocolProcedureRunTarget::Action with 3 elements"},
        {run("null"), "invalid type: null, expected internally tagged enum ProtocolProcedureRunTarget"},
        {run(R"({"kind":"action","operation_id":"o","expected_revision":3,"action_id":"a","x":1})"),
         "unknown field `x`, expected one of `operation_id`, `expected_revision`, `action_id`"},
    });
    // This combines the array form with a numeric tag. The 1 selects `Action`, and the three
    // elements after it fill operation, revision and action in that order.
    auto read = codec::read_json_text<ProtocolProcedureRequest>(run(R"([1,"o",3,"a"])"));
    ASSERT_TRUE(read) << read.error().to_string();
    // Comparing the whole request also confirms that the invocation `i` stayed with the run and
    // was not mixed into its target.
    EXPECT_EQ(*read, (ProtocolProcedureRequest{
                         ProtocolProcedureRequest::Run{"i", {ProtocolProcedureRunTarget::Action{"o", 3, "a"}}}}));
}

// The act is a plain record without a tag, so its array length counts every element. Five elements
// are enough because the last one, `input_text`, may be left off. Four are too few, although the
// object form may omit `artifact` as well, and the message still asks for 6. Seven are refused.
TEST(ProcedureAct, ReadInsideAnActRequest) {
    // These are the four required members without their braces, so that cases can append optional
    // or unknown ones. The fragment is not valid JSON by itself.
    const std::string keys = R"("operation_id":"o","expected_revision":1,"invocation_id":"i","action_id":"a")";
    expect_request_outcomes({
        {act("{" + keys + "}"), "ok"},
        {act("{" + keys + R"(,"artifact":null,"input_text":null})"), "ok"},
        {act(R"(["o",1,"i","a",null])"), "ok"},
        {act(R"(["o",1,"i","a",null,"text"])"), "ok"},
        {act(R"(["o",1,"i","a"])"), "invalid length 4, expected struct ProtocolProcedureAct with 6 elements"},
        {act(R"(["o",1,"i","a",null,"t",1])"), "invalid length 7, expected 6 elements in sequence"},
        {act("{" + keys + R"(,"artifact":)" + kArtifact + "}"), "ok"},
        {act("{" + keys + R"(,"artifact":"a"})"),
         "invalid type: string \"a\", expected struct ProtocolProcedureArtifact"},
        {act("{" + keys + R"(,"input_text":1})"), "invalid type: integer `1`, expected a string"},
        {act("{" + keys + R"(,"note":""})"),
         "unknown field `note`, expected one of `operation_id`, `expected_revision`, `invocation_id`, `action_id`, "
         "`artifact`, `input_text`"},
        {act("true"), "invalid type: boolean `true`, expected struct ProtocolProcedureAct"},
        {act(R"({"operation_id":"o"})"), "missing field `expected_revision`"},
        {act("{" + keys + R"(,"artifact":{"artifact_id":"a","label":"","path":"","sha256":""}})"),
         "missing field `media_type`"},
    });
    // The array ends with the artifact, leaving off the input text. Reading it into a value shows
    // what the accepted short form actually holds.
    auto read = codec::read_json_text<ProtocolProcedureRequest>(act(R"(["o",1,"i","a",)" + kArtifact + "]"));
    ASSERT_TRUE(read) << read.error().to_string();
    // The final empty braces stand for an absent input text, so leaving the element off gives the
    // same value as having no text, not an empty string.
    const ProtocolProcedureAct expected{"o", 1, "i", "a", ProtocolProcedureArtifact{"a", "", "", "abc", ""}, {}};
    // `std::get` throws if another variant was chosen, and the comparison then covers the nested
    // artifact too.
    EXPECT_EQ(std::get<ProtocolProcedureRequest::Act>(read->value).request, expected);
}

// The effect is read directly, with no tagged variant around it, so failures inside the nested
// artifact keep their own place in the first outcome. Its `input` is required to be an artifact
// and null is refused, whereas an act takes null for its artifact.
TEST(ProcedureEffect, ReadFromEachSource) {
    // The text is 85 characters long and ends with a comma, ready for `"input":`, which brings the
    // count to 93. A null there ends at column 97. With the 71 characters of the shared artifact
    // the count is 164, so the key `"x"` after a comma closes at column 168.
    const std::string head = R"({"operation_id":"o","invocation_id":"i","effect_id":"e","capability":"","method":"m",)";
    const std::string artifact_keys = "expected one of `artifact_id`, `label`, `path`, `sha256`, `media_type`";
    // In the row with `size`, the failure is placed at column 118, the closing quote of that key
    // inside the artifact. The artifact is also short of members there, but the unknown key is met
    // first. The short artifact array is reported at its closing bracket, column 107, with a
    // length of 4.
    expect_sources<ProtocolProcedureEffect>({
        {"effect", head + R"("input":)" + kArtifact + "}", "ok", "ok", "ok"},
        {"input null", head + R"("input":null})",
         "invalid type: null, expected struct ProtocolProcedureArtifact at line 1 column 97",
         "invalid type: null, expected struct ProtocolProcedureArtifact",
         "invalid type: null, expected struct ProtocolProcedureArtifact"},
        {"extra key", head + R"("input":)" + kArtifact + R"(,"x":1})",
         "unknown field `x`, expected one of `operation_id`, `invocation_id`, `effect_id`, `capability`, `method`, "
         "`input` at line 1 column 168",
         "unknown field `x`, expected one of `operation_id`, `invocation_id`, `effect_id`, `capability`, `method`, "
         "`input`",
         "unknown field `x`, expected one of `operation_id`, `invocation_id`, `effect_id`, `capability`, `method`, "
         "`input`"},
        {"extra key in the artifact", head + R"("input":{"artifact_id":"a","size":1}})",
         "unknown field `size`, " + artifact_keys + " at line 1 column 118", "unknown field `size`, " + artifact_keys,
         "unknown field `size`, " + artifact_keys},
        {"blank method",
         R"({"operation_id":"o","invocation_id":"i","effect_id":"e","capability":"","method":" ","input":)" +
             kArtifact + "}",
         "identifier: must not be empty at line 1 column 84", "identifier: must not be empty",
         "identifier: must not be empty"},
        {"array short", R"(["o","i","e","","m"])",
         "invalid length 5, expected struct ProtocolProcedureEffect with 6 elements at line 1 column 20",
         "invalid length 5, expected struct ProtocolProcedureEffect with 6 elements",
         "invalid length 5, expected struct ProtocolProcedureEffect with 6 elements"},
        {"artifact array short", head + R"("input":["a","","",""]})",
         "invalid length 4, expected struct ProtocolProcedureArtifact with 5 elements at line 1 column 107",
         "invalid length 4, expected struct ProtocolProcedureArtifact with 5 elements",
         "invalid length 4, expected struct ProtocolProcedureArtifact with 5 elements"},
    });
}

// Each value goes through both writers, and the results are then read back by the matching
// readers. A change to a key or its form must therefore be made on both sides.
TEST(ProcedureWriters, ArtifactAndRunTarget) {
    // The quotes in the label have to be escaped on writing and restored on reading.
    const ProtocolProcedureArtifact artifact{"a1", "Build \"x\"", "out/x.bin", "ff", "application/octet-stream"};
    const std::string artifact_text =
        R"({"artifact_id":"a1","label":"Build \"x\"","path":"out/x.bin","sha256":"ff","media_type":"application/octet-stream"})";
    EXPECT_EQ(codec::write_json_text(artifact), artifact_text);
    // The value tree puts its keys in alphabetical order, so `media_type` comes before `path`,
    // while the direct text above keeps the order of declaration. Comparing the two outputs as
    // strings would fail although they hold the same data.
    EXPECT_EQ(
        codec::to_json_text(codec::write_json_value(artifact)),
        R"({"artifact_id":"a1","label":"Build \"x\"","media_type":"application/octet-stream","path":"out/x.bin","sha256":"ff"})");

    const ProtocolProcedureRunTarget fresh{ProtocolProcedureRunTarget::New{}};
    // The largest u64 is used as the revision, so both writers and both readers must keep it
    // exact.
    const ProtocolProcedureRunTarget action{ProtocolProcedureRunTarget::Action{"op-1", 18446744073709551615ull, "go"}};
    EXPECT_EQ(codec::write_json_text(fresh), R"({"kind":"new"})");
    EXPECT_EQ(codec::write_json_text(action),
              R"({"kind":"action","operation_id":"op-1","expected_revision":18446744073709551615,"action_id":"go"})");
    // In the tree the tag is sorted like any other key, so `kind` lands in third place. A reader
    // of this output cannot expect the tag at the front.
    EXPECT_EQ(codec::to_json_text(codec::write_json_value(action)),
              R"({"action_id":"go","expected_revision":18446744073709551615,"kind":"action","operation_id":"op-1"})");

    // What is written reads back, from the text and from the value tree.
    auto artifact_back = codec::read_json_text<ProtocolProcedureArtifact>(codec::write_json_text(artifact));
    ASSERT_TRUE(artifact_back);
    EXPECT_EQ(*artifact_back, artifact);
    auto artifact_value_back = codec::read_json_value<ProtocolProcedureArtifact>(codec::write_json_value(artifact));
    ASSERT_TRUE(artifact_value_back);
    EXPECT_EQ(*artifact_value_back, artifact);
    // Both variants take the same path: the one whose object is just a tag and the one with three
    // members.
    for (const auto& target : {fresh, action}) {
        auto back = codec::read_json_text<ProtocolProcedureRunTarget>(codec::write_json_text(target));
        ASSERT_TRUE(back) << back.error().to_string();
        EXPECT_EQ(*back, target);
        auto value_back = codec::read_json_value<ProtocolProcedureRunTarget>(codec::write_json_value(target));
        ASSERT_TRUE(value_back) << value_back.error().to_string();
        EXPECT_EQ(*value_back, target);
        // Parsing the written text must give the same tree as writing the tree directly. Comparing
        // trees rather than strings sets aside the difference in key order shown above.
        EXPECT_EQ(codec::write_json_value(target), *codec::parse_json(codec::write_json_text(target)));
    }
}

}  // namespace
