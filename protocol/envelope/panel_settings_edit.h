#pragma once
// The handles the panel surface hands out and a client hands back when it
// edits a setting or picks a stage's adapter, the settings-edit request with
// its new value, and the stage adapter selection request.

#include <cstdint>
#include <string>
#include <variant>

#include "protocol/codec/codec.h"
#include "protocol/common/validated_text.h"

PLORIMETH_ENUM(ProtocolPanelSettingsControlKind, display, dropdown, text, number);
// How a stage adapter selection ended: taken, or the adapter was already selected.
PLORIMETH_ENUM(ProtocolPanelStageAdapterSelectionStatus, applied, no_change);

struct ProtocolPanelStageAdapterSelectionHandle {
    Identifier handle_id;
    Identifier surface_id;
    OrderingToken surface_revision;
    Identifier stage_id;
    std::string config_path;               // may be empty
    std::string config_state_fingerprint;  // may be empty
    friend bool operator==(const ProtocolPanelStageAdapterSelectionHandle&,
                           const ProtocolPanelStageAdapterSelectionHandle&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolPanelStageAdapterSelectionHandle);
};

// `field_id` is plain text, not validated: the empty text is accepted.
struct ProtocolPanelSettingsEditHandle {
    Identifier handle_id;
    Identifier surface_id;
    std::string field_id;
    std::string config_path;
    std::string config_state_fingerprint;
    ProtocolPanelSettingsControlKind control_kind = ProtocolPanelSettingsControlKind::display;
    friend bool operator==(const ProtocolPanelSettingsEditHandle&, const ProtocolPanelSettingsEditHandle&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolPanelSettingsEditHandle);
};

// Externally tagged; alternatives in the order dropdown, text, number.  A
// bare variant name does not read: every variant needs its payload.
struct ProtocolPanelSettingsEditValue {
    std::variant<std::string, std::string, std::int64_t> value;
    friend bool operator==(const ProtocolPanelSettingsEditValue&, const ProtocolPanelSettingsEditValue&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolPanelSettingsEditValue);
};

struct ProtocolPanelSettingsEdit {
    ProtocolPanelSettingsEditHandle handle;
    ProtocolPanelSettingsEditValue value;
    friend bool operator==(const ProtocolPanelSettingsEdit&, const ProtocolPanelSettingsEdit&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolPanelSettingsEdit);
};

struct ProtocolPanelStageAdapterSelection {
    ProtocolPanelStageAdapterSelectionHandle handle;
    Identifier adapter_id;
    friend bool operator==(const ProtocolPanelStageAdapterSelection&,
                           const ProtocolPanelStageAdapterSelection&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolPanelStageAdapterSelection);
};
