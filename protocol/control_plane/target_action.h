#pragma once
// Target actions: prepare an invocation of one of the target actions the
// panel offers, inspect it, or execute it.  The request is only read, in
// full, before the operation is refused as unsupported; the actions on offer
// and the state of an invocation are only written.

#include <optional>
#include <string>
#include <variant>

#include "protocol/codec/codec.h"
#include "protocol/common/validated_text.h"

struct ProtocolTargetActionRequestPrepare {
    Identifier invocation_id;
    Identifier action_id;
    // Held as the text it came as and never parsed here: whatever handles
    // it one day must read it as untrusted input.
    std::string arguments_json;
    friend bool operator==(const ProtocolTargetActionRequestPrepare&,
                           const ProtocolTargetActionRequestPrepare&) = default;
};
struct ProtocolTargetActionRequestInspect {
    Identifier invocation_id;
    friend bool operator==(const ProtocolTargetActionRequestInspect&,
                           const ProtocolTargetActionRequestInspect&) = default;
};
struct ProtocolTargetActionRequestExecute {
    Identifier invocation_id;
    friend bool operator==(const ProtocolTargetActionRequestExecute&,
                           const ProtocolTargetActionRequestExecute&) = default;
};
// The body of `target_action`, internally tagged by "op"; every variant
// refuses keys it does not declare.
struct ProtocolTargetActionRequest {
    using Prepare = ProtocolTargetActionRequestPrepare;
    using Inspect = ProtocolTargetActionRequestInspect;
    using Execute = ProtocolTargetActionRequestExecute;
    std::variant<Prepare, Inspect, Execute> value;
    friend bool operator==(const ProtocolTargetActionRequest&, const ProtocolTargetActionRequest&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolTargetActionRequest);
};

// `arguments_json` is JSON carried as text, written exactly as held.
struct ProtocolAvailableTargetAction {
    Identifier action_id;
    std::string arguments_json;
    std::string label;
    friend bool operator==(const ProtocolAvailableTargetAction&, const ProtocolAvailableTargetAction&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolAvailableTargetAction);
};

// `state` is free text, not a vocabulary.
struct ProtocolTargetActionStatus {
    Identifier invocation_id;
    std::string state;
    std::optional<std::string> reason;  // null when absent
    friend bool operator==(const ProtocolTargetActionStatus&, const ProtocolTargetActionStatus&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolTargetActionStatus);
};
