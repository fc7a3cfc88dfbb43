#include "protocol/envelope/panel_control_approvals.h"

#include "protocol/codec/declare.h"

PLORIMETH_RECORD(ProtocolRequestPanelControlApproval, required("surface_id", &T::surface_id),
                 required("surface_revision", &T::surface_revision), required("control_id", &T::control_id),
                 required("submission_idempotency_key", &T::submission_idempotency_key));

PLORIMETH_RECORD(ProtocolPanelControlApprovalRequest, required("approval_request_id", &T::approval_request_id),
                 required("surface_id", &T::surface_id), required("surface_revision", &T::surface_revision),
                 required("control_id", &T::control_id), required("submission_kind", &T::submission_kind),
                 required("submission_idempotency_key", &T::submission_idempotency_key),
                 required("headline", &T::headline), required("consequence", &T::consequence),
                 required("approve_label", &T::approve_label), required("cancel_label", &T::cancel_label),
                 optional("approve_until_disconnect_label", &T::approve_until_disconnect_label,
                          WriteRule::omit_absent));

// A short array leaves the scope none and then fails on the triple, and may
// end before the request identifier.
PLORIMETH_RECORD(ProtocolIssuePanelControlApproval, defaulted("observation_scope", &T::observation_scope),
                 required("surface_id", &T::surface_id), required("surface_revision", &T::surface_revision),
                 required("control_id", &T::control_id), defaulted("approval_request_id", &T::approval_request_id));

PLORIMETH_RECORD(ProtocolPanelControlApproval, required("approval_id", &T::approval_id),
                 required("surface_id", &T::surface_id), required("surface_revision", &T::surface_revision),
                 required("control_id", &T::control_id));

PLORIMETH_RECORD(ProtocolCancelPanelControlApprovalRequest, required("approval_request_id", &T::approval_request_id),
                 required("surface_id", &T::surface_id), required("surface_revision", &T::surface_revision),
                 required("control_id", &T::control_id));

PLORIMETH_STRICT_RECORD(ProtocolReadObservationApprovalStatus,
                        required("approval_request_id", &T::approval_request_id));

PLORIMETH_RECORD(ProtocolIssuePanelControlDelegation, required("surface_id", &T::surface_id),
                 required("surface_revision", &T::surface_revision), required("control_id", &T::control_id));

PLORIMETH_RECORD(ProtocolPanelControlDelegation, required("delegation_id", &T::delegation_id),
                 required("surface_id", &T::surface_id), required("surface_revision", &T::surface_revision),
                 required("control_id", &T::control_id));
