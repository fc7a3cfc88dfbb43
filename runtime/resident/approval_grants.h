#pragma once
// What a stored panel-control approval request binds: the observation or
// target-action grant that issuing the approval would authorise, and the
// panel control the request was raised for.  These records live in the
// resident runtime's journal only; they are read back from the request's
// parsed payload and never written on the wire.

#include <cstdint>
#include <optional>
#include <string>

#include "protocol/codec/codec.h"
#include "protocol/common/validated_text.h"
#include "protocol/envelope/panel_controls.h"
#include "protocol/envelope/runtime_vocabularies.h"
#include "protocol/observation/adapter_action.h"
#include "protocol/observation/approval.h"

// An observation approval bound to the session, the interaction generation
// and the authority epoch it was asked under; a later epoch or generation
// makes it stale.
struct ObservationGrantBinding {
    Identifier adapter_session_id;
    std::uint64_t interaction_generation = 0;
    Identifier runtime_session_id;
    OrderingToken authority_epoch;
    std::string policy_revision;  // any text, the empty text included
    ProtocolObservationApprovalTarget target;
    ProtocolObservationAdapterHardwareConfirmationAcknowledgment confirmation;
    friend bool operator==(const ObservationGrantBinding&, const ObservationGrantBinding&) = default;
    PLORIMETH_CODEC_TYPE(ObservationGrantBinding);
};

// A target-action approval.  `requester_role` is the role the stored request
// states for itself; nothing here can check it against the session that
// asked, so whatever attaches live requesters must do that before the role
// decides anything.  `arguments_json` is held as text, never parsed here.
struct TargetActionGrantBinding {
    ClientRole requester_role = ClientRole::observer;
    Identifier runtime_session_id;
    OrderingToken authority_epoch;
    Identifier invocation_id;
    Identifier action_id;
    std::string arguments_json;
    std::string fingerprint;
    friend bool operator==(const TargetActionGrantBinding&, const TargetActionGrantBinding&) = default;
    PLORIMETH_CODEC_TYPE(TargetActionGrantBinding);
};

// The control a panel-control approval was asked for, and the panel revision
// it was asked at (any text: it is compared, never parsed).
struct PanelControlApprovalContext {
    std::string revision;
    ProtocolPanelControl control;
    friend bool operator==(const PanelControlApprovalContext&, const PanelControlApprovalContext&) = default;
    PLORIMETH_CODEC_TYPE(PanelControlApprovalContext);
};

// The typed members of a stored approval request.
struct StoredPanelControlApprovalRequest {
    std::optional<ObservationGrantBinding> observation_grant;
    std::optional<TargetActionGrantBinding> target_action_grant;
    std::optional<PanelControlApprovalContext> panel_control_context;
    friend bool operator==(const StoredPanelControlApprovalRequest&,
                           const StoredPanelControlApprovalRequest&) = default;
};

// Reads the members of a stored approval request's payload (the parsed
// object).  A grant that is present but does not read drops the whole
// request: an approval must never authorise something other than what was
// asked.  A context that is missing or does not read leaves the request
// without one; the request itself stands.  A payload that is not an object
// is dropped.
std::optional<StoredPanelControlApprovalRequest> read_panel_control_approval_request(codec::JsonValue payload);
