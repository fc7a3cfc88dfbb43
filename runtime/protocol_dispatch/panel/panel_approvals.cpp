/*
 * Works out from the panel's journal which approval request still stands, how the operator sees
 * it, and how it marks the surface revision. A search back from the newest record finds the
 * request, and the other records then show whether it was canceled, approved or overtaken by a
 * change of control. The result feeds both `build_approval_request_view` and
 * `compute_surface_revision`. No state is kept here, so a surface build should use one journal
 * copy throughout; with separate copies the view and the revision could speak of different
 * requests. The buttons that pass control between operator and assistant are made here too.
 */
#include "runtime/protocol_dispatch/panel/panel_approvals.h"

#include <algorithm>
#include <array>
#include <ranges>
#include <utility>

#include "protocol/codec/declare.h"
#include "runtime/protocol_dispatch/panel/panel_controls.h"
#include "runtime/resident/resident_dispatch_context.h"

// The eight texts only: the grants and the control context are read by the
// stored request's own reader, whose rules they follow.
PLORIMETH_RECORD(PendingPanelApprovalRequest, required("approval_request_id", &T::approval_request_id),
                 required("base_surface_revision", &T::base_surface_revision), required("control_id", &T::control_id),
                 required("submission_idempotency_key", &T::submission_idempotency_key),
                 required("headline", &T::headline), required("consequence", &T::consequence),
                 required("approve_label", &T::approve_label), required("cancel_label", &T::cancel_label));

namespace {

// The request a payload makes: a grant key that is there must hold a grant
// that reads, and a control context that does not read is only left out.
std::optional<PendingPanelApprovalRequest> read_approval_request(const codec::JsonObject& payload) {
    // Two readings of one payload: the first fills the eight declared texts, the second supplies
    // the three optional members, and a failure of either gives no request. `ordering_token` is
    // not filled here; `find_pending_approval_request` sets it from the journal record.
    auto request = codec::read_json_value<PendingPanelApprovalRequest>(codec::JsonValue(payload));
    if (!request) return std::nullopt;
    auto stored = read_panel_control_approval_request(codec::JsonValue(payload));
    if (!stored) return std::nullopt;
    request->observation_grant = std::move(stored->observation_grant);
    request->target_action_grant = std::move(stored->target_action_grant);
    request->panel_control_context = std::move(stored->panel_control_context);
    return std::move(*request);
}

// An approval issued for `control_id` by a record after the request's.
bool issued_after(const PanelJournal& journal, std::size_t request_index, std::string_view control_id) {
    // Keeps `subspan` from starting beyond the records, which would be undefined. The last record
    // is still fine: with 5 records and index 4, `subspan(5)` is empty and the answer is false.
    if (request_index >= journal.records.size()) return false;
    const auto later = std::span(journal.records).subspan(request_index + 1);
    return std::ranges::any_of(later, [&](const PanelJournalRecord& record) {
        // A record of another family or kind yields an empty optional, which equals no text, so it
        // cannot match even an empty `control_id`.
        return approval_record_member(record, control_approval_issued_kind, "control_id") == control_id;
    });
}

// Matches by request id, so the place of the cancellation in the journal does not matter.
// `issued_after` must look only at later records because it matches by control id, which several
// requests may share.
bool canceled(const PanelJournal& journal, const Identifier& approval_request_id) {
    return std::ranges::any_of(journal.records, [&](const PanelJournalRecord& record) {
        const auto* payload = approval_request_payload(record, control_approval_request_canceled_kind);
        if (!payload) return false;
        const auto* id = string_member(*payload, "approval_request_id");
        return id && *id == approval_request_id.text();
    });
}

// Either the control's own flag or its risk class is enough. A control with neither the flag nor a
// class needs no approval.
bool needs_approval(const ProtocolPanelControl& control) {
    return control.approval_required || is_approval_class(control.risk_safety_classification);
}

// The default label stands in when there is no presentation host, no catalog entry under the key,
// or an entry that is null. An entry that is there is used as it stands.
std::string approve_until_disconnect_label(const ResidentDispatchContext& context) {
    if (context.presentation_host) {
        const auto& catalog = context.presentation_host->catalog;
        if (const auto it = catalog.find(std::string(approve_until_disconnect_catalog_key));
            it != catalog.end() && it->second)
            return it->second->text;
    }
    return std::string(default_approve_until_disconnect_label);
}

// The fixed part of one control-authority button. Its texts are views, so they must refer to
// storage that outlives the row, as the string literals below do.
struct AuthorityActionRow {
    std::string_view control_id;
    std::string_view label;
    ProtocolControlAuthorityTransitionKind transition;
    InteractionResponseEmphasis emphasis;
};

constexpr AuthorityActionRow handoff_action{"control-authority-handoff-to-assistant", "Hand off to Assistant",
                                            ProtocolControlAuthorityTransitionKind::operator_handoff_to_assistant,
                                            InteractionResponseEmphasis::positive};
constexpr AuthorityActionRow surrender_action{
    "control-authority-agent-surrender-to-direct-control", "Surrender control",
    ProtocolControlAuthorityTransitionKind::agent_surrender_to_direct_control, InteractionResponseEmphasis::warning};
constexpr AuthorityActionRow takeover_action{
    "control-authority-operator-takeover-to-direct-control", "Take over control",
    ProtocolControlAuthorityTransitionKind::operator_takeover_to_direct_control, InteractionResponseEmphasis::warning};

// The same identifier names the button and the action it submits. The button acts when pressed:
// its class, `local_metadata_write`, is not an approval class, and its approval flag is off. It is
// also never delegable, so it cannot be handed to the assistant.
std::expected<ProtocolPanelControl, ValidationError> authority_action_control(const AuthorityActionRow& row) {
    auto id = Identifier::make(row.control_id);
    if (!id) return std::unexpected(id.error());
    ProtocolPanelControl control;
    // Copied here because `id` is moved into the action value further down; moving it now would
    // leave that action with a moved-from id.
    control.control_id = *id;
    control.label = std::string(row.label);
    control.emphasis = row.emphasis;
    control.enabled = true;
    control.hidden = false;
    control.delegation_eligible = false;
    control.approval_required = false;
    control.risk_safety_classification = RiskSafetyClassification::local_metadata_write;
    control.event_kind = ProtocolPanelControlEventKind::submit_control_authority_action;
    control.value = ProtocolPanelControlEventValue{ProtocolControlAuthorityAction{std::move(*id), row.transition}};
    return control;
}

}  // namespace

// Each check can only end the search with no request; none falls back to an older one. A newest
// request that does not read therefore also hides those before it.
std::optional<PendingPanelApprovalRequest> find_pending_approval_request(const PanelJournal& journal) {
    // Only the newest request counts: a newer request replaces every older
    // one, canceled or not.
    const codec::JsonObject* payload = nullptr;
    // Starts one past the end and is lowered before each look, so it stops on the index of the
    // record found. With 5 records and the request at index 2, the loop visits 4, 3 and 2. That
    // index is needed again for `issued_after` and the ordering token. An empty journal skips the
    // loop.
    std::size_t request_index = journal.records.size();
    while (request_index > 0 && !payload)
        payload = approval_request_payload(journal.records[--request_index], control_approval_requested_kind);
    if (!payload) return std::nullopt;

    auto request = read_approval_request(*payload);
    if (!request || canceled(journal, request->approval_request_id)) return std::nullopt;
    // An epoch is the ordering token of the newest authority transition, so a change away and back
    // also ends the grant. If the grant names "t4", and control is surrendered at "t6" and handed
    // off again at "t8", the current epoch is "t8" and the request is dropped. A request without
    // grants skips this block and the next, and is held against its control context in the view
    // instead.
    if (const auto& grant = request->observation_grant) {
        const auto epoch = assistant_authority_epoch(journal);
        if (!epoch || *epoch != grant->authority_epoch || issued_after(journal, request_index, request->control_id))
            return std::nullopt;
    }
    // Here the epoch depends on who asked. A `frontend_host` has one under either authority, the
    // assistant only while it holds control, and the other roles have none, so their requests are
    // dropped. A request with both grants must pass both blocks.
    if (const auto& grant = request->target_action_grant) {
        const auto epoch = authority_epoch_for_role(journal, grant->requester_role);
        if (!epoch || *epoch != grant->authority_epoch || issued_after(journal, request_index, request->control_id))
            return std::nullopt;
    }
    // The token of the request's own record, which `compute_surface_revision` appends, so a newer
    // request changes the surface revision.
    request->ordering_token = OrderingToken(journal.records[request_index].event.ordering_token);
    return request;
}

std::optional<PendingPanelApprovalRequest> find_pending_approval_request(const ResidentDispatchContext& context) {
    return find_pending_approval_request(read_panel_journal(context.runtime));
}

// Works on the raw payload, so the request need not read in full. A payload without a text under
// "control_id" counts as not approved.
bool approval_issued_for_control(const PanelJournal& journal, std::size_t request_index,
                                 const codec::JsonObject& request_payload) {
    const auto* control_id = string_member(request_payload, "control_id");
    return control_id && issued_after(journal, request_index, *control_id);
}

// Picks the submission kind in a fixed order: target action grant, then observation grant, then
// plain panel control. Only the last is checked against `controls`; the grants were already held
// against their epochs when the request was found. The request is taken by value so that its texts
// can be moved into the view.
std::optional<ProtocolPanelControlApprovalRequest> build_approval_request_view(
    const ResidentDispatchContext& context, std::optional<PendingPanelApprovalRequest> request,
    const std::string& approval_context_revision, const Identifier& surface_id, const OrderingToken& surface_revision,
    ProtocolControlAuthority authority, std::span<const ProtocolPanelControl> controls) {
    if (!request) return std::nullopt;

    ProtocolPanelApprovalSubmissionKind submission_kind = ProtocolPanelApprovalSubmissionKind::panel_control;
    std::optional<std::string> until_disconnect_label;
    if (request->target_action_grant) {
        // Under direct control a target action request from `frontend_host` is still shown, while
        // one from the assistant is not. Under assistant authority both are.
        if (authority != ProtocolControlAuthority::assistant &&
            request->target_action_grant->requester_role != ClientRole::frontend_host)
            return std::nullopt;
        submission_kind = ProtocolPanelApprovalSubmissionKind::target_action_grant;
        // With both grants the kind stays `target_action_grant`; the observation grant only adds
        // the "until disconnect" choice.
        if (request->observation_grant) until_disconnect_label = approve_until_disconnect_label(context);
    } else {
        if (authority != ProtocolControlAuthority::assistant) return std::nullopt;
        if (request->observation_grant) {
            submission_kind = ProtocolPanelApprovalSubmissionKind::observation_grant;
            until_disconnect_label = approve_until_disconnect_label(context);
        } else {
            // The button must still be there, enabled, visible and in need of approval. If the
            // host has since disabled it, the request is not shown.
            const auto control = std::ranges::find_if(controls, [&](const ProtocolPanelControl& candidate) {
                return candidate.control_id == request->control_id && candidate.enabled && !candidate.hidden &&
                       needs_approval(candidate);
            });
            // Must come before the comparison below, which dereferences both the iterator and the
            // stored context.
            if (control == controls.end() || !request->panel_control_context) return std::nullopt;
            // The request stands only for the control as it was asked for,
            // on the panel as it was then.
            if (PanelControlApprovalContext{.revision = approval_context_revision, .control = *control} !=
                *request->panel_control_context)
                return std::nullopt;
        }
    }

    // The surface id and revision are those of the surface being built, not the request's
    // `base_surface_revision`. The "until disconnect" label stays empty for a plain panel control.
    return ProtocolPanelControlApprovalRequest{
        .approval_request_id = std::move(request->approval_request_id),
        .surface_id = surface_id,
        .surface_revision = surface_revision,
        .control_id = std::move(request->control_id),
        .submission_kind = submission_kind,
        .submission_idempotency_key = std::move(request->submission_idempotency_key),
        .headline = std::move(request->headline),
        .consequence = std::move(request->consequence),
        .approve_label = std::move(request->approve_label),
        .cancel_label = std::move(request->cancel_label),
        .approve_until_disconnect_label = std::move(until_disconnect_label),
    };
}

std::optional<ProtocolPanelControlApprovalRequest> build_approval_request_view(
    const ResidentDispatchContext& context, const PanelJournal& journal, const Identifier& surface_id,
    const OrderingToken& surface_revision, ProtocolControlAuthority authority,
    std::span<const ProtocolPanelControl> controls) {
    // `false` picks the token without the observation consumer, as
    // `build_control_approval_context` does. The two must agree, or a stored context would not
    // match while a consumer is part of the token.
    return build_approval_request_view(context, find_pending_approval_request(journal),
                                       panel_revision_token(context, journal, false), surface_id, surface_revision,
                                       authority, controls);
}

std::optional<ProtocolPanelControlApprovalRequest> build_approval_request_view(
    const ResidentDispatchContext& context, const Identifier& surface_id, const OrderingToken& surface_revision,
    ProtocolControlAuthority authority, std::span<const ProtocolPanelControl> controls) {
    return build_approval_request_view(context, read_panel_journal(context.runtime), surface_id, surface_revision,
                                       authority, controls);
}

PanelControlApprovalContext build_control_approval_context(const ResidentDispatchContext& context,
                                                           const PanelJournal& journal,
                                                           const ProtocolPanelControl& control) {
    return PanelControlApprovalContext{.revision = panel_revision_token(context, journal, false), .control = control};
}

PanelControlApprovalContext build_control_approval_context(const ResidentDispatchContext& context,
                                                           const ProtocolPanelControl& control) {
    return build_control_approval_context(context, read_panel_journal(context.runtime), control);
}

std::expected<std::vector<ProtocolPanelControl>, ValidationError> control_authority_actions(
    ProtocolControlAuthority authority) {
    // Any authority other than direct control gets the assistant's two buttons. The order of the
    // rows is the order of the controls returned, and one id that cannot be made fails the whole
    // list.
    const auto rows = authority == ProtocolControlAuthority::direct_control
                          ? std::vector<AuthorityActionRow>{handoff_action}
                          : std::vector<AuthorityActionRow>{surrender_action, takeover_action};
    std::vector<ProtocolPanelControl> controls;
    for (const auto& row : rows) {
        auto control = authority_action_control(row);
        if (!control) return std::unexpected(control.error());
        controls.push_back(std::move(*control));
    }
    return controls;
}

// A request with a grant always marks the revision, since its epoch was checked when it was found.
// One without must have been made on this very revision, or carry a context with the matching
// token without the consumer. For "t7-resident-r1-observation-consumer-2" and a request recorded
// at "t9", the result is "t7-resident-r1-observation-consumer-2-approval-request-t9". A request
// that does not apply leaves the token as it was.
std::expected<OrderingToken, ValidationError> compute_surface_revision(const PanelRevisionTokens& tokens,
                                                                       const PendingPanelApprovalRequest* request) {
    std::string revision = tokens.with_observation_consumer;
    if (request) {
        // Worked out before the suffix is added, because `base_surface_revision` is compared with
        // the bare token.
        const bool applies = request->observation_grant || request->target_action_grant ||
                             request->base_surface_revision == revision ||
                             (request->panel_control_context &&
                              request->panel_control_context->revision == tokens.without_observation_consumer);
        if (applies) {
            revision += "-approval-request-";
            revision += request->ordering_token.text();
        }
    }
    return OrderingToken::make(std::move(revision));
}

std::expected<OrderingToken, ValidationError> compute_surface_revision(const ResidentDispatchContext& context,
                                                                       const PanelJournal& journal) {
    const auto request = find_pending_approval_request(journal);
    // The pointer refers to the local `request` and is good only for the length of this call.
    return compute_surface_revision(panel_revision_tokens(context, journal), request ? &*request : nullptr);
}

std::expected<OrderingToken, ValidationError> compute_surface_revision(const ResidentDispatchContext& context) {
    return compute_surface_revision(context, read_panel_journal(context.runtime));
}
