#pragma once
// Approvals and delegations of panel controls.  Every record names its
// control by the triple surface, surface revision and control, in that
// order.  The requests are only read; the issued approval and delegation
// are read (inside a control event) and written (as answers); the pending
// approval request is only written.

#include <optional>
#include <string>

#include "protocol/codec/codec.h"
#include "protocol/common/validated_text.h"
#include "protocol/observation/approval.h"

// What an approval will be used for.
PLORIMETH_ENUM(ProtocolPanelApprovalSubmissionKind, panel_control, observation_grant, target_action_grant);

struct ProtocolRequestPanelControlApproval {
    Identifier surface_id;
    OrderingToken surface_revision;
    Identifier control_id;
    Identifier submission_idempotency_key;
    friend bool operator==(const ProtocolRequestPanelControlApproval&,
                           const ProtocolRequestPanelControlApproval&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolRequestPanelControlApproval);
};

// The texts a client shows when it asks the user.
struct ProtocolPanelControlApprovalRequest {
    Identifier approval_request_id;
    Identifier surface_id;
    OrderingToken surface_revision;
    Identifier control_id;
    ProtocolPanelApprovalSubmissionKind submission_kind = ProtocolPanelApprovalSubmissionKind::panel_control;
    Identifier submission_idempotency_key;
    std::string headline;
    std::string consequence;
    std::string approve_label;
    std::string cancel_label;
    std::optional<std::string> approve_until_disconnect_label;  // only where it is offered
    friend bool operator==(const ProtocolPanelControlApprovalRequest&,
                           const ProtocolPanelControlApprovalRequest&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolPanelControlApprovalRequest);
};

// The optional scope stands first, so an array form always holds a first
// element for it (null for none) before the triple.
struct ProtocolIssuePanelControlApproval {
    std::optional<ProtocolObservationApprovalScope> observation_scope;
    Identifier surface_id;
    OrderingToken surface_revision;
    Identifier control_id;
    std::optional<Identifier> approval_request_id;
    friend bool operator==(const ProtocolIssuePanelControlApproval&,
                           const ProtocolIssuePanelControlApproval&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolIssuePanelControlApproval);
};

struct ProtocolPanelControlApproval {
    Identifier approval_id;
    Identifier surface_id;
    OrderingToken surface_revision;
    Identifier control_id;
    friend bool operator==(const ProtocolPanelControlApproval&, const ProtocolPanelControlApproval&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolPanelControlApproval);
};

struct ProtocolCancelPanelControlApprovalRequest {
    Identifier approval_request_id;
    Identifier surface_id;
    OrderingToken surface_revision;
    Identifier control_id;
    friend bool operator==(const ProtocolCancelPanelControlApprovalRequest&,
                           const ProtocolCancelPanelControlApprovalRequest&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolCancelPanelControlApprovalRequest);
};

// Refuses every key but its one.
struct ProtocolReadObservationApprovalStatus {
    Identifier approval_request_id;
    friend bool operator==(const ProtocolReadObservationApprovalStatus&,
                           const ProtocolReadObservationApprovalStatus&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolReadObservationApprovalStatus);
};

struct ProtocolIssuePanelControlDelegation {
    Identifier surface_id;
    OrderingToken surface_revision;
    Identifier control_id;
    friend bool operator==(const ProtocolIssuePanelControlDelegation&,
                           const ProtocolIssuePanelControlDelegation&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolIssuePanelControlDelegation);
};

struct ProtocolPanelControlDelegation {
    Identifier delegation_id;
    Identifier surface_id;
    OrderingToken surface_revision;
    Identifier control_id;
    friend bool operator==(const ProtocolPanelControlDelegation&, const ProtocolPanelControlDelegation&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolPanelControlDelegation);
};
