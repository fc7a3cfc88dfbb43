/*
 * Binds the edit and adapter handles, and the requests that return them, to their keys.
 */
#include "protocol/envelope/panel_settings_edit.h"

#include "protocol/codec/declare.h"

PLORIMETH_RECORD(ProtocolPanelStageAdapterSelectionHandle, required("handle_id", &T::handle_id),
                 required("surface_id", &T::surface_id), required("surface_revision", &T::surface_revision),
                 required("stage_id", &T::stage_id), required("config_path", &T::config_path),
                 required("config_state_fingerprint", &T::config_state_fingerprint));

// Unlike the adapter handle, this one carries no surface revision; the config fingerprint is its
// only state marker.
PLORIMETH_RECORD(ProtocolPanelSettingsEditHandle, required("handle_id", &T::handle_id),
                 required("surface_id", &T::surface_id), required("field_id", &T::field_id),
                 required("config_path", &T::config_path),
                 required("config_state_fingerprint", &T::config_state_fingerprint),
                 required("control_kind", &T::control_kind));

// Dropdown and text both hold a string, so the tag follows the alternative's position, not its
// type. Reordering the variant or these entries would swap tags; access by index, since
// `std::get<std::string>` does not compile here.
PLORIMETH_UNION(ProtocolPanelSettingsEditValue, "", newtype("dropdown", "Dropdown"), newtype("text", "Text"),
                newtype("number", "Number"));

PLORIMETH_RECORD(ProtocolPanelSettingsEdit, required("handle", &T::handle), required("value", &T::value));

PLORIMETH_RECORD(ProtocolPanelStageAdapterSelection, required("handle", &T::handle),
                 required("adapter_id", &T::adapter_id));
