/*
 * Describes how the answers of the device-binding operations are written. Requirements, stored
 * state, candidates, resolutions, diagnostics and actions are gathered into one projection, which
 * is then wrapped for the projection answer and, together with the outcome of a create request,
 * for the created answer. The write rules decide whether an absent or default member leaves its
 * key out.
 */
#include "protocol/device_binding/projection.h"

#include "protocol/codec/declare.h"

using codec::WriteRule;

// The rules on the last four members shorten a plain candidate: with no identity class, no
// recommendation text and the flag false, only transport_kind, identity, resolved_handle and
// metadata are written.
PLORIMETH_RECORD(
    DeviceBindingCandidate, required("transport_kind", &T::transport_kind), required("identity", &T::identity),
    required("resolved_handle", &T::resolved_handle), required("metadata", &T::metadata),
    optional("identity_class_id", &T::identity_class_id, WriteRule::omit_absent),
    optional("identity_class_label_presentation_id", &T::identity_class_label_presentation_id, WriteRule::omit_absent),
    defaulted("recommended_for_selected_build", &T::recommended_for_selected_build, WriteRule::omit_default),
    optional("recommendation_presentation_id", &T::recommendation_presentation_id, WriteRule::omit_absent));

PLORIMETH_RECORD(DeviceBindingResolution, required("binding", &T::binding),
                 required("resolution_state", &T::resolution_state), optional("resolved_handle", &T::resolved_handle),
                 required("diagnostics", &T::diagnostics));

PLORIMETH_RECORD(DeviceBindingAction, required("action_id", &T::action_id), required("action_kind", &T::action_kind),
                 optional("role_id", &T::role_id), optional("binding_id", &T::binding_id),
                 optional("label_presentation_id", &T::label_presentation_id));

PLORIMETH_RECORD(DeviceBindingProjection,
                 required("projected_link_role_requirements", &T::projected_link_role_requirements),
                 required("project_state", &T::project_state), required("candidates", &T::candidates),
                 required("resolved_bindings", &T::resolved_bindings), required("diagnostics", &T::diagnostics),
                 required("actions", &T::actions));

PLORIMETH_RECORD(ProtocolDeviceBindingProjection, required("projection", &T::projection));

// The wrapper also calls its member projection, so the lists lie two levels down, at
// projection.projection. Inside ProtocolDeviceBindingCreated they lie three levels down, at
// projection.projection.projection.
PLORIMETH_RECORD(ProtocolDeviceBindingProjectionResponse, required("projection", &T::projection),
                 required("subsystem_health", &T::subsystem_health), optional("state_revision", &T::state_revision));

PLORIMETH_VARIANT_RECORD(ProtocolDeviceBindingCreateResult::Bound, required("binding", &T::binding));
PLORIMETH_VARIANT_RECORD(ProtocolDeviceBindingCreateResult::Candidates, required("candidates", &T::candidates));
PLORIMETH_VARIANT_RECORD(ProtocolDeviceBindingCreateResult::Failed, required("diagnostics", &T::diagnostics));
// The tags follow the order of the variant's alternatives: Bound, Candidates, Failed. Keep both in
// step.
PLORIMETH_UNION(ProtocolDeviceBindingCreateResult, "", fields_variant("bound", "Bound"),
                fields_variant("candidates", "Candidates"), fields_variant("failed", "Failed"));

PLORIMETH_RECORD(ProtocolDeviceBindingCreated, required("result", &T::result), required("projection", &T::projection));
