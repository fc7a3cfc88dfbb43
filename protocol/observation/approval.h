#pragma once
// Observation approvals: what an approval is asked for (one adapter action
// or one terminal input), how long an approval issued through a panel
// control lasts, and where an approval request stands.  Requests that carry
// a target or a scope are read in full before the operation is refused as
// unsupported, so a malformed body is reported as such.

#include <cstdint>
#include <optional>
#include <string>
#include <variant>

#include "protocol/codec/codec.h"
#include "protocol/common/validated_text.h"
#include "protocol/observation/adapter_action.h"

PLORIMETH_ENUM(ProtocolObservationApprovalScope, once, until_disconnect);

// Only ever written: nothing in this program decides an approval.
PLORIMETH_ENUM(ProtocolObservationApprovalState, pending, issued, canceled, consumed, invalidated, not_found);

struct ProtocolObservationApprovalTargetAdapterAction {
    Identifier adapter_session_id;
    Identifier action_id;
    ProtocolObservationAdapterActionPayload payload;
    friend bool operator==(const ProtocolObservationApprovalTargetAdapterAction&,
                           const ProtocolObservationApprovalTargetAdapterAction&) = default;
};
struct ProtocolObservationApprovalTargetTerminalInput {
    Identifier adapter_session_id;
    Identifier terminal_id;
    std::uint64_t interaction_generation = 0;
    std::uint64_t input_sequence = 0;
    std::string text;  // the empty text included
    friend bool operator==(const ProtocolObservationApprovalTargetTerminalInput&,
                           const ProtocolObservationApprovalTargetTerminalInput&) = default;
};
// Internally tagged by "kind".  Unlike the payload it may carry, neither
// variant takes a key it does not declare: an approval covers exactly what
// it names, so an unknown member is refused rather than silently dropped.
struct ProtocolObservationApprovalTarget {
    using AdapterAction = ProtocolObservationApprovalTargetAdapterAction;
    using TerminalInput = ProtocolObservationApprovalTargetTerminalInput;
    std::variant<AdapterAction, TerminalInput> value;
    friend bool operator==(const ProtocolObservationApprovalTarget&,
                           const ProtocolObservationApprovalTarget&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolObservationApprovalTarget);
};

// The body of the answer kind `observation_approval_status`; every member is
// always written, an absent target or reason as null.
struct ProtocolObservationApprovalStatus {
    std::string approval_request_id;
    std::optional<ProtocolObservationApprovalTarget> target;
    ProtocolObservationApprovalState state = ProtocolObservationApprovalState::pending;
    bool usable = false;
    std::optional<std::string> reason;
    friend bool operator==(const ProtocolObservationApprovalStatus&,
                           const ProtocolObservationApprovalStatus&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolObservationApprovalStatus);
};
