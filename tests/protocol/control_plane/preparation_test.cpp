// Preparation reports and their update: the strict record around the
// tagged update, the two variants, the state vocabulary, and where the
// update's failures are placed.
#include "protocol/control_plane/preparation.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/write_only_cases.h"
#include "tests/protocol/codec/fixtures.h"

namespace {

using codec_fixture::expect_sources;

// The text ends right after the colon of `update`, so a case appends the update and then the
// record's closing brace. It is 53 characters long and the expected columns build on that: `null`
// fills columns 54 to 57, and its type failure is expected at column 57. Changing a key or value
// here shifts the columns of each case that uses it.
const std::string kPrefix = R"({"runtime_session_id":"rs","project_id":"p","update":)";

// Each row gives a label, the input and three expected outcomes, one for each way the fixture
// reads the input. In this test the first outcome of a failing row ends in a line and column,
// while the other two give the bare message. The record may be an object or an array of its three
// members in order. Both identifiers must be non-blank, and a fourth member is refused.
TEST(ReportPreparation, RecordAroundTheUpdate) {
    // This is a complete update of 45 characters without `supersedes`. After the prefix it ends at
    // column 98, so the comma is at 99 and the closing quote of `"extra"` at 106, where the
    // unknown key is reported.
    const std::string begin = R"({"kind":"begin","reporter":"r","message":"m"})";
    const std::string keys = "expected one of `runtime_session_id`, `project_id`, `update`";
    // This is the tail of the type failure for an update that is neither an object nor an array. A
    // bare `"begin"` gets it too, so naming the variant alone is not enough.
    const std::string union_label = "expected internally tagged enum ProtocolPreparationUpdate";
    // Two rows need care. With `message` absent, the update ends at column 84 but the failure is
    // reported at 85, the record's own closing brace. With the unknown tag `start`, the failure is
    // reported at 68, the closing quote of the tag itself. The over-long array also differs by
    // source: the first outcome stops at the fourth element, column 34, with trailing characters,
    // while the others report a length of 4.
    expect_sources<ProtocolReportPreparation>({
        {"object", kPrefix + begin + "}", "ok", "ok", "ok"},
        {"array", R"(["rs","p",["begin","r","m",null]])", "ok", "ok", "ok"},
        {"fourth key refused", kPrefix + begin + R"(,"extra":1})",
         "unknown field `extra`, " + keys + " at line 1 column 106", "unknown field `extra`, " + keys,
         "unknown field `extra`, " + keys},
        {"missing update", R"({"runtime_session_id":"rs","project_id":"p"})",
         "missing field `update` at line 1 column 44", "missing field `update`", "missing field `update`"},
        {"blank project", R"({"runtime_session_id":"rs","project_id":" ","update":)" + begin + "}",
         "identifier: must not be empty at line 1 column 43", "identifier: must not be empty",
         "identifier: must not be empty"},
        {"empty runtime session", R"({"runtime_session_id":"","project_id":"p","update":)" + begin + "}",
         "identifier: must not be empty at line 1 column 24", "identifier: must not be empty",
         "identifier: must not be empty"},
        {"update null", kPrefix + "null}", "invalid type: null, " + union_label + " at line 1 column 57",
         "invalid type: null, " + union_label, "invalid type: null, " + union_label},
        {"update a string", kPrefix + "\"begin\"}",
         "invalid type: string \"begin\", " + union_label + " at line 1 column 60",
         "invalid type: string \"begin\", " + union_label, "invalid type: string \"begin\", " + union_label},
        {"not a record", "true",
         "invalid type: boolean `true`, expected struct ProtocolReportPreparation at line 1 column 4",
         "invalid type: boolean `true`, expected struct ProtocolReportPreparation",
         "invalid type: boolean `true`, expected struct ProtocolReportPreparation"},
        {"array too short", R"(["rs","p"])",
         "invalid length 2, expected struct ProtocolReportPreparation with 3 elements at line 1 column 10",
         "invalid length 2, expected struct ProtocolReportPreparation with 3 elements",
         "invalid length 2, expected struct ProtocolReportPreparation with 3 elements"},
        {"array too long", R"(["rs","p",["begin","r","m",null],1])", "trailing characters at line 1 column 34",
         "invalid length 4, expected fewer elements in array", "invalid length 4, expected 3 elements in sequence"},
        // The update's body is read from its capture; the record places the
        // failure where it stands.
        {"update body failure placed by the record", kPrefix + R"({"kind":"begin","reporter":"r"}})",
         "missing field `message` at line 1 column 85", "missing field `message`", "missing field `message`"},
        {"update tag failure keeps its own place", kPrefix + R"({"kind":"start"}})",
         "unknown variant `start`, expected `begin` or `update` at line 1 column 68",
         "unknown variant `start`, expected `begin` or `update`",
         "unknown variant `start`, expected `begin` or `update`"},
    });
}

// The update is read here without a record around it, so failures in a variant's body have no
// position even in the first outcome. Failures about the tag keep theirs: `Begin` in the wrong
// case is reported at column 15, and a second `kind` at 22. `reporter` and `message` may be empty,
// but `attempt_id` and a given `supersedes` may not be blank.
TEST(PreparationUpdate, Variants) {
    // The tag `kind` is not in this list, because it has been taken out before the body's own keys
    // are checked.
    const std::string begin_keys = "expected one of `reporter`, `message`, `supersedes`";
    // Array lengths are counted without the tag: `["begin","r","m"]` has length 2 where 3 is
    // expected. `supersedes` may be left off an object, but in an array its place must be filled,
    // if only with null. `sequence` takes integers up to 18446744073709551615 and refuses `1.0`
    // even though its value is whole. The sources part ways in the rows with a doubled or numeric
    // tag: the second accepts `kind` given twice, and only the third accepts `1` as the position
    // of `update`.
    expect_sources<ProtocolPreparationUpdate>({
        {"begin without supersedes", R"({"kind":"begin","reporter":"","message":""})", "ok", "ok", "ok"},
        {"begin with supersedes null", R"({"kind":"begin","reporter":"r","message":"m","supersedes":null})", "ok", "ok",
         "ok"},
        {"blank supersedes", R"({"kind":"begin","reporter":"r","message":"m","supersedes":"  "})",
         "identifier: must not be empty", "identifier: must not be empty", "identifier: must not be empty"},
        {"begin array without supersedes", R"(["begin","r","m"])",
         "invalid length 2, expected struct variant ProtocolPreparationUpdate::Begin with 3 elements",
         "invalid length 2, expected struct variant ProtocolPreparationUpdate::Begin with 3 elements",
         "invalid length 2, expected struct variant ProtocolPreparationUpdate::Begin with 3 elements"},
        {"begin array with a trailing null", R"(["begin","r","m",null])", "ok", "ok", "ok"},
        {"update array too short", R"(["update","a",1,"working"])",
         "invalid length 3, expected struct variant ProtocolPreparationUpdate::Update with 4 elements",
         "invalid length 3, expected struct variant ProtocolPreparationUpdate::Update with 4 elements",
         "invalid length 3, expected struct variant ProtocolPreparationUpdate::Update with 4 elements"},
        {"largest sequence",
         R"({"kind":"update","attempt_id":"a","sequence":18446744073709551615,"state":"failed","message":""})", "ok",
         "ok", "ok"},
        {"fractional sequence", R"({"kind":"update","attempt_id":"a","sequence":1.0,"state":"working","message":""})",
         "invalid type: floating point `1.0`, expected u64", "invalid type: floating point `1.0`, expected u64",
         "invalid type: floating point `1.0`, expected u64"},
        {"negative sequence", R"({"kind":"update","attempt_id":"a","sequence":-1,"state":"working","message":""})",
         "invalid value: integer `-1`, expected u64", "invalid value: integer `-1`, expected u64",
         "invalid value: integer `-1`, expected u64"},
        {"sequence as a string", R"({"kind":"update","attempt_id":"a","sequence":"1","state":"working","message":""})",
         "invalid type: string \"1\", expected u64", "invalid type: string \"1\", expected u64",
         "invalid type: string \"1\", expected u64"},
        {"blank attempt", R"({"kind":"update","attempt_id":"","sequence":1,"state":"working","message":""})",
         "identifier: must not be empty", "identifier: must not be empty", "identifier: must not be empty"},
        {"undeclared key in begin", R"({"kind":"begin","reporter":"r","message":"m","label":1})",
         "unknown field `label`, " + begin_keys, "unknown field `label`, " + begin_keys,
         "unknown field `label`, " + begin_keys},
        {"update array", R"(["update","a",3,"working",""])", "ok", "ok", "ok"},
        {"begin in other case", R"({"kind":"Begin","reporter":"r","message":"m"})",
         "unknown variant `Begin`, expected `begin` or `update` at line 1 column 15",
         "unknown variant `Begin`, expected `begin` or `update`",
         "unknown variant `Begin`, expected `begin` or `update`"},
        {"undeclared key in update",
         R"({"kind":"update","attempt_id":"a","sequence":1,"state":"waiting","message":"","x":0})",
         "unknown field `x`, expected one of `attempt_id`, `sequence`, `state`, `message`",
         "unknown field `x`, expected one of `attempt_id`, `sequence`, `state`, `message`",
         "unknown field `x`, expected one of `attempt_id`, `sequence`, `state`, `message`"},
        {"tag twice, both agreeing", R"({"kind":"begin","kind":"begin","reporter":"r","message":"m"})",
         "duplicate field `kind` at line 1 column 22", "ok", "duplicate field `kind`"},
        {"no tag", R"({"reporter":"r","message":"m"})", "missing field `kind` at line 1 column 30",
         "missing field `kind`", "missing field `kind`"},
        {"empty array", "[]", "missing field `kind` at line 1 column 2", "missing field `kind`",
         "missing field `kind`"},
        {"tag by position only in content",
         R"({"kind":1,"attempt_id":"a","sequence":1,"state":"working","message":""})",
         "invalid type: integer `1`, expected variant identifier at line 1 column 9",
         "invalid type: integer `1`, expected variant identifier", "ok"},
    });
}

// A state may be a bare name or an object with that name as its single key. The key's value must
// then be null or an empty object; `true` is refused. Names are matched with their case, so
// `Working` is unknown.
TEST(PreparationState, ReadInsideAnUpdate) {
    // The argument is pasted in as raw JSON, so a name must bring its own quotes. The other
    // members are valid, which leaves the state as the sole cause of a failure. The failures carry
    // no column because they arise in the update's body.
    const auto update_with = [](const std::string& state) {
        return R"({"kind":"update","attempt_id":"a","sequence":0,"message":"","state":)" + state + "}";
    };
    const std::string names = "expected one of `working`, `waiting`, `finished`, `failed`";
    expect_sources<ProtocolPreparationUpdate>({
        {"name", update_with(R"("working")"), "ok", "ok", "ok"},
        {"one key with null", update_with(R"({"working":null})"), "ok", "ok", "ok"},
        // The update's members are read from its capture, which takes an
        // empty object where a bare name is wanted.
        {"one key with an empty object", update_with(R"({"working":{}})"), "ok", "ok", "ok"},
        {"one key with true", update_with(R"({"working":true})"), "invalid type: boolean `true`, expected unit",
         "invalid type: boolean `true`, expected unit", "invalid type: boolean `true`, expected unit"},
        {"two keys", update_with(R"({"working":null,"failed":null})"),
         "invalid value: map, expected map with a single key", "invalid value: map, expected map with a single key",
         "invalid value: map, expected map with a single key"},
        {"other name", update_with(R"("Working")"), "unknown variant `Working`, " + names,
         "unknown variant `Working`, " + names, "unknown variant `Working`, " + names},
        {"a number", update_with("1"), "invalid type: integer `1`, expected string or map",
         "invalid type: integer `1`, expected string or map", "invalid type: integer `1`, expected string or map"},
    });
    // The rows above show that the empty object is accepted, not which state comes out. This reads
    // one such form again and checks the value it yields.
    auto read = codec::read_json_text<ProtocolPreparationUpdate>(update_with(R"({"finished":{}})"));
    ASSERT_TRUE(read) << read.error().to_string();
    // `std::get` throws if the update was read as the other variant, so this line checks the
    // chosen variant as well as the state.
    EXPECT_EQ(std::get<ProtocolPreparationUpdate::Update>(read->value).state, ProtocolPreparationState::finished);
}

// Read directly from text, the state is stricter than inside an update: the object form takes null
// but not an empty object. Whoever changes one of the two paths should expect this test and the
// previous one to disagree on `{}`.
TEST(PreparationState, StandingAloneTakesOnlyNullFromText) {
    EXPECT_EQ(codec::read_json_text<ProtocolPreparationState>(R"({"waiting":null})").value(),
              ProtocolPreparationState::waiting);
    // Column 11 is the opening brace of the inner object: the outer brace, the nine characters of
    // `"waiting"` and the colon take the first ten.
    EXPECT_EQ(codec::read_json_text<ProtocolPreparationState>(R"({"waiting":{}})").error().to_string(),
              "invalid type: map, expected unit at line 1 column 11");
    // The order matters, because the index of a name is cast to the enumerator below. Index 0 must
    // be `working` and index 3 `failed`, so reordering the enum or adding a state in its middle
    // breaks the match.
    const std::vector<std::string> names = {"working", "waiting", "finished", "failed"};
    for (std::size_t i = 0; i < names.size(); ++i) {
        const auto state = static_cast<ProtocolPreparationState>(i);
        // Both writers give the bare name. The object form is accepted on reading but is not what
        // gets written.
        EXPECT_EQ(codec::write_json_text(state), "\"" + names[i] + "\"");
        EXPECT_EQ(codec::write_json_value(state), codec::JsonValue(names[i]));
    }
}

TEST(ReportPreparation, HoldsWhatItRead) {
    // The keys stand in reverse order and the tag comes last in the update, so the reader cannot
    // depend on seeing `kind` before the variant's other members.
    auto read = codec::read_json_text<ProtocolReportPreparation>(
        R"({"update":{"message":"m","reporter":"","supersedes":" a ","kind":"begin"},"project_id":"p","runtime_session_id":"rs"})");
    ASSERT_TRUE(read) << read.error().to_string();
    // `Begin` is filled by position as reporter, message, supersedes, while the input gives the
    // message first, so a mix-up of the two would show. The spaces in `" a "` survive: an
    // identifier must not be blank, but it is not trimmed.
    ProtocolReportPreparation expected{"rs", "p", {ProtocolPreparationUpdate::Begin{"", "m", Identifier(" a ")}}};
    EXPECT_EQ(*read, expected);
}

// The report writes all nine keys every time, the two counts as plain
// integers up to the largest u64.
TEST(PreparationReport, WritesEveryKey) {
    // The members are filled by position, so their order here must follow the declaration. Each
    // result of `Identifier::make` is dereferenced without a check, which is valid only for text
    // that it accepts. The empty strings, zeros and false show that such values are still written
    // rather than left out.
    ProtocolPreparationReport report{*Identifier::make("rs"),
                                     *Identifier::make("p"),
                                     *Identifier::make("a1"),
                                     "",
                                     0,
                                     ProtocolPreparationState::working,
                                     "",
                                     0,
                                     false};
    test_support::expect_compact(report, R"({"runtime_session_id":"rs","project_id":"p","attempt_id":"a1",)"
                                         R"("reporter":"","sequence":0,"state":"working","message":"",)"
                                         R"("received_at_unix_ms":0,"stale":false})");
    // The same report is reused with its remaining members changed, while the three identifiers
    // stay as they were.
    report.reporter = "agent";
    // This is the largest u64. It must appear digit for digit, which a detour through a double
    // would not preserve.
    report.sequence = 18446744073709551615u;
    report.state = ProtocolPreparationState::failed;
    report.message = "no probe";
    report.received_at_unix_ms = 1767000000123u;
    report.stale = true;
    test_support::expect_compact(report, R"({"runtime_session_id":"rs","project_id":"p","attempt_id":"a1",)"
                                         R"("reporter":"agent","sequence":18446744073709551615,"state":"failed",)"
                                         R"("message":"no probe","received_at_unix_ms":1767000000123,"stale":true})");
}

}  // namespace
