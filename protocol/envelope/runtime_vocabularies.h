/*
 * Defines the closed sets of words that runtime messages use, and one record,
 * ExplanationReference, that pairs an id with a word from one of them. The enumerations need
 * nothing beyond their declarations here, while the record's member table is in the matching
 * source file and must follow changes to the struct.
 */
#pragma once
// Vocabularies of the runtime that the command envelope, the resident-session
// answers and the failure answer carry.  Each is a unit enumeration written as
// its wire name and read from the name or from a one-key object holding null.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "protocol/codec/codec.h"

// The macro is given identifiers and no separate strings, so renaming an enumerator changes what
// goes over the wire.
PLORIMETH_ENUM(ObjectType, runtime_instance, workspace, project, target_family, workflow_request, workflow_run, stage,
               job, resource, worker, event, evidence, evidence_stream, interaction, notice, projection, client_session,
               trace, policy, module, migration_record);
// `worker` is also in ObjectType, EventFamily and EventSourceActor. These are separate types, so
// adding a word to one leaves the others as they were.
PLORIMETH_ENUM(ActorKind, human_user, agent, automation, ide_integration, cli_session, test_harness,
               administrative_session, target_family_module, worker);
PLORIMETH_ENUM(WorkspaceTrust, unknown, trusted, untrusted, restricted);
PLORIMETH_ENUM(RiskSafetyClassification, read_only_inspect, local_metadata_write, project_configuration_write,
               generated_source_or_build_file_write, build_only_execution, external_tool_execution, hardware_detection,
               non_destructive_device_communication, flashing_programming, erase_destructive_hardware_action,
               debug_probe_attach, release_signing_package_operation, simulation_test_only_operation, fault_injection,
               administrative_maintenance);
PLORIMETH_ENUM(CommandCategory, inspection, configuration, planning, execution, lifecycle_control, evidence,
               diagnostic_test, administrative);
PLORIMETH_ENUM(ClientKind, cli, agent, ide_integration, native_ui, web_ui, automation, test_harness,
               administrative_tool);
PLORIMETH_ENUM(ClientRole, observer, minimal_agent, assistant, frontend_host);
PLORIMETH_ENUM(EventFamily, command, request, run, stage, job, resource, interaction, notice, evidence, policy,
               recovery, migration, projection, module, worker);
PLORIMETH_ENUM(EventSourceActor, client, scheduler, worker, policy_engine, recovery_engine, target_planner,
               resource_manager, timeout, runtime_startup, runtime_shutdown);
PLORIMETH_ENUM(ExplanationReferenceKind, trace, event, projection, evidence, debug_snapshot, policy_decision);
PLORIMETH_ENUM(ProtocolControlAuthority, direct_control, assistant);

struct ExplanationReference {
    std::string reference_id;
    // The default serves objects built in code; the member itself is declared required in the
    // record.
    ExplanationReferenceKind reference_kind = ExplanationReferenceKind::trace;
    // Absent and empty are different states here, and the comparison below tells them apart.
    std::optional<std::string> source_watermark;
    // Compares member by member, so two references to the same id with different watermarks are
    // unequal.
    friend bool operator==(const ExplanationReference&, const ExplanationReference&) = default;
    PLORIMETH_CODEC_TYPE(ExplanationReference);
};
