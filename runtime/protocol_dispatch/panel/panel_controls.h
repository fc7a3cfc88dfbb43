#pragma once
// The panel's own buttons: one answer control per allowed response of an
// open interaction, one workflow-action control per action the run offers,
// and the adjustments made to the host's controls.  Each rule here decides
// whether the operator may press a button directly, must approve it first,
// or may hand it to the assistant; no control may be both approval-required
// and delegable.

#include <expected>
#include <optional>
#include <string>
#include <vector>

#include "protocol/common/validated_text.h"
#include "protocol/envelope/interaction_records.h"
#include "protocol/envelope/panel_controls.h"
#include "protocol/envelope/projection_envelope.h"

class ResidentHost;

// The classes that touch hardware, sign releases or change the system
// itself: the operator must approve each use.
bool is_approval_class(std::optional<RiskSafetyClassification> classification);

// "answer-" + interaction id + "-" + response id.  A response that asks for
// approval is never delegable, whatever its risk class.  Fails with
// {"identifier", "must not be empty"} when the id holds only white space.
std::expected<ProtocolPanelControl, ValidationError> answer_control_for_response(const InteractionRequest& request,
                                                                                 const InteractionResponse& response);

// A button for one action of the workflow-run projection; only an enabled
// action carries a `workflow_action` value or may be delegated.
ProtocolPanelControl workflow_action_control(const ActionControl& action);

// Disables, in place, every host control the host calls sensitive to a
// running live capture and shows the host's block message on it (or the
// default one).  The caller decides that a live capture runs: call this only
// with the context's `live` flag set; it does not look at the flag itself.
void block_for_live_capture(ResidentHost& host, std::vector<ProtocolPanelControl>& host_controls);

// A host control with its approval flags worked out again: approval the host
// asked for stays; delegation only for an enabled, visible control that needs
// no approval and is neither fault injection nor administrative maintenance.
ProtocolPanelControl recompute_host_control_approval(const ProtocolPanelControl& control);

// The first enabled, visible workflow-action control whose action starts a
// run ("request_start"), or none.
std::optional<std::string> select_primary_control(const std::vector<ProtocolPanelControl>& workflow_action_controls);
