/*
 * Makes the panel's answer and workflow buttons and adjusts the host's own, settling for each
 * whether it can be pressed, needs approval or may go to the assistant. `is_approval_class` is the
 * common rule; answers and host controls can also ask for approval by their own flag, and
 * delegation is worked out once the approval flag is known. A live-capture block disables a host
 * control in place, and since `recompute_host_control_approval` reads the enabled flag, a blocked
 * control stays undelegable when its flags are worked out afterwards. No state is kept between
 * calls.
 */
#include "runtime/protocol_dispatch/panel/panel_controls.h"

#include <string_view>
#include <utility>
#include <variant>

#include "runtime/resident/resident_host.h"

namespace {

constexpr std::string_view kDefaultLiveCaptureMessage =
    "Disconnect the Plorimeth adapter before running a workflow. If recording, press Stop first.";

// An intent not named here leaves the emphasis unset, so the button carries no emphasis of its
// own.
std::optional<InteractionResponseEmphasis> emphasis_for_intent(std::string_view intent) {
    if (intent == "request_start") return InteractionResponseEmphasis::positive;
    if (intent == "request_cancel" || intent == "interrupt_run") return InteractionResponseEmphasis::warning;
    return std::nullopt;
}

}  // namespace

// A missing class needs no approval, whereas a value outside the enumeration does. The switch has
// no default, so a compiler can warn when a new class is added without being placed on one side.
bool is_approval_class(std::optional<RiskSafetyClassification> classification) {
    if (!classification) return false;
    switch (*classification) {
        case RiskSafetyClassification::hardware_detection:
        case RiskSafetyClassification::non_destructive_device_communication:
        case RiskSafetyClassification::flashing_programming:
        case RiskSafetyClassification::erase_destructive_hardware_action:
        case RiskSafetyClassification::debug_probe_attach:
        case RiskSafetyClassification::release_signing_package_operation:
        case RiskSafetyClassification::fault_injection:
        case RiskSafetyClassification::administrative_maintenance: return true;
        case RiskSafetyClassification::read_only_inspect:
        case RiskSafetyClassification::local_metadata_write:
        case RiskSafetyClassification::project_configuration_write:
        case RiskSafetyClassification::generated_source_or_build_file_write:
        case RiskSafetyClassification::build_only_execution:
        case RiskSafetyClassification::external_tool_execution:
        case RiskSafetyClassification::simulation_test_only_operation: return false;
    }
    return true;  // an out-of-range value is treated as the stricter case
}

std::expected<ProtocolPanelControl, ValidationError> answer_control_for_response(const InteractionRequest& request,
                                                                                 const InteractionResponse& response) {
    // Interaction "q1" with response "yes" gives "answer-q1-yes", so the answers of one
    // interaction differ by their response ids.
    auto control_id = Identifier::make("answer-" + request.interaction_id + "-" + response.response_id);
    if (!control_id) return std::unexpected(control_id.error());

    ProtocolPanelControl control;
    control.control_id = std::move(*control_id);
    control.label = response.label;
    control.emphasis = response.emphasis;
    control.enabled = true;
    control.hidden = false;
    // An approval the response asks for weighs as much as one its class asks
    // for: neither may then be handed to the assistant.
    control.approval_required =
        response.approval_required.value_or(false) || is_approval_class(response.risk_safety_classification);
    // The approval flag alone decides, because the button is always enabled and visible here.
    control.delegation_eligible = !control.approval_required;
    control.risk_safety_classification = response.risk_safety_classification;
    control.event_kind = ProtocolPanelControlEventKind::answer_interaction;
    control.value = ProtocolPanelControlEventValue{
        ProtocolInteractionAnswer{InteractionAnswer{request.interaction_id, response.response_id}}};
    return control;
}

ProtocolPanelControl workflow_action_control(const ActionControl& action) {
    ProtocolPanelControl control;
    // Action ids are derived by the projection ("action-" + an id), so they
    // are never blank.
    control.control_id = Identifier(action.action_id);
    control.label = action.label;
    control.emphasis = emphasis_for_intent(action.expected_command_kind.intent);
    // Three outcomes come from one state: enabled gives a visible button that can be pressed,
    // unavailable a hidden one, and any other state a visible but disabled one, which still
    // carries its reason or blocker.
    control.enabled = action.enabled_state == ActionEnabledState::enabled;
    control.hidden = action.enabled_state == ActionEnabledState::unavailable;
    control.approval_required = is_approval_class(action.risk_safety_classification);
    // A button that cannot be pressed cannot be handed on either.
    control.delegation_eligible = control.enabled && !control.approval_required;
    control.pending_state = action.pending_state;
    control.reason_or_blocker = action.reason_or_blocker;
    control.risk_safety_classification = action.risk_safety_classification;
    control.event_kind = ProtocolPanelControlEventKind::submit_workflow_action;
    // A disabled button has no value, so readers must test `value` before looking inside it, as
    // `select_primary_control` and `block_for_live_capture` do.
    if (control.enabled) {
        ProtocolPanelWorkflowAction value;
        value.action_id = Identifier(action.action_id);
        value.command_kind = action.expected_command_kind;
        value.correlation_target = action.correlation_target;
        control.value = ProtocolPanelControlEventValue{std::move(value)};
    }
    return control;
}

// Controls the host does not call sensitive are left untouched. On the others, `hidden` and
// `approval_required` keep their values; only pressing and delegation are withdrawn.
void block_for_live_capture(ResidentHost& host, std::vector<ProtocolPanelControl>& host_controls) {
    const std::string message = host.live_capture_block_message().value_or(std::string(kDefaultLiveCaptureMessage));
    for (auto& control : host_controls) {
        if (!host.is_live_capture_sensitive(control)) continue;
        control.enabled = false;
        control.delegation_eligible = false;
        // Null both for a control without a value and for one whose value is of another kind; such
        // a control has no prompts to remove and only gains a reason if it had none.
        auto* action = control.value ? std::get_if<ProtocolPanelWorkflowAction>(&control.value->value) : nullptr;
        if (action) {
            // Connection and settings prompts would invite the operator to
            // set up a run that the capture blocks, so they go, and the
            // block explains why.
            const bool had_prompt =
                action->required_settings_choice.has_value() || !action->missing_connection_assignments.empty();
            action->required_settings_choice.reset();
            action->missing_connection_assignments.clear();
            // `had_prompt` was read before the prompts were cleared. When one was removed, the
            // block message replaces the reason already there; otherwise an existing reason is
            // kept.
            if (had_prompt || !control.reason_or_blocker) control.reason_or_blocker = message;
        } else if (!control.reason_or_blocker) {
            control.reason_or_blocker = message;
        }
    }
}

// Works on a copy and can only add the need for approval, never take it away. Delegation is
// decided afresh, so the incoming `delegation_eligible` has no effect.
ProtocolPanelControl recompute_host_control_approval(const ProtocolPanelControl& control) {
    ProtocolPanelControl recomputed = control;
    const auto classification = control.risk_safety_classification;
    recomputed.approval_required = control.approval_required || is_approval_class(classification);
    // Both classes already need approval through `is_approval_class`; naming them here keeps them
    // from delegation even if that list changes.
    const bool never_delegated = classification == RiskSafetyClassification::fault_injection ||
                                 classification == RiskSafetyClassification::administrative_maintenance;
    recomputed.delegation_eligible =
        !recomputed.approval_required && control.enabled && !control.hidden && !never_delegated;
    return recomputed;
}

// The order of the list decides between several start buttons. One that needs approval can still
// be chosen, since only enabled, visible and value are tested.
std::optional<std::string> select_primary_control(const std::vector<ProtocolPanelControl>& workflow_action_controls) {
    for (const auto& control : workflow_action_controls) {
        if (!control.enabled || control.hidden || !control.value) continue;
        const auto* action = std::get_if<ProtocolPanelWorkflowAction>(&control.value->value);
        if (action && action->command_kind.intent == "request_start") return control.control_id.text();
    }
    return std::nullopt;
}
