// The panel's buttons: answer and workflow-action controls, the live-capture
// block on host controls, the host approval recompute and the primary
// control.  The rule that runs through all of them: no button may need the
// operator's approval and still be delegable to the assistant.
#include "runtime/protocol_dispatch/panel/panel_controls.h"

#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "protocol/codec/codec.h"
#include "tests/support/fake_resident_host.h"

namespace {

// Compared character for character with the reason a blocked control shows when the host supplies
// no message, so a change to the wording on either side fails that test.
constexpr std::string_view kDefaultMessage =
    "Disconnect the Plorimeth adapter before running a workflow. If recording, press Stop first.";

// Every classification in declaration order, then "absent".
std::vector<std::optional<RiskSafetyClassification>> every_classification() {
    // The cast from index to enumerator needs the classifications to run from 0 without gaps, one
    // per entry in the codec's name table. A class added there joins each sweep below by itself.
    std::vector<std::optional<RiskSafetyClassification>> out;
    for (std::size_t i = 0; i < codec::EnumSpec<RiskSafetyClassification>::names.size(); ++i)
        out.push_back(static_cast<RiskSafetyClassification>(i));
    // Absent is a case of its own: a control may carry no classification, and the sweeps expect
    // that to need no approval by itself.
    out.push_back(std::nullopt);
    return out;
}

// The result serves twice, as the row label in a failure message and as the key looked up by
// needs_approval. "absent" must therefore never be the wire name of a class that needs approval.
std::string class_name(std::optional<RiskSafetyClassification> classification) {
    return classification ? std::string(codec::wire_name(*classification)) : "absent";
}

// Written out here rather than taken from the code under test.
bool needs_approval(std::optional<RiskSafetyClassification> classification) {
    // The lookup goes by wire name, and a name not in the set counts as needing no approval:
    // flashing_programming gives true, read_only_inspect and "absent" give false. A new class that
    // needs approval has to be added here by hand, or the sweeps will expect the wrong flag for
    // it.
    static const std::set<std::string> approval_classes = {
        "hardware_detection",   "non_destructive_device_communication",
        "flashing_programming", "erase_destructive_hardware_action",
        "debug_probe_attach",   "release_signing_package_operation",
        "fault_injection",      "administrative_maintenance"};
    return approval_classes.contains(class_name(classification));
}

// The responses may be empty even when a control is then built for one: the callers below pass {}
// with a separate response and still get a control, so the response need not be listed in the
// request.
InteractionRequest interaction(std::string id, std::vector<InteractionResponse> responses) {
    InteractionRequest request;
    request.interaction_id = std::move(id);
    request.workflow_run_id = "run-1";
    request.prompt = "Proceed?";
    request.allowed_responses = std::move(responses);
    return request;
}

InteractionResponse response(std::string id, std::optional<RiskSafetyClassification> classification = std::nullopt,
                             std::optional<bool> approval_required = std::nullopt) {
    InteractionResponse out;
    // The id is copied here, not moved, because the label on the next line still reads it.
    out.response_id = id;
    out.label = "Label " + id;
    out.risk_safety_classification = classification;
    // Three states matter: absent, false and true. Absent and false are expected to give the same
    // control.
    out.approval_required = approval_required;
    return out;
}

// With the defaults the action is enabled and unclassified, which makes a button that can be
// pressed and delegated. Each test then changes just the argument it is about.
ActionControl action(std::string id, std::string intent, ActionEnabledState state = ActionEnabledState::enabled,
                     std::optional<RiskSafetyClassification> classification = std::nullopt) {
    ActionControl out;
    out.action_id = std::move(id);
    out.label = "Run";
    out.kind_or_category = CommandCategory::execution;
    out.enabled_state = state;
    out.correlation_target = {ObjectType::workflow_run, "run-1"};
    out.risk_safety_classification = classification;
    out.expected_command_kind = {CommandCategory::execution, std::move(intent), std::nullopt};
    return out;
}

// The missing assignments and the settings choice stay empty here. The block tests add them where
// a case needs them, since they decide whether a control's own reason survives.
ProtocolPanelWorkflowAction workflow_value(std::string id, std::string intent) {
    ProtocolPanelWorkflowAction value;
    value.action_id = std::move(id);
    value.command_kind = {CommandCategory::execution, std::move(intent), std::nullopt};
    value.correlation_target = {ObjectType::workflow_run, "run-1"};
    return value;
}

// The control starts enabled and delegable, so a block that forgets to clear either flag is
// noticed. The event kind stays the same whatever value is passed, so the block cases differ by
// the value held, not by the event kind.
ProtocolPanelControl host_control(std::string id, std::optional<ProtocolPanelControlEventValue> value = std::nullopt,
                                  std::optional<std::string> reason = std::nullopt) {
    ProtocolPanelControl control;
    control.control_id = std::move(id);
    control.label = "Host button";
    control.enabled = true;
    control.delegation_eligible = true;
    control.event_kind = ProtocolPanelControlEventKind::submit_workflow_action;
    control.value = std::move(value);
    control.reason_or_blocker = std::move(reason);
    return control;
}

// Approval is an OR of two sources, and delegation is its opposite. An explicit false does not
// lift what the class demands: flashing_programming with false still needs approval, and
// read_only_inspect with true needs it as well.
TEST(AnswerControl, ApprovalAndDelegationOverEveryClass) {
    for (const auto classification : every_classification()) {
        for (const std::optional<bool> asked :
             {std::optional<bool>{}, std::optional<bool>{false}, std::optional<bool>{true}}) {
            const std::string row =
                class_name(classification) + " / approval_required " + (asked ? (*asked ? "true" : "false") : "absent");
            const auto control =
                answer_control_for_response(interaction("i1", {}), response("yes", classification, asked));
            ASSERT_TRUE(control.has_value()) << row;
            const bool expected_approval = asked.value_or(false) || needs_approval(classification);
            EXPECT_EQ(control->approval_required, expected_approval) << row;
            // A low-risk response that asks for approval must not slip through
            // to the assistant.
            EXPECT_EQ(control->delegation_eligible, !expected_approval) << row;
            EXPECT_EQ(control->risk_safety_classification, classification) << row;
        }
    }
}

TEST(AnswerControl, OnePerResponseInOrderWithItsWireForm) {
    // This response has a class and an emphasis so that both appear in the JSON below. The plain
    // "no" beside it shows that a control is also built without them.
    auto yes = response("yes", RiskSafetyClassification::read_only_inspect);
    yes.emphasis = InteractionResponseEmphasis::primary;
    const auto request = interaction("i1", {yes, response("no")});
    std::vector<std::string> ids;
    for (const auto& allowed : request.allowed_responses) {
        const auto control = answer_control_for_response(request, allowed);
        ASSERT_TRUE(control.has_value());
        ids.push_back(control->control_id.text());
    }
    // The control id joins the interaction id and the response id: "i1" and "yes" give
    // "answer-i1-yes". Two responses of one interaction thus get different ids as long as their
    // own ids differ.
    EXPECT_EQ(ids, (std::vector<std::string>{"answer-i1-yes", "answer-i1-no"}));

    const auto control = answer_control_for_response(request, yes);
    ASSERT_TRUE(control.has_value());
    // Comparing the whole text fixes the key order too, and shows that an unset optional field,
    // such as pending_state or reason_or_blocker here, leaves no key rather than a null.
    EXPECT_EQ(codec::write_json_text(*control),
              R"({"control_id":"answer-i1-yes","label":"Label yes","emphasis":"primary","kind":"button",)"
              R"("enabled":true,"hidden":false,"delegation_eligible":true,"approval_required":false,)"
              R"("risk_safety_classification":"read_only_inspect","event_kind":"answer_interaction",)"
              R"("value":{"interaction_answer":{"answer":{"interaction_id":"i1","response_id":"yes"}}}})");
}

TEST(WorkflowActionControl, FieldsOfAnEnabledAction) {
    // build_only_execution is not among the approval classes, so the expected text has
    // approval_required false and delegation_eligible true. The optional fields set next must
    // reach the output unchanged.
    auto start = action("action-start", "request_start", ActionEnabledState::enabled,
                        RiskSafetyClassification::build_only_execution);
    start.pending_state = ActionPendingState::not_pending;
    start.reason_or_blocker = "Ready";
    start.expected_command_kind.target_family_extension_kind = "ext";
    EXPECT_EQ(
        codec::write_json_text(workflow_action_control(start)),
        R"({"control_id":"action-start","label":"Run","emphasis":"positive","kind":"button",)"
        R"("enabled":true,"hidden":false,"delegation_eligible":true,"approval_required":false,)"
        R"("pending_state":"not_pending","reason_or_blocker":"Ready",)"
        R"("risk_safety_classification":"build_only_execution","event_kind":"submit_workflow_action",)"
        R"("value":{"workflow_action":{"action_id":"action-start",)"
        R"("command_kind":{"category":"execution","intent":"request_start","target_family_extension_kind":"ext"},)"
        R"("correlation_target":{"object_type":"workflow_run","object_id":"run-1"}}}})");
}

TEST(WorkflowActionControl, EmphasisFollowsTheExactIntent) {
    // The entries with a trailing space and with capitals differ from request_start only in those
    // characters and get no emphasis: the intent is neither trimmed nor folded to one case.
    const struct {
        std::string intent;
        std::optional<InteractionResponseEmphasis> emphasis;
    } cases[] = {
        {"request_start", InteractionResponseEmphasis::positive},
        {"request_cancel", InteractionResponseEmphasis::warning},
        {"interrupt_run", InteractionResponseEmphasis::warning},
        {"request_start ", std::nullopt},
        {"Request_Start", std::nullopt},
        {"request_retry", std::nullopt},
        {"", std::nullopt},
    };
    // The quotes in the message make the trailing space and the empty intent visible when a case
    // fails.
    for (const auto& c : cases)
        EXPECT_EQ(workflow_action_control(action("action-1", c.intent)).emphasis, c.emphasis) << "'" << c.intent << "'";
}

TEST(WorkflowActionControl, EnabledStateOverEveryClass) {
    for (const auto state :
         {ActionEnabledState::enabled, ActionEnabledState::disabled, ActionEnabledState::unavailable}) {
        for (const auto classification : every_classification()) {
            const std::string row = std::string(codec::wire_name(state)) + " / " + class_name(classification);
            const auto control = workflow_action_control(action("action-1", "request_start", state, classification));
            // Only enabled can be pressed. Disabled stays on view, while unavailable is hidden as
            // well.
            const bool enabled = state == ActionEnabledState::enabled;
            EXPECT_EQ(control.enabled, enabled) << row;
            EXPECT_EQ(control.hidden, state == ActionEnabledState::unavailable) << row;
            // Approval does not depend on the state: a disabled flashing_programming action still
            // reports that it needs approval. Delegation needs both an enabled state and a class
            // without approval.
            EXPECT_EQ(control.approval_required, needs_approval(classification)) << row;
            EXPECT_EQ(control.delegation_eligible, enabled && !needs_approval(classification)) << row;
            // Only a button that can be pressed carries what pressing it sends.
            EXPECT_EQ(control.value.has_value(), enabled) << row;
        }
    }
}

TEST(HostControlApproval, RecomputedFromTheHostFlagStateAndClass) {
    for (const auto classification : every_classification()) {
        for (const bool host_asked : {false, true}) {
            // The pairs are a control that can be pressed, a disabled one, and one that is enabled
            // yet hidden. Only the first pair spells out its type; the bare braces after it take
            // theirs from it.
            for (const auto& [enabled, hidden] : {std::pair{true, false}, {false, false}, {true, true}}) {
                const std::string row = class_name(classification) + (host_asked ? " / host asked" : "") +
                                        (enabled ? "" : " / disabled") + (hidden ? " / hidden" : "");
                // The value and the reason are filled in so that the comparison at the end of the
                // loop would notice if the recompute dropped either.
                auto control = host_control("host-1", ProtocolPanelControlEventValue{workflow_value("a", "x")}, "why");
                control.risk_safety_classification = classification;
                control.approval_required = host_asked;
                control.enabled = enabled;
                control.hidden = hidden;
                control.delegation_eligible = !host_asked;  // whatever the host claimed is worked out again
                const auto recomputed = recompute_host_control_approval(control);

                // The host can add approval but not remove it: its true holds even for
                // read_only_inspect, and its false is overruled for flashing_programming.
                const bool approval = host_asked || needs_approval(classification);
                EXPECT_EQ(recomputed.approval_required, approval) << row;
                EXPECT_EQ(recomputed.delegation_eligible, !approval && enabled && !hidden) << row;
                // Putting the two recomputed flags back to their old values lets one comparison of
                // whole controls cover every other field, including any added later that takes
                // part in the equality.
                auto rest = recomputed;
                rest.approval_required = control.approval_required;
                rest.delegation_eligible = control.delegation_eligible;
                EXPECT_EQ(rest, control) << row << ": only the two flags change";
            }
        }
    }
}

// A sensitive host control before and after the block; `sensitive` false
// means the host leaves it alone.
struct BlockCase {
    std::string name;
    ProtocolPanelControl before;
    // Decides whether the control's id is put into the set the fake host answers from.
    bool sensitive = true;
    // Read only for sensitive cases. An untouched control is compared as a whole, reason included.
    std::optional<std::string> expected_reason;
};

// A count of 0 leaves the list empty and so gives a plain workflow action, the kind that keeps its
// own reason. Any higher count gives entries "req-0", "req-1" and so on.
ProtocolPanelControl with_assignments(int count, std::optional<std::string> reason) {
    auto value = workflow_value("action-flash", "request_start");
    for (int i = 0; i < count; ++i) value.missing_connection_assignments.push_back({"req-" + std::to_string(i), ""});
    return host_control("flash", ProtocolPanelControlEventValue{value}, std::move(reason));
}

// No assignment is missing here, so the settings choice alone must cause the reason to be
// replaced.
ProtocolPanelControl with_settings_choice() {
    auto value = workflow_value("action-flash", "request_start");
    value.required_settings_choice = ProtocolPanelRequiredSettingsChoice{"baud", "Pick a rate"};
    return host_control("flash", ProtocolPanelControlEventValue{value}, "Own reason");
}

// The value is of another kind than a workflow action, so the block has no unmet needs to clear
// and may touch only the flags and an absent reason.
ProtocolPanelControl authority_control(std::optional<std::string> reason) {
    return host_control("handoff", ProtocolPanelControlEventValue{ProtocolControlAuthorityAction{"handoff", {}}},
                        std::move(reason));
}

// `shown` is the text expected wherever the block supplies the reason. It does so when the control
// has unmet needs, whatever its own reason was, and otherwise only when it has no reason.
void run_block_cases(const std::optional<std::string>& host_message, const std::string& shown) {
    const std::vector<BlockCase> cases = {
        {"two missing assignments replace an own reason", with_assignments(2, "Own reason"), true, shown},
        {"a settings choice replaces an own reason", with_settings_choice(), true, shown},
        {"a plain workflow action keeps its own reason", with_assignments(0, "Own reason"), true, "Own reason"},
        {"a plain workflow action without a reason gets the message", with_assignments(0, std::nullopt), true, shown},
        {"another value keeps its own reason", authority_control("Own reason"), true, "Own reason"},
        {"another value without a reason gets the message", authority_control(std::nullopt), true, shown},
        {"no value and no reason gets the message", host_control("plain"), true, shown},
        {"not sensitive: untouched", with_assignments(2, "Own reason"), false, "Own reason"},
    };
    FakeResidentHost host;
    host.block_message = host_message;
    std::vector<ProtocolPanelControl> controls;
    for (std::size_t i = 0; i < cases.size(); ++i) {
        auto control = cases[i].before;
        // Several cases share the id "flash", and the host tells sensitive controls apart by id
        // alone. Without a fresh id per case, the last case would be blocked along with the
        // others; now only "c7" is left out of the set.
        control.control_id = "c" + std::to_string(i);
        if (cases[i].sensitive) host.live_capture_sensitive_controls.insert(control.control_id.text());
        controls.push_back(control);
    }
    block_for_live_capture(host, controls);
    // This has to stop the test on a mismatch, because the loop below uses one index for both
    // lists.
    ASSERT_EQ(controls.size(), cases.size());
    EXPECT_EQ(host.asked_controls.size(), cases.size()) << "every host control is asked about";

    for (std::size_t i = 0; i < cases.size(); ++i) {
        const auto& c = cases[i];
        const auto& after = controls[i];
        if (!c.sensitive) {
            // The control was renamed before the block, so the new id is copied over and any other
            // difference counts as a change.
            auto expected = c.before;
            expected.control_id = after.control_id;
            EXPECT_EQ(after, expected) << c.name;
            continue;
        }
        // Clearing enabled matters beyond the display: the recompute grants delegation only to an
        // enabled control, and it works that flag out afresh.
        EXPECT_FALSE(after.enabled) << c.name;
        EXPECT_FALSE(after.delegation_eligible) << c.name;
        EXPECT_EQ(after.reason_or_blocker, c.expected_reason) << c.name;
        // The pointer is null both for a control without a value and for one with another kind of
        // value. Either way the value must equal the one from before.
        if (const auto* value = after.value ? std::get_if<ProtocolPanelWorkflowAction>(&after.value->value) : nullptr) {
            // The block drops the unmet needs from the action but keeps the action itself, as the
            // check of its id shows.
            EXPECT_TRUE(value->missing_connection_assignments.empty()) << c.name;
            EXPECT_FALSE(value->required_settings_choice.has_value()) << c.name;
            EXPECT_EQ(value->action_id, "action-flash") << c.name;
        } else {
            EXPECT_EQ(after.value, c.before.value) << c.name << ": a value of another kind stays as it was";
        }
        // The recompute that follows must not make a blocked control
        // delegable again.
        EXPECT_FALSE(recompute_host_control_approval(after).delegation_eligible) << c.name;
    }
}

// The same text goes in and is expected back, so a host message is shown as given and takes the
// place of the default.
TEST(LiveCaptureBlock, TheHostMessage) { run_block_cases("Stop the capture first.", "Stop the capture first."); }

TEST(LiveCaptureBlock, TheDefaultMessageWhenTheHostGivesNone) {
    run_block_cases(std::nullopt, std::string(kDefaultMessage));
}

TEST(LiveCaptureBlock, NoControlsAskNothing) {
    // With an empty list the host must not be consulted at all, and the list must stay empty.
    FakeResidentHost host;
    std::vector<ProtocolPanelControl> controls;
    block_for_live_capture(host, controls);
    EXPECT_TRUE(controls.empty());
    EXPECT_TRUE(host.asked_controls.empty());
}

TEST(PrimaryControl, OnlyAnEnabledVisibleStart) {
    // The controls come from workflow_action_control rather than being filled in by hand, so the
    // selection is tested on what the builder really produces.
    const auto start = workflow_action_control(action("action-start", "request_start"));
    const auto second_start = workflow_action_control(action("action-start-2", "request_start"));
    const auto cancel = workflow_action_control(action("action-cancel", "request_cancel"));
    const auto disabled_start =
        workflow_action_control(action("action-start-off", "request_start", ActionEnabledState::disabled));
    const auto unavailable_start =
        workflow_action_control(action("action-start-gone", "request_start", ActionEnabledState::unavailable));
    // Only the id and the hidden flag differ from the good start, so the value is still there and
    // hiding alone must rule it out. The unavailable start above differs in more: it is disabled
    // and carries no value.
    auto hidden_start = start;  // enabled yet hidden: not a primary either
    hidden_start.control_id = "action-start-hidden";
    hidden_start.hidden = true;
    // The response id is spelled like the start intent on purpose: the same text in an answer must
    // not make it a primary.
    auto answer = *answer_control_for_response(interaction("i1", {}), response("request_start"));

    const struct {
        std::string name;
        std::vector<ProtocolPanelControl> controls;
        // The id of the control chosen, or nothing when none qualifies; an enabled cancel is not
        // taken as a substitute.
        std::optional<std::string> primary;
    } cases[] = {
        {"none", {}, std::nullopt},
        {"only an enabled cancel", {cancel}, std::nullopt},
        {"disabled start beside an enabled cancel", {disabled_start, cancel}, std::nullopt},
        {"unavailable start", {unavailable_start}, std::nullopt},
        {"hidden start", {hidden_start}, std::nullopt},
        {"a value that is no workflow action", {answer}, std::nullopt},
        {"start after others", {cancel, disabled_start, hidden_start, start}, "action-start"},
        {"the first of two starts", {second_start, start}, "action-start-2"},
    };
    // List order settles a tie: with both starts eligible, "action-start-2" wins because it comes
    // first, while controls that do not qualify are passed over until a start that does.
    for (const auto& c : cases) EXPECT_EQ(select_primary_control(c.controls), c.primary) << c.name;
}

}  // namespace
