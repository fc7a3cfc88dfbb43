#include "protocol/envelope/panel_access_destinations.h"

#include "protocol/codec/declare.h"

// Only written.  The declarations still give readers, which the writers'
// tests use to read back what was written.

PLORIMETH_RECORD(ProtocolResidentAccessSettingsFieldEntry,
                 required("semantic_destination_id", &T::semantic_destination_id),
                 required("settings_surface_id", &T::settings_surface_id), required("surface_id", &T::surface_id),
                 required("field_id", &T::field_id), required("display_label", &T::display_label),
                 required("edit_handle", &T::edit_handle),
                 required("available_to_connection", &T::available_to_connection),
                 optional("unavailable_reason", &T::unavailable_reason, WriteRule::omit_absent));

PLORIMETH_RECORD(ProtocolResidentAccessStageAdapterSelectionEntry,
                 required("semantic_destination_id", &T::semantic_destination_id), required("catalog", &T::catalog),
                 required("authority", &T::authority));

PLORIMETH_RECORD(ProtocolResidentAccessFencedAuthorityOperationEntry,
                 required("semantic_destination_id", &T::semantic_destination_id),
                 optional("role_id", &T::role_id, WriteRule::omit_absent), required("action_id", &T::action_id),
                 required("control_id", &T::control_id), required("operation_kind", &T::operation_kind),
                 required("control", &T::control), required("presentation", &T::presentation),
                 optional("blocker_presentation", &T::blocker_presentation, WriteRule::omit_absent),
                 required("available_to_connection", &T::available_to_connection));
