#pragma once
// A project's device bindings as one stored state: each binding ties roles to
// one device, names its transport and how the device is recognised, and may
// carry where the device was last found and where the binding came from.
// Optional members are written as null and every list is written, so a
// state read back and written again keeps its whole key set.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "protocol/codec/codec.h"
#include "protocol/common/validated_text.h"

enum class DeviceMetadataAuthority : std::uint8_t { display_only, discovery_hint };
enum class DeviceBindingProvenanceSource : std::uint8_t { runtime_authored_project_state, imported_project_state };

struct DeviceIdentityPart {
    Identifier key;
    std::string value;
    friend bool operator==(const DeviceIdentityPart&, const DeviceIdentityPart&) = default;
};

struct DeviceMetadataEntry {
    Identifier key;
    std::string value;
    DeviceMetadataAuthority authority = DeviceMetadataAuthority::display_only;
    friend bool operator==(const DeviceMetadataEntry&, const DeviceMetadataEntry&) = default;
};

struct DeviceLastResolvedHandleHint {
    Identifier transport_kind;
    std::string value;
    std::optional<Timestamp> observed_at;
    std::vector<DeviceMetadataEntry> metadata;
    friend bool operator==(const DeviceLastResolvedHandleHint&, const DeviceLastResolvedHandleHint&) = default;
};

struct DeviceIdentity {
    Identifier identity_kind;
    std::vector<DeviceIdentityPart> parts;
    friend bool operator==(const DeviceIdentity&, const DeviceIdentity&) = default;
};

struct DeviceBindingProvenance {
    DeviceBindingProvenanceSource source = DeviceBindingProvenanceSource::runtime_authored_project_state;
    std::optional<Timestamp> updated_at;
    std::optional<Identifier> actor_id;
    friend bool operator==(const DeviceBindingProvenance&, const DeviceBindingProvenance&) = default;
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
};

struct DeviceBindingProjectState {
    std::uint32_t state_version = 0;
    std::vector<DeviceBinding> bindings;
    std::optional<Timestamp> updated_at;
    friend bool operator==(const DeviceBindingProjectState&, const DeviceBindingProjectState&) = default;
};

PLORIMETH_CODEC_EXTERN(DeviceMetadataAuthority);
PLORIMETH_CODEC_EXTERN(DeviceBindingProvenanceSource);
PLORIMETH_CODEC_EXTERN(DeviceIdentityPart);
PLORIMETH_CODEC_EXTERN(DeviceMetadataEntry);
PLORIMETH_CODEC_EXTERN(DeviceLastResolvedHandleHint);
PLORIMETH_CODEC_EXTERN(DeviceIdentity);
PLORIMETH_CODEC_EXTERN(DeviceBindingProvenance);
PLORIMETH_CODEC_EXTERN(DeviceBinding);
PLORIMETH_CODEC_EXTERN(DeviceBindingProjectState);
