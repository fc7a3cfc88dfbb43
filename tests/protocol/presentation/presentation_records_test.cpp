// Presentation records read back from a parsed value (the label of a stored
// panel control): which members may be left off, which positions an array
// must hold, and what each check refuses.
#include "protocol/presentation/presentation_records.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/codec_cases.h"

namespace {

using test_support::run_value_cases;
using test_support::value_outcome;
using test_support::ValueCase;

// Holds just the five members an object must have. Its last character must stay the closing brace,
// because the `with` helper below cuts off exactly one character to append more members.
const std::string kMinimalObject =
    R"({"presentation_id":"p","owner":"provider","purpose":"label","text":"Run","provenance":{}})";

// An eleven-element array of a presentation object: every position filled.
const std::vector<std::string> kObjectElements = {
    R"("p")",       R"("backend")", R"("label")", R"("en")", R"("Run")", R"("more")", R"([["k","text","v"]])",
    R"("warning")", R"("neutral")", R"("safe")",  R"([])"};

// Joins the first n elements, which are already JSON texts, into an array. Past the end of the
// list it fills up with `null`, so asking for 12 out of eleven elements gives one surplus
// position, and n of 0 gives `[]`.
std::string array_of(const std::vector<std::string>& elements, std::size_t n) {
    std::string out = "[";
    for (std::size_t i = 0; i < n; ++i) {
        if (i) out += ",";
        out += i < elements.size() ? elements[i] : "null";
    }
    return out + "]";
}

// For a short array the reported number is the index of the first required position that is
// missing, not the length of the array. With three elements, position 3 (the locale) may be
// absent, so the read goes on and fails at position 4, the text: `invalid length 4`. With five,
// positions 5 to 9 may all be absent and it fails at 10, the provenance. A surplus is reported
// with the real length, 12.
TEST(PresentationObject, ArrayLengthsFailAtTheFirstRequiredPositionMissing) {
    const std::string with11 = "expected struct ProtocolPresentationObject with 11 elements";
    // n elements -> the position it fails at, or ok / surplus.
    const std::vector<std::pair<std::size_t, std::string>> lengths = {
        {0, "invalid length 0, " + with11},
        {1, "invalid length 1, " + with11},
        {2, "invalid length 2, " + with11},
        {3, "invalid length 4, " + with11},
        {4, "invalid length 4, " + with11},
        {5, "invalid length 10, " + with11},
        {10, "invalid length 10, " + with11},
        {11, "ok"},
        {12, "invalid length 12, expected fewer elements in array"},
    };
    for (const auto& [n, expected] : lengths)
        EXPECT_EQ(value_outcome<ProtocolPresentationObject>(array_of(kObjectElements, n)), expected) << n;

    // An `ok` above only shows that the array is accepted. This second read checks that the
    // positions land in the right members, for example `en` at index 3 in the locale and `neutral`
    // at index 8 in the tone.
    auto full = codec::read_json_value<ProtocolPresentationObject>(*codec::parse_json(array_of(kObjectElements, 11)));
    ASSERT_TRUE(full) << full.error().message;
    EXPECT_EQ(full->owner, ProtocolPresentationOwner::backend);
    EXPECT_EQ(full->locale, "en");
    // ASSERT, not EXPECT, because the next line indexes the first element.
    ASSERT_EQ(full->substitutions.size(), 1u);
    EXPECT_EQ(full->substitutions[0].key, "k");
    EXPECT_EQ(full->tone, ProtocolPresentationTone::neutral);
}

TEST(PresentationObject, ObjectFormMembersAndChecks) {
    const std::string five_tones = "expected one of `positive`, `informational`, `neutral`, `warning`, `error`";
    // Appends members to the minimal object by dropping its closing brace and adding it again
    // afterwards. `extra` must start with its own comma.
    auto with = [](const std::string& extra) {
        return kMinimalObject.substr(0, kMinimalObject.size() - 1) + extra + "}";
    };
    // `substitutions` may be left out but not null, unlike the nullable members in the second row.
    // When several required members are missing, the error names the first in member order, so
    // `owner` is reported and `text` is not. Keys are matched by exact case: `Tone` is undeclared
    // and skipped, so its value `attention` passes, although the same value under `tone` is
    // refused. A substitution's key goes through the identifier check but its value does not, even
    // when its kind is `identifier`.
    run_value_cases<ProtocolPresentationObject>({
        {"required members only", kMinimalObject, "ok"},
        {"nullable members null",
         with(R"(,"locale":null,"detail":null,"severity":null,"tone":null,"safety_classification":null)"), "ok"},
        {"substitutions null", with(R"(,"substitutions":null)"), "invalid type: null, expected a sequence"},
        {"provenance null",
         R"({"presentation_id":"p","owner":"provider","purpose":"label","text":"Run","provenance":null})",
         "invalid type: null, expected struct ProtocolPresentationProvenance"},
        {"provenance missing", R"({"presentation_id":"p","owner":"provider","purpose":"label","text":"Run"})",
         "missing field `provenance`"},
        {"owner and text missing", R"({"presentation_id":"p","purpose":"label","provenance":{}})",
         "missing field `owner`"},
        {"blank purpose", R"({"presentation_id":"p","owner":"provider","purpose":"   ","text":"Run","provenance":{}})",
         "identifier: must not be empty"},
        {"empty text", R"({"presentation_id":"p","owner":"provider","purpose":"l","text":"","provenance":{}})", "ok"},
        {"text a number", R"({"presentation_id":"p","owner":"provider","purpose":"l","text":1,"provenance":{}})",
         "invalid type: integer `1`, expected a string"},
        {"severity warning", with(R"(,"severity":"warning")"), "ok"},
        {"tone attention", with(R"(,"tone":"attention")"), "unknown variant `attention`, " + five_tones},
        {"owner as one-key object",
         R"({"presentation_id":"p","owner":{"backend":null},"purpose":"l","text":"","provenance":{}})", "ok"},
        {"owner capitalised", R"({"presentation_id":"p","owner":"Provider","purpose":"l","text":"","provenance":{}})",
         "unknown variant `Provider`, expected one of `provider`, `backend`, `runtime_system`"},
        {"owner object with two keys",
         R"({"presentation_id":"p","owner":{"provider":null,"backend":null},"purpose":"l","text":"","provenance":{}})",
         "invalid value: map, expected map with a single key"},
        {"owner a number", R"({"presentation_id":"p","owner":5,"purpose":"l","text":"","provenance":{}})",
         "invalid type: integer `5`, expected string or map"},
        {"identifier value not checked", with(R"(,"substitutions":[{"key":"k","kind":"identifier","value":"  "}])"),
         "ok"},
        {"substitution with empty key", with(R"(,"substitutions":[{"key":"","kind":"text","value":"v"}])"),
         "identifier: must not be empty"},
        {"substitution a string", with(R"(,"substitutions":["k"])"),
         "invalid type: string \"k\", expected struct ProtocolPresentationSubstitution"},
        {"substitution of two", with(R"(,"substitutions":[["k","text"]])"),
         "invalid length 2, expected struct ProtocolPresentationSubstitution with 3 elements"},
        {"undeclared key deeply nested", with(R"(,"extra":[[[{"a":[1]}]]])"), "ok"},
        {"key differing in case is undeclared", with(R"(,"Tone":"attention")"), "ok"},
    });
}

TEST(PresentationRef, ArrayOfTwoToFiveReads) {
    const std::string with5 = "expected struct ProtocolPresentationRef with 5 elements";
    const std::vector<std::string> elements = {R"("id")", R"("runtime_system")", R"("cat")", R"("r1")", R"("Run")"};
    // Only the first two positions are required, so the read succeeds from two elements on. With
    // one element it fails at index 1, the owner. Six elements are the five above plus one `null`
    // from `array_of`, and even a null surplus is refused.
    const std::vector<std::pair<std::size_t, std::string>> lengths = {
        {0, "invalid length 0, " + with5},
        {1, "invalid length 1, " + with5},
        {2, "ok"},
        {3, "ok"},
        {4, "ok"},
        {5, "ok"},
        {6, "invalid length 6, expected fewer elements in array"},
    };
    for (const auto& [n, expected] : lengths)
        EXPECT_EQ(value_outcome<ProtocolPresentationRef>(array_of(elements, n)), expected) << n;

    auto bare = codec::read_json_value<ProtocolPresentationRef>(*codec::parse_json(R"(["id","runtime_system"])"));
    ASSERT_TRUE(bare) << bare.error().message;
    // The three positions left off must equal empty members, so nothing is filled in for them.
    EXPECT_EQ(*bare, (ProtocolPresentationRef{"id", ProtocolPresentationOwner::runtime_system, {}, {}, {}}));
    // Optional does not mean unchecked: null is accepted for the catalog, but a blank text in its
    // place still fails the identifier check. The object form requires the same two members as the
    // array form.
    run_value_cases<ProtocolPresentationRef>({
        {"object with nulls",
         R"({"presentation_id":"id","owner":"backend","catalog_id":null,"catalog_revision":null,"fallback_text":null})",
         "ok"},
        {"blank catalog", R"(["id","backend"," "])", "identifier: must not be empty"},
        {"owner missing", R"({"presentation_id":"id"})", "missing field `owner`"},
    });
}

TEST(PresentationProvenanceAndPayload, NoMemberIsRequired) {
    // Each member may be null or absent, yet null in place of the whole record is refused. In the
    // raw string `\t` is a JSON escape, so the owner is read as a single tab, which counts as
    // empty.
    run_value_cases<ProtocolPresentationProvenance>({
        {"empty array", "[]", "ok"},
        {"empty object", "{}", "ok"},
        {"three", R"(["owner","cat",null])", "ok"},
        {"four", R"([null,null,null,null])", "invalid length 4, expected fewer elements in array"},
        {"blank owner", R"({"source_owner_id":"\t"})", "identifier: must not be empty"},
        {"null", "null", "invalid type: null, expected struct ProtocolPresentationProvenance"},
    });
    // In the array form a leading null holds the place of `embedded`, so that the second element
    // is read as `reference`. An error inside a nested record comes out unchanged, with no mention
    // of the payload around it: `["id"]` gives the same message as reading that reference alone.
    run_value_cases<ProtocolPresentationPayload>({
        {"empty array", "[]", "ok"},
        {"empty object", "{}", "ok"},
        {"both members", R"({"embedded":)" + kMinimalObject + R"(,"reference":["id","backend"]})", "ok"},
        {"reference only by position", R"([null,["id","backend"]])", "ok"},
        {"three", "[null,null,null]", "invalid length 3, expected fewer elements in array"},
        {"a string", R"("label")", "invalid type: string \"label\", expected struct ProtocolPresentationPayload"},
        {"inner failure passes through", R"({"reference":["id"]})",
         "invalid length 1, expected struct ProtocolPresentationRef with 5 elements"},
    });
    // The rows above only check acceptance; this one checks that an empty array yields the same
    // payload as a default-constructed one.
    EXPECT_EQ(codec::read_json_value<ProtocolPresentationPayload>(*codec::parse_json("[]")),
              ProtocolPresentationPayload{});
}

}  // namespace
