#pragma once
// Debug requests: what a debug session is asked to do (attach, inspect,
// drive execution, set or remove traps, read back a saved operation).  They
// are read in full before the operation is refused as unsupported; nothing
// here is ever written.
//
// Expressions, addresses, locations and option objects are held exactly as
// they came and never evaluated: whatever handles them one day must treat
// them as untrusted input.

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "protocol/codec/codec.h"
#include "protocol/common/validated_text.h"
#include "protocol/control_plane/json_object_text.h"

// ---- What to read back from a saved debug operation ("kind")

struct ProtocolDebugSavedQuerySummary {
    friend bool operator==(const ProtocolDebugSavedQuerySummary&, const ProtocolDebugSavedQuerySummary&) = default;
};
struct ProtocolDebugSavedQueryEvents {
    std::uint64_t after_sequence = 0;
    std::uint32_t limit = 0;
    friend bool operator==(const ProtocolDebugSavedQueryEvents&, const ProtocolDebugSavedQueryEvents&) = default;
};
struct ProtocolDebugSavedQueryCapture {
    std::uint32_t index = 0;
    friend bool operator==(const ProtocolDebugSavedQueryCapture&, const ProtocolDebugSavedQueryCapture&) = default;
};
struct ProtocolDebugSavedQuery {
    using Summary = ProtocolDebugSavedQuerySummary;
    using Events = ProtocolDebugSavedQueryEvents;
    using Capture = ProtocolDebugSavedQueryCapture;
    std::variant<Summary, Events, Capture> value;
    friend bool operator==(const ProtocolDebugSavedQuery&, const ProtocolDebugSavedQuery&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolDebugSavedQuery);
};

// ---- What to inspect ("kind")

struct ProtocolDebugQueryStack {
    std::uint32_t max_frames = 0;
    friend bool operator==(const ProtocolDebugQueryStack&, const ProtocolDebugQueryStack&) = default;
};
struct ProtocolDebugQueryValue {
    std::string expression;
    friend bool operator==(const ProtocolDebugQueryValue&, const ProtocolDebugQueryValue&) = default;
};
struct ProtocolDebugQueryRegisters {
    std::vector<std::uint32_t> numbers;  // may be empty
    friend bool operator==(const ProtocolDebugQueryRegisters&, const ProtocolDebugQueryRegisters&) = default;
};
struct ProtocolDebugQueryMemory {
    std::string address;  // as text, the empty text included
    std::uint32_t bytes = 0;
    friend bool operator==(const ProtocolDebugQueryMemory&, const ProtocolDebugQueryMemory&) = default;
};
struct ProtocolDebugQueryDiagnostic {
    std::string name;
    JsonObjectText arguments;
    friend bool operator==(const ProtocolDebugQueryDiagnostic&, const ProtocolDebugQueryDiagnostic&) = default;
};
struct ProtocolDebugQuery {
    using Stack = ProtocolDebugQueryStack;
    using Value = ProtocolDebugQueryValue;
    using Registers = ProtocolDebugQueryRegisters;
    using Memory = ProtocolDebugQueryMemory;
    using Diagnostic = ProtocolDebugQueryDiagnostic;
    std::variant<Stack, Value, Registers, Memory, Diagnostic> value;
    friend bool operator==(const ProtocolDebugQuery&, const ProtocolDebugQuery&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolDebugQuery);
};

// ---- How to drive execution ("kind")

#define PLORIMETH_DEBUG_EMPTY_VARIANT(X)                      \
    struct X {                                                \
        friend bool operator==(const X&, const X&) = default; \
    }
PLORIMETH_DEBUG_EMPTY_VARIANT(ProtocolDebugControlHalt);
PLORIMETH_DEBUG_EMPTY_VARIANT(ProtocolDebugControlContinue);
PLORIMETH_DEBUG_EMPTY_VARIANT(ProtocolDebugControlStep);
PLORIMETH_DEBUG_EMPTY_VARIANT(ProtocolDebugControlNext);
PLORIMETH_DEBUG_EMPTY_VARIANT(ProtocolDebugControlStepInstruction);
PLORIMETH_DEBUG_EMPTY_VARIANT(ProtocolDebugControlResetHalt);
PLORIMETH_DEBUG_EMPTY_VARIANT(ProtocolDebugRequestCapabilities);
#undef PLORIMETH_DEBUG_EMPTY_VARIANT
struct ProtocolDebugControlSetValue {
    std::string expression;
    std::string value;
    friend bool operator==(const ProtocolDebugControlSetValue&, const ProtocolDebugControlSetValue&) = default;
};
struct ProtocolDebugControl {
    using Halt = ProtocolDebugControlHalt;
    using Continue = ProtocolDebugControlContinue;
    using Step = ProtocolDebugControlStep;
    using Next = ProtocolDebugControlNext;
    using StepInstruction = ProtocolDebugControlStepInstruction;
    using ResetHalt = ProtocolDebugControlResetHalt;
    using SetValue = ProtocolDebugControlSetValue;
    std::variant<Halt, Continue, Step, Next, StepInstruction, ResetHalt, SetValue> value;
    friend bool operator==(const ProtocolDebugControl&, const ProtocolDebugControl&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolDebugControl);
};

// ---- Which trap to set or remove ("kind")

struct ProtocolDebugTrapBreakpoint {
    std::string location;
    bool hardware = false;
    std::optional<std::string> condition;
    friend bool operator==(const ProtocolDebugTrapBreakpoint&, const ProtocolDebugTrapBreakpoint&) = default;
};
struct ProtocolDebugTrapWatchpoint {
    std::string expression;
    std::optional<std::string> condition;
    friend bool operator==(const ProtocolDebugTrapWatchpoint&, const ProtocolDebugTrapWatchpoint&) = default;
};
struct ProtocolDebugTrapRemove {
    std::string trap_id;
    friend bool operator==(const ProtocolDebugTrapRemove&, const ProtocolDebugTrapRemove&) = default;
};
struct ProtocolDebugTrap {
    using Breakpoint = ProtocolDebugTrapBreakpoint;
    using Watchpoint = ProtocolDebugTrapWatchpoint;
    using Remove = ProtocolDebugTrapRemove;
    std::variant<Breakpoint, Watchpoint, Remove> value;
    friend bool operator==(const ProtocolDebugTrap&, const ProtocolDebugTrap&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolDebugTrap);
};

// ---- The body of `debug` ("op")

struct ProtocolDebugRequestSaved {
    Identifier session_id;
    Identifier operation_id;
    std::vector<ProtocolDebugSavedQuery> queries;  // may be empty
    friend bool operator==(const ProtocolDebugRequestSaved&, const ProtocolDebugRequestSaved&) = default;
};
struct ProtocolDebugRequestAttach {
    Identifier session_id;
    Identifier adapter_id;
    JsonObjectText options;
    friend bool operator==(const ProtocolDebugRequestAttach&, const ProtocolDebugRequestAttach&) = default;
};
struct ProtocolDebugRequestOpenArtifact {
    Identifier session_id;
    Identifier adapter_id;
    JsonObjectText options;
    friend bool operator==(const ProtocolDebugRequestOpenArtifact&, const ProtocolDebugRequestOpenArtifact&) = default;
};
struct ProtocolDebugRequestInspect {
    Identifier session_id;
    std::vector<ProtocolDebugQuery> queries;  // may be empty
    friend bool operator==(const ProtocolDebugRequestInspect&, const ProtocolDebugRequestInspect&) = default;
};
struct ProtocolDebugRequestControl {
    Identifier session_id;
    ProtocolDebugControl action;
    friend bool operator==(const ProtocolDebugRequestControl&, const ProtocolDebugRequestControl&) = default;
};
struct ProtocolDebugRequestTrap {
    Identifier session_id;
    ProtocolDebugTrap action;
    friend bool operator==(const ProtocolDebugRequestTrap&, const ProtocolDebugRequestTrap&) = default;
};
struct ProtocolDebugRequestRunUntilStop {
    Identifier session_id;
    std::uint32_t timeout_ms = 0;
    std::vector<ProtocolDebugQuery> capture;  // may be empty
    friend bool operator==(const ProtocolDebugRequestRunUntilStop&, const ProtocolDebugRequestRunUntilStop&) = default;
};
struct ProtocolDebugRequestStatus {
    Identifier session_id;
    friend bool operator==(const ProtocolDebugRequestStatus&, const ProtocolDebugRequestStatus&) = default;
};
struct ProtocolDebugRequestCancel {
    Identifier session_id;
    friend bool operator==(const ProtocolDebugRequestCancel&, const ProtocolDebugRequestCancel&) = default;
};
struct ProtocolDebugRequestDetach {
    Identifier session_id;
    friend bool operator==(const ProtocolDebugRequestDetach&, const ProtocolDebugRequestDetach&) = default;
};

struct ProtocolDebugRequest {
    using Capabilities = ProtocolDebugRequestCapabilities;
    using Saved = ProtocolDebugRequestSaved;
    using Attach = ProtocolDebugRequestAttach;
    using OpenArtifact = ProtocolDebugRequestOpenArtifact;
    using Inspect = ProtocolDebugRequestInspect;
    using Control = ProtocolDebugRequestControl;
    using Trap = ProtocolDebugRequestTrap;
    using RunUntilStop = ProtocolDebugRequestRunUntilStop;
    using Status = ProtocolDebugRequestStatus;
    using Cancel = ProtocolDebugRequestCancel;
    using Detach = ProtocolDebugRequestDetach;
    std::variant<Capabilities, Saved, Attach, OpenArtifact, Inspect, Control, Trap, RunUntilStop, Status, Cancel,
                 Detach>
        value;
    friend bool operator==(const ProtocolDebugRequest&, const ProtocolDebugRequest&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolDebugRequest);
};
