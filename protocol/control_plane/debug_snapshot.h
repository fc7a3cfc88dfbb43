#pragma once
// The state of a debug session and of its last operation, as the answer
// kind "debug" carries it.  Only written.  Several members hold a JSON
// document as text, as the debug adapter produced it; on the wire they are
// the document itself, never a string.

#include <optional>
#include <string>
#include <vector>

#include "protocol/codec/codec.h"

PLORIMETH_ENUM(ProtocolDebugTargetState, unknown, running, stopped, exited);

// A JSON document held as its text.  Written as the document it parses to
// (compact, object members in key order, a repeated key keeping its last
// value); a text that is not one whole document cannot be written, so the
// answer is checked with check_debug_snapshot_documents first.
struct ProtocolDebugDocumentText {
    std::string text;
    friend bool operator==(const ProtocolDebugDocumentText&, const ProtocolDebugDocumentText&) = default;
};

namespace codec {
template <> struct Codec<ProtocolDebugDocumentText> {
    static Result<ProtocolDebugDocumentText> read(Source& source);
    static void write(const ProtocolDebugDocumentText& value, Sink& sink);
};
}  // namespace codec

struct ProtocolDebugAdapterCapabilities {
    std::string adapter_id;
    std::vector<std::string> controls;
    std::vector<std::string> inspections;
    std::vector<std::string> traps;
    std::vector<std::string> experiments;
    std::vector<std::string> limitations;
    std::optional<ProtocolDebugDocumentText> tooling;
    friend bool operator==(const ProtocolDebugAdapterCapabilities&, const ProtocolDebugAdapterCapabilities&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolDebugAdapterCapabilities);
};

struct ProtocolDebugSnapshot {
    std::optional<std::string> session_id;
    std::optional<std::string> operation_id;
    std::string status;
    bool session_active = false;
    ProtocolDebugTargetState target_state = ProtocolDebugTargetState::unknown;
    std::vector<ProtocolDebugAdapterCapabilities> adapters;
    std::vector<ProtocolDebugDocumentText> results;
    std::optional<ProtocolDebugDocumentText> last_stop;
    std::optional<std::string> error;
    std::optional<std::string> evidence_path;
    std::optional<ProtocolDebugDocumentText> history;
    std::optional<ProtocolDebugDocumentText> saved_support;
    friend bool operator==(const ProtocolDebugSnapshot&, const ProtocolDebugSnapshot&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolDebugSnapshot);
};

// The one fallible part of a snapshot: every document held as text must
// parse.  Gives the parse error of the first that does not, in write order.
codec::Result<void> check_debug_snapshot_documents(const ProtocolDebugSnapshot& snapshot);
