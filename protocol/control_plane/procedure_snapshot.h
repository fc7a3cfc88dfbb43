/*
 * Holds the procedure state as plain values, with the snapshot at the root. It owns its
 * operations; an operation owns the view it shows and, where there is one, its termination, and
 * views own their actions and artifacts. Nothing is shared by pointer, so a copied snapshot is
 * independent of its source. The types do not tie members to one another: whoever fills them has
 * to keep related ones, such as an invocation's id and status, in agreement.
 */
#pragma once
// The state of the procedures a workspace offers, as the answer kind
// `procedure` carries it: the configured adapter, the view each operation
// shows, its invocation, clean-up and termination, and the host that ran it.
// Only written.  An absent value is null except `publication`, which is left
// out.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "protocol/codec/codec.h"
#include "protocol/control_plane/procedure.h"

PLORIMETH_ENUM(ProtocolProcedureFinalStepState, waiting, working, agent, decision, completed, failed);
// There is no value for "no invocation"; an operation says that by leaving its optional status
// empty.
PLORIMETH_ENUM(ProtocolProcedureInvocationStatus, running, returned, interrupted);

// Contract name to version.  Written as an object in key order, as the map
// holds it.
struct ProtocolProcedureContracts {
    // Ordered by bytes, so "B" comes before "a". The transparent comparison lets a lookup take a
    // string view without building a std::string.
    std::map<std::string, std::uint32_t, std::less<>> entries;
    friend bool operator==(const ProtocolProcedureContracts&, const ProtocolProcedureContracts&) = default;
};

namespace codec {
// Declared in the header so that code using the map's codec sees this specialization before the
// general template could be instantiated for it.
template <> struct Codec<ProtocolProcedureContracts> {
    static Result<ProtocolProcedureContracts> read(Source& source);
    static void write(const ProtocolProcedureContracts& value, Sink& sink);
};
}  // namespace codec

struct ProtocolProcedureHostIdentity {
    std::string executable;
    // Held as text; the type checks neither its length nor its form.
    std::string sha256;
    std::string version;
    ProtocolProcedureContracts contracts;
    friend bool operator==(const ProtocolProcedureHostIdentity&, const ProtocolProcedureHostIdentity&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolProcedureHostIdentity);
};

// Records how an operation ended. An operation holds it as an optional, so its presence is what
// marks the termination and no separate flag has to agree with it.
struct ProtocolProcedureTermination {
    std::string reason;
    // Milliseconds since the Unix epoch: 1500 is one and a half seconds after it.
    std::uint64_t at_unix_ms = 0;
    // Not optional, unlike the operation's own `host`: a termination always writes a host object,
    // with empty texts if nobody filled it.
    ProtocolProcedureHostIdentity host;
    bool effects_uncertain = false;
    friend bool operator==(const ProtocolProcedureTermination&, const ProtocolProcedureTermination&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolProcedureTermination);
};

struct ProtocolProcedureFinalStep {
    ProtocolProcedureFinalStepState state = ProtocolProcedureFinalStepState::waiting;
    std::string summary;
    friend bool operator==(const ProtocolProcedureFinalStep&, const ProtocolProcedureFinalStep&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolProcedureFinalStep);
};

struct ProtocolProcedureAction {
    // A plain string, where an act request holds an Identifier for the same key, so this type
    // alone does not ensure that the id would be accepted there.
    std::string action_id;
    std::string label;
    std::string description;
    bool accepts_artifact = false;
    bool accepts_text = false;
    // A flag here, but the snapshot's member of the same name is an object with a label, a summary
    // and a target.
    bool run_entry = false;
    std::optional<std::string> choice_group;
    bool selected = false;
    bool primary = false;
    friend bool operator==(const ProtocolProcedureAction&, const ProtocolProcedureAction&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolProcedureAction);
};

struct ProtocolProcedureView {
    std::string title;
    std::string summary;
    std::vector<ProtocolProcedureAction> actions;
    std::vector<ProtocolProcedureArtifact> artifacts;
    // Has three states: unset (null), false and true. Testing the optional itself only tells
    // whether a value is there, so a held false also passes such a test.
    std::optional<bool> effect_pending;
    std::optional<ProtocolProcedureFinalStep> final_step;
    friend bool operator==(const ProtocolProcedureView&, const ProtocolProcedureView&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolProcedureView);
};

struct ProtocolProcedureOperation {
    std::string operation_id;
    std::string adapter_id;
    // The act and stop requests carry an `expected_revision` of the same 64-bit type, so a value
    // from here fits there without loss.
    std::uint64_t revision = 0;
    std::uint64_t updated_at_unix_ms = 0;
    std::optional<std::string> invocation_id;
    std::optional<ProtocolProcedureInvocationStatus> invocation_status;
    std::optional<std::string> active_workflow_run_id;
    ProtocolProcedureView view;
    std::optional<std::string> execution_error;
    bool cleanup_supported = false;
    // Separate from `cleanup_supported` and `cleanup_error`; any combination of the three can be
    // held and written.
    bool cleanup_pending = false;
    std::optional<std::string> cleanup_error;
    std::optional<ProtocolProcedureTermination> terminated;
    std::optional<ProtocolProcedureHostIdentity> host;
    // Compares all members, so two operations that differ only in `updated_at_unix_ms` are
    // unequal.
    friend bool operator==(const ProtocolProcedureOperation&, const ProtocolProcedureOperation&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolProcedureOperation);
};

struct ProtocolProcedurePublication {
    std::string label;
    ProtocolProcedureArtifact document;
    std::string fragment;
    friend bool operator==(const ProtocolProcedurePublication&, const ProtocolProcedurePublication&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolProcedurePublication);
};

struct ProtocolProcedureRunEntry {
    std::string label;
    std::string summary;
    // Starts as the "new" target, since a default std::variant holds its first alternative.
    ProtocolProcedureRunTarget target;
    friend bool operator==(const ProtocolProcedureRunEntry&, const ProtocolProcedureRunEntry&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolProcedureRunEntry);
};

struct ProtocolProcedureSnapshot {
    std::uint32_t contract_version = 0;
    std::optional<ProtocolProcedurePublication> publication;
    std::optional<std::string> configured_adapter;
    // A view that belongs to no operation, so it can be given while `operations` is empty.
    std::optional<ProtocolProcedureView> initial_view;
    std::vector<ProtocolProcedureOperation> operations;
    bool can_act = false;
    std::optional<std::string> error;
    std::optional<std::string> start_blocked_by;
    std::optional<ProtocolProcedureRunEntry> run_entry;
    friend bool operator==(const ProtocolProcedureSnapshot&, const ProtocolProcedureSnapshot&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolProcedureSnapshot);
};
