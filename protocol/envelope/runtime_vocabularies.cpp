#include "protocol/envelope/runtime_vocabularies.h"

#include "protocol/codec/declare.h"

template <>
struct codec::EnumSpec<ObjectType> {
    static constexpr std::string_view type_name = "ObjectType";
    static constexpr std::array<std::string_view, 21> names = {
        "runtime_instance", "workspace",    "project", "target_family",
        "workflow_request", "workflow_run", "stage",   "job",
        "resource",         "worker",       "event",   "evidence",
        "evidence_stream",  "interaction",  "notice",  "projection",
        "client_session",   "trace",        "policy",  "module",
        "migration_record"};
};
template struct codec::Codec<ObjectType>;

template <>
struct codec::EnumSpec<ActorKind> {
    static constexpr std::string_view type_name = "ActorKind";
    static constexpr std::array<std::string_view, 9> names = {"human_user",
                                                              "agent",
                                                              "automation",
                                                              "ide_integration",
                                                              "cli_session",
                                                              "test_harness",
                                                              "administrative_session",
                                                              "target_family_module",
                                                              "worker"};
};
template struct codec::Codec<ActorKind>;

template <>
struct codec::EnumSpec<WorkspaceTrust> {
    static constexpr std::string_view type_name = "WorkspaceTrust";
    static constexpr std::array<std::string_view, 4> names = {
        "unknown", "trusted", "untrusted", "restricted"};
};
template struct codec::Codec<WorkspaceTrust>;

template <>
struct codec::EnumSpec<RiskSafetyClassification> {
    static constexpr std::string_view type_name = "RiskSafetyClassification";
    static constexpr std::array<std::string_view, 15> names = {"read_only_inspect",
                                                               "local_metadata_write",
                                                               "project_configuration_write",
                                                               "generated_source_or_build_file_write",
                                                               "build_only_execution",
                                                               "external_tool_execution",
                                                               "hardware_detection",
                                                               "non_destructive_device_communication",
                                                               "flashing_programming",
                                                               "erase_destructive_hardware_action",
                                                               "debug_probe_attach",
                                                               "release_signing_package_operation",
                                                               "simulation_test_only_operation",
                                                               "fault_injection",
                                                               "administrative_maintenance"};
};
template struct codec::Codec<RiskSafetyClassification>;

template <>
struct codec::EnumSpec<CommandCategory> {
    static constexpr std::string_view type_name = "CommandCategory";
    static constexpr std::array<std::string_view, 8> names = {"inspection",
                                                              "configuration",
                                                              "planning",
                                                              "execution",
                                                              "lifecycle_control",
                                                              "evidence",
                                                              "diagnostic_test",
                                                              "administrative"};
};
template struct codec::Codec<CommandCategory>;

template <>
struct codec::EnumSpec<ClientKind> {
    static constexpr std::string_view type_name = "ClientKind";
    static constexpr std::array<std::string_view, 8> names = {"cli",
                                                              "agent",
                                                              "ide_integration",
                                                              "native_ui",
                                                              "web_ui",
                                                              "automation",
                                                              "test_harness",
                                                              "administrative_tool"};
};
template struct codec::Codec<ClientKind>;

template <>
struct codec::EnumSpec<ClientRole> {
    static constexpr std::string_view type_name = "ClientRole";
    static constexpr std::array<std::string_view, 4> names = {
        "observer", "minimal_agent", "assistant", "frontend_host"};
};
template struct codec::Codec<ClientRole>;

template <>
struct codec::EnumSpec<EventFamily> {
    static constexpr std::string_view type_name = "EventFamily";
    static constexpr std::array<std::string_view, 15> names = {"command",
                                                               "request",
                                                               "run",
                                                               "stage",
                                                               "job",
                                                               "resource",
                                                               "interaction",
                                                               "notice",
                                                               "evidence",
                                                               "policy",
                                                               "recovery",
                                                               "migration",
                                                               "projection",
                                                               "module",
                                                               "worker"};
};
template struct codec::Codec<EventFamily>;

template <>
struct codec::EnumSpec<EventSourceActor> {
    static constexpr std::string_view type_name = "EventSourceActor";
    static constexpr std::array<std::string_view, 10> names = {"client",
                                                               "scheduler",
                                                               "worker",
                                                               "policy_engine",
                                                               "recovery_engine",
                                                               "target_planner",
                                                               "resource_manager",
                                                               "timeout",
                                                               "runtime_startup",
                                                               "runtime_shutdown"};
};
template struct codec::Codec<EventSourceActor>;

template <>
struct codec::EnumSpec<ExplanationReferenceKind> {
    static constexpr std::string_view type_name = "ExplanationReferenceKind";
    static constexpr std::array<std::string_view, 6> names = {
        "trace", "event", "projection", "evidence", "debug_snapshot", "policy_decision"};
};
template struct codec::Codec<ExplanationReferenceKind>;

template <>
struct codec::EnumSpec<ProtocolControlAuthority> {
    static constexpr std::string_view type_name = "ProtocolControlAuthority";
    static constexpr std::array<std::string_view, 2> names = {"direct_control", "assistant"};
};
template struct codec::Codec<ProtocolControlAuthority>;

template <>
struct codec::RecordSpec<ExplanationReference> {
    static constexpr std::string_view type_name = "ExplanationReference";
    static constexpr auto fields =
        codec::fields(codec::required("reference_id", &ExplanationReference::reference_id),
                      codec::required("reference_kind", &ExplanationReference::reference_kind),
                      codec::optional("source_watermark", &ExplanationReference::source_watermark));
};
template struct codec::Codec<ExplanationReference>;
