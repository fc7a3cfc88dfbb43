#pragma once
// Which approval request of the panel's journal is pending, whether it still
// applies to the surface being built (and so marks the surface's revision),
// and how it is shown; and the panel's control-authority buttons.  Every
// reader takes the build's one `PanelJournal` (see panel_journal.h); the
// overloads without one read a fresh copy of the runtime's journal.
//
// Equality of `PanelControlApprovalContext` is its own defaulted operator
// (runtime/resident/approval_grants.h): the revision, then the control field
// by field, its value by variant and then by field.

#include <cstddef>
#include <expected>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "protocol/common/validated_text.h"
#include "protocol/envelope/panel_control_approvals.h"
#include "protocol/envelope/panel_controls.h"
#include "protocol/envelope/runtime_vocabularies.h"
#include "runtime/protocol_dispatch/panel/panel_journal.h"
#include "runtime/resident/approval_grants.h"

struct ResidentDispatchContext;

// The newest approval request of the journal, read and still standing.  Its
// members but `ordering_token` are read from the request record's payload
// under their own names ("kind" and any other member are passed over): a
// grant key that is there must hold a grant that reads, while a control
// context that does not read is only left out.
struct PendingPanelApprovalRequest {
    Identifier approval_request_id;
    OrderingToken base_surface_revision;
    Identifier control_id;
    Identifier submission_idempotency_key;
    std::string headline;
    std::string consequence;
    std::string approve_label;
    std::string cancel_label;
    // Of the journal record that made the request.
    OrderingToken ordering_token;
    std::optional<ObservationGrantBinding> observation_grant;
    std::optional<TargetActionGrantBinding> target_action_grant;
    std::optional<PanelControlApprovalContext> panel_control_context;
    friend bool operator==(const PendingPanelApprovalRequest&, const PendingPanelApprovalRequest&) = default;
    PLORIMETH_CODEC_TYPE(PendingPanelApprovalRequest);
};

// The presentation catalog key of the "approve until disconnect" label, and
// the label used when the catalog has none.
inline constexpr std::string_view approve_until_disconnect_catalog_key =
    "observation-assistant-approve-until-disconnect";
inline constexpr std::string_view default_approve_until_disconnect_label = "Approve until Disconnect";

// Only the newest request record counts; it is pending unless a cancellation
// anywhere in the journal names it, a grant it carries does not read, names
// an authority epoch that is no longer current, or has been approved since,
// or one of its texts is missing or blank where an identifier or token is
// needed.
std::optional<PendingPanelApprovalRequest> find_pending_approval_request(const PanelJournal& journal);
std::optional<PendingPanelApprovalRequest> find_pending_approval_request(const ResidentDispatchContext& context);

// True when a "panel_control_approval_issued" record later in the journal
// than the request (the record at `request_index`) names the request's
// "control_id".  An approval issued before the request answered an earlier
// request and must not hide this one.
bool approval_issued_for_control(const PanelJournal& journal, std::size_t request_index,
                                 const codec::JsonObject& request_payload);

// The pending request as the surface shows it, under the surface's own id and
// revision; none when there is no pending request or it is not to be shown
// under `authority` with these controls.  A surface build passes in the
// pending request and the revision token without the observation consumer
// (`PanelRevisionTokens`) that it worked out once for its surface revision;
// the other forms work them out from the journal.
std::optional<ProtocolPanelControlApprovalRequest> build_approval_request_view(
    const ResidentDispatchContext& context, std::optional<PendingPanelApprovalRequest> request,
    const std::string& approval_context_revision, const Identifier& surface_id, const OrderingToken& surface_revision,
    ProtocolControlAuthority authority, std::span<const ProtocolPanelControl> controls);
std::optional<ProtocolPanelControlApprovalRequest> build_approval_request_view(
    const ResidentDispatchContext& context, const PanelJournal& journal, const Identifier& surface_id,
    const OrderingToken& surface_revision, ProtocolControlAuthority authority,
    std::span<const ProtocolPanelControl> controls);
std::optional<ProtocolPanelControlApprovalRequest> build_approval_request_view(
    const ResidentDispatchContext& context, const Identifier& surface_id, const OrderingToken& surface_revision,
    ProtocolControlAuthority authority, std::span<const ProtocolPanelControl> controls);

// The context an approval of `control` is asked under: the panel revision
// token without the observation consumer, and a copy of the control.
PanelControlApprovalContext build_control_approval_context(const ResidentDispatchContext& context,
                                                           const PanelJournal& journal,
                                                           const ProtocolPanelControl& control);
PanelControlApprovalContext build_control_approval_context(const ResidentDispatchContext& context,
                                                           const ProtocolPanelControl& control);

// The token with the observation consumer, followed by "-approval-request-"
// and the request record's ordering token while a pending approval request
// still applies to this surface.  A surface build works out its tokens and
// its pending request (null for none) once and passes them in.
std::expected<OrderingToken, ValidationError> compute_surface_revision(const PanelRevisionTokens& tokens,
                                                                       const PendingPanelApprovalRequest* request);
std::expected<OrderingToken, ValidationError> compute_surface_revision(const ResidentDispatchContext& context,
                                                                       const PanelJournal& journal);
std::expected<OrderingToken, ValidationError> compute_surface_revision(const ResidentDispatchContext& context);

// Direct control: the handoff button; assistant: surrender, then takeover.
std::expected<std::vector<ProtocolPanelControl>, ValidationError> control_authority_actions(
    ProtocolControlAuthority authority);
