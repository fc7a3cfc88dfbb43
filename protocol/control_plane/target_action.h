#pragma once
// Target actions: prepare an invocation of one of the target actions the
// panel offers, inspect it, or execute it.  Only read, in full, before the
// operation is refused as unsupported.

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
