#include "protocol/control_plane/debug.h"

#include "protocol/codec/declare.h"

// Every variant refuses keys it does not declare; a variant without keys
// takes only the tag.

PLORIMETH_STRICT_VARIANT_RECORD(ProtocolDebugSavedQuery::Summary);
PLORIMETH_STRICT_VARIANT_RECORD(ProtocolDebugSavedQuery::Events, required("after_sequence", &T::after_sequence),
                                required("limit", &T::limit));
PLORIMETH_STRICT_VARIANT_RECORD(ProtocolDebugSavedQuery::Capture, required("index", &T::index));
PLORIMETH_UNION(ProtocolDebugSavedQuery, "kind", fields_variant("summary", "Summary"),
                fields_variant("events", "Events"), fields_variant("capture", "Capture"));

PLORIMETH_STRICT_VARIANT_RECORD(ProtocolDebugQuery::Stack, required("max_frames", &T::max_frames));
PLORIMETH_STRICT_VARIANT_RECORD(ProtocolDebugQuery::Value, required("expression", &T::expression));
PLORIMETH_STRICT_VARIANT_RECORD(ProtocolDebugQuery::Registers, required("numbers", &T::numbers));
PLORIMETH_STRICT_VARIANT_RECORD(ProtocolDebugQuery::Memory, required("address", &T::address),
                                required("bytes", &T::bytes));
PLORIMETH_STRICT_VARIANT_RECORD(ProtocolDebugQuery::Diagnostic, required("name", &T::name),
                                required("arguments", &T::arguments));
PLORIMETH_UNION(ProtocolDebugQuery, "kind", fields_variant("stack", "Stack"), fields_variant("value", "Value"),
                fields_variant("registers", "Registers"), fields_variant("memory", "Memory"),
                fields_variant("diagnostic", "Diagnostic"));

PLORIMETH_STRICT_VARIANT_RECORD(ProtocolDebugControl::Halt);
PLORIMETH_STRICT_VARIANT_RECORD(ProtocolDebugControl::Continue);
PLORIMETH_STRICT_VARIANT_RECORD(ProtocolDebugControl::Step);
PLORIMETH_STRICT_VARIANT_RECORD(ProtocolDebugControl::Next);
PLORIMETH_STRICT_VARIANT_RECORD(ProtocolDebugControl::StepInstruction);
PLORIMETH_STRICT_VARIANT_RECORD(ProtocolDebugControl::ResetHalt);
PLORIMETH_STRICT_VARIANT_RECORD(ProtocolDebugControl::SetValue, required("expression", &T::expression),
                                required("value", &T::value));
PLORIMETH_UNION(ProtocolDebugControl, "kind", fields_variant("halt", "Halt"), fields_variant("continue", "Continue"),
                fields_variant("step", "Step"), fields_variant("next", "Next"),
                fields_variant("step_instruction", "StepInstruction"), fields_variant("reset_halt", "ResetHalt"),
                fields_variant("set_value", "SetValue"));

PLORIMETH_STRICT_VARIANT_RECORD(ProtocolDebugTrap::Breakpoint, required("location", &T::location),
                                required("hardware", &T::hardware), optional("condition", &T::condition));
PLORIMETH_STRICT_VARIANT_RECORD(ProtocolDebugTrap::Watchpoint, required("expression", &T::expression),
                                optional("condition", &T::condition));
PLORIMETH_STRICT_VARIANT_RECORD(ProtocolDebugTrap::Remove, required("trap_id", &T::trap_id));
PLORIMETH_UNION(ProtocolDebugTrap, "kind", fields_variant("breakpoint", "Breakpoint"),
                fields_variant("watchpoint", "Watchpoint"), fields_variant("remove", "Remove"));

PLORIMETH_STRICT_VARIANT_RECORD(ProtocolDebugRequest::Capabilities);
PLORIMETH_STRICT_VARIANT_RECORD(ProtocolDebugRequest::Saved, required("session_id", &T::session_id),
                                required("operation_id", &T::operation_id), required("queries", &T::queries));
PLORIMETH_STRICT_VARIANT_RECORD(ProtocolDebugRequest::Attach, required("session_id", &T::session_id),
                                required("adapter_id", &T::adapter_id), required("options", &T::options));
PLORIMETH_STRICT_VARIANT_RECORD(ProtocolDebugRequest::OpenArtifact, required("session_id", &T::session_id),
                                required("adapter_id", &T::adapter_id), required("options", &T::options));
PLORIMETH_STRICT_VARIANT_RECORD(ProtocolDebugRequest::Inspect, required("session_id", &T::session_id),
                                required("queries", &T::queries));
PLORIMETH_STRICT_VARIANT_RECORD(ProtocolDebugRequest::Control, required("session_id", &T::session_id),
                                required("action", &T::action));
PLORIMETH_STRICT_VARIANT_RECORD(ProtocolDebugRequest::Trap, required("session_id", &T::session_id),
                                required("action", &T::action));
PLORIMETH_STRICT_VARIANT_RECORD(ProtocolDebugRequest::RunUntilStop, required("session_id", &T::session_id),
                                required("timeout_ms", &T::timeout_ms), required("capture", &T::capture));
PLORIMETH_STRICT_VARIANT_RECORD(ProtocolDebugRequest::Status, required("session_id", &T::session_id));
PLORIMETH_STRICT_VARIANT_RECORD(ProtocolDebugRequest::Cancel, required("session_id", &T::session_id));
PLORIMETH_STRICT_VARIANT_RECORD(ProtocolDebugRequest::Detach, required("session_id", &T::session_id));
PLORIMETH_UNION(ProtocolDebugRequest, "op", fields_variant("capabilities", "Capabilities"),
                fields_variant("saved", "Saved"), fields_variant("attach", "Attach"),
                fields_variant("open_artifact", "OpenArtifact"), fields_variant("inspect", "Inspect"),
                fields_variant("control", "Control"), fields_variant("trap", "Trap"),
                fields_variant("run_until_stop", "RunUntilStop"), fields_variant("status", "Status"),
                fields_variant("cancel", "Cancel"), fields_variant("detach", "Detach"));
