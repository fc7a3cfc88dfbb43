#pragma once
// A project's device bindings as one stored state: each binding ties roles to
// one device, names its transport and how the device is recognised, and may
// carry where the device was last found and where the binding came from.
// Optional members are written as null and every list is written, so a
// state read back and written again keeps its whole key set.  A revision
// names one stored state by its digest and length; nothing here computes or
// compares either.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "protocol/codec/codec.h"
#include "protocol/common/validated_text.h"

PLORIMETH_ENUM(DeviceMetadataAuthority, display_only, discovery_hint);
PLORIMETH_ENUM(DeviceBindingProvenanceSource, runtime_authored_project_state, imported_project_state);

struct ProtocolDeviceBindingStateRevision {
    std::string sha256;
    std::uint64_t byte_len = 0;
    friend bool operator==(const ProtocolDeviceBindingStateRevision&,
                           const ProtocolDeviceBindingStateRevision&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolDeviceBindingStateRevision);
};

struct DeviceIdentityPart {
    Identifier key;
    std::string value;
    friend bool operator==(const DeviceIdentityPart&, const DeviceIdentityPart&) = default;
    PLORIMETH_CODEC_TYPE(DeviceIdentityPart);
};

struct DeviceMetadataEntry {
    Identifier key;
    std::string value;
    DeviceMetadataAuthority authority = DeviceMetadataAuthority::display_only;
    friend bool operator==(const DeviceMetadataEntry&, const DeviceMetadataEntry&) = default;
    PLORIMETH_CODEC_TYPE(DeviceMetadataEntry);
};

struct DeviceLastResolvedHandleHint {
    Identifier transport_kind;
    std::string value;
    std::optional<Timestamp> observed_at;
    std::vector<DeviceMetadataEntry> metadata;
    friend bool operator==(const DeviceLastResolvedHandleHint&, const DeviceLastResolvedHandleHint&) = default;
    PLORIMETH_CODEC_TYPE(DeviceLastResolvedHandleHint);
};

// Where a device was found, as an answer reports it.  Only written, so its
// texts are plain: nothing outside input reaches it.
struct DeviceResolvedHandle {
    std::string transport_kind;
    std::string value;
    std::optional<std::string> resolved_at;
    std::vector<DeviceMetadataEntry> metadata;
    friend bool operator==(const DeviceResolvedHandle&, const DeviceResolvedHandle&) = default;
    PLORIMETH_CODEC_TYPE(DeviceResolvedHandle);
};

struct DeviceIdentity {
    Identifier identity_kind;
    std::vector<DeviceIdentityPart> parts;
    friend bool operator==(const DeviceIdentity&, const DeviceIdentity&) = default;
    PLORIMETH_CODEC_TYPE(DeviceIdentity);
};

struct DeviceBindingProvenance {
    DeviceBindingProvenanceSource source = DeviceBindingProvenanceSource::runtime_authored_project_state;
    std::optional<Timestamp> updated_at;
    std::optional<Identifier> actor_id;
    friend bool operator==(const DeviceBindingProvenance&, const DeviceBindingProvenance&) = default;
    PLORIMETH_CODEC_TYPE(DeviceBindingProvenance);
};

struct DeviceBinding {
    Identifier binding_id;
    std::vector<Identifier> role_ids;  // kept as given: repeats and order included
    Identifier transport_kind;
    DeviceIdentity identity;
    std::optional<DeviceLastResolvedHandleHint> last_resolved_handle_hint;
    std::vector<DeviceMetadataEntry> metadata;
    std::optional<DeviceBindingProvenance> provenance;
    friend bool operator==(const DeviceBinding&, const DeviceBinding&) = default;
    PLORIMETH_CODEC_TYPE(DeviceBinding);
};

struct DeviceBindingProjectState {
    std::uint32_t state_version = 0;
    std::vector<DeviceBinding> bindings;
    std::optional<Timestamp> updated_at;
    friend bool operator==(const DeviceBindingProjectState&, const DeviceBindingProjectState&) = default;
    PLORIMETH_CODEC_TYPE(DeviceBindingProjectState);
};

// The stored state as a request carries it; read whole, in either form, by
// the state's own reader.
struct ProtocolDeviceBindingProjectState {
    DeviceBindingProjectState state;
    friend bool operator==(const ProtocolDeviceBindingProjectState&,
                           const ProtocolDeviceBindingProjectState&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolDeviceBindingProjectState);
};
