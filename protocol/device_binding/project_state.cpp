/*
 * Gives the stored binding records their JSON keys, built from the inside out: metadata entries
 * and identity parts go into handles, identities and bindings, and the bindings into the project
 * state. Fields are listed in the order of the struct members, which also gives their positions
 * when a record is read from an array.
 */
#include "protocol/device_binding/project_state.h"

#include "protocol/codec/declare.h"

PLORIMETH_RECORD(ProtocolDeviceBindingStateRevision, required("sha256", &T::sha256),
                 required("byte_len", &T::byte_len));

PLORIMETH_RECORD(DeviceIdentityPart, required("key", &T::key), required("value", &T::value));

PLORIMETH_RECORD(DeviceMetadataEntry, required("key", &T::key), required("value", &T::value),
                 required("authority", &T::authority));

// Shaped like DeviceResolvedHandle except for the key of its time, observed_at here and
// resolved_at there, so the JSON of one does not stand in for the other.
PLORIMETH_RECORD(DeviceLastResolvedHandleHint, required("transport_kind", &T::transport_kind),
                 required("value", &T::value), optional("observed_at", &T::observed_at),
                 required("metadata", &T::metadata));

PLORIMETH_RECORD(DeviceResolvedHandle, required("transport_kind", &T::transport_kind), required("value", &T::value),
                 optional("resolved_at", &T::resolved_at), required("metadata", &T::metadata));

PLORIMETH_RECORD(DeviceIdentity, required("identity_kind", &T::identity_kind), required("parts", &T::parts));

PLORIMETH_RECORD(DeviceBindingProvenance, required("source", &T::source), optional("updated_at", &T::updated_at),
                 optional("actor_id", &T::actor_id));

PLORIMETH_RECORD(DeviceBinding, required("binding_id", &T::binding_id), required("role_ids", &T::role_ids),
                 required("transport_kind", &T::transport_kind), required("identity", &T::identity),
                 optional("last_resolved_handle_hint", &T::last_resolved_handle_hint),
                 required("metadata", &T::metadata), optional("provenance", &T::provenance));

PLORIMETH_RECORD(DeviceBindingProjectState, required("state_version", &T::state_version),
                 required("bindings", &T::bindings), optional("updated_at", &T::updated_at));

// Adds one level around the state: {"state":{"state_version":...,"bindings":[...]}}.
PLORIMETH_RECORD(ProtocolDeviceBindingProjectState, required("state", &T::state));
