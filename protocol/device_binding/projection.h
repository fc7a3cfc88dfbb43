#pragma once
// The answers of the device-binding operations: the projection of a
// project's bindings (link-role requirements, stored state, candidates,
// resolved bindings, diagnostics and actions) and the outcome of a create
// request.  Only written.  Optional texts of candidates are left out when
// absent; those of resolutions and actions are written as null.

#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "protocol/codec/codec.h"
#include "protocol/device_binding/diagnostic.h"
#include "protocol/device_binding/project_state.h"
#include "protocol/device_binding/link_roles.h"

PLORIMETH_ENUM(DeviceBindingActionKind, pick_binding, update_binding, clear_binding);
PLORIMETH_ENUM(DeviceBindingResolutionState, unresolved, resolved, failed);
// Same names as the replay library's health, and a different type.
PLORIMETH_ENUM(ProtocolDeviceBindingSubsystemHealth, healthy, degraded);

struct DeviceBindingCandidate {
    std::string transport_kind;
    DeviceIdentity identity;
    DeviceResolvedHandle resolved_handle;
    std::vector<DeviceMetadataEntry> metadata;
    std::optional<std::string> identity_class_id;
    std::optional<std::string> identity_class_label_presentation_id;
    bool recommended_for_selected_build = false;  // written only when true
    std::optional<std::string> recommendation_presentation_id;
    friend bool operator==(const DeviceBindingCandidate&, const DeviceBindingCandidate&) = default;
    PLORIMETH_CODEC_TYPE(DeviceBindingCandidate);
};

struct DeviceBindingResolution {
    DeviceBinding binding;
    DeviceBindingResolutionState resolution_state = DeviceBindingResolutionState::unresolved;
    std::optional<DeviceResolvedHandle> resolved_handle;
    std::vector<DeviceBindingDiagnostic> diagnostics;
    friend bool operator==(const DeviceBindingResolution&, const DeviceBindingResolution&) = default;
    PLORIMETH_CODEC_TYPE(DeviceBindingResolution);
};

struct DeviceBindingAction {
    std::string action_id;
    DeviceBindingActionKind action_kind = DeviceBindingActionKind::pick_binding;
    std::optional<std::string> role_id;
    std::optional<std::string> binding_id;
    std::optional<std::string> label_presentation_id;
    friend bool operator==(const DeviceBindingAction&, const DeviceBindingAction&) = default;
    PLORIMETH_CODEC_TYPE(DeviceBindingAction);
};

// Every list is written, an empty one as [].
struct DeviceBindingProjection {
    std::vector<ProjectedLinkRoleRequirement> projected_link_role_requirements;
    DeviceBindingProjectState project_state;
    std::vector<DeviceBindingCandidate> candidates;
    std::vector<DeviceBindingResolution> resolved_bindings;
    std::vector<DeviceBindingDiagnostic> diagnostics;
    std::vector<DeviceBindingAction> actions;
    friend bool operator==(const DeviceBindingProjection&, const DeviceBindingProjection&) = default;
    PLORIMETH_CODEC_TYPE(DeviceBindingProjection);
};

struct ProtocolDeviceBindingProjection {
    DeviceBindingProjection projection;
    friend bool operator==(const ProtocolDeviceBindingProjection&, const ProtocolDeviceBindingProjection&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolDeviceBindingProjection);
};

// Body of the answer `device_binding_projection`.
struct ProtocolDeviceBindingProjectionResponse {
    ProtocolDeviceBindingProjection projection;
    ProtocolDeviceBindingSubsystemHealth subsystem_health = ProtocolDeviceBindingSubsystemHealth::healthy;
    std::optional<ProtocolDeviceBindingStateRevision> state_revision;  // of the stored state; null when none
    friend bool operator==(const ProtocolDeviceBindingProjectionResponse&,
                           const ProtocolDeviceBindingProjectionResponse&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolDeviceBindingProjectionResponse);
};

struct ProtocolDeviceBindingCreateResultBound {
    DeviceBinding binding;
    friend bool operator==(const ProtocolDeviceBindingCreateResultBound&,
                           const ProtocolDeviceBindingCreateResultBound&) = default;
};
struct ProtocolDeviceBindingCreateResultCandidates {
    std::vector<DeviceBindingCandidate> candidates;
    friend bool operator==(const ProtocolDeviceBindingCreateResultCandidates&,
                           const ProtocolDeviceBindingCreateResultCandidates&) = default;
};
// Its list is written even when empty: a failure without diagnostics still
// says that it failed.
struct ProtocolDeviceBindingCreateResultFailed {
    std::vector<DeviceBindingDiagnostic> diagnostics;
    friend bool operator==(const ProtocolDeviceBindingCreateResultFailed&,
                           const ProtocolDeviceBindingCreateResultFailed&) = default;
};
// Externally tagged: {"bound":{"binding":...}} and so on.
struct ProtocolDeviceBindingCreateResult {
    using Bound = ProtocolDeviceBindingCreateResultBound;
    using Candidates = ProtocolDeviceBindingCreateResultCandidates;
    using Failed = ProtocolDeviceBindingCreateResultFailed;
    std::variant<Bound, Candidates, Failed> value;
    friend bool operator==(const ProtocolDeviceBindingCreateResult&,
                           const ProtocolDeviceBindingCreateResult&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolDeviceBindingCreateResult);
};

// Body of the answer `device_binding_created`.
struct ProtocolDeviceBindingCreated {
    ProtocolDeviceBindingCreateResult result;
    ProtocolDeviceBindingProjectionResponse projection;
    friend bool operator==(const ProtocolDeviceBindingCreated&, const ProtocolDeviceBindingCreated&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolDeviceBindingCreated);
};
