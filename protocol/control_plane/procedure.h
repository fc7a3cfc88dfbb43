#pragma once
// The procedure control plane: requests that inspect, start, act on, stop
// or run a procedure operation, the effects a procedure reports, and the
// file reference both carry.  Requests and effects are only read, in full,
// before the operation is refused as unsupported; the artifact and the run
// target are also written by the answers that embed them.
//
// Every record and variant refuses keys it does not declare.  A path, a
// capability or an input text is held as it came and never opened or run:
// whatever handles one some day must confine it first.

#include <cstdint>
#include <optional>
#include <string>
#include <variant>

#include "protocol/codec/codec.h"
#include "protocol/common/validated_text.h"

struct ProtocolProcedureArtifact {
    Identifier artifact_id;
    std::string label;
    std::string path;
    std::string sha256;  // as the sender states it; neither form nor length is tested
    std::string media_type;
    friend bool operator==(const ProtocolProcedureArtifact&, const ProtocolProcedureArtifact&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolProcedureArtifact);
};

struct ProtocolProcedureRunTargetNew {
    friend bool operator==(const ProtocolProcedureRunTargetNew&, const ProtocolProcedureRunTargetNew&) = default;
};
struct ProtocolProcedureRunTargetAction {
    Identifier operation_id;
    std::uint64_t expected_revision = 0;
    Identifier action_id;
    friend bool operator==(const ProtocolProcedureRunTargetAction&, const ProtocolProcedureRunTargetAction&) = default;
};
// Internally tagged by "kind".
struct ProtocolProcedureRunTarget {
    using New = ProtocolProcedureRunTargetNew;
    using Action = ProtocolProcedureRunTargetAction;
    std::variant<New, Action> value;
    friend bool operator==(const ProtocolProcedureRunTarget&, const ProtocolProcedureRunTarget&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolProcedureRunTarget);
};

struct ProtocolProcedureAct {
    Identifier operation_id;
    std::uint64_t expected_revision = 0;
    Identifier invocation_id;
    Identifier action_id;
    std::optional<ProtocolProcedureArtifact> artifact;  // its array element must be there, null allowed
    std::optional<std::string> input_text;              // the array form may end before it
    friend bool operator==(const ProtocolProcedureAct&, const ProtocolProcedureAct&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolProcedureAct);
};

struct ProtocolProcedureRequestInspect {
    friend bool operator==(const ProtocolProcedureRequestInspect&, const ProtocolProcedureRequestInspect&) = default;
};
struct ProtocolProcedureRequestRun {
    Identifier invocation_id;
    ProtocolProcedureRunTarget target;
    friend bool operator==(const ProtocolProcedureRequestRun&, const ProtocolProcedureRequestRun&) = default;
};
struct ProtocolProcedureRequestStart {
    Identifier operation_id;
    Identifier invocation_id;
    friend bool operator==(const ProtocolProcedureRequestStart&, const ProtocolProcedureRequestStart&) = default;
};
struct ProtocolProcedureRequestAct {
    ProtocolProcedureAct request;
    friend bool operator==(const ProtocolProcedureRequestAct&, const ProtocolProcedureRequestAct&) = default;
};
struct ProtocolProcedureRequestStop {
    Identifier operation_id;
    std::uint64_t expected_revision = 0;
    Identifier invocation_id;
    std::string reason;  // the empty text included
    friend bool operator==(const ProtocolProcedureRequestStop&, const ProtocolProcedureRequestStop&) = default;
};
// The body of `procedure`, internally tagged by "op".
struct ProtocolProcedureRequest {
    using Inspect = ProtocolProcedureRequestInspect;
    using Run = ProtocolProcedureRequestRun;
    using Start = ProtocolProcedureRequestStart;
    using Act = ProtocolProcedureRequestAct;
    using Stop = ProtocolProcedureRequestStop;
    std::variant<Inspect, Run, Start, Act, Stop> value;
    friend bool operator==(const ProtocolProcedureRequest&, const ProtocolProcedureRequest&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolProcedureRequest);
};

// The body of `procedure_effect`.
struct ProtocolProcedureEffect {
    Identifier operation_id;
    Identifier invocation_id;
    Identifier effect_id;
    std::string capability;  // not tested
    Identifier method;
    ProtocolProcedureArtifact input;
    friend bool operator==(const ProtocolProcedureEffect&, const ProtocolProcedureEffect&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolProcedureEffect);
};
