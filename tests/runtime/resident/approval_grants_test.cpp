// The grants and the control context a stored approval request binds, read
// from the request's parsed payload: each record's forms and checks, and
// which failures drop the request and which only its context.
#include "runtime/resident/approval_grants.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/codec_cases.h"

namespace {

using test_support::run_value_cases;
using test_support::ValueCase;

// The keys are not in the variant's own order: `text` comes first and `kind`, which selects the
// variant, second, so a reader that looked for `kind` in first place would fail. The text must end
// in its closing brace, because one case cuts off that last character to splice in another key.
const std::string kTerminalTarget =
    R"({"text":"ls","kind":"terminal_input","adapter_session_id":"a1","terminal_id":"t1",)"
    R"("interaction_generation":4,"input_sequence":9})";
const std::string kConfirmation =
    R"({"confirmation_kind":"flash","expected_acknowledgment_id":"ack","policy_fingerprint":""})";

// An observation grant with its members in key order, `extra` spliced in
// before the closing brace; `drop` leaves one key out.
std::string observation_grant(const std::string& extra = "", const std::string& drop = "",
                              const std::string& target = kTerminalTarget) {
    // Values are raw JSON text, so a string carries its own quotes and `4` stays a number. This
    // order is not the positional one of the array form, where the generation is second and the
    // confirmation last.
    const std::vector<std::pair<std::string, std::string>> members = {
        {"adapter_session_id", R"("a1")"},
        {"authority_epoch", R"("t9")"},
        {"confirmation", kConfirmation},
        {"interaction_generation", "4"},
        {"policy_revision", R"("")"},
        {"runtime_session_id", R"("rs")"},
        {"target", target},
    };
    std::string out = "{";
    for (const auto& [key, value] : members) {
        if (key == drop) continue;
        // Testing the text written so far, not the loop position, keeps the commas right when the
        // first key is dropped: without `adapter_session_id`, `out` is still `{` when
        // `authority_epoch` arrives, so no comma goes before it.
        if (out.size() > 1) out += ",";
        out += "\"" + key + "\":" + value;
    }
    // `extra` goes in verbatim and must bring its own leading comma. Nothing compares it with the
    // keys already written, which is how one case gets `target` into the text twice.
    return out + extra + "}";
}

// Replaces a member by leaving it out and adding it again at the end. For `interaction_generation`
// and `0` the text ends in `,"interaction_generation":0}` with the key present once, so a case
// tests the new value and not a duplicate.
std::string with_member(const std::string& key, const std::string& value) {
    return observation_grant("," + std::string("\"") + key + "\":" + value, key);
}

// A grant reads from an object or from an array of seven. An undeclared key is skipped in the
// grant itself but refused inside its target. The generation takes the full u64 range, 0 to
// 18446744073709551615, and the policy revision may be empty, while a session id or epoch of white
// space alone is refused.
TEST(ObservationGrantBinding, ReadFromAParsedValue) {
    const std::string terminal_keys =
        "expected one of `adapter_session_id`, `terminal_id`, `interaction_generation`, `input_sequence`, `text`";
    // Holds six elements, the target object counting as one, and no closing bracket, so each case
    // picks its own length: a bracket makes six, the confirmation seven, a further `null` eight.
    const std::string grant_array_head = R"(["a1",4,"rs","t9","",)" + kTerminalTarget;
    // Length errors for a target array leave out the leading kind:
    // `["terminal_input","a1","t1",4,9]` reports 4 against the variant's 5 fields. An empty array
    // has no kind to read and reports that instead of a length. The two tags also differ: the
    // target's `kind` refuses a number, while `payload_kind` takes a position, so 2 reads and 7
    // fails because the range is 0 to 4.
    run_value_cases<ObservationGrantBinding>({
        {"all seven", observation_grant(), "ok"},
        {"extra note skipped", observation_grant(R"(,"note":[1,[2]])"), "ok"},
        {"note inside the target refused",
         observation_grant("", "", kTerminalTarget.substr(0, kTerminalTarget.size() - 1) + R"(,"note":1})"),
         "unknown field `note`, " + terminal_keys},
        {"confirmation missing", observation_grant("", "confirmation"), "missing field `confirmation`"},
        {"confirmation null", with_member("confirmation", "null"),
         "invalid type: null, expected struct ProtocolObservationAdapterHardwareConfirmationAcknowledgment"},
        {"confirmation as three elements", with_member("confirmation", R"(["flash","ack",""])"), "ok"},
        {"confirmation of four", with_member("confirmation", R"(["flash","ack","",1])"),
         "invalid length 4, expected fewer elements in array"},
        {"six elements", grant_array_head + "]",
         "invalid length 6, expected struct ObservationGrantBinding with 7 elements"},
        {"seven elements", grant_array_head + "," + kConfirmation + "]", "ok"},
        {"eight elements", grant_array_head + "," + kConfirmation + ",null]",
         "invalid length 8, expected fewer elements in array"},
        {"authority epoch a number", with_member("authority_epoch", "5"),
         "invalid type: integer `5`, expected a string"},
        {"authority epoch two spaces", with_member("authority_epoch", R"("  ")"), "ordering_token: must not be empty"},
        {"generation zero", with_member("interaction_generation", "0"), "ok"},
        {"generation largest", with_member("interaction_generation", "18446744073709551615"), "ok"},
        {"generation negative", with_member("interaction_generation", "-1"),
         "invalid value: integer `-1`, expected u64"},
        {"generation fractional", with_member("interaction_generation", "1.5"),
         "invalid type: floating point `1.5`, expected u64"},
        {"blank session", with_member("adapter_session_id", R"("\t ")"), "identifier: must not be empty"},
        {"target kind a number", with_member("target", R"({"kind":0})"),
         "invalid type: integer `0`, expected variant identifier"},
        {"target kind capitalised", with_member("target", R"({"kind":"Adapter_action"})"),
         "unknown variant `Adapter_action`, expected `adapter_action` or `terminal_input`"},
        {"target without kind", with_member("target", R"({"text":"ls"})"), "missing field `kind`"},
        {"target empty array", with_member("target", "[]"), "missing field `kind`"},
        {"target as an array", with_member("target", R"(["terminal_input","a1","t1",4,9,"ls"])"), "ok"},
        {"target array without its text", with_member("target", R"(["terminal_input","a1","t1",4,9])"),
         "invalid length 4, expected struct variant ProtocolObservationApprovalTarget::TerminalInput with 5 elements"},
        {"adapter action too short", with_member("target", R"(["adapter_action","a1"])"),
         "invalid length 1, expected struct variant ProtocolObservationApprovalTarget::AdapterAction with 3 elements"},
        {"toggle by position",
         with_member("target", R"(["adapter_action","a1","act",{"payload_kind":2,"value":true}])"), "ok"},
        {"payload position past the end",
         with_member("target", R"(["adapter_action","a1","act",{"payload_kind":7,"value":true}])"),
         "invalid value: integer `7`, expected variant index 0 <= i < 5"},
        {"blank option inside a select payload",
         with_member("target", R"(["adapter_action","a1","act",{"payload_kind":"select","option_id":""}])"),
         "identifier: must not be empty"},
        {"a string", R"("grant")", "invalid type: string \"grant\", expected struct ObservationGrantBinding"},
    });
    // A parsed tree holds a key once; JSON text can repeat it.
    EXPECT_EQ(test_support::message<ObservationGrantBinding>(observation_grant(R"(,"target":{"kind":"x"})")),
              "duplicate field `target`");

    // An `ok` above does not show which value landed in which member, so the default grant is read
    // again and compared whole. The result of `parse_json` is dereferenced unchecked, which needs
    // well-formed text.
    auto grant = codec::read_json_value<ObservationGrantBinding>(*codec::parse_json(observation_grant()));
    ASSERT_TRUE(grant) << grant.error().message;
    const ProtocolObservationApprovalTarget::TerminalInput terminal{"a1", "t1", 4, 9, "ls"};
    // Members are given by position here: the generation is second, though fourth in the JSON, so
    // equality shows that they were matched by key. The empty policy revision and fingerprint must
    // come back as empty strings.
    EXPECT_EQ(*grant, (ObservationGrantBinding{"a1",
                                               4,
                                               "rs",
                                               OrderingToken("t9"),
                                               "",
                                               ProtocolObservationApprovalTarget{terminal},
                                               {"flash", "ack", ""}}));
}

TEST(TargetActionGrantBinding, ReadFromAParsedValue) {
    auto grant = [](const std::string& role) {
        return R"({"requester_role":)" + role +
               R"(,"runtime_session_id":"rs","authority_epoch":"direct-control-initial","invocation_id":"inv",)"
               R"("action_id":"flash","arguments_json":"","fingerprint":""})";
    };
    // A role is a string or an object whose one key is the role and whose value is null; `{}` in
    // place of the null fails as a map. `arguments_json` is carried as text, so `{not json` reads.
    // It may be empty, as the fingerprint may, but an invocation id of one space is refused.
    run_value_cases<TargetActionGrantBinding>({
        {"assistant", grant(R"("assistant")"), "ok"},
        {"role as one-key object", grant(R"({"assistant":null})"), "ok"},
        {"role object holding an object", grant(R"({"assistant":{}})"), "invalid type: map, expected unit"},
        {"role capitalised", grant(R"("Assistant")"),
         "unknown variant `Assistant`, expected one of `observer`, `minimal_agent`, `assistant`, `frontend_host`"},
        {"arguments not parsed", R"(["frontend_host","rs","e","inv","flash","{not json",""])", "ok"},
        {"six elements", R"(["frontend_host","rs","e","inv","flash",""])",
         "invalid length 6, expected struct TargetActionGrantBinding with 7 elements"},
        {"fingerprint a number", R"(["frontend_host","rs","e","inv","flash","",1])",
         "invalid type: integer `1`, expected a string"},
        {"blank invocation", R"(["frontend_host","rs","e"," ","flash","",""])", "identifier: must not be empty"},
        {"missing role", R"({"runtime_session_id":"rs"})", "missing field `requester_role`"},
        {"null", "null", "invalid type: null, expected struct TargetActionGrantBinding"},
    });
}

const std::string kControl =
    R"({"control_id":"flash","label":"Flash","kind":"button","enabled":true,"hidden":false,)"
    R"("delegation_eligible":false,"approval_required":true,"event_kind":"submit_workflow_action"})";

// The revision may be empty but must be a string. A control that is null and one that is left out
// give different errors: a type error for the first, a missing field for the second.
TEST(PanelControlApprovalContext, ReadFromAParsedValue) {
    run_value_cases<PanelControlApprovalContext>({
        {"object", R"({"revision":"r:3","control":)" + kControl + "}", "ok"},
        {"two elements, empty revision", R"(["",)" + kControl + "]", "ok"},
        {"empty array", "[]", "invalid length 0, expected struct PanelControlApprovalContext with 2 elements"},
        {"revision only", R"(["r"])", "invalid length 1, expected struct PanelControlApprovalContext with 2 elements"},
        {"revision a number", R"({"revision":3,"control":)" + kControl + "}",
         "invalid type: integer `3`, expected a string"},
        {"control null", R"({"revision":"r","control":null})",
         "invalid type: null, expected struct ProtocolPanelControl"},
        {"control missing", R"({"revision":"r"})", "missing field `control`"},
        {"a number", "1", "invalid type: integer `1`, expected struct PanelControlApprovalContext"},
    });
}

// A grant that is present but unreadable loses the whole request, so a caller does not receive it
// looking as if the grant had never been there. Null counts as unreadable, not as absent. An
// unreadable context leaves the request and its grant in place.
TEST(StoredApprovalRequest, AGrantThatDoesNotReadDropsTheRequestAContextOnlyItself) {
    const std::string context = R"({"revision":"r:3","control":)" + kControl + "}";
    const std::string target_grant = R"(["frontend_host","rs","direct-control-initial","inv","flash","{}",""])";
    auto payload = [](const std::string& members) {
        // `members` must be empty or start with a comma, since `kind` is already written before
        // it.
        return R"({"kind":"panel_control_approval_requested")" + members + "}";
    };
    const struct {
        const char* name;
        std::string json;
        // Where this is false the three flags after it are not compared, as there is no request to
        // look into.
        bool kept;
        bool observation, target, context;
    } cases[] = {
        {"panel-control request with its context", payload(",\"panel_control_context\":" + context), true, false, false,
         true},
        {"observation grant and context",
         payload(",\"observation_grant\":" + observation_grant() + ",\"panel_control_context\":" + context), true, true,
         false, true},
        {"both grants",
         payload(",\"observation_grant\":" + observation_grant() + ",\"target_action_grant\":" + target_grant), true,
         true, true, false},
        {"unreadable observation grant",
         payload(",\"observation_grant\":" + observation_grant("", "target") + ",\"panel_control_context\":" + context),
         false, false, false, false},
        {"unreadable target grant", payload(R"(,"target_action_grant":["observer"])"), false, false, false, false},
        {"null grant", payload(R"(,"observation_grant":null)"), false, false, false, false},
        {"unreadable context kept out",
         payload(",\"target_action_grant\":" + target_grant +
                 R"(,"panel_control_context":{"revision":"r","control":{}})"),
         true, false, true, false},
        {"no members", payload(""), true, false, false, false},
        {"not an object", "[]", false, false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each text must be well-formed JSON, because the parse result is dereferenced unchecked;
        // the unreadable cases are wrong in shape, not in syntax.
        auto request = read_panel_control_approval_request(*codec::parse_json(c.json));
        ASSERT_EQ(request.has_value(), c.kept);
        if (!request) continue;
        EXPECT_EQ(request->observation_grant.has_value(), c.observation);
        EXPECT_EQ(request->target_action_grant.has_value(), c.target);
        EXPECT_EQ(request->panel_control_context.has_value(), c.context);
    }
    // The table checks presence alone and has no row with a readable target grant beside a
    // readable context, so this pair is read here and its values compared.
    auto request = read_panel_control_approval_request(*codec::parse_json(
        payload(",\"target_action_grant\":" + target_grant + ",\"panel_control_context\":" + context)));
    // The request is tested before its members are reached, and a failure ends the test before the
    // dereferences below.
    ASSERT_TRUE(request && request->target_action_grant && request->panel_control_context);
    EXPECT_EQ(request->target_action_grant->requester_role, ClientRole::frontend_host);
    EXPECT_EQ(request->target_action_grant->arguments_json, "{}");
    EXPECT_EQ(request->panel_control_context->revision, "r:3");
    EXPECT_EQ(request->panel_control_context->control.control_id, "flash");
}

}  // namespace
