// The members of a saved selection that their own writers put into compact
// text: what each writes into an ordinary object, first or after another
// member, what the raw-value mode refuses (writing nothing), and that the
// saved selection written through its declaration hands them its object.

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "protocol/codec/compact_object.h"
#include "protocol/connection_authority/assignment.h"
#include "protocol/connection_authority/roles.h"
#include "protocol/connection_authority/saved_selection_fields.h"

namespace {

using codec::CompactObjectWriter;

ConnectionPresentationReference device() {
    return {"device", {{"port", ConnectionPresentationSubstitutionKind::identifier, "/dev/x"}}};
}

ConnectionSemanticAction clear_action() {
    ConnectionSemanticAction action;
    action.action_id = "clear-1";
    action.kind = ConnectionSemanticActionKind::clear_assignment;
    action.subject = {ConnectionActionSubject::Assignment{"as-1"}};
    action.presentation = {"clear", {}};
    action.enabled = true;
    action.control_id = "control-1";
    return action;
}

// An object to start from, always written after something already in the
// buffer, so that a refusal can be seen to leave the buffer alone.
enum class Start { empty_object, after_a_member, raw_value_mode };

struct Case {
    const char* name;
    Start start;
    std::function<codec::Result<void>(CompactObjectWriter&)> write;
    std::string result;  // "ok" or the failure's text, position included
    std::string output;  // the whole buffer afterwards
    bool member_written;
};

TEST(SavedSelectionMemberWriters, OrdinaryObjectsTakeThemAndTheRawValueModeRefuses) {
    const std::string action_text = codec::write_json_text(clear_action());
    const auto device_field = [](CompactObjectWriter& o) {
        return write_connection_saved_selection_device_presentation_json_field(o, device());
    };
    const auto bare_device_field = [](CompactObjectWriter& o) {
        return write_connection_saved_selection_device_presentation_json_field(o, {"bare", {}});
    };
    const auto no_action_field = [](CompactObjectWriter& o) {
        return write_connection_saved_selection_clear_action_json_field(o, std::nullopt);
    };
    const auto action_field = [](CompactObjectWriter& o) {
        return write_connection_saved_selection_clear_action_json_field(o, clear_action());
    };
    const std::vector<Case> cases = {
        {"device presentation, first member", Start::empty_object, device_field, "ok",
         R"(x{"device_presentation":{"presentation_id":"device","substitutions":)"
         R"([{"key":"port","kind":"identifier","value":"/dev/x"}]})",
         true},
        {"device presentation without substitutions", Start::after_a_member, bare_device_field, "ok",
         R"(x{"kind":"selected","device_presentation":{"presentation_id":"bare","substitutions":[]})", true},
        {"no clear action is null", Start::after_a_member, no_action_field, "ok",
         R"(x{"kind":"selected","clear_action":null)", true},
        {"clear action, first member", Start::empty_object, action_field, "ok", R"(x{"clear_action":)" + action_text,
         true},
        {"raw-value mode: device presentation", Start::raw_value_mode, device_field, "expected value", "x", false},
        {"raw-value mode: no clear action", Start::raw_value_mode, no_action_field, "expected value", "x", false},
        {"raw-value mode: a clear action", Start::raw_value_mode, action_field, "expected value", "x", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string out = "x";
        CompactObjectWriter object = c.start == Start::raw_value_mode ? CompactObjectWriter::raw_value_mode(out)
                                                                      : CompactObjectWriter::open(out);
        if (c.start == Start::after_a_member) {
            auto at = object.begin_member("kind");
            ASSERT_TRUE(at);
            **at += R"("selected")";
        }
        const auto r = c.write(object);
        EXPECT_EQ(r ? "ok" : r.error().to_string(), c.result);
        if (!r) {
            EXPECT_FALSE(r.error().has_position);
        }
        EXPECT_EQ(out, c.output);
        EXPECT_EQ(object.output(), c.output);
        EXPECT_EQ(object.member_written(), c.member_written);
        EXPECT_EQ(object.in_raw_value_mode(), c.start == Start::raw_value_mode);
    }
}

TEST(SavedSelectionMemberWriters, ObjectsCloseOnlyWhenOrdinary) {
    std::string out;
    auto object = CompactObjectWriter::open(out);
    object.close();
    EXPECT_EQ(out, "{}");
    auto raw = CompactObjectWriter::raw_value_mode(out);
    EXPECT_FALSE(raw.begin_member("kind"));
    raw.close();
    EXPECT_EQ(out, "{}");
}

// The declared writer of the saved selection gives its compact text's two
// members to these writers; its other forms write them as any member.
TEST(SavedSelectionMemberWriters, TheSavedSelectionHandsThemItsObject) {
    using S = ConnectionSavedSelection;
    const std::string action_text = codec::write_json_text(clear_action());
    const S bare{S::Selected{"as-1", 6, "ep-1", {"bare", {}}, std::nullopt, std::nullopt}};
    const S full{S::Selected{"as-1", 18446744073709551615ull, "ep-1", device(),
                             ConnectionPresentationReference{"dist", {}}, clear_action()}};
    const std::vector<std::pair<std::string, std::string>> cases = {
        {codec::write_json_text(S{S::None{}}), R"({"kind":"none"})"},
        {codec::write_json_text(S{S::Unresolved{}}), R"({"kind":"unresolved"})"},
        {codec::write_json_text(bare),
         R"({"kind":"selected","assignment_id":"as-1","selection_revision":6,"endpoint_id":"ep-1",)"
         R"("device_presentation":{"presentation_id":"bare","substitutions":[]},)"
         R"("distinguishing_presentation":null,"clear_action":null})"},
        {codec::write_json_text(full),
         R"({"kind":"selected","assignment_id":"as-1","selection_revision":18446744073709551615,)"
         R"("endpoint_id":"ep-1","device_presentation":{"presentation_id":"device","substitutions":)"
         R"([{"key":"port","kind":"identifier","value":"/dev/x"}]},)"
         R"("distinguishing_presentation":{"presentation_id":"dist","substitutions":[]},"clear_action":)" +
             action_text + "}"},
        // In the value tree the members stand in byte order of their keys.
        {codec::to_json_text(codec::write_json_value(bare)),
         R"({"assignment_id":"as-1","clear_action":null,"device_presentation":{"presentation_id":"bare",)"
         R"("substitutions":[]},"distinguishing_presentation":null,"endpoint_id":"ep-1","kind":"selected",)"
         R"("selection_revision":6})"},
    };
    for (const auto& [text, expected] : cases) EXPECT_EQ(text, expected);

    // The pretty text holds the same members, each on its own line.
    const std::string pretty = codec::write_json_pretty(full);
    EXPECT_NE(pretty.find("\n  \"device_presentation\": {"), std::string::npos) << pretty;
    EXPECT_NE(pretty.find("\n  \"clear_action\": {"), std::string::npos) << pretty;
    auto parsed = codec::parse_json(pretty);
    ASSERT_TRUE(parsed) << parsed.error().to_string();
    EXPECT_EQ(*parsed, codec::write_json_value(full));
}

}  // namespace
