/*
 * Turns the state of a workspace's procedures into its answer. Most types are plain lists of keys,
 * nested from the snapshot through its operations down to views and actions. The contract versions
 * have a hand-written codec instead, because their keys are data and not fixed member names.
 * Artifacts and run targets use the declarations that also read requests, so both directions share
 * one form.
 */
#include "protocol/control_plane/procedure_snapshot.h"

#include "protocol/codec/declare.h"

using codec::WriteRule;

// Only written; reading one back takes any object of unsigned 32-bit numbers.
codec::Result<ProtocolProcedureContracts> codec::Codec<ProtocolProcedureContracts>::read(Source& source) {
    // The value is taken whole before its kind is tested, so a wrong kind can be named in the
    // error below.
    auto value = source.read_any();
    if (!value) return std::unexpected(std::move(value.error()));
    const JsonObject* object = value->as_object();
    // An array, a number or null ends here; an empty object passes and gives an empty map.
    if (!object) return codec::fail(codec::message::invalid_type(codec::found::of(*value), "a map"));
    ProtocolProcedureContracts out;
    for (const auto& [name, version] : *object) {
        // The first version that does not fit ends the read, and the entries gathered so far are
        // dropped: {"a":1,"b":-1} gives the error for "b" and no map holding "a".
        auto number = codec::read_json_value<std::uint32_t>(version);
        if (!number) return std::unexpected(std::move(number.error()));
        // emplace would keep an earlier entry of the same name, but the names come from an object
        // that holds each key once, so nothing is passed over.
        out.entries.emplace(name, *number);
    }
    return out;
}

void codec::Codec<ProtocolProcedureContracts>::write(const ProtocolProcedureContracts& value, Sink& sink) {
    // Opened and closed outside the loop, so an empty map still gives {}. With entries b=2 and a=1
    // the result is {"a":1,"b":2}, whatever order they were added in.
    sink.begin_object();
    for (const auto& [name, version] : value.entries) {
        sink.key(name);
        // Widening from 32 to 64 bits loses nothing.
        sink.u64(version);
    }
    sink.end_object();
}

PLORIMETH_RECORD(ProtocolProcedureHostIdentity, required("executable", &T::executable), required("sha256", &T::sha256),
                 required("version", &T::version), required("contracts", &T::contracts));

PLORIMETH_RECORD(ProtocolProcedureTermination, required("reason", &T::reason), required("at_unix_ms", &T::at_unix_ms),
                 required("host", &T::host), required("effects_uncertain", &T::effects_uncertain));

PLORIMETH_RECORD(ProtocolProcedureFinalStep, required("state", &T::state), required("summary", &T::summary));

PLORIMETH_RECORD(ProtocolProcedureAction, required("action_id", &T::action_id), required("label", &T::label),
                 required("description", &T::description), required("accepts_artifact", &T::accepts_artifact),
                 required("accepts_text", &T::accepts_text), required("run_entry", &T::run_entry),
                 optional("choice_group", &T::choice_group), required("selected", &T::selected),
                 required("primary", &T::primary));

PLORIMETH_RECORD(ProtocolProcedureView, required("title", &T::title), required("summary", &T::summary),
                 defaulted("actions", &T::actions), defaulted("artifacts", &T::artifacts),
                 optional("effect_pending", &T::effect_pending), optional("final_step", &T::final_step));

PLORIMETH_RECORD(ProtocolProcedureOperation, required("operation_id", &T::operation_id),
                 required("adapter_id", &T::adapter_id), required("revision", &T::revision),
                 required("updated_at_unix_ms", &T::updated_at_unix_ms), optional("invocation_id", &T::invocation_id),
                 optional("invocation_status", &T::invocation_status),
                 optional("active_workflow_run_id", &T::active_workflow_run_id), required("view", &T::view),
                 optional("execution_error", &T::execution_error), required("cleanup_supported", &T::cleanup_supported),
                 required("cleanup_pending", &T::cleanup_pending), optional("cleanup_error", &T::cleanup_error),
                 optional("terminated", &T::terminated), optional("host", &T::host));

PLORIMETH_RECORD(ProtocolProcedurePublication, required("label", &T::label), required("document", &T::document),
                 required("fragment", &T::fragment));

// `target` has the same form a run request takes, so a client can put it into one unchanged.
PLORIMETH_RECORD(ProtocolProcedureRunEntry, required("label", &T::label), required("summary", &T::summary),
                 required("target", &T::target));

// `publication` alone carries omit_absent. A default snapshot therefore has no such key, while
// `configured_adapter` and `error` are there as null; dropping the rule would make the missing key
// a null.
PLORIMETH_RECORD(ProtocolProcedureSnapshot, required("contract_version", &T::contract_version),
                 optional("publication", &T::publication, WriteRule::omit_absent),
                 optional("configured_adapter", &T::configured_adapter), optional("initial_view", &T::initial_view),
                 defaulted("operations", &T::operations), required("can_act", &T::can_act),
                 optional("error", &T::error), optional("start_blocked_by", &T::start_blocked_by),
                 optional("run_entry", &T::run_entry));
