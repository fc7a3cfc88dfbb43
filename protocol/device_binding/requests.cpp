/*
 * Declares the keys of the update, clear and create requests as strict records. Field order
 * matters as well as the names, since it sets the positions in the array form.
 */
#include "protocol/device_binding/requests.h"

#include "protocol/codec/declare.h"

PLORIMETH_STRICT_RECORD(ProtocolUpdateDeviceBindingState, required("project_state", &T::project_state),
                        optional("expected_revision", &T::expected_revision),
                        defaulted("replace_current", &T::replace_current));

// The shortest array form is [null,null,null], because only replace_current has a default to fall
// back on.
PLORIMETH_STRICT_RECORD(ProtocolClearDeviceBindingState, optional("binding_id", &T::binding_id),
                        optional("role_id", &T::role_id), optional("expected_revision", &T::expected_revision),
                        defaulted("replace_current", &T::replace_current));

PLORIMETH_STRICT_RECORD(ProtocolCreateDeviceBinding, required("role_id", &T::role_id),
                        defaulted("selected_identity", &T::selected_identity),
                        optional("expected_revision", &T::expected_revision),
                        defaulted("replace_current", &T::replace_current));
